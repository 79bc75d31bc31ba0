#pragma once
// A window: a component shown on the UI root above everything before it,
// with a content pane, an optional frame (the content's child "frame") and
// UI sources that must be loaded before its first show. The build and show
// order: Show adds it to the root; before the first show every UI source is
// loaded, then OnInit runs, then DoShowAnimation (whose default calls
// OnShown). Hide runs DoHideAnimation (default: HideImmediately), and leaving
// the root calls OnHide.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/UIComponent.h"

namespace toolkit {

// Something a window needs loaded before its first show (a package, say).
class IUISource {
 public:
  virtual ~IUISource() = default;
  virtual const std::string& fileName() const = 0;
  virtual bool loaded() const = 0;
  // Loads, then calls `done` (at once or later).
  virtual void Load(std::function<void()> done) = 0;
};

class UIWindow : public UIComponent {
 public:
  UIWindow();
  ~UIWindow() override;
  void Dispose() override;

  UIComponent* contentPane() const { return _contentPane; }
  void SetContentPane(UIComponent* pane);
  UIComponent* frame() const { return _frame; }

  void Show();
  void Hide();
  void HideImmediately();
  bool isShowing() const { return parent() != nullptr; }
  bool isTop() const;
  void BringToFront();
  bool inited() const { return _inited; }
  // Loads the UI sources and runs OnInit once (Show calls it).
  void Init();
  void AddUISource(std::unique_ptr<IUISource> source);

  bool bringToFrontOnClick = true;

  // Runs every frame while the window is on the stage (called by the root).
  void UpdateOnStage() { OnUpdate(); }

 protected:
  virtual void OnInit() {}
  virtual void OnShown() {}
  virtual void OnHide() {}
  virtual void DoShowAnimation() { OnShown(); }
  virtual void DoHideAnimation() { HideImmediately(); }
  virtual void OnUpdate() {}
  void NotifyStage(bool onStage) override;

 private:
  void InitFinished();

  UIComponent* _contentPane = nullptr;
  UIComponent* _frame = nullptr;
  std::vector<std::unique_ptr<IUISource>> _sources;
  bool _inited = false;
  bool _loading = false;
};

}  // namespace toolkit
