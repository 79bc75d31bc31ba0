#pragma once
// Easing curves of the tweening package. The numbers are part of the content
// format: assets store an ease as its number (or its name), so the values
// below are fixed and new curves may only be appended.
//
//   0 Unset (treated as OutQuad)  1 Linear
//   2 InSine    3 OutSine    4 InOutSine
//   5 InQuad    6 OutQuad    7 InOutQuad
//   8 InCubic   9 OutCubic  10 InOutCubic
//  11 InQuart  12 OutQuart  13 InOutQuart
//  14 InQuint  15 OutQuint  16 InOutQuint
//  17 InExpo   18 OutExpo   19 InOutExpo
//  20 InCirc   21 OutCirc   22 InOutCirc
//  23 InElastic 24 OutElastic 25 InOutElastic
//  26 InBack   27 OutBack   28 InOutBack
//  29 InBounce 30 OutBounce 31 InOutBounce

#include <optional>
#include <string_view>
#include <vector>

namespace tween {

enum class Ease : int {
  Unset = 0,
  Linear = 1,
  InSine = 2,
  OutSine = 3,
  InOutSine = 4,
  InQuad = 5,
  OutQuad = 6,
  InOutQuad = 7,
  InCubic = 8,
  OutCubic = 9,
  InOutCubic = 10,
  InQuart = 11,
  OutQuart = 12,
  InOutQuart = 13,
  InQuint = 14,
  OutQuint = 15,
  InOutQuint = 16,
  InExpo = 17,
  OutExpo = 18,
  InOutExpo = 19,
  InCirc = 20,
  OutCirc = 21,
  InOutCirc = 22,
  InElastic = 23,
  OutElastic = 24,
  InOutElastic = 25,
  InBack = 26,
  OutBack = 27,
  InOutBack = 28,
  InBounce = 29,
  OutBounce = 30,
  InOutBounce = 31,
};

// The eased fraction for a linear fraction t in [0, 1]; 0 maps to 0 and 1 to 1.
// Numbers outside the table count as Unset.
float Evaluate(Ease ease, float t);
// Index i is the name of value i, for reading eases by name from settings.
const std::vector<std::string_view>& EaseNames();
// The curve of a name: a name of EaseNames() ("InOutQuad"), or the same name
// with the family first ("QuadInOut"), the spelling UI packages are written
// in. Nothing for any other text (matching is case-sensitive).
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace tween
