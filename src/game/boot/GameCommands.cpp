/*
 * Builds the console's command table and connects it to the Debugger on the same scene object.
 * OnCreate registers one lambda per command; each checks its arguments, acts on the running game
 * and leaves a reply. OnStart then installs the hook through which typed text reaches the table. A
 * false result means the command did not run, and the reply is filled only when the arguments were
 * well formed but could not be carried out. The bot and trigger commands share one helper that
 * creates or destroys a scene object.
 */
#include "game/boot/GameCommands.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/body/MergePartName.h"
#include "game/debug/Debugger.h"
#include "game/debug/TriggerVolumeView.h"
#include "game/runner/AutoPilot.h"
#include "game/runner/Vavuvirarudo.h"
#include "game/runner/VavuvirarudoManager.h"

namespace boot {

namespace {

using Args = std::vector<std::string>;

// A whole number or a decimal in [lo, hi]; nothing for other text.
bool ParseNumber(const std::string& text, double lo, double hi, double& out) {
  // strtod must consume the whole text, so "12abc" fails at the 'a'. Empty text needs its own test
  // because strtod would stop at the terminator and yield 0. The range test is written as a
  // negation so that NaN, which fails each comparison, is refused too. On failure out keeps its
  // old value.
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(v >= lo && v <= hi)) return false;
  out = v;
  return true;
}

// Returns the first runner tagged PLAYER, or null when there is no manager or no such runner;
// callers must test the result.
runner::Vavuvirarudo* PlayerRunner() {
  runner::VavuvirarudoManager* manager = runner::VavuvirarudoManager::inst();
  if (!manager) return nullptr;
  for (const auto& r : manager->franks())
    if (r && r->velTag == runner::VelTags::PLAYER) return r.Get();
  return nullptr;
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 127 would be where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Toggles a kept-alive helper object: made when absent, destroyed when present;
// "on" and "off" force the state. True when it is on afterwards.
template <class T>
bool ToggleHelper(engine::Ref<engine::SceneObject>& helper, const char* name, const Args& args) {
  // Without an argument the wish is the opposite of the present state. Any word other than "on"
  // counts as off here, so the commands reject other words before calling.
  const bool want = args.empty() ? !helper : Lower(args[0]) == "on";
  if (want && !helper) {
    engine::SceneObject* obj = engine::SceneObject::Create(name);
    obj->AddComponent<T>();
    engine::Scenes::KeepAlive(*obj);
    helper = obj;
  } else if (!want && helper) {
    engine::Destroy(helper.Get());
    // Cleared at once so the next toggle sees the helper as absent.
    helper = nullptr;
  }
  return want;
}

}  // namespace

void GameCommands::OnCreate() {
  _table.Register("level", "level <n>", "jumps to level n (1 or more)", [](const Args& args, std::string& reply) {
    double n = 0;
    // The range test comes first and keeps the cast to int within bounds. The cast then exposes
    // fractions: 2.5 becomes 2, which differs, so it is refused, while "3.0" passes as level 3.
    if (args.size() != 1 || !ParseNumber(args[0], 1, 1e6, n) || n != static_cast<int>(n)) return false;
    runner::VavuvirarudoManager* manager = runner::VavuvirarudoManager::inst();
    if (!manager) {
      reply = "no race is loaded";
      return false;
    }
    manager->JumpToLevel(static_cast<int>(n));
    reply = fmt::format("level {}", static_cast<int>(n));
    return true;
  });
  _table.Register("part", "part <name>", "gives the player a part (Eagle_Wings, Shark_Fin, ...)",
                  [](const Args& args, std::string& reply) {
                    if (args.size() != 1) return false;
                    std::optional<body::MergePartName> name;
                    // Both sides are lowered, so "eagle_wings" finds Eagle_Wings; the loop ends at
                    // the first match.
                    for (int i = 0; i < body::kMergePartNameCount && !name; ++i) {
                      const auto candidate = static_cast<body::MergePartName>(i);
                      if (Lower(std::string(body::PartNameText(candidate))) == Lower(args[0])) name = candidate;
                    }
                    if (!name) {
                      reply = fmt::format("no part \"{}\"", args[0]);
                      return false;
                    }
                    runner::Vavuvirarudo* player = PlayerRunner();
                    if (!player) {
                      reply = "no player runner";
                      return false;
                    }
                    player->ChangePart(*name);
                    reply = fmt::format("the player takes {}", body::PartNameText(*name));
                    return true;
                  });
  _table.Register("bot", "bot [on|off]", "the player bot steers and taps",
                  [this](const Args& args, std::string& reply) {
                    if (!args.empty() && Lower(args[0]) != "on" && Lower(args[0]) != "off") return false;
                    reply = ToggleHelper<runner::AutoPilot>(_bot, "AutoPilot", args) ? "bot on" : "bot off";
                    return true;
                  });
  _table.Register("slowmo", "slowmo [scale]", "game speed 0.05 to 4 (no scale: 0.25 or back to 1)",
                  [](const Args& args, std::string& reply) {
                    // This default stands only when no argument is given: at exactly 1 the game
                    // slows to 0.25, and from any other scale, such as 2, it returns to 1.
                    double scale = engine::Time::timeScale() == 1.0f ? 0.25 : 1.0;
                    if (args.size() > 1 || (args.size() == 1 && !ParseNumber(args[0], 0.05, 4.0, scale))) return false;
                    engine::Time::SetTimeScale(static_cast<float>(scale));
                    reply = fmt::format("time scale {:g}", scale);
                    return true;
                  });
  _table.Register(
      "triggers", "triggers [on|off]", "draws the trigger volumes", [this](const Args& args, std::string& reply) {
        if (!args.empty() && Lower(args[0]) != "on" && Lower(args[0]) != "off") return false;
        reply = ToggleHelper<debug::TriggerVolumeView>(_triggerView, "TriggerVolumeView", args) ? "triggers shown"
                                                                                                : "triggers hidden";
        return true;
      });
}

void GameCommands::OnStart() {
  auto* console = sceneObject().GetComponent<debug::Debugger>();
  if (!console) return;
  // The hook holds a Ref and tests it on each call, so a command typed after this object is gone
  // returns false and does not touch it.
  engine::Ref<GameCommands> self(this);
  console->gmInstructionHandleCallback = [self](const std::string& text) {
    return self ? self->_table.GMInstructionHandle(text) : false;
  };
}

}  // namespace boot
