#include "game/boot/PreloadInit.h"

#include "engine/Context.h"
#include "engine/SceneObject.h"
#include "game/app/CodePipeline.h"
#include "game/app/DelegateDef.h"
#include "game/app/GlobalDef.h"
#include "game/imaging/LUtFilter.h"
#include "game/remote/AliyunUtil.h"
#include "game/remote/LoaderCluster.h"
#include "game/remote/RodidoAssetUtil.h"
#include "game/ui/MyUBBParser.h"
#include "game/ui/UIABandleProxy.h"
#include "game/ui/UIStacker.h"
#include "game/ui/UITool.h"
#include "game/ui/WinTool.h"
#include "game/ui/WindowManager.h"
#include "toolkit/UBBParser.h"

namespace boot {

namespace {
// The loader serving the session.
struct PreloadInitState {
  engine::Ref<PreloadInit> live;
};
engine::Ref<PreloadInit>& Live() { return engine::Context::Current().Get<PreloadInitState>().live; }
}  // namespace

PreloadInit* PreloadInit::inst() { return Live().Get(); }

void PreloadInit::OnCreate() {
  // One loader serves the process: a copy made while one lives (a second boot
  // scene) does nothing, whichever of the boot behaviours is created first.
  if (inst() && inst() != this) return;
  if (sceneObject().IsDestroyPending()) return;
  Live().Reset(this);
  InitLoader();
  ui::UITool::UI_DIR() = "UI/";
  ui::UIABandleProxy::inst().Init();
  ui::WinTool::RegisterWindows();
  ui::UIStacker::InitWinPriority();
  toolkit::UBBParser::SetInstance(std::make_unique<ui::MyUBBParser>());
  app::CodePipeline::Push4Invoke(app::DelegateDef::calleeVoid(this, &PreloadInit::LoadUIPack));
}

void PreloadInit::InitLoader() {
  // With gateway signing off (as in this game) the cluster gets no signing
  // callbacks at all, so no request is ever signed.
  if (app::GlobalDef::useAliyun())
    remote::LoaderCluster::Init(*this, &remote::AliyunUtil::Url2Headers, &remote::AliyunUtil::IsUrlRequireHeader);
  else
    remote::LoaderCluster::Init(*this, nullptr, nullptr);
  // The UI bundle loader stands below the remote files; it reads packed bytes through them.
  ui::AsyncABLoader::calleeReadRawBytes() =
      ui::AsyncABLoader::calleeReadPacked(&remote::RodidoAssetUtil::FetchRawBytesInStreamAsync);
  // So does the colour-lookup filter for its bundle: the packed copy first, then one saved in the persistent folder.
  imaging::LUtFilter::calleeLoadLocalBundle() = [](const std::string& relativePath,
                                                   app::DelegateDef::calleeAB2Void done) {
    remote::RodidoAssetUtil::FetchABFromLocal(relativePath, done, true);
  };
}

void PreloadInit::LoadUIPack() {
  ui::UITool::LoadUIPack(ui::UIPackName::Preload, app::DelegateDef::calleeVoid(this, &PreloadInit::OnUIPreladComplete),
                         false, "");
}

void PreloadInit::OnUIPreladComplete() { ui::WindowManager::Open(ui::WindowId::PRELOAD, ui::WindowArgs{}); }

void PreloadInit::OnUpdate() {
  if (inst() != this || sceneObject().IsDestroyPending()) return;
  app::CodePipeline::OnMainThreadUpdate();
}

void PreloadInit::OnDestroy() {
  if (inst() == this) Live().Reset();
}

}  // namespace boot
