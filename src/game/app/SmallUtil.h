#pragma once
// Small helpers: first-letter upper-casing, bit tests, least common multiple.

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

struct StringUtil {
  // "preload" -> "Preload"; "" -> ""; a single letter is upper-cased whole.
  // Only ASCII letters change case; any other first character stays as it is.
  static std::string ToUpper1st(std::string_view s);
};

struct BitUtil {
  // The bit's value in place (0 or 2^pos), not 0/1. Shifts use the low five bits of pos.
  static int32_t GetBit(int32_t bit, int32_t pos);
  static int32_t SetBit(int32_t bits, int32_t pos, bool value);
};

struct MathTool {
  // Defined for positive arguments.
  static int32_t CalculateLCM(int32_t a, int32_t b);
};

}  // namespace app
