#include "game/screens/SaveNotice.h"

#include "engine/Context.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/localisation/GameText.h"
#include "game/persistence/PrefsManager.h"
#include "toolkit/UIComponent.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UIText.h"
#include "toolkit/UIWidgets.h"

namespace screens {

namespace {
// The session's save-failure notice (made on first use).
struct SaveNoticeState {
  engine::Ref<SaveNotice> live;
};
engine::Ref<SaveNotice>& Live() { return engine::Context::Current().Get<SaveNoticeState>().live; }

const engine::Color kStrip{0.55f, 0.12f, 0.10f, 0.90f};
constexpr float kStripH = 120, kTextSize = 34, kMargin = 24;
}  // namespace

bool SaveNotice::SaveFailed() {
  using persistence::PrefsManager;
  return engine::Prefs::lastSaveFailed() || (PrefsManager::Exists() && PrefsManager::inst().lastSaveFailed());
}

SaveNotice& SaveNotice::inst() {
  if (SaveNotice* n = Live().Get()) return *n;
  engine::SceneObject* obj = engine::SceneObject::Create("SaveNotice");
  engine::Scenes::KeepAlive(*obj);
  Live() = engine::Ref<SaveNotice>(obj->AddComponent<SaveNotice>());
  return *Live().Get();
}

bool SaveNotice::Exists() { return Live().Get() != nullptr; }

void SaveNotice::OnUpdate() {
  if (!_shown && SaveFailed()) Show();
  if (_strip && engine::Time::unscaledTime() >= _hideAt) Hide();
  // Above every window opened since.
  if (toolkit::UIComponent* strip = _strip.Get(); strip && toolkit::UIRoot::Exists()) {
    toolkit::UIRoot& root = toolkit::UIRoot::inst();
    if (root.GetChildIndex(strip) != root.numChildren() - 1) root.SetChildIndex(strip, root.numChildren() - 1);
  }
}

void SaveNotice::OnDestroy() {
  Hide();
  if (Live().Get() == this) Live() = engine::Ref<SaveNotice>();
}

void SaveNotice::Show() {
  _shown = true;
  _hideAt = engine::Time::unscaledTime() + kShowSeconds;
  toolkit::UIRoot& root = toolkit::UIRoot::inst();
  const float w = root.width();
  auto* strip = toolkit::New<toolkit::UIComponent>();
  strip->name = "SaveNotice";
  strip->SetSize(w, kStripH);
  strip->SetTouchable(false);
  auto* back = toolkit::New<toolkit::UIGraph>();
  back->SetSize(w, kStripH);
  back->DrawRect(w, kStripH, 0, kStrip, kStrip);
  strip->AddChild(back);
  auto* text = toolkit::New<toolkit::UIText>();
  text->name = "txtNotice";
  text->autoSize = toolkit::AutoSizeType::None;
  text->align = toolkit::AlignType::Center;
  text->style.size = kTextSize;
  text->style.color = engine::Color::White();
  text->SetXY(kMargin, (kStripH - kTextSize * 1.5f) / 2);
  text->SetSize(w - 2 * kMargin, kTextSize * 1.5f);
  text->ApplyStyle();
  text->SetText(localisation::GameText::TIPS_83());
  text->SetTouchable(false);
  strip->AddChild(text);
  root.AddChild(strip);
  _strip = engine::Ref<toolkit::UIComponent>(strip);
}

void SaveNotice::Hide() {
  if (toolkit::UIComponent* s = _strip.Get()) s->Dispose();
  _strip = engine::Ref<toolkit::UIComponent>();
}

}  // namespace screens
