#include "game/services/AnalysticsUtil.h"

#include <fmt/format.h>

#include <exception>

#include "engine/Context.h"
#include "engine/Log.h"
#include "game/services/AnalysticsCacher.h"
#include "game/services/NetworkUtil.h"
#include "game/services/ServiceLog.h"
#include "game/services/ThirdSDK.h"

namespace services {

namespace {
AnalysticsUtilState& S() { return engine::Context::Current().Get<AnalysticsUtilState>(); }
}  // namespace

std::string& AnalysticsUtil::uid() { return S().uid; }
bool& AnalysticsUtil::isTest() { return S().isTest; }
bool& AnalysticsUtil::useUMeng() { return S().useUMeng; }

bool AnalysticsUtil::IsReady() { return S().sdk != nullptr; }

void AnalysticsUtil::Init() {
  S().sdk = &ThirdSdk::ThirdSDK::inst();
  S().dictIgnoreEvents.clear();
  size_t start = 0;
  while (start <= IGNORE_EVT_LIST.size()) {
    size_t end = IGNORE_EVT_LIST.find(',', start);
    if (end == std::string::npos) end = IGNORE_EVT_LIST.size();
    if (end > start) S().dictIgnoreEvents.insert(IGNORE_EVT_LIST.substr(start, end - start));
    start = end + 1;
  }
}

void AnalysticsUtil::Send(const std::string& evtName, const ThirdSdk::ObjectMap* params) {
  try {
    S().sdk->SendAnalyticsEvent(evtName, params);
  } catch (const std::exception& e) {
    // Not retried: a native SDK that refuses an event would refuse it again.
    engine::Log::Error("@AnalysticsUtil SendAnalyticsEvent fail " + evtName + " : " + e.what());
  }
}

void AnalysticsUtil::CollectEvent(const std::string& strEvent) {
  if (!IsReady()) {
    AnalysticsCacher::inst().AppendCache(strEvent, nullptr);
    return;
  }
  Send(strEvent, nullptr);
}

void AnalysticsUtil::CollectEventNoCache(const std::string& strEvent, const ThirdSdk::ObjectMap* dictParams) {
  // An event arriving too early is dropped here rather than cached, so a replay cannot feed the
  // cache it is emptying.
  if (!IsReady()) return;
  Send(strEvent, dictParams);
}

void AnalysticsUtil::SendEventWithLocalParams(const std::string& evtName) {
  AnalysticsUtilState& s = S();
  if (!IsReady()) {
    AnalysticsCacher::inst().AppendCache(evtName, &s.dictParams);
    return;
  }
  Send(evtName, &s.dictParams);
}

void AnalysticsUtil::CollectAD(const std::string& strEvent, const std::string& source, const std::string& unit,
                               const std::string& reason, double loadSec, int64_t /*game*/, int64_t fcnt,
                               int64_t ftotal, const std::string& scene, const std::string& group, int32_t adType,
                               int32_t paidType, double paidValue) {
  if (S().dictIgnoreEvents.count(strEvent)) return;
  ThirdSdk::ObjectMap& p = S().dictParams;
  p.clear();
  p["source"] = source;
  p["unit"] = unit;
  if (!reason.empty()) p["reason"] = reason;
  if (loadSec != -1.0) p["load_sec"] = loadSec;
  if (fcnt != 0) p["fcnt"] = fcnt;
  if (ftotal != 0) p["ftotal"] = ftotal;
  if (!scene.empty()) p["scene"] = scene;
  if (!group.empty()) p["group"] = group;
  if (adType != -1) p["adType"] = adType;
  if (paidType != 0) {
    p["paidType"] = paidType;
    p["paidValue"] = paidValue;
  }
  SendEventWithLocalParams(strEvent);
}

void AnalysticsUtil::CollectMixGameStart(int32_t lv) {
  AnalysticsUtilState& s = S();
  s.dictParams.clear();
  s.dictParams["game_stage"] = lv;
  SendEventWithLocalParams("game_start");
}

void AnalysticsUtil::CollectMixGameEnd(int32_t lv, float duration, bool passed) {
  ThirdSdk::ObjectMap& p = S().dictParams;
  p.clear();
  p["game_stage"] = lv;
  p["game_time"] = duration;
  p["fail"] = passed ? int32_t{0} : int32_t{1};
  p["net_state"] = static_cast<int64_t>(NetworkUtil::InternetReachability());
  SendEventWithLocalParams("game_end");
}

void AnalysticsUtil::CollectFbDeepLink(const std::string& url) {
  AnalysticsUtilState& s = S();
  ServiceLog::Log(fmt::format("FROM_AD {} ", url));
  s.dictParams.clear();
  s.dictParams["source"] = url;
  SendEventWithLocalParams("from_ad");
}

void AnalysticsUtil::CollectTenjinDeepLink(const std::string& adNetwork, const std::string& campaignName,
                                           int32_t cntTry) {
  ServiceLog::Log(fmt::format("FROM_TJ {} {}", adNetwork, campaignName));
  ThirdSdk::ObjectMap& p = S().dictParams;
  p.clear();
  p["ad_network"] = adNetwork;
  p["campaign_name"] = campaignName;
  p["cnt_tjdl"] = cntTry;
  SendEventWithLocalParams("from_tenjin");
}

}  // namespace services
