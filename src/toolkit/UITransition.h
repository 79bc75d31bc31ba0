#pragma once
// A transition: a named timeline of tweens on the children of one component
// (alpha, position, scale, visibility), played as a whole.

#include <functional>
#include <string>
#include <vector>

#include "toolkit/UITween.h"

namespace toolkit {

class UIComponent;

enum class TransitionAction { Alpha, XY, Scale, Visible };

struct TransitionItem {
  std::string targetId;  // element id or name of a child ("" = the owner itself)
  TransitionAction action = TransitionAction::Alpha;
  float time = 0;      // start, seconds from the beginning of the transition
  float duration = 0;  // 0 = set at `time`
  engine::Vector2 start{0, 0};
  engine::Vector2 end{0, 0};
  tween::Ease ease = tween::Ease::OutQuad;
};

class UITransition {
 public:
  UITransition(UIComponent* owner, std::string name);
  ~UITransition();

  std::string name;
  std::vector<TransitionItem> items;

  // Plays from the start; `onComplete` runs when the last item has finished.
  void Play(std::function<void()> onComplete = nullptr);
  // Stops; with `setToComplete` every item jumps to its end value.
  void Stop(bool setToComplete = true);
  bool playing() const { return _playing; }
  float totalDuration() const;

 private:
  UIObject* Resolve(const std::string& targetId) const;
  void ApplyValue(const TransitionItem& item, engine::Vector2 v) const;

  UIComponent* _owner;
  bool _playing = false;
  int _pending = 0;
  std::vector<engine::Ref<Tweener>> _tweens;
  std::function<void()> _onComplete;
};

}  // namespace toolkit
