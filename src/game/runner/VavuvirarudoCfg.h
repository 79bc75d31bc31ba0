#pragma once
// The part catalogue of the game scene: one template per body part, named
// after its MergePartName.

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Template.h"
#include "game/body/MergePartName.h"

namespace runner {

class VavuvirarudoCfg final : public engine::Behaviour {
 public:
  static VavuvirarudoCfg* inst();

  std::vector<std::shared_ptr<engine::Template>> _arrAllParts;

  // The first template whose object name is the part's text exactly; null when none.
  std::shared_ptr<engine::Template> FetchPartPrefab(body::MergePartName name) const;
  // The part's template in the live catalogue, handed to a runner's body when
  // the runner builds or changes it; null without a catalogue or a template.
  static std::shared_ptr<engine::Template> PartTemplate(body::MergePartName name);

  VavuvirarudoCfg() { _receivesFrameHooks = false; }
  void ReadSettings(engine::Settings& settings) override;

 protected:
  void OnCreate() override;
};

}  // namespace runner
