#pragma once
// The first window the player sees: shows the title, starts the language
// model, clears the removable UI packages, loads the game scene and, one
// second later, asks the level driver for the first level and closes itself.

#include "game/app/ListenerTable.h"
#include "game/screens/PreloadBinder.h"
#include "game/ui/WindowExtend.h"

namespace screens {

class PreloadWindow final : public ui::OcclusionFullWinExtend {
 public:
  explicit PreloadWindow(const ui::WindowArgs& values = {});
  void Dispose() override;
  int loadCnt() const { return _loadCnt; }
  // Part of the boot sequence; later calls after the first are ignored.
  void OnLoadComplete();

 protected:
  void OnInit() override;
  void OnUpdateOcclus(bool show) override;

 private:
  void OnDelayInit();
  void PreLoadUIPack();
  void OnMainOpen(const std::any& param);

  UI::Preload::UIPreloadFrame* _uiPanel = nullptr;
  int _loadCnt = 0;
  app::EventListener _onMainOpen;
};

}  // namespace screens
