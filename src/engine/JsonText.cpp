#include "engine/JsonText.h"

#include <fmt/format.h>

#include "engine/Log.h"

namespace engine {

namespace {
// "line L, column C" of a byte offset, so authors find the place.
std::string PlaceOfByte(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return fmt::format("line {}, column {}", line, col);
}
}  // namespace

// The parser itself keeps its own stack, but printing, copying and comparing a
// value recurse, so authored files are held to a depth no content needs.
size_t JsonTooDeepAt(const std::string& text, size_t limit) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::string::npos;
}

bool ParseJsonText(const std::string& text, const std::string& file, nlohmann::json& out) {
  if (const size_t at = JsonTooDeepAt(text, kMaxJsonDepth); at != std::string::npos) {
    Log::Error(fmt::format("{}: {}: does not parse: lists and records nest more than {} deep", file,
                           PlaceOfByte(text, at), kMaxJsonDepth));
    return false;
  }
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    Log::Error(
        fmt::format("{}: {}: does not parse: {}", file, PlaceOfByte(text, e.byte > 0 ? e.byte - 1 : 0), e.what()));
    return false;
  } catch (const nlohmann::json::exception& e) {
    // Not a syntax fault but a value the library cannot hold (a number past
    // the range of a double, say).
    Log::Error(fmt::format("{}: does not parse: {}", file, e.what()));
    return false;
  }
}

}  // namespace engine
