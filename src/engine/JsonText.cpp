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

bool ParseJsonText(const std::string& text, const std::string& file, nlohmann::json& out) {
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    Log::Error(
        fmt::format("{}: {}: does not parse: {}", file, PlaceOfByte(text, e.byte > 0 ? e.byte - 1 : 0), e.what()));
    return false;
  }
}

}  // namespace engine
