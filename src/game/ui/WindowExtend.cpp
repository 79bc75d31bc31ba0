#include "game/ui/WindowExtend.h"

#include <random>

#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "game/app/PlatformTool.h"
#include "game/sound/SoundTool.h"
#include "game/ui/UIStacker.h"
#include "game/ui/UITool.h"
#include "game/ui/WindowManager.h"
#include "toolkit/Package.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UITimers.h"
#include "toolkit/UIWidgets.h"

namespace ui {

using toolkit::RelationType;
using toolkit::TweenProperty;
using toolkit::UIRoot;
using toolkit::UITimers;
using toolkit::UITween;
using tween::Ease;

namespace {
// The session's window settings: fade durations, open and close sounds and
// hooks, and the room kept for the bottom banner.
struct WindowSettingsState {
  float fadeInDuration = 0.5f;
  float fadeOutDuration = 0.3f;
  std::shared_ptr<engine::AudioClip> openAudio;
  std::shared_ptr<engine::AudioClip> closeAudio;
  app::DelegateDef::calleeVoid calleeWindowOpen;
  app::DelegateDef::calleeVoid calleeWindowClose;
  float fixBottomHeight = 0;
};
WindowSettingsState& S() { return engine::Context::Current().Get<WindowSettingsState>(); }

std::string NewUuid() {
  // A version-4 GUID written as 32 lower-case hex digits without hyphens.
  static std::mt19937_64 rng{std::random_device{}()};
  uint64_t a = rng(), b = rng();
  // Bits 12 to 15 become 4, which makes the 13th digit the version.
  a = (a & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  // The top two bits become 10, so the 17th digit is 8, 9, a or b: f (1111) turns into b (1011).
  b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  static const char* hex = "0123456789abcdef";
  std::string s;
  // Taken from the highest four bits down, so leading zeros stay and each half gives 16 digits.
  for (int i = 60; i >= 0; i -= 4) s += hex[(a >> i) & 0xF];
  for (int i = 60; i >= 0; i -= 4) s += hex[(b >> i) & 0xF];
  return s;
}
// Timer keys: each is paired with the window pointer, and Remove needs the same pair that Add was
// given.
const char* kFadeIn = "FadeInComplete";
const char* kFadeOut = "FadeOutComplete";
const char* kStandFadeOut = "OnStandFadeOut";
}  // namespace

float& WindowExtend::fadeInDuration() { return S().fadeInDuration; }
float& WindowExtend::fadeOutDuration() { return S().fadeOutDuration; }
std::shared_ptr<engine::AudioClip>& WindowExtend::openAudio() { return S().openAudio; }
std::shared_ptr<engine::AudioClip>& WindowExtend::closeAudio() { return S().closeAudio; }
app::DelegateDef::calleeVoid& WindowExtend::calleeWindowOpen() { return S().calleeWindowOpen; }
app::DelegateDef::calleeVoid& WindowExtend::calleeWindowClose() { return S().calleeWindowClose; }
float& OcclusionFullWinExtend::FixBottomHeight() { return S().fixBottomHeight; }

void WindowResource::Load(std::function<void()> done) {
  // The package load tells its callers even when the package is missing, so
  // the window is never left waiting; its build then finds no skin.
  std::weak_ptr<WindowResource*> self = _self;
  // The callback holds a weak pointer instead of this, so if the resource is gone when the package
  // arrives, nothing is touched and done is not called. For a package already added it runs before
  // Load returns.
  UITool::LoadUIPack(fileName_, app::DelegateDef::calleeVoid([self, done] {
                       auto alive = self.lock();
                       if (!alive) return;
                       (*alive)->isLoaded = true;
                       if (done) done();
                     }),
                     true, "");
}

// The id is made at construction and tells apart several open windows of one class.
WindowExtend::WindowExtend() : uuid(NewUuid()) { bringToFrontOnClick = false; }
WindowExtend::~WindowExtend() = default;

void WindowExtend::AttachInfo(const WindowInfo& info) {
  // Only the pointer is kept, so the record must outlive the window.
  _info = &info;
  AddUISource(std::make_unique<WindowResource>(info));
}

const WindowInfo* WindowExtend::windowInfo() const {
  // Without an attached record the lookup goes by the most derived class. During this class's own
  // constructor typeid would still give WindowExtend. Callers must expect null.
  if (!_info) return WindowManager::GetWindowInfo(std::type_index(typeid(*this)));
  return _info;
}

WindowId WindowExtend::windowId() const {
  const WindowInfo* i = windowInfo();
  // FULL_ROOT also stands for a window without a record.
  return i ? i->windowId : WindowId::FULL_ROOT;
}

bool WindowExtend::isTopWindow() const { return UIRoot::Exists() && UIRoot::inst().GetTopWindow() == this; }

void WindowExtend::Close(bool onlyHide) {
  // Set before the manager is called, because OnHide reads it to choose between hiding and
  // disposal.
  onlyHideWhenClose = onlyHide;
  WindowManager::Close(uuid, onlyHide);
}

// OnHide threw the modal layer away, so it is rebuilt before the window shows. The arguments are
// ignored here.
void WindowExtend::ReShow(const WindowArgs&) {
  InitModalLayer();
  Show();
}

void WindowExtend::OnInit() {
  const WindowInfo* info = windowInfo();
  toolkit::UIComponent* content = nullptr;
  std::string castError;
  try {
    if (info && info->skinType.createInstance) content = info->skinType.createInstance();
  } catch (const toolkit::UICastError& e) {
    // A skin or member of another class (a package of another build) ends here, at the window's edge.
    castError = e.what();
  }
  if (!content) {
    // The skin's package is missing or lacks the item: the window cannot be
    // built, so it is refused and taken out of the manager's books.
    _contentMissing = true;
    engine::Log::Warning("@WindowExtend can't build window " + WindowIdName(windowId()) + ": " +
                         (!castError.empty() ? castError
                          : info             ? "no skin " + info->skinType.name + " in package " + info->packageName
                                             : std::string("no skin registered")));
    WindowManager::Abandon(uuid);
    return;
  }
  SetContentPane(content);
  InitLayout();
  InitModalLayer();
  InitWindowBaseFrame();
}

void WindowExtend::InitLayout() {
  UIRoot& root = UIRoot::inst();
  switch (fitType) {
    case FitScreen::FullScreen:
      SetSize(root.width(), root.height());
      // The relations carry later size changes on, from the root to the window and from the window
      // to its pane.
      AddRelation(&root, RelationType::Size);
      if (contentPane()) {
        contentPane()->SetSize(width(), height());
        contentPane()->AddRelation(this, RelationType::Size);
      }
      break;
    case FitScreen::Center:
      // Rounded down to whole units: a root 750 wide and a window 601 wide give 74.5, so x is 74.
      SetXY(std::floor((root.width() - width()) * 0.5f), std::floor((root.height() - height()) * 0.5f));
      AddRelation(&root, RelationType::CenterCenter);
      AddRelation(&root, RelationType::MiddleMiddle);
      break;
    // FitScreen::None lands here too: the window keeps its own size and position and a warning is
    // logged.
    default:
      engine::Log::Warning("@WindowExtend unhandle fitType " + FitScreenName(fitType));
      break;
  }
}

void WindowExtend::InitModalLayer() {
  if (!useModal) return;
  UIRoot& root = UIRoot::inst();
  if (!_modalLayer) {
    _modalLayer = toolkit::New<toolkit::UIGraph>();
    _modalLayer->name = "ModalLayer";
    _modalLayer->SetTouchable(true);
    // Keeps the layer centred on the window whenever its own size changes.
    _modalLayer->onSizeChanged.Add([this](toolkit::EventContext&) {
      if (_modalLayer)
        _modalLayer->SetXY((width() - _modalLayer->width()) * 0.5f, (height() - _modalLayer->height()) * 0.5f);
    });
  }
  _modalLayer->DrawRect(root.width(), root.height(), 0, engine::Color::Clear(), {0, 0, 0, modalAlpha});
  // The position is relative to the window. With a root 800 wide and a window 600 wide, x is -100,
  // so the layer of a centred window covers the whole root.
  _modalLayer->SetXY((width() - root.width()) * 0.5f, (height() - root.height()) * 0.5f);
  // Dropped first, so that a layer used again does not keep its earlier relation.
  _modalLayer->RemoveRelations(&root);
  _modalLayer->AddRelation(&root, RelationType::Size);
  // Index 0 puts the layer beneath the content, which therefore gets touches first.
  AddChildAt(_modalLayer, 0);
}

void WindowExtend::InitWindowBaseFrame() {
  toolkit::UIComponent* f = frame();
  if (!f) return;
  if (auto* btnClose = f->GetChild("btnClose"))
    btnClose->onClick.Add([this](toolkit::EventContext& c) { OnCloseBtnClick(c); });
  if (fitType == FitScreen::FullScreen)
    if (auto* bangs = f->GetChild("imgBangs"))
      bangs->SetHeight(app::PlatformTool::hasBangs ? app::PlatformTool::BANGS_HEIGHT : 0);
}

void WindowExtend::DoShowAnimation() {
  if (!onOpened.IsEmpty()) onOpened.Call(this);
  if (S().calleeWindowOpen) S().calleeWindowOpen();
  if (S().openAudio && playAudio) sound::SoundTool::inst().PlaySoundEffect(S().openAudio, false);
  if (fadeInType == FadeInType::None) {
    toolkit::UIWindow::DoShowAnimation();
    return;
  }
  UIRoot& root = UIRoot::inst();
  SetAlpha(0);
  KillFadeTweens();
  _fadeInTweener.Reset(
      &UITween::To(0.0f, 1.0f, S().fadeInDuration).SetEase(Ease::OutQuart).SetTarget(this, TweenProperty::Alpha));
  toolkit::UIComponent* pane = contentPane();
  if (pane) pane->SetTouchable(false);
  UITimers::inst().Add(S().fadeInDuration, 1, {this, kFadeIn}, [this](const std::any&) { FadeInComplete(); });
  if (!pane) return;
  switch (fadeInType) {
    case FadeInType::ScaleIn:
      pane->SetPivot(0.5f, 0.5f);
      UITween::To(engine::Vector2(0, 0), engine::Vector2(1, 1), S().fadeInDuration)
          .SetEase(fadeInEase)
          .SetTarget(pane, TweenProperty::Scale);
      break;
    case FadeInType::UpIn:
      UITween::To(engine::Vector2(0, -root.height()), engine::Vector2(0, 0), S().fadeInDuration)
          .SetEase(fadeInEase)
          .SetTarget(pane, TweenProperty::XY);
      break;
    case FadeInType::DownIn:
      UITween::To(engine::Vector2(0, root.height()), engine::Vector2(0, 0), S().fadeInDuration)
          .SetEase(fadeInEase)
          .SetTarget(pane, TweenProperty::XY);
      break;
    case FadeInType::LeftIn:
      UITween::To(engine::Vector2(-root.width(), 0), engine::Vector2(0, 0), S().fadeInDuration)
          .SetEase(fadeInEase)
          .SetTarget(pane, TweenProperty::XY);
      break;
    case FadeInType::RightIn:
      UITween::To(engine::Vector2(root.width(), 0), engine::Vector2(0, 0), S().fadeInDuration)
          .SetEase(fadeInEase)
          .SetTarget(pane, TweenProperty::XY);
      break;
    default:
      engine::Log::Warning("@WindowExtend->DoShowAnimation un handele FadeInType:" + FadeInTypeName(fadeInType));
      break;
  }
}

void WindowExtend::FadeInComplete() {
  UITimers::inst().Remove({this, kFadeIn});
  if (contentPane()) contentPane()->SetTouchable(true);
  OnShown();
}

void WindowExtend::OnShown() {
  toolkit::UIWindow::OnShown();
  // Attached only once the window is shown, so a tap during the fade-in cannot close it. Set
  // replaces the former handler, so showing again does not stack a second one.
  if (_modalLayer) _modalLayer->onClick.Set([this](toolkit::EventContext& c) { OnModalLayerClick(c); });
}

void WindowExtend::OnModalLayerClick(toolkit::EventContext&) {
  if (closeWhenClickModal) Close(onlyHideWhenClose);
}

void WindowExtend::OnCloseBtnClick(toolkit::EventContext&) { Close(); }

void WindowExtend::OnStandFadeOut(const std::any&) {}

void WindowExtend::DoHideAnimation() {
  if (fadeOutType == FadeOutType::None) {
    HideImmediately();
    return;
  }
  UIRoot& root = UIRoot::inst();
  KillFadeTweens();
  _fadeOutTweener.Reset(
      &UITween::To(alpha(), 0.0f, S().fadeOutDuration).SetEase(Ease::InQuart).SetTarget(this, TweenProperty::Alpha));
  toolkit::UIComponent* pane = contentPane();
  if (pane) pane->SetTouchable(false);
  UITimers::inst().Add(S().fadeOutDuration, 1, {this, kFadeOut}, [this](const std::any&) { FadeOutComplete(); });
  if (!pane) return;
  auto move = [&](engine::Vector2 to) {
    UITween::To(pane->xy(), to, S().fadeOutDuration).SetEase(fadeOutEase).SetTarget(pane, TweenProperty::XY);
  };
  switch (fadeOutType) {
    case FadeOutType::ScaleOut:
      pane->SetPivot(0.5f, 0.5f);
      UITween::To(engine::Vector2(pane->scaleX(), pane->scaleY()), engine::Vector2(0, 0), S().fadeOutDuration)
          .SetEase(fadeOutEase)
          .SetTarget(pane, TweenProperty::Scale);
      break;
    case FadeOutType::UpOut:
      move({0, -root.height()});
      break;
    case FadeOutType::DownOut:
      move({0, root.height()});
      break;
    case FadeOutType::LeftOut:
      move({-root.width(), 0});
      break;
    case FadeOutType::RightOut:
      move({root.width(), 0});
      break;
    case FadeOutType::AlphaOut:
      UITween::To(pane->alpha(), 0.0f, S().fadeOutDuration).SetEase(fadeOutEase).SetTarget(pane, TweenProperty::Alpha);
      break;
    default:
      engine::Log::Warning("@WindowExtend->DoHideAnimation un handele fadeOutType:" + FadeOutTypeName(fadeOutType));
      break;
  }
}

void WindowExtend::FadeOutComplete() {
  UITimers::inst().Remove({this, kFadeOut});
  // Given back because a window that is only hidden may be shown again.
  if (contentPane()) contentPane()->SetTouchable(true);
  HideImmediately();
}

void WindowExtend::OnHide() {
  toolkit::UIWindow::OnHide();
  if (S().closeAudio && playAudio) sound::SoundTool::inst().PlaySoundEffect(S().closeAudio, false);
  const WindowInfo* info = windowInfo();
  if (onlyHideWhenClose && info && info->multiOpen) {
    engine::Log::Error("@WindowExtend multi open window must be dispose when close!");
    onlyHideWhenClose = false;
  }
  RemoveModalLayer();
  UITimers::inst().Remove({this, kStandFadeOut});
  KillFadeTweens();
  if (!onClosed.IsEmpty()) onClosed.Call(this);
  if (S().calleeWindowClose) S().calleeWindowClose();
  if (!onlyHideWhenClose && !isDisposed()) {
    HideImmediately();
    Dispose();
  }
}

void WindowExtend::RemoveModalLayer() {
  if (!_modalLayer) return;
  // Handlers go before the layer does, because the size handler reads _modalLayer. The null at the
  // end makes InitModalLayer build a new one.
  _modalLayer->onSizeChanged.Clear();
  _modalLayer->onClick.Clear();
  _modalLayer->ClearRelations();
  _modalLayer->Dispose();
  _modalLayer = nullptr;
}

void WindowExtend::KillFadeTweens() {
  if (_fadeInTweener) _fadeInTweener->Kill(false);
  if (_fadeOutTweener) _fadeOutTweener->Kill(false);
  // With both handles empty, a repeated call does nothing.
  _fadeInTweener.Reset();
  _fadeOutTweener.Reset();
}

void WindowExtend::Dispose() {
  if (isDisposed()) return;
  // The timer callbacks capture this, so a pending one must not outlive the window.
  UITimers::inst().Remove({this, kFadeIn});
  UITimers::inst().Remove({this, kFadeOut});
  onOpened.Clear();
  onClosed.Clear();
  toolkit::UIWindow::Dispose();
}

// Only the top window answers, so one press does not close the windows stacked beneath it.
void WindowExtend::OnUpdate() {
  // The back key: Escape, or B on a game controller.
  if (closeWhenEscape && engine::Input::GetButtonDown("Cancel") && isTopWindow() && onStage()) Close(onlyHideWhenClose);
}

void WindowExtend::UseStandScaleFadeAnm() {
  fadeInType = FadeInType::ScaleIn;
  fadeInEase = Ease::OutBack;
  fadeOutType = FadeOutType::ScaleOut;
  fadeOutEase = Ease::InBack;
  S().fadeInDuration = 0.46f;
  S().fadeOutDuration = 0.36f;
}

void WindowExtend::StandScaleFadeIn() {
  toolkit::UIComponent* pane = contentPane();
  if (!pane) return;
  // Grows from the present scale, so the caller sets the starting size. The alpha is full after
  // 0.17 seconds, halfway through the 0.33 of the scale.
  UITween::To(engine::Vector2(pane->scaleX(), pane->scaleY()), engine::Vector2(1, 1), 0.33f)
      .SetEase(Ease::OutBack)
      .SetTarget(pane, TweenProperty::Scale);
  UITween::To(0.0f, 1.0f, 0.17f).SetEase(Ease::Linear).SetTarget(pane, TweenProperty::Alpha);
}

void WindowExtend::StandScaleFadeOut() {
  toolkit::UIComponent* pane = contentPane();
  if (!pane) return;
  UITween::To(engine::Vector2(pane->scaleX(), pane->scaleY()), engine::Vector2(0, 0), 0.33f)
      .SetEase(Ease::InBack)
      .SetTarget(pane, TweenProperty::Scale);
  // Fires 0.07 seconds after the 0.33 second tween has ended. OnHide removes it if the window
  // hides earlier.
  UITimers::inst().Add(0.4f, 1, {this, kStandFadeOut}, [this](const std::any& p) { OnStandFadeOut(p); });
}

// A modal layer of such a window is invisible but still catches touches.
OcclusionFullWinExtend::OcclusionFullWinExtend() { modalAlpha = 0; }

// The base layout sets the full root size first, and the bottom strip is then taken off; the other
// way round it would be lost.
void OcclusionFullWinExtend::OnInit() {
  WindowExtend::OnInit();
  ReMakeFullScreen();
}

void OcclusionFullWinExtend::ReMakeFullScreen() {
  if (_ignoreAdapt) return;
  UIRoot& root = UIRoot::inst();
  SetSize(root.width(), root.height() - S().fixBottomHeight);
}

void OcclusionFullWinExtend::ValidateSize() { ReMakeFullScreen(); }

void OcclusionFullWinExtend::OnOcclusUpdate(bool show) { OnUpdateOcclus(show); }

void OcclusionFullWinExtend::Close(bool onlyHide) {
  // Only a close the manager accepts makes this window "closing"; a refused
  // one (the manager says why) leaves it in the cover updates.
  if (WindowManager::CanClose(uuid)) {
    _isClosing = true;
    UIStacker::OcclusionFullWinUpdate(false);
  }
  WindowExtend::Close(onlyHide);
}

void OcclusionFullWinExtend::ReShow(const WindowArgs& values) {
  // Shown again after a close that only hid it: no longer closing.
  _isClosing = false;
  WindowExtend::ReShow(values);
}

}  // namespace ui
