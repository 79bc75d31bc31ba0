#pragma once
// Parsing of authored JSON files for the engine's loaders. Include from .cpp
// files only: it brings in the JSON library.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Authored files nest lists and records at most this deep.
inline constexpr size_t kMaxJsonDepth = 200;

// Byte offset where lists and records in `text` first nest deeper than
// `limit`, or npos. For readers that parse on their own but hold documents to
// the same depth.
size_t JsonTooDeepAt(const std::string& text, size_t limit = kMaxJsonDepth);

// Parses `text`; on failure writes "<file>: line L, column C: does not parse:
// <reason>" as an Error line and returns false.
bool ParseJsonText(const std::string& text, const std::string& file, nlohmann::json& out);

}  // namespace engine
