#pragma once
// The base of every window of the system: builds its content from a
// generated skin, lays itself out, can put a dimming modal layer behind its
// content, plays optional show and hide animations, wires the close button
// and the back key, and reports opening and closing to the window manager.
// Also here: the window's UI source (its package), the interfaces of
// full-screen windows, and OcclusionFullWinExtend.

#include <memory>
#include <string>

#include "game/app/DelegateDef.h"
#include "game/ui/WindowDefs.h"
#include "toolkit/UITween.h"
#include "toolkit/UIWindow.h"
#include "tween/Ease.h"

namespace engine {
class AudioClip;
}
namespace toolkit {
class UIGraph;
}

namespace ui {

// The package a window's skin lives in; loaded before the window's first show.
class WindowResource final : public toolkit::IUISource {
 public:
  explicit WindowResource(const WindowInfo& info) : fileName_(info.packageName), binderType(info.binderType) {}
  WindowResource(const WindowResource&) = delete;
  WindowResource& operator=(const WindowResource&) = delete;
  const std::string& fileName() const override { return fileName_; }
  bool loaded() const override { return isLoaded; }
  void Load(std::function<void()> done) override;

  std::string fileName_;
  BinderType binderType;
  bool isLoaded = false;

 private:
  // The package may finish loading after the window (and this source with it)
  // is gone; the callback holds this weakly and then does nothing.
  std::shared_ptr<WindowResource*> _self = std::make_shared<WindowResource*>(this);
};

class IOcclusionFullWin {
 public:
  virtual ~IOcclusionFullWin() = default;
  virtual void OnOcclusUpdate(bool show) = 0;
  virtual bool IsOnClosing() = 0;
};

class IAdaptFullWin {
 public:
  virtual ~IAdaptFullWin() = default;
  virtual void ValidateSize() = 0;
};

// Marks a window whose priority UIStacker looks up; no window of this game carries it.
class IWinPriority {
 public:
  virtual ~IWinPriority() = default;
};

class WindowExtend : public toolkit::UIWindow {
 public:
  // --- settings of every window, kept for the session ---
  static float& fadeInDuration();
  static float& fadeOutDuration();
  static std::shared_ptr<engine::AudioClip>& openAudio();
  static std::shared_ptr<engine::AudioClip>& closeAudio();
  static app::DelegateDef::calleeVoid& calleeWindowOpen();
  static app::DelegateDef::calleeVoid& calleeWindowClose();

  WindowExtend();
  ~WindowExtend() override;

  // --- per window (subclasses change them in their constructors) ---
  bool useModal = false;
  float modalAlpha = 0.4f;
  bool closeWhenClickModal = false;
  FitScreen fitType = FitScreen::Center;
  FadeInType fadeInType = FadeInType::None;
  tween::Ease fadeInEase = tween::Ease::OutBack;
  FadeOutType fadeOutType = FadeOutType::None;
  tween::Ease fadeOutEase = tween::Ease::InBack;
  bool playAudio = false;
  bool onlyHideWhenClose = false;
  bool closeWhenEscape = false;
  const std::string uuid;
  toolkit::EventListener onOpened{"onOpened"};
  toolkit::EventListener onClosed{"onClosed"};
  toolkit::UIGraph* modalLayer() const { return _modalLayer; }

  // The registration whose window class is this object's class.
  const WindowInfo* windowInfo() const;
  WindowId windowId() const;
  bool isTopWindow() const;

  // --- operations ---
  void Close() { Close(false); }
  virtual void Close(bool onlyHide);
  virtual void ReShow(const WindowArgs& values);
  void UseStandScaleFadeAnm();
  void StandScaleFadeIn();
  void StandScaleFadeOut();
  void Dispose() override;

  // Used by the manager: binds the registration and adds the package source.
  void AttachInfo(const WindowInfo& info);

 protected:
  void OnUpdate() override;
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;
  virtual void OnModalLayerClick(toolkit::EventContext& context);
  virtual void OnStandFadeOut(const std::any& param);
  virtual void OnCloseBtnClick(toolkit::EventContext& context);

  void InitLayout();
  void InitModalLayer();
  void InitWindowBaseFrame();
  void FadeInComplete();
  void FadeOutComplete();

 private:
  void RemoveModalLayer();
  void KillFadeTweens();

  toolkit::UIGraph* _modalLayer = nullptr;
  engine::Ref<toolkit::Tweener> _fadeInTweener;
  engine::Ref<toolkit::Tweener> _fadeOutTweener;
  const WindowInfo* _info = nullptr;
  bool _contentMissing = false;
};

// Full-screen windows that react to being covered by another full-screen
// window and shrink to leave room for the bottom banner.
class OcclusionFullWinExtend : public WindowExtend, public IOcclusionFullWin, public IAdaptFullWin {
 public:
  // Height in UI units kept free at the bottom of full-screen windows for the banner.
  static float& FixBottomHeight();

  OcclusionFullWinExtend();
  void OnOcclusUpdate(bool show) override;
  bool IsOnClosing() override { return _isClosing; }
  void ValidateSize() override;
  void Close(bool onlyHide) override;
  using WindowExtend::Close;
  void ReShow(const WindowArgs& values) override;

 protected:
  virtual void OnUpdateOcclus(bool show) { (void)show; }
  void OnInit() override;
  void ReMakeFullScreen();

  bool _isClosing = false;
  bool _ignoreAdapt = true;
};

template <class W>
WindowType WindowType::Of(std::string name) {
  WindowType t;
  t.name = std::move(name);
  t.type = typeid(W);
  t.create = [](const WindowArgs& args) -> WindowExtend* { return toolkit::New<W>(args); };
  return t;
}

}  // namespace ui
