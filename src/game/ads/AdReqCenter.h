#pragma once
// The one queue every network load passes through: pending unit codes are
// started heaviest first, and only a few loads run at once. A load that never
// reports keeps its slot; once the load time-out has passed with the queue
// saturated, the limit grows by one so the queue cannot stall, and later
// reports shrink it back towards the standard limit. While codes wait, the
// ad tick looks at the queue once per load time-out, so the limit also grows
// when nothing else happens. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ad {

class ADUnitBase;

class AdReqCenter {
 public:
  static inline const int STD_MAX_CNT = 5;

  // Created on first use, one per session.
  static AdReqCenter* inst();

  void LoadAd(const std::string& unitCode);
  void CancelAdInPending(const std::string& unitCode);
  // Starts at most one pending load.
  void Process();
  void OnUnitFeedback(ADUnitBase* unit);
  // Drops pending banner units (native banners stay).
  void RemovePendingBanner();
  void OnTicker();
  // The units were disposed (a new deployment): their loads in flight will
  // never report and their pending requests went with them, so the queue
  // starts afresh.
  void OnUnitsCleared();

  int maxCnt() const { return _maxCnt; }
  int curLoadingCnt() const { return _curLoadingCnt; }
  const std::vector<std::string>& pending() const { return _lstPendingUnitCode; }

 private:
  void SortPending();

  int _maxCnt = STD_MAX_CNT;
  std::vector<std::string> _lstPendingUnitCode;
  int _curLoadingCnt = 0;
  float _lastReqTimeMark = 0;
  // When the ad tick last looked at a waiting queue; unset while nothing waits.
  std::optional<float> _tickerMark;
};

}  // namespace Ad
