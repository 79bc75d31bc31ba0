/*
 * Turns gameplay tags into text and back through one table, shared by the settings reader, both
 * lookups and the engine tag written at creation.
 */
#include "game/runner/VelTagger.h"

#include "engine/SceneObject.h"
#include "engine/Settings.h"

namespace runner {

const std::vector<std::string_view>& VelTagTexts() {
  static const std::vector<std::string_view> names = {"ZOOM_BUFF", "PART_BUFF", "PLAYER", "AI"};
  return names;
}

std::string_view VelTagText(VelTags tag) {
  const auto i = static_cast<size_t>(tag);
  // A value past the table gives empty text; a negative one casts to a huge size_t and fails the
  // same test.
  return i < VelTagTexts().size() ? VelTagTexts()[i] : std::string_view();
}

bool VelTagFromText(std::string_view text, VelTags& out) {
  const auto& names = VelTagTexts();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == text) {
      out = static_cast<VelTags>(i);
      return true;
    }
  return false;
}

void VelTagger::ReadSettings(engine::Settings& s) { s.Read("velTag", velTag, VelTagTexts()); }

void VelTagger::OnCreate() { sceneObject().tag = std::string(VelTagText(velTag)); }

}  // namespace runner
