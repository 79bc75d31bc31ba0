#pragma once
// Parsing of authored JSON files for the engine's loaders. Include from .cpp
// files only: it brings in the JSON library.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Authored files nest lists and records at most this deep.
inline constexpr size_t kMaxJsonDepth = 200;

// Parses `text`; on failure writes "<file>: line L, column C: does not parse:
// <reason>" as an Error line and returns false.
bool ParseJsonText(const std::string& text, const std::string& file, nlohmann::json& out);

}  // namespace engine
