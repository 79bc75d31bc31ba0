#include "game/runner/VavuvirarudoCfg.h"

#include <fmt/format.h>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Template.h"

namespace runner {

namespace {
// The session's live part catalogue (the last one created).
struct CatalogueState {
  engine::Ref<VavuvirarudoCfg> live;
};
engine::Ref<VavuvirarudoCfg>& Live() { return engine::Context::Current().Get<CatalogueState>().live; }
}  // namespace

VavuvirarudoCfg* VavuvirarudoCfg::inst() { return Live().Get(); }

std::shared_ptr<engine::Template> VavuvirarudoCfg::PartTemplate(body::MergePartName name) {
  VavuvirarudoCfg* cfg = inst();
  return cfg ? cfg->FetchPartPrefab(name) : nullptr;
}

void VavuvirarudoCfg::ReadSettings(engine::Settings& s) { s.Read("_arrAllParts", _arrAllParts); }

void VavuvirarudoCfg::OnCreate() {
  Live() = this;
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
