#pragma once
// The slots a body part can fill and the catalogue of parts. The text of a
// MergePartName enumerator is also the name of the part's template and of the
// part object spawned from it, so lookups by name go through PartNameText.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace body {

enum class MergePartType : int32_t {
  BODY = 0,
  HEAD = 1,
  ARMS = 2,
  LEGS = 3,
  WINGS = 4,
  TAIL = 5,
  ATTACHED = 6,
  MAX = 7
};

enum class MergePartName : int32_t {
  Cheetah_Legs = 0,
  Crocodile_Tail = 1,
  Eagle_Wings = 2,
  Elephant_Head = 3,
  Frog_Arms = 4,
  Giraffe_Head = 5,
  Human_Arms = 6,
  Human_Body = 7,
  Human_Head = 8,
  Human_Legs = 9,
  Monkey_Arms = 10,
  Rabbit_Legs = 11,
  Rhino_Head = 12,
  Shark_Fin = 13,
  Turtle_Shell = 14,
};

inline constexpr int kMergePartNameCount = 15;

// Index i holds the text of value i; settings read enumerators by these names.
inline const std::vector<std::string_view>& MergePartNameTexts() {
  static const std::vector<std::string_view> names = {"Cheetah_Legs", "Crocodile_Tail", "Eagle_Wings", "Elephant_Head",
                                                      "Frog_Arms",    "Giraffe_Head",   "Human_Arms",  "Human_Body",
                                                      "Human_Head",   "Human_Legs",     "Monkey_Arms", "Rabbit_Legs",
                                                      "Rhino_Head",   "Shark_Fin",      "Turtle_Shell"};
  return names;
}

inline std::string_view PartNameText(MergePartName name) {
  const int i = static_cast<int>(name);
  return i >= 0 && i < kMergePartNameCount ? MergePartNameTexts()[static_cast<size_t>(i)] : std::string_view();
}

inline std::optional<MergePartName> PartNameFromText(std::string_view text) {
  const auto& names = MergePartNameTexts();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == text) return static_cast<MergePartName>(i);
  return std::nullopt;
}

inline const std::vector<std::string_view>& MergePartTypeTexts() {
  static const std::vector<std::string_view> names = {"BODY",  "HEAD", "ARMS",     "LEGS",
                                                      "WINGS", "TAIL", "ATTACHED", "MAX"};
  return names;
}

}  // namespace body
