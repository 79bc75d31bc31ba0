#include "game/ads/SimAdNetwork.h"

#include <algorithm>

#include "engine/Context.h"
#include "game/ads/ADUnitBase.h"
#include "game/ads/ADUtil.h"
#include "game/ads/SimAdUnit.h"

namespace Ad {

namespace {
// The running simulated network, or none while the channel is off.
struct SimAdNetworkState {
  std::shared_ptr<SimAdNetwork> inst;
};
SimAdNetworkState& S() { return engine::Context::Current().Get<SimAdNetworkState>(); }
}  // namespace

SimAdNetwork* SimAdNetwork::inst() { return S().inst.get(); }

void SimAdNetwork::Enable(const SimAdSettings& settings) {
  S().inst = std::make_shared<SimAdNetwork>(settings);
  ADUtil::calleeGenUnit() = [](const AdUnitRawData& record) -> std::shared_ptr<ADUnitBase> {
    // A format nobody knows has nothing to simulate.
    if (record.adType == AD_TYPE::NONE) return nullptr;
    return std::make_shared<SimAdUnit>();
  };
  auto& tickers = ADUtil::calleeMainTicker();
  tickers.emplace_back([] {
    if (SimAdNetwork* n = inst()) n->OnTick();
  });
}

void SimAdNetwork::Disable() {
  ADUtil::calleeGenUnit() = nullptr;
  S().inst = nullptr;
}

SimAdNetwork::SimAdNetwork(const SimAdSettings& settings) : _settings(settings), _rng(settings.seed) {
  _worker = std::thread([this] { Run(); });
}

// Reports still queued are dropped; one already being made is finished before the join returns.
SimAdNetwork::~SimAdNetwork() {
  {
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  _wake.notify_all();
  _worker.join();
}

void SimAdNetwork::Schedule(const std::shared_ptr<SimAdUnit>& unit, Job job, float dueSec) {
  {
    std::lock_guard lock(_mutex);
    // The entry holds the unit weakly, so a queued report does not keep a discarded unit alive.
    _jobs.push_back({unit, unit->code(), job, dueSec, _nextOrder++});
  }
  _wake.notify_all();
}

void SimAdNetwork::OnTick() {
  {
    std::lock_guard lock(_mutex);
    _clock = ADUtil::Now();
  }
  _wake.notify_all();
  if (_settings.waitEachTick) WaitIdle();
  if (_settings.autoCloseSec > 0) {
    float now = ADUtil::Now();
    for (auto& [code, unit] : ADUnitBase::units()) {
      auto* sim = dynamic_cast<SimAdUnit*>(unit.get());
      if (sim && sim->cardOpen() && now - sim->cardOpenSec() >= _settings.autoCloseSec) sim->CloseCard();
    }
  }
}

bool SimAdNetwork::HasDueLocked() const {
  return std::any_of(_jobs.begin(), _jobs.end(), [this](const Entry& e) { return e.due <= _clock; });
}

void SimAdNetwork::WaitIdle() {
  std::unique_lock lock(_mutex);
  // Checking the queue alone is not enough: an entry leaves it before its report is made, and
  // _busy covers that gap.
  _idle.wait(lock, [this] { return !_busy && !HasDueLocked(); });
}

void SimAdNetwork::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _stop || HasDueLocked(); });
    if (_stop) return;
    // The earliest due report first; reports due together keep their order.
    auto it = std::min_element(_jobs.begin(), _jobs.end(), [this](const Entry& a, const Entry& b) {
      bool ad = a.due <= _clock, bd = b.due <= _clock;
      if (ad != bd) return ad;
      // CloseCard relies on this: Reward and Close due at 12.0 with orders 7 and 8 go out as
      // Reward, then Close.
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    Entry e = *it;
    _jobs.erase(it);
    _busy = true;
    bool fail = false;
    if (e.job == Job::Load) {
      auto rate = _settings.failRateByUnit.find(e.code);
      float r = rate == _settings.failRateByUnit.end() ? _settings.failRate : rate->second;
      // One number is drawn per load even if its unit is gone, so later loads keep their place in
      // the seeded sequence. At rate 0.2 a draw of 0.15 fails and 0.2 loads.
      fail = std::uniform_real_distribution<float>(0.0f, 1.0f)(_rng) < r;
    }
    // The lock is released while reporting, so Schedule and OnTick are not held up by the unit's
    // handler.
    lock.unlock();
    // Reports leave this thread; the unit carries them over to the main thread.
    if (std::shared_ptr<SimAdUnit> unit = e.unit.lock()) {
      switch (e.job) {
        case Job::Load:
          if (fail)
            unit->OnError("simulated no fill");
          else
            unit->OnLoaded();
          // Failed loads count as done too.
          ++_loadsDone;
          break;
        case Job::Impression:
          unit->OnImpression();
          break;
        case Job::Click:
          unit->OnClick();
          break;
        case Job::Reward:
          unit->OnVideoReward();
          break;
        case Job::Close:
          unit->OnClose();
          break;
      }
    }
    lock.lock();
    _busy = false;
    _idle.notify_all();
  }
}

}  // namespace Ad
