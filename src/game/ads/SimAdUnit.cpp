#include "game/ads/SimAdUnit.h"

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "game/ads/ADUtil.h"
#include "game/ads/SimAdNetwork.h"
#include "toolkit/UIComponent.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UIText.h"
#include "toolkit/UIWidgets.h"

namespace Ad {

namespace {
SimAdUnitState& S() { return engine::Context::Current().Get<SimAdUnitState>(); }

const engine::Color kStripColor{0.93f, 0.80f, 0.25f, 1.0f};
const engine::Color kCardColor{0.98f, 0.96f, 0.90f, 1.0f};
const engine::Color kInkColor{0.15f, 0.12f, 0.10f, 1.0f};

toolkit::UIGraph* Rect(toolkit::UIComponent* parent, float x, float y, float w, float h, engine::Color fill) {
  auto* g = toolkit::New<toolkit::UIGraph>();
  g->SetXY(x, y);
  g->SetSize(w, h);
  g->DrawRect(w, h, 0, fill, fill);
  // Left untouchable so that touches reach the parent, which carries the click handlers.
  g->SetTouchable(false);
  parent->AddChild(g);
  return g;
}

toolkit::UIText* Label(toolkit::UIComponent* parent, const std::string& text, float size, float x, float y, float w) {
  auto* t = toolkit::New<toolkit::UIText>();
  t->autoSize = toolkit::AutoSizeType::None;
  t->align = toolkit::AlignType::Center;
  t->style.size = size;
  t->style.color = kInkColor;
  t->SetXY(x, y);
  t->SetSize(w, size * 1.5f);
  t->ApplyStyle();
  t->SetText(text);
  t->SetTouchable(false);
  parent->AddChild(t);
  return t;
}
}  // namespace

std::function<toolkit::UIComponent*()>& SimAdUnit::calleeBannerParent() { return S().bannerParent; }

// Needs a unit already owned by a shared_ptr, as the network's unit maker provides; it cannot be
// called from a constructor.
std::shared_ptr<SimAdUnit> SimAdUnit::self() { return std::static_pointer_cast<SimAdUnit>(shared_from_this()); }

bool SimAdUnit::IsBannerFormat() const { return adType() == AD_TYPE::BANNER || adType() == AD_TYPE::NATIVE_BANNER; }

void SimAdUnit::Dispose() {
  ADUnitBase::Dispose();
  RemoveViews();
}

void SimAdUnit::LoadAd() {
  ADUnitBase::LoadAd();
  // With the clock at 10 and a delay of 2, the result falls due at 12 and goes out after the first
  // tick that publishes at least 12.
  if (SimAdNetwork* n = SimAdNetwork::inst())
    n->Schedule(self(), SimAdNetwork::Job::Load, ADUtil::Now() + n->settings().loadDelaySec);
}

void SimAdUnit::RebuildRawUnit() {
  ADUnitBase::RebuildRawUnit();
  RemoveViews();
}

void SimAdUnit::Show() {
  ADUnitBase::Show();
  if (IsBannerFormat()) {
    DrawStrip();
    if (_strip && ADUtil::BannerCreateHide()) _strip->SetVisible(false);
  } else {
    DrawCard();
  }
  if (SimAdNetwork* n = SimAdNetwork::inst()) n->Schedule(self(), SimAdNetwork::Job::Impression, ADUtil::Now());
}

// Views are removed in any case, but a close is reported only if the unit was showing.
void SimAdUnit::CloseOnShow() {
  bool wasShowing = showing();
  RemoveViews();
  if (!wasShowing) return;
  if (SimAdNetwork* n = SimAdNetwork::inst()) n->Schedule(self(), SimAdNetwork::Job::Close, ADUtil::Now());
}

void SimAdUnit::ShowBanner() {
  // The strip may have gone with its parent window, so it is drawn again when needed.
  if (!_strip) DrawStrip();
  if (_strip) _strip->SetVisible(true);
}

void SimAdUnit::HideBanner() {
  if (_strip) _strip->SetVisible(false);
}

bool SimAdUnit::bannerVisible() const { return _strip && _strip->visible(); }

void SimAdUnit::CloseCard() {
  // The close button, the tap key and the automatic close all end here; once the card is gone a
  // further call returns, so the reward and the close are queued once per card.
  if (!_card) return;
  RemoveViews();
  SimAdNetwork* n = SimAdNetwork::inst();
  if (!n) return;
  // A video watched to its close earns its reward, reported before the close.
  if (adType() == AD_TYPE::VIDEO) n->Schedule(self(), SimAdNetwork::Job::Reward, ADUtil::Now());
  n->Schedule(self(), SimAdNetwork::Job::Close, ADUtil::Now());
}

void SimAdUnit::DrawStrip() {
  if (_strip) return;
  auto& fetch = S().bannerParent;
  toolkit::UIComponent* parent = fetch ? fetch() : nullptr;
  if (!parent) return;
  auto* strip = toolkit::New<toolkit::UIComponent>();
  strip->name = "SimAdBanner";
  float w = parent->width() > 0 ? parent->width() : 720;
  float h = 70;
  strip->SetSize(w, h);
  Rect(strip, 0, 0, w, h, kStripColor);
  Label(strip, "SIMULATED BANNER - " + code() + " - no real ad network", 22, 0, 20, w);
  parent->AddChild(strip);
  _strip.Reset(strip);
}

void SimAdUnit::DrawCard() {
  if (_card) return;
  toolkit::UIRoot& root = toolkit::UIRoot::inst();
  float w = root.width(), h = root.height();
  auto* card = toolkit::New<toolkit::UIComponent>();
  card->name = "SimAdCard";
  card->SetSize(w, h);
  // The card takes every touch, as a real full-screen ad does.
  card->opaque = true;
  Rect(card, 0, 0, w, h, {0, 0, 0, 0.6f});
  Rect(card, w * 0.1f, h * 0.25f, w * 0.8f, h * 0.5f, kCardColor);
  Label(card, adType() == AD_TYPE::VIDEO ? "SIMULATED VIDEO AD" : "SIMULATED INTERSTITIAL", 40, 0, h * 0.42f, w);
  Label(card, code() + " - no real ad network", 24, 0, h * 0.50f, w);
  // The handlers hold the unit weakly, so a card left on screen does not keep its unit alive.
  std::weak_ptr<SimAdUnit> weak = self();
  card->onClick.Add([weak](toolkit::EventContext&) {
    std::shared_ptr<SimAdUnit> u = weak.lock();
    SimAdNetwork* n = SimAdNetwork::inst();
    if (u && n) n->Schedule(u, SimAdNetwork::Job::Click, ADUtil::Now());
  });
  auto* close = toolkit::New<toolkit::UIButton>();
  close->ConstructFromResource();
  close->name = "btnSimAdClose";
  // Sits 10 inside the panel's top right corner: at width 720 the panel ends at 648 and the button
  // spans 558 to 638.
  close->SetXY(w * 0.9f - 90, h * 0.25f + 10);
  close->SetSize(80, 80);
  close->opaque = true;
  Rect(close, 0, 0, 80, 80, {0.85f, 0.25f, 0.2f, 1.0f});
  Label(close, "X", 40, 0, 10, 80);
  close->onClick.Add([weak](toolkit::EventContext& ctx) {
    // Otherwise the press would also reach the card's own handler and be reported as an ad click.
    ctx.StopPropagation();
    if (std::shared_ptr<SimAdUnit> u = weak.lock()) u->CloseCard();
  });
  card->AddChild(close);
  root.AddChild(card);
  _card.Reset(card);
  _btnClose.Reset(close);
  // Start of the time that the network's OnTick measures against autoCloseSec.
  _cardOpenSec = ADUtil::Now();
  if (engine::Engine::Exists()) {
    _submitEngine = &engine::Engine::Current();
    // Before the UI's own update (-100): the card lies over every window, so
    // the key that closes it must not press anything below it as well.
    _submitHandle = _submitEngine->AddPhaseCallback(
        engine::FramePhase::BeforeUpdate,
        [weak] {
          std::shared_ptr<SimAdUnit> u = weak.lock();
          // The card may have been removed along with its parent while the callback is still
          // registered, so it is checked before the key is taken.
          if (!u || !u->cardOpen() || !engine::Input::GetButtonDown("Submit")) return;
          // The keys are used up before the card closes, so nothing later in this frame sees the
          // same press.
          for (engine::KeyCode k : {engine::KeyCode::Space, engine::KeyCode::Return, engine::KeyCode::PadA})
            engine::Input::UseKey(k);
          u->CloseCard();
        },
        -200);
  }
}

// Can be called repeatedly and with no views drawn: the handle is zeroed and the references are
// emptied each time.
void SimAdUnit::RemoveViews() {
  // The callback is removed only from the engine it was added to; if another engine is now
  // current, the stored pointer is compared but not followed.
  if (_submitHandle && engine::Engine::Exists() && &engine::Engine::Current() == _submitEngine)
    _submitEngine->RemovePhaseCallback(_submitHandle);
  _submitHandle = 0;
  _submitEngine = nullptr;
  if (toolkit::UIComponent* s = _strip.Get()) s->Dispose();
  if (toolkit::UIComponent* c = _card.Get()) c->Dispose();
  _strip.Reset(nullptr);
  _card.Reset(nullptr);
  _btnClose.Reset(nullptr);
}

}  // namespace Ad
