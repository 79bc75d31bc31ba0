#include "game/runner/VavuvirarudoCfg.h"

#include <fmt/format.h>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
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
  WarmPartResources();
}

void VavuvirarudoCfg::WarmPartResources() {
  // A part's first use in a race would otherwise read its animator, clips,
  // meshes and materials from their files mid-race. Building each part once
  // under an inactive holder loads them into the resource cache now; nothing
  // of the parts runs (inactive objects get no hooks) and they go at once.
  engine::SceneObject* holder = engine::SceneObject::Create("PartWarmUp", &transform());
  holder->SetActive(false);
  for (auto& t : _arrAllParts)
    if (t) engine::Instantiate(*t, &holder->transform());
  engine::DestroyImmediate(holder);
}

std::shared_ptr<engine::Template> VavuvirarudoCfg::FetchPartPrefab(body::MergePartName name) const {
  const std::string_view text = body::PartNameText(name);
  for (auto& t : _arrAllParts)
    if (t && t->objectName() == text) return t;
  return nullptr;
}

}  // namespace runner
