#include "game/boot/PreloadInit.h"

#include "engine/SceneObject.h"
#include "game/app/CodePipeline.h"
#include "game/app/DelegateDef.h"
#include "game/app/GlobalDef.h"
#include "game/ui/MyUBBParser.h"
#include "game/ui/UIABandleProxy.h"
#include "game/ui/UIStacker.h"
#include "game/ui/UITool.h"
#include "game/ui/WinTool.h"
#include "game/ui/WindowManager.h"
#include "toolkit/UBBParser.h"

namespace boot {

void PreloadInit::OnCreate() {
  // A duplicate boot object (destroyed by GameInit in this same step) does nothing.
  if (sceneObject().IsDestroyPending()) return;
  InitLoader();
  ui::UITool::UI_DIR = "UI/";
  ui::UIABandleProxy::inst().Init();
  ui::WinTool::RegisterWindows();
  ui::UIStacker::InitWinPriority();
  toolkit::UBBParser::SetInstance(std::make_unique<ui::MyUBBParser>());
  app::CodePipeline::Push4Invoke(app::DelegateDef::calleeVoid(this, &PreloadInit::LoadUIPack));
}

void PreloadInit::InitLoader() {
  if (!calleeInitLoaderCluster) return;
  // With gateway signing off (as in this game) the cluster gets no signing
  // callbacks at all, so no request is ever signed. The signing callbacks
  // join here with the request-signing layer.
  calleeInitLoaderCluster(*this, nullptr, nullptr);
}

void PreloadInit::LoadUIPack() {
  ui::UITool::LoadUIPack(ui::UIPackName::Preload, app::DelegateDef::calleeVoid(this, &PreloadInit::OnUIPreladComplete),
                         false, "");
}

void PreloadInit::OnUIPreladComplete() { ui::WindowManager::Open(ui::WindowId::PRELOAD, ui::WindowArgs{}); }

void PreloadInit::OnUpdate() {
  if (sceneObject().IsDestroyPending()) return;
  app::CodePipeline::OnMainThreadUpdate();
}

}  // namespace boot
