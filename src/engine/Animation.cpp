// Clips, controllers and the animator, with their loaders and the frame phase
// in which animators pose skeletons.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Time.h"

namespace engine {

using json = nlohmann::json;

// --- clips -------------------------------------------------------------------

void BoneCurve::Locate(const std::vector<float>& times, float t, size_t& i, float& f) {
  // Finds the key i at or before t and the fraction f of the way to key i + 1. With times 0, 0.5
  // and 1, t = 0.75 gives i = 1 and f = 0.5. Outside the range f is 0, so no next key is needed.
  // An empty list also gives i = 0, so a caller must check for keys before indexing.
  if (times.size() < 2 || t <= times.front()) {
    i = 0;
    f = 0;
    return;
  }
  if (t >= times.back()) {
    i = times.size() - 1;
    f = 0;
    return;
  }
  // The checks above leave t strictly between the first and last key, so i + 1 is a valid index.
  // Of several keys at the same time, upper_bound picks the last: times 0, 1, 1, 2 with t = 1 give
  // i = 2.
  const auto it = std::upper_bound(times.begin(), times.end(), t);
  i = static_cast<size_t>(it - times.begin()) - 1;
  const float span = times[i + 1] - times[i];
  f = span > 0 ? (t - times[i]) / span : 0.0f;
}

// Without a hint of its own a sample starts at the first key: LocateFrom
// finds the same key wherever it starts.
Vector3 BoneCurve::SampleVector(float t) const {
  uint32_t hint = 0;
  return SampleVector(t, hint);
}

Quaternion BoneCurve::SampleRotation(float t) const {
  uint32_t hint = 0;
  return SampleRotation(t, hint);
}

// Sets aside one blank span per rotation key in a single allocation; MakeSpan then fills a span in
// place. The spans are a cache, which is why a const method may write them.
void BoneCurve::MakeSpans() const { _spans.assign(rotations.size(), RotationSpan{}); }

// Works out once what a spherical blend between two unit rotations needs. A quaternion and its
// negative are the same rotation, so a negative dot product flips the end to take the shorter arc.
// A dot of -0.8 becomes 0.8, with an angle of about 0.6435 and an inverse sine of 1 / 0.6, about
// 1.667.
void BoneCurve::MakeSpan(RotationSpan& s, const Quaternion& x, const Quaternion& y) {
  s.made = true;
  s.from = x;
  s.to = y;
  s.toNear = y;
  float cosTheta = glm::dot(x, y);
  if (cosTheta < 0.0f) {
    s.toNear = -y;
    cosTheta = -cosTheta;
  }
  // For nearly equal rotations the sine is close to zero and the division would blow up, and
  // rounding can push the cosine past 1, where acos gives NaN. Such spans are marked linear and
  // get no angle.
  s.linear = cosTheta > 1.0f - glm::epsilon<float>();
  if (!s.linear) {
    s.angle = std::acos(cosTheta);
    s.inverseSinAngle = 1.0f / std::sin(s.angle);
  }
}

// Maps running time into the clip. With length 2, a looping clip turns 5 into 1 and -0.5 into 1.5,
// since floor rounds down; a clip that does not loop holds at 2 and 0. A length of zero or less
// gives 0 and avoids the division.
float AnimationClip::LocalTime(float time) const {
  if (length <= 0) return 0;
  if (loop) return time - std::floor(time / length) * length;
  return Math::Clamp(time, 0, length);
}

// Builds a clip or returns null after logging why; a half-read clip is never handed out.
std::shared_ptr<AnimationClip> AnimationClip::FromText(const std::string& text, const std::string& file) {
  json j;
  if (!ParseJsonText(text, file, j)) return nullptr;
  auto fail = [&](const std::string& why) -> std::shared_ptr<AnimationClip> {
    Log::Error(fmt::format("{}: not a usable animation clip: {}", file, why));
    return nullptr;
  };
  if (!j.is_object()) return fail("should be a record");
  // Reads below that meet a value of the wrong kind throw; the clip is then refused as a whole.
  try {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = j.value("length", 1.0f);
    clip->loop = j.value("loop", true);
    // A name that is not a string is ignored, whereas a length or loop flag of the wrong kind
    // throws and refuses the clip.
    if (j.contains("name") && j["name"].is_string()) clip->name = j["name"].get<std::string>();
    const json curves = j.value("curves", json::array());
    if (!curves.is_array()) return fail("/curves should be a list");
    for (size_t c = 0; c < curves.size(); ++c) {
      const json& cj = curves[c];
      BoneCurve curve;
      curve.path = cj.value("path", std::string());
      const std::string prop = cj.value("property", std::string("position"));
      if (prop == "position")
        curve.property = CurveProperty::Position;
      else if (prop == "rotation")
        curve.property = CurveProperty::Rotation;
      else if (prop == "scale")
        curve.property = CurveProperty::Scale;
      else
        return fail(fmt::format("/curves/{}: unknown property '{}'", c, prop));
      const json keys = cj.value("keys", json::array());
      for (auto& k : keys) {
        if (!k.is_array() || k.size() != 4) return fail(fmt::format("/curves/{}: a key is [time, x, y, z]", c));
        const float t = k[0].get<float>();
        // Locate searches the times by bisection, so they must not go down. Equal times are
        // allowed and make a jump.
        if (!curve.times.empty() && t < curve.times.back())
          return fail(fmt::format("/curves/{}: key times should ascend", c));
        const Vector3 v(k[1].get<float>(), k[2].get<float>(), k[3].get<float>());
        curve.times.push_back(t);
        // Angles are turned into unit quaternions once, at load. Only one of the two lists is
        // filled, and its entry i belongs to times[i], so each key adds one entry to both.
        if (curve.property == CurveProperty::Rotation)
          curve.rotations.push_back(glm::normalize(QuaternionFromEuler(v)));
        else
          curve.values.push_back(v);
      }
      clip->curves.push_back(std::move(curve));
    }
    return clip;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

// Writes the shape FromText reads, with rotations turned back into angles. The clip's name is not
// written, so it does not survive a round trip.
std::string AnimationClip::ToText() const {
  json j;
  j["type"] = "AnimationClip";
  j["length"] = length;
  j["loop"] = loop;
  json curvesJ = json::array();
  for (auto& c : curves) {
    json cj;
    cj["path"] = c.path;
    cj["property"] = c.property == CurveProperty::Position   ? "position"
                     : c.property == CurveProperty::Rotation ? "rotation"
                                                             : "scale";
    json keys = json::array();
    for (size_t i = 0; i < c.times.size(); ++i) {
      const Vector3 v = c.property == CurveProperty::Rotation ? EulerFromQuaternion(c.rotations[i]) : c.values[i];
      // Rounds to four decimals. Widening to double first keeps the text short: 0.123456 is
      // written as 0.1235, without the extra digits a float would show.
      auto r = [](float f) { return std::round(static_cast<double>(f) * 1e4) / 1e4; };
      keys.push_back({r(c.times[i]), r(v.x), r(v.y), r(v.z)});
    }
    cj["keys"] = keys;
    curvesJ.push_back(cj);
  }
  j["curves"] = curvesJ;
  return j.dump();
}

// --- controllers -------------------------------------------------------------------

int AnimatorController::FindState(std::string_view n) const {
  // Returns an index into states, or -1 when there is no match; of states with the same name the
  // first wins.
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}
int AnimatorController::FindStateByHash(int hash) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].hash == hash) return static_cast<int>(i);
  return -1;
}
int AnimatorController::FindParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

