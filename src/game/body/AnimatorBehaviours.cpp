/*
 * Drives animators from serialized settings and parses a list of indices. Two of the behaviours
 * pose their animators again on every update, by playing a state at a fixed normalized time and
 * setting the speed to zero. The index list is parsed once, at creation, from text that
 * ReadSettings must have filled by then.
 */
#include "game/body/AnimatorBehaviours.h"

#include <charconv>

#include "engine/Settings.h"

namespace body {

void AnmInstructor::ReadSettings(engine::Settings& s) {
  s.Read("deltaTime", deltaTime);
  s.Read("arrAnm", arrAnm);
  s.Read("nameState", nameState);
}

void AnmInstructor::OnUpdate() {
  for (auto& ref : arrAnm)
    if (engine::Animator* a = ref.Get()) {
      // Play picks the frame and the zero speed keeps it from advancing; repeating both each
      // update lets a changed nameState or deltaTime show at once.
      a->Play(nameState, 0, deltaTime);
      a->speed = 0.0f;
    }
}

void PlayAnm::ReadSettings(engine::Settings& s) {
  s.Read("anmNormal", anmNormal);
  s.Read("anmCode", anmCode);
  s.Read("anmHash", anmHash);
  s.Read("nTime4Code", nTime4Code);
}

void PlayAnm::OnStart() {
  if (engine::Animator* a = anmHash.Get()) a->SetBool("isRunning", true);
}

void PlayAnm::OnUpdate() {
  if (engine::Animator* a = anmCode.Get()) {
    a->Play("Run", 0, nTime4Code);
    a->speed = 0.0f;
  }
}

void PlayAnm::SyncAnm() {
  if (engine::Animator* a = anmNormal.Get()) a->SetBool("isRunning", true);
}

void PlayAnm::Reset() {
  // anmHash is not in this list, so the flag OnStart set on it stays.
  for (auto* a : {anmNormal.Get(), anmCode.Get()})
    if (a) a->SetBool("isRunning", false);
}

void AnimaCfg::ReadSettings(engine::Settings& s) {
  s.Read("strPieceIdxs", strPieceIdxs);
  s.Read("hasInternalState", hasInternalState);
}

void AnimaCfg::OnCreate() {
  if (strPieceIdxs.empty()) return;
  std::vector<int> parsed;
  std::string_view rest = strPieceIdxs;
  while (true) {
    const size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    int value = 0;
    // from_chars skips no leading spaces, so "3, 7" is rejected while "3,7" is accepted.
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    // An item that is not a whole decimal number is an authoring error: nothing is kept.
    if (ec != std::errc() || end != item.data() + item.size() || item.empty()) return;
    parsed.push_back(value);
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  // Stored after the whole text has parsed, so a bad item leaves the optional unset and not half
  // filled.
  _arrPieceIdx = std::move(parsed);
}

}  // namespace body
