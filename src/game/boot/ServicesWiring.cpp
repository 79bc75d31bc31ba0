#include "game/boot/ServicesWiring.h"

#include "game/app/CodePipeline.h"
#include "game/debug/CLog.h"
#include "game/localisation/LangueTool.h"
#include "game/remote/AliyunUtil.h"
#include "game/services/RmtCfg.h"
#include "game/services/ServiceLog.h"
#include "game/services/ThirdInit.h"
#include "game/services/ThirdSDK.h"
#include "game/ui/UIStacker.h"

namespace boot {

void InitServices() {
  // The services' conditional lines go through the switchable console logger.
  services::ServiceLog::calleeConsoleLog() = [](const std::string& line) { debug::CLog::Log(line); };
  services::RmtCfgDef::InitDefault();
  ui::UIStacker::calleeReportScreen() = [](const std::string& screenName, const std::string& screenClass) {
    ThirdSdk::ThirdSDK::inst().SetAnalyticsCurrentScreen(screenName, screenClass);
  };
  // The Malay rule of the language default asks for the device's country.
  localisation::LangueTool::calleeCountryCode() = [] { return ThirdSdk::ThirdSDK::inst().GetCurFixedCountryCode(); };
  // So does the gateway's choice of whether to sign requests.
  remote::AliyunUtil::calleeFixedCountryCode() = [] { return ThirdSdk::ThirdSDK::inst().GetCurFixedCountryCode(); };
}

void QueueServicesStart() {
  app::CodePipeline::Push4Invoke(app::DelegateDef::calleeVoid([] {
    if (services::ThirdInit* thirdInit = services::ThirdInit::inst()) thirdInit->Init();
  }));
}

}  // namespace boot
