#pragma once
// Gameplay identity by engine tag: doors, zoom triggers and runners find each
// other through the tag texts written here.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace runner {

enum class VelTags : int32_t { ZOOM_BUFF = 0, PART_BUFF = 1, PLAYER = 2, AI = 3 };

// Index i holds the text of value i ("ZOOM_BUFF", "PART_BUFF", "PLAYER", "AI").
const std::vector<std::string_view>& VelTagTexts();
std::string_view VelTagText(VelTags tag);
// The tag whose text equals `text`; false when no tag is named so.
bool VelTagFromText(std::string_view text, VelTags& out);

class VelTagger : public engine::Behaviour {
 public:
  VelTags velTag = VelTags::ZOOM_BUFF;

  void ReadSettings(engine::Settings& settings) override;

 protected:
  // Writes the name of velTag into the object's engine tag. Derived classes
  // may set velTag first and must call this.
  void OnCreate() override;
};

}  // namespace runner
