#pragma once
// The state machine an animator runs: bool parameters, states that play a
// clip at a speed, and transitions guarded by parameter values, with a short
// cross-fade. Transitions are checked in file order; "from":"Any" means from
// every state except the target itself.
//
// File: Animations/<Folder>/<Name>.json
//   {"type":"AnimatorController","parameters":[{"name":"isRunning","default":false}],
//    "states":[{"name":"Idle","clip":"Animations/Human_Body/Idle","speed":1}],"defaultState":"Idle",
//    "transitions":[{"from":"Any","to":"Run","duration":0.15,
//                    "conditions":[{"parameter":"isRunning","value":true}]}]}

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"

namespace engine {

class AnimationClip;

class AnimatorController final : public Asset {
 public:
  struct Parameter {
    std::string name;
    int hash = 0;
    bool defaultValue = false;
  };
  struct State {
    std::string name;
    int hash = 0;  // short-name hash, Animator::StringToHash(name)
    std::shared_ptr<AnimationClip> clip;
    std::string clipPath;
    float speed = 1.0f;
  };
  struct Condition {
    int parameter = -1;  // index into parameters
    bool value = true;
  };
  struct Transition {
    int from = -1;  // -1: from any state
    int to = 0;
    float duration = 0.0f;  // cross-fade in seconds
    std::vector<Condition> conditions;
  };
  std::vector<Parameter> parameters;
  std::vector<State> states;
  std::vector<Transition> transitions;
  int defaultState = 0;

  int FindState(std::string_view name) const;
  int FindStateByHash(int hash) const;
  int FindParameter(std::string_view name) const;

  static std::shared_ptr<AnimatorController> FromText(const std::string& text, const std::string& fileName);
};

}  // namespace engine
