#pragma once
// The shared locomotion state of all parts of one body.

#include <cstdint>
#include <string_view>
#include <vector>

namespace body {

enum class BodyAnmType : int32_t { NONE = 0, IDLE = 1, RUN = 2, SWIM = 3, CLAMB = 4, FLY = 5, BOXING = 6, MAX = 7 };

// Index i holds the text of value i, for reading the state by name from data.
inline const std::vector<std::string_view>& BodyAnmTypeTexts() {
  static const std::vector<std::string_view> names = {"NONE", "IDLE", "RUN", "SWIM", "CLAMB", "FLY", "BOXING", "MAX"};
  return names;
}

}  // namespace body
