#pragma once
// A UI object with children (drawn and hit in z-order, last on top),
// controllers and transitions. Components built from a package item bind
// their members in ConstructFromResource.

#include <memory>
#include <string>
#include <vector>

#include "toolkit/UIObject.h"

namespace toolkit {

class UIController;
class UITransition;

class UIComponent : public UIObject {
 public:
  UIComponent();
  ~UIComponent() override;
  void Dispose() override;

  // --- children ---
  UIObject* AddChild(UIObject* child);
  // Adding a child that is already here moves it to `index`.
  UIObject* AddChildAt(UIObject* child, int index);
  // Detaches the child; with `dispose` it is disposed as well.
  void RemoveChild(UIObject* child, bool dispose = false);
  void RemoveChildren(bool dispose = false);
  int numChildren() const { return static_cast<int>(_children.size()); }
  UIObject* GetChildAt(int index) const;
  UIObject* GetChild(const std::string& name) const;
  UIObject* GetChildById(const std::string& id) const;
  int GetChildIndex(const UIObject* child) const;
  void SetChildIndex(UIObject* child, int index);
  const std::vector<UIObject*>& children() const { return _children; }
  template <class T>
  T* GetChildAs(const std::string& name) const {
    return dynamic_cast<T*>(GetChild(name));
  }

  // --- controllers and transitions ---
  UIController* AddController(std::string name, std::vector<std::string> pages);
  UIController* GetController(const std::string& name) const;
  UIController* GetControllerAt(int index) const;
  int numControllers() const { return static_cast<int>(_controllers.size()); }
  UITransition* AddTransition(std::unique_ptr<UITransition> transition);
  UITransition* GetTransition(const std::string& name) const;
  // The child is visible only while `controller` shows one of `pages`.
  void SetDisplayGear(UIObject* child, UIController* controller, std::vector<int> pages);
  void ApplyGears(UIController* controller);

  // A component is hit over its whole rectangle when opaque, otherwise only
  // where one of its children is.
  bool opaque = false;
  // Children outside the rectangle are clipped when set.
  bool clipChildren = false;

  // --- hooks ---
  void Draw(Painter& painter) override;
  UIObject* HitTest(engine::Vector2 local) override;
  void NotifyStage(bool onStage) override;
  // Called once after a package item has built this component's children
  // and controllers; generated classes bind their members here.
  virtual void ConstructFromResource() {}

 private:
  struct DisplayGear {
    engine::Ref<UIObject> child;
    UIController* controller;
    std::vector<int> pages;
  };
  std::vector<UIObject*> _children;
  std::vector<std::unique_ptr<UIController>> _controllers;
  std::vector<std::unique_ptr<UITransition>> _transitions;
  std::vector<DisplayGear> _gears;
};

// Draws an object with its transform, alpha and (if in painting mode) paint.
void RenderObject(UIObject& obj, Painter& painter);

}  // namespace toolkit
