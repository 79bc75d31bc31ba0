/*
 * Implements the text, bit and arithmetic helpers as pure functions without shared state.
 */
#include "game/app/SmallUtil.h"

#include <algorithm>

namespace app {

std::string StringUtil::ToUpper1st(std::string_view s) {
  std::string out(s);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

int32_t BitUtil::GetBit(int32_t bit, int32_t pos) {
  // Unsigned arithmetic keeps bit 31 usable: GetBit(5, 2) gives 4, and position 33 wraps to bit 1.
  const uint32_t mask = 1u << (static_cast<uint32_t>(pos) & 31u);
  return static_cast<int32_t>(static_cast<uint32_t>(bit) & mask);
}

int32_t BitUtil::SetBit(int32_t bits, int32_t pos, bool value) {
  const uint32_t mask = 1u << (static_cast<uint32_t>(pos) & 31u);
  const uint32_t b = static_cast<uint32_t>(bits);
  return static_cast<int32_t>(value ? (b | mask) : (b & ~mask));
}

int32_t MathTool::CalculateLCM(int32_t a, int32_t b) {
  const int64_t big = std::max(a, b);
  const int64_t small = std::min(a, b);
  // Tries multiples of the larger number: for 4 and 6, 6 fails and 12 divides by 4. For 3 and 5
  // none fits, leaving the product 15.
  for (int64_t k = 1; k < small; ++k)
    if ((k * big) % small == 0) return static_cast<int32_t>(k * big);
  return static_cast<int32_t>(small * big);
}

}  // namespace app
