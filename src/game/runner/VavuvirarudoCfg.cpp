#include "game/runner/VavuvirarudoCfg.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Template.h"
#include "game/body/VavuvirarudoCombiner.h"

namespace runner {

namespace {
engine::Ref<VavuvirarudoCfg> g_cfg;
}

VavuvirarudoCfg* VavuvirarudoCfg::inst() { return g_cfg.Get(); }

void VavuvirarudoCfg::ReadSettings(engine::Settings& s) { s.Read("_arrAllParts", _arrAllParts); }

void VavuvirarudoCfg::OnCreate() {
  g_cfg = this;
  engine::Ref<VavuvirarudoCfg> self(this);
  body::VavuvirarudoCombiner::calleeFetchPartPrefab = body::VavuvirarudoCombiner::calleeFetchPart(
      [self](body::MergePartName name) -> std::shared_ptr<engine::Template> {
        VavuvirarudoCfg* cfg = self.Get();
        return cfg ? cfg->FetchPartPrefab(name) : nullptr;
      });
  for (int i = 0; i < body::kMergePartNameCount; ++i) {
    const auto name = static_cast<body::MergePartName>(i);
    if (!FetchPartPrefab(name))
      engine::Log::Error(
          fmt::format("VavuvirarudoCfg: the part catalogue has no template for {}", body::PartNameText(name)));
  }
}

std::shared_ptr<engine::Template> VavuvirarudoCfg::FetchPartPrefab(body::MergePartName name) const {
  const std::string_view text = body::PartNameText(name);
  for (auto& t : _arrAllParts)
    if (t && t->objectName() == text) return t;
  return nullptr;
}

}  // namespace runner
