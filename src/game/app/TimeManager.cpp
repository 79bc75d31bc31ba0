#include "game/app/TimeManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "engine/Context.h"
#include "engine/Log.h"

namespace app {

namespace {

// Timers in creation order. Ids only grow, so the table stays sorted by id
// and lookups by id are binary searches; a vector keeps the per-frame walk
// over thousands of timers cache-friendly.
struct State {
  std::vector<TimerStruct> timers;
  uint32_t lastId = 0;
  float playingTime = 0.0f;
};

// One table per session: a new engine starts with no timers, ids from 1 and
// no playing time.
State& S() { return engine::Context::Current().Get<State>(); }

std::vector<TimerStruct>::iterator FindById(uint32_t id) {
  auto& timers = S().timers;
  auto it = std::lower_bound(timers.begin(), timers.end(), id,
                             [](const TimerStruct& t, uint32_t v) { return t.timerId < v; });
  return it != timers.end() && it->timerId == id ? it : timers.end();
}

}  // namespace

uint32_t TimeManager::Add(float interval, const Callback& callBack, int32_t repeatCount, const void* target) {
  State& s = S();
  TimerStruct t;
  t.timerId = ++s.lastId;
  t.timerDelay = interval;
  t.curTime = interval;
  t.callBack = callBack;
  t.repeatCount = repeatCount;
  t.target = target;
  s.timers.push_back(std::move(t));
  return s.lastId;
}

uint32_t TimeManager::Add(float delaySecond, const Callback& callBack, bool isLoop, const void* target) {
  return Add(delaySecond, callBack, isLoop ? 0 : 1, target);
}

uint32_t TimeManager::CallLater(const Callback& callback, const void* target) {
  return Add(0.001f, callback, 1, target);
}

int TimeManager::Remove(const Callback& callback, bool removeAll) {
  auto& timers = S().timers;
  int matches = 0;
  auto newest = timers.end();
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if (it->callBack == callback) {
      ++matches;
      newest = it;
    }
  }
  if (matches == 0) return 0;
  if (removeAll)
    std::erase_if(timers, [&](const TimerStruct& t) { return t.callBack == callback; });
  else
    timers.erase(newest);
  return matches;
}

void TimeManager::Remove(uint32_t timerId) {
  auto it = FindById(timerId);
  if (it != S().timers.end()) S().timers.erase(it);
}

void TimeManager::Remove(const void* target) {
  if (target == nullptr) return;
  std::erase_if(S().timers, [&](const TimerStruct& t) { return t.target == target; });
}

void TimeManager::ClearInvoke() { S().timers.clear(); }

void TimeManager::Update(float deltaTime) {
  if (deltaTime == 0.0f) return;
  State& s = S();
  s.playingTime += deltaTime;

  // Callbacks are collected before any runs, so they may add and remove
  // timers freely: new timers count down from the next update, and a timer
  // that fell due here is called even if an earlier callback removed it.
  std::vector<Callback> due;
  std::vector<uint32_t> finished;
  for (TimerStruct& t : s.timers) {
    // A method timer whose engine object is gone can never do anything again.
    if (!t.callBack.IsTargetAlive()) {
      finished.push_back(t.timerId);
      continue;
    }
    t.curTime -= deltaTime;
    if (t.curTime > 0.0f) continue;
    due.push_back(t.callBack);
    if (t.repeatCount >= 1 && --t.repeatCount == 0) {
      finished.push_back(t.timerId);
      continue;
    }
    // Lateness up to one interval shortens the next one; beyond that it is
    // dropped, so a long frame fires a timer once and not in a burst.
    t.curTime += t.timerDelay;
    if (t.curTime < 0.0f) t.curTime = 0.0f;
  }
  if (!finished.empty()) {
    // Both lists are in id order, so one merge-like pass removes them.
    size_t next = 0;
    std::erase_if(s.timers, [&](const TimerStruct& t) {
      if (next < finished.size() && finished[next] == t.timerId) {
        ++next;
        return true;
      }
      return false;
    });
  }

  for (const Callback& callback : due) {
    try {
      callback();
    } catch (const std::exception& e) {
      Remove(callback, true);
      engine::Log::Error(fmt::format("@TimeManager timer callback failed: {}", e.what()));
    } catch (...) {
      Remove(callback, true);
      engine::Log::Error("@TimeManager timer callback failed: unknown exception");
    }
  }
}

float TimeManager::GetPlayingTime() { return S().playingTime; }

size_t TimeManager::Count() { return S().timers.size(); }

const TimerStruct* TimeManager::Find(uint32_t timerId) {
  auto it = FindById(timerId);
  return it == S().timers.end() ? nullptr : &*it;
}

}  // namespace app