// Parameters and states are read before the default state and transitions, because those refer to
// them by name and are stored as indices. A wrong kind of value or an empty state list refuses the
// controller; a missing clip, default state or transition target is only logged.
std::shared_ptr<AnimatorController> AnimatorController::FromText(const std::string& text, const std::string& file) {
  json j;
  if (!ParseJsonText(text, file, j)) return nullptr;
  auto fail = [&](const std::string& why) -> std::shared_ptr<AnimatorController> {
    Log::Error(fmt::format("{}: not a usable animator controller: {}", file, why));
    return nullptr;
  };
  if (!j.is_object()) return fail("should be a record");
  auto c = std::make_shared<AnimatorController>();
  try {
    for (auto& p : j.value("parameters", json::array())) {
      Parameter par;
      par.name = p.at("name").get<std::string>();
      par.hash = Animator::StringToHash(par.name);
      par.defaultValue = p.value("default", false);
      c->parameters.push_back(std::move(par));
    }
    for (auto& s : j.value("states", json::array())) {
      State st;
      st.name = s.at("name").get<std::string>();
      st.hash = Animator::StringToHash(st.name);
      st.clipPath = s.value("clip", std::string());
      st.speed = s.value("speed", 1.0f);
      if (!st.clipPath.empty()) {
        // A state whose clip is missing stays in the list without one: it can be entered, but
        // poses nothing.
        st.clip = Resources::Load<AnimationClip>(st.clipPath);
        if (!st.clip) Log::Error(fmt::format("{}: state '{}': clip '{}' not found", file, st.name, st.clipPath));
      }
      c->states.push_back(std::move(st));
    }
    if (c->states.empty()) return fail("it has no states");
    const std::string def = j.value("defaultState", c->states[0].name);
    // An unknown default gives -1, which max turns into 0, the first state.
    c->defaultState = std::max(0, c->FindState(def));
    if (c->FindState(def) < 0) Log::Error(fmt::format("{}: default state '{}' does not exist", file, def));
    for (auto& t : j.value("transitions", json::array())) {
      Transition tr;
      const std::string from = t.value("from", std::string("Any"));
      // Here -1 means "from any state", but FindState also returns -1 for an unknown name, so the
      // check below looks at the name as well.
      tr.from = from == "Any" ? -1 : c->FindState(from);
      tr.to = c->FindState(t.at("to").get<std::string>());
      tr.duration = t.value("duration", 0.0f);
      if ((from != "Any" && tr.from < 0) || tr.to < 0) {
        Log::Error(fmt::format("{}: a transition names a state that does not exist ({} -> {})", file, from,
                               t.at("to").get<std::string>()));
        continue;
      }
      bool ok = true;
      for (auto& cj : t.value("conditions", json::array())) {
        Condition cond;
        const std::string pname = cj.at("parameter").get<std::string>();
        cond.parameter = c->FindParameter(pname);
        cond.value = cj.value("value", true);
        if (cond.parameter < 0) {
          Log::Error(fmt::format("{}: a transition tests the unknown parameter '{}'", file, pname));
          // The loop goes on so that each unknown parameter gets logged, then the whole transition
          // is dropped. EvaluateTransitions relies on this when it indexes the parameters without
          // a check.
          ok = false;
        }
        tr.conditions.push_back(cond);
      }
      if (ok) c->transitions.push_back(std::move(tr));
    }
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return c;
}

// --- animator -------------------------------------------------------------------

namespace {
// The enabled animators of the running engine, in its context.
struct AnimatorState {
  std::vector<Animator*> live;
};
std::vector<Animator*>& LiveAnimators() { return Context::Current().Get<AnimatorState>().live; }
}  // namespace

int Animator::StringToHash(std::string_view name) {
  // FNV-1a: stable across runs and platforms, so hashes may be stored in data.
  uint32_t h = 2166136261u;
  for (char c : name) {
    // The cast keeps bytes above 127 from being sign-extended, which would make hashes differ
    // between platforms with signed and unsigned char.
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

bool AnimatorStateInfo::IsName(std::string_view name) const { return Animator::StringToHash(name) == shortNameHash; }

const std::vector<Animator*>& Animator::All() { return LiveAnimators(); }

void Animator::ReadSettings(Settings& s) {
  std::shared_ptr<AnimatorController> c;
  if (s.Has("controller")) {
    s.Read("controller", c);
    SetController(c);
  }
  s.Read("speed", speed);
}

// States, parameter values and bindings are all indexed by the old controller's lists, so they are
// dropped together before the default state starts. With a null controller the state stays -1 and
// Advance does nothing.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  _controller = std::move(controller);
  _transitionsSettled = false;
  _params.clear();
  _bindings.clear();
  _state = -1;
  _prevState = -1;
  _fadeDuration = 0;
  EnsureParameters();
  if (_controller) StartState(_controller->defaultState, 0);
}

// A size that differs from the controller's list means the values were not filled yet; they are
// then all set to their defaults. Otherwise this is one comparison, cheap enough for every frame.
void Animator::EnsureParameters() {
  if (!_controller || _params.size() == _controller->parameters.size()) return;
  _params.resize(_controller->parameters.size());
  for (size_t i = 0; i < _params.size(); ++i) _params[i] = _controller->parameters[i].defaultValue;
  _transitionsSettled = false;
}

void Animator::OnCreate() {
  if (!_controller) return;
  // A state already started by SetController or Play is kept.
  if (_state < 0) StartState(_controller->defaultState, 0);
  // Every state's bones are found now, while the object is built, so the
  // first time a state plays (perhaps mid-race) it allocates nothing.
  for (size_t i = 0; i < _controller->states.size(); ++i) BindingOf(static_cast<int>(i));
}
void Animator::OnEnable() { LiveAnimators().push_back(this); }
void Animator::OnDisable() { std::erase(LiveAnimators(), this); }

void Animator::SetBool(std::string_view name, bool value) {
  if (!_controller) return;
  const int i = _controller->FindParameter(name);
  if (i < 0) return;
  EnsureParameters();
  // Only a real change makes the transitions worth checking again, so setting the same value every
  // frame costs no scan. The write counter below still goes up on each call that finds its
  // parameter.
  if (static_cast<bool>(_params[static_cast<size_t>(i)]) != value) _transitionsSettled = false;
  _params[static_cast<size_t>(i)] = value;
  ++_writes;
}

// Being const, this cannot fill in the defaults, so it checks the size itself and answers false
// for values not filled yet or unknown names.
bool Animator::GetBool(std::string_view name) const {
  if (!_controller) return false;
  const int i = _controller->FindParameter(name);
  return i >= 0 && static_cast<size_t>(i) < _params.size() && _params[static_cast<size_t>(i)];
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  const int s = _controller ? _controller->FindState(stateName) : -1;
  VAVU_CHECK_AT(Warning, s >= 0 && layer == 0, fmt::format("Animator.Play: no state '{}'", stateName));
  const auto& st = _controller->states[static_cast<size_t>(s)];
  StartState(s, normalizedTime * (st.clip ? st.clip->length : 1.0f));
  _fadeDuration = 0;
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  const int s = _controller ? _controller->FindStateByHash(stateHash) : -1;
  VAVU_CHECK_AT(Warning, s >= 0 && layer == 0, fmt::format("Animator.Play: no state '{}'", stateHash));
  const auto& st = _controller->states[static_cast<size_t>(s)];
  StartState(s, normalizedTime * (st.clip ? st.clip->length : 1.0f));
  _fadeDuration = 0;
}

// Leaves the fade alone, so callers set or clear it themselves. The transitions must be checked
// again because which of them apply depends on the current state.
void Animator::StartState(int state, float time) {
  _state = state;
  _time = time;
  _transitionsSettled = false;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!_controller || _state < 0 || layer != 0) return info;
  const auto& st = _controller->states[static_cast<size_t>(_state)];
  info.shortNameHash = st.hash;
  info.length = st.clip ? st.clip->length : 1.0f;
  // This is not wrapped at 1: a time of 5 in a clip of 2 seconds gives 2.5, so the whole part
  // counts finished loops.
  info.normalizedTime = info.length > 0 ? _time / info.length : 0.0f;
  info.speed = st.speed;
  info.loop = st.clip ? st.clip->loop : false;
  return info;
}

// Fills the caller's list, so one that is kept between calls can reuse its memory; the overload
// that returns a list makes a new one each time. The clip pointer stays owned by the controller's
// state.
void Animator::GetCurrentAnimatorClipInfo(int layer, std::vector<AnimatorClipInfo>& out) const {
  out.clear();
  if (!_controller || _state < 0 || layer != 0) return;
  const auto& st = _controller->states[static_cast<size_t>(_state)];
  if (st.clip) out.push_back({st.clip.get(), 1.0f});
}

const AnimationClip* Animator::currentClip() const {
  if (!_controller || _state < 0) return nullptr;
  return _controller->states[static_cast<size_t>(_state)].clip.get();
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
  std::vector<AnimatorClipInfo> out;
  GetCurrentAnimatorClipInfo(layer, out);
  return out;
}

// Takes the first transition in file order that passes, at most one per call. The outcome depends
// only on the parameters and the current state, so after a scan without a match the flag skips
// further scans until one of them changes.
void Animator::EvaluateTransitions() {
  if (_transitionsSettled) return;
  for (const auto& t : _controller->transitions) {
    // Without this, a passing transition from any state would restart its own target again and
    // again.
    if (t.to == _state) continue;
    if (t.from >= 0 && t.from != _state) continue;
    bool pass = true;
    for (const auto& c : t.conditions)
      if (static_cast<bool>(_params[static_cast<size_t>(c.parameter)]) != c.value) {
        pass = false;
        break;
      }
    if (!pass) continue;
    // The state being left keeps its time so that it can go on moving under the fade. A fade
    // already under way is replaced, and the state it was leaving is forgotten.
    _prevState = _state;
    _prevTime = _time;
    _fadeDuration = t.duration;
    _fadeTime = 0;
    StartState(t.to, 0);
    return;
  }
  _transitionsSettled = true;
}

Animator::Binding& Animator::BindingOf(int state) {
  if (_bindings.size() != _controller->states.size()) _bindings.assign(_controller->states.size(), Binding{});
  Binding& b = _bindings[static_cast<size_t>(state)];
  if (!b.resolved) {
    b.resolved = true;
    const auto& clip = _controller->states[static_cast<size_t>(state)].clip;
    if (clip) {
      b.tracks.reserve(clip->curves.size());
      for (const BoneCurve& curve : clip->curves) {
        Transform* target = curve.path.empty() ? &transform() : transform().Find(curve.path);
        curve.PrepareBlends();
        // A bone not found now is never posed: the reference would stay null.
        if (target) b.tracks.push_back(Track{target, &curve, 0});
      }
    }
  }
  return b;
}

void Animator::Advance(float dt) {
  if (!_controller || _state < 0) return;
  // Both are settled in nearly every frame: checked here without a call.
  if (_params.size() != _controller->parameters.size()) EnsureParameters();
  if (!_transitionsSettled) EvaluateTransitions();
  const float step = dt * speed;
  _time += step * _controller->states[static_cast<size_t>(_state)].speed;
  if (_fadeDuration > 0) {
    _fadeTime += dt;
    if (_prevState >= 0) _prevTime += step * _controller->states[static_cast<size_t>(_prevState)].speed;
  }
  Pose();
}

void Animator::Pose() {
  auto apply = [&](int state, float time, float weight) {
    const auto& clip = _controller->states[static_cast<size_t>(state)].clip;
    if (!clip) return;
    const size_t slot = static_cast<size_t>(state);
    Binding& b = slot < _bindings.size() && _bindings[slot].resolved && _bindings.size() == _controller->states.size()
                     ? _bindings[slot]
                     : BindingOf(state);
    const float t = clip->LocalTime(time);
    for (Track& track : b.tracks) {
      Transform* target = track.target.Get();
      if (!target) continue;
      const BoneCurve& c = *track.curve;
      uint32_t& hint = track.keyHint;
      switch (c.property) {
        case CurveProperty::Position: {
          const Vector3 v = c.SampleVector(t, hint);
          target->SetLocalPosition(weight >= 1 ? v : glm::mix(target->localPosition(), v, weight));
          break;
        }
        case CurveProperty::Rotation: {
          const Quaternion q = c.SampleRotation(t, hint);
          if (weight >= 1)
            target->SetUnitLocalRotation(q);
          else
            target->SetLocalRotation(glm::slerp(target->localRotation(), q, weight));
          break;
        }
        case CurveProperty::Scale: {
          const Vector3 v = c.SampleVector(t, hint);
          target->SetLocalScale(weight >= 1 ? v : glm::mix(target->localScale(), v, weight));
          break;
        }
      }
    }
  };
  if (_fadeDuration > 0 && _fadeTime < _fadeDuration && _prevState >= 0) {
    apply(_prevState, _prevTime, 1.0f);
    apply(_state, _time, Math::Clamp01(_fadeTime / _fadeDuration));
  } else {
    _fadeDuration = 0;
    apply(_state, _time, 1.0f);
  }
}

// --- registration -------------------------------------------------------------------

void RegisterAnimationTypes() {
  Registry::RegisterComponent<Animator>("Animator");
  Resources::RegisterLoader<AnimationClip>([](const std::string& path) -> std::shared_ptr<AnimationClip> {
    std::string text, file;
    if (!Resources::ReadFile(path, {".json"}, text, &file)) return nullptr;
    return AnimationClip::FromText(text, file);
  });
  Resources::RegisterLoader<AnimatorController>([](const std::string& path) -> std::shared_ptr<AnimatorController> {
    std::string text, file;
    if (!Resources::ReadFile(path, {".json"}, text, &file)) return nullptr;
    return AnimatorController::FromText(text, file);
  });
  if (Engine::Exists())
    Engine::Current().AddPhaseCallback(FramePhase::AfterUpdate, [] {
      const float dt = Time::deltaTime();
      // Posing never enables or disables animators, so the list holds still.
      auto& live = LiveAnimators();
      for (size_t i = 0; i < live.size(); ++i) live[i]->Advance(dt);
    });
}

}  // namespace engine
