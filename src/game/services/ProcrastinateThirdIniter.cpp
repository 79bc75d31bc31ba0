#include "game/services/ProcrastinateThirdIniter.h"

#include "engine/Context.h"
#include "engine/SceneObject.h"
#include "game/app/CodePipeline.h"
#include "game/services/AnalysticsUtil.h"
#include "game/services/ThirdInit.h"
#include "game/services/ThirdSDK.h"

namespace services {

namespace {
// The one deferred starter of the session, made on first use.
struct ProcrastinateThirdIniterState {
  std::shared_ptr<ProcrastinateThirdIniter> inst;
};
ProcrastinateThirdIniterState& S() { return engine::Context::Current().Get<ProcrastinateThirdIniterState>(); }
}  // namespace

ProcrastinateThirdIniter& ProcrastinateThirdIniter::inst() {
  std::shared_ptr<ProcrastinateThirdIniter>& made = S().inst;
  if (!made) made = std::make_shared<ProcrastinateThirdIniter>();
  return *made;
}

void ProcrastinateThirdIniter::Init(bool is1stInstall) {
  _is1stInstall = is1stInstall;
  _cntUTMChecked = 0;
  ThirdSdk::ThirdSDK::inst().AddListener(ThirdSdk::THIRD_EVENT_TYPE::TET_FB_DEEP_LINK_URL,
                                         ThirdSdk::ThirdEventListener(this, &ProcrastinateThirdIniter::OnFbDeepLink));
  // Facebook brings the deep links; it starts with the start-up's host object.
  app::CodePipeline::Push4Invoke(app::DelegateDef::calleeVoid([] {
    // The host is looked up when the step runs, not when it is queued; if there is none by then,
    // the SDK is started with a null object.
    ThirdInit* host = ThirdInit::inst();
    ThirdSdk::ThirdSDK::inst().InitSdk(ThirdSdk::THIRD_SDK_TYPE::TST_FACEBOOK, host ? &host->sceneObject() : nullptr);
  }));
}

void ProcrastinateThirdIniter::OnFbDeepLink(const std::any& obj) {
  ++_cntUTMChecked;
  const std::string* url = std::any_cast<std::string>(&obj);
  if (url == nullptr || url->empty()) return;
  _deepLinkFB = FormatDLinkUrl(*url);
  AnalysticsUtil::CollectFbDeepLink(_deepLinkFB);
}

std::string ProcrastinateThirdIniter::FormatDLinkUrl(const std::string& url) {
  size_t at = url.find("://");
  if (at == std::string::npos) return url;
  return url.substr(at + 3);
}

}  // namespace services
