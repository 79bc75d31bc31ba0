#pragma once
// One placement of one network: the life-state machine, the request
// cool-down and load time-out, and the analytics of a single ad. Network
// units derive from it and report through the event operations, which any
// thread may call: a report from another thread is carried over to the main
// thread whole, so unit fields, the monitor and groups only change there.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/ADExternalHandleDef.h"
#include "game/ads/AdCfg.h"
#include "game/ads/AdDefs.h"

namespace Ad {

class ADUnitBase : public std::enable_shared_from_this<ADUnitBase> {
 public:
  using Table = std::map<std::string, std::shared_ptr<ADUnitBase>>;

  ADUnitBase() = default;
  virtual ~ADUnitBase() = default;
  ADUnitBase(const ADUnitBase&) = delete;
  ADUnitBase& operator=(const ADUnitBase&) = delete;

  // --- registry ---
  static void BuildUnits(const std::vector<AdUnitRawData>& records);
  static std::shared_ptr<ADUnitBase> FetchUnit(const std::string& code);
  static void ClearUnits();
  static const Table& units();

  void InitUint(const AdUnitRawData& record);
  void GroupShow(const std::string& groupName, const std::string& sceneName);

  // --- reports from the network (any thread) ---
  void OnLoaded();
  void OnError(const std::string& errorMsg);
  void OnImpression();
  void OnClick();
  void OnVideoReward();
  void OnPaid(int32_t adType, int32_t paidType, int64_t paidValue);
  void OnClose();

  // --- support for network units (main thread) ---
  // The state part of Request, without queueing.
  void OnRequest(bool isBackUp, int gameName);
  void DetectRequestConflict();
  void DetectAbandoned();
  void RestoreState();

  // --- state ---
  AD_UNIT_STATE state() const { return _curState; }
  AD_UNIT_STATE preState() const { return _preState; }
  bool isInit() const { return _curState == AD_UNIT_STATE::INIT; }
  bool isLoading() const { return _curState == AD_UNIT_STATE::LOADING; }
  bool failed() const { return _curState == AD_UNIT_STATE::ERROR; }
  bool invalidate() const { return failed() || _curState == AD_UNIT_STATE::CLOSED; }
  bool showing() const { return _curState == AD_UNIT_STATE::SHOWUP || _curState == AD_UNIT_STATE::IMPRESSION; }
  bool isAvaiable() const { return IsUnitAvaiable(); }
  bool canVideoReward() const { return _canBeRewared; }
  bool onReqCD() const;
  bool isLoadOvertime() const;

  AD_CHANNEL channel() const { return _ch; }
  AD_TYPE adType() const { return _type; }
  const std::string& key() const { return _key; }
  const std::string& code() const { return _code; }
  const std::string& channelLabel() const { return _strCh; }
  int gameName() const { return _gameName; }
  float reqItvSec() const { return _reqItvSec; }
  const std::string& lastGroupShown() const { return _lastGroupShown; }
  const std::string& lastSceneShown() const { return _lastSceneShown; }
  bool abandoned() const { return _abandoned; }

  // Groups' handlers (several groups may share a unit); the request center's feedback.
  std::vector<ADExternalHandleDef::calleeUnitBack> calleeClose;
  std::vector<ADExternalHandleDef::calleeUnitBack> calleeFail;
  ADExternalHandleDef::calleeUnitBack calleeLoadFeedback;

  std::string devLastError;
  float devLoadSec = 0;

  // --- overridable operations; network units call the base first ---
  virtual void Dispose();
  // True while the unit must be neither requested nor counted.
  virtual bool occupied() const { return false; }
  virtual void Request(bool isBackUp, int gameName);
  // Called by the request center when the load may start.
  virtual void LoadAd();
  virtual void RebuildRawUnit();
  virtual void DisposeRawUnit();
  virtual void Show();
  virtual bool IsUnitAvaiable() const { return _curState == AD_UNIT_STATE::LOADED; }

 protected:
  void SetState(AD_UNIT_STATE s) { _curState = s; }
  bool _abandoned = false;

 private:
  // Carries a report made off the main thread over to it; true when it did.
  template <class F>
  bool HopToMain(F&& op);
  void OnLoadFeedback();

  AD_CHANNEL _ch = AD_CHANNEL::GOOGLE;
  AD_TYPE _type = AD_TYPE::NONE;
  std::string _key;
  std::string _code;
  std::string _strCh;
  int _gameName = -1;
  AD_UNIT_STATE _curState = AD_UNIT_STATE::INIT;
  AD_UNIT_STATE _preState = AD_UNIT_STATE::INIT;
  float _reqStartTime = -1;
  float _reqItvSec = 0;
  bool _canBeRewared = false;
  float _lastErrorTime = -1;
  float _lastLoadedTime = -1;
  std::string _lastGroupShown;
  std::string _lastSceneShown;
};

}  // namespace Ad
