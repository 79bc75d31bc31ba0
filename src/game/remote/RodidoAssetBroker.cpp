#include "game/remote/RodidoAssetBroker.h"

#include <cmath>
#include <filesystem>

#include "engine/FileUtil.h"
#include "engine/Texture.h"
#include "game/app/GamePath.h"
#include "game/app/GlobalDef.h"
#include "game/remote/RodidoAssetUtil.h"

namespace remote {

void RodidoAssetBroker::FetchIconTexAsync(const std::string& name, const app::DelegateDef::calleeTex2Void& calleeBack,
                                          bool loadFromRemote) {
  const std::string local = app::GamePath::BRIEF_DIR + name;
  RodidoAssetUtil::FetchTexFromLocal(
      local, app::DelegateDef::calleeTex2Void([name, local, calleeBack,
                                               loadFromRemote](const std::shared_ptr<engine::Texture>& tex) {
        if (tex || !loadFromRemote) {
          if (calleeBack) calleeBack(tex);
          return;
        }
        // A name that would leave the folder is refused (and logged) before anything is fetched.
        if (RodidoAssetUtil::ResolveUnder(RodidoAssetUtil::PersistentRoot(), local).empty()) return;
        // The icon is saved here rather than by the download, so a picture that
        // arrived is shown even when it cannot be kept (the save logs why); it is
        // only fetched again next time.
        RodidoAssetUtil::DownloadFile(RodidoAssetUtil::Combine(app::GamePath::IMG_RES_ROOT_URL(), name),
                                      app::DelegateDef::calleeBytes2Void([calleeBack, local](const app::Bytes& bytes) {
                                        if (bytes.empty()) return;
                                        RodidoAssetUtil::Save2Local(local, bytes);
                                        if (calleeBack) calleeBack(RodidoAssetUtil::GenTex(bytes, false));
                                      }),
                                      "");
      }));
}

std::shared_ptr<engine::Texture> RodidoAssetBroker::GenIllumate4Pad(const std::shared_ptr<engine::Texture>& texRaw) {
  if (!texRaw || texRaw->width() <= 0 || texRaw->height() <= 0) return nullptr;
  const int w = texRaw->width(), h = texRaw->height();
  const double k = static_cast<double>(w) / app::GlobalDef::SIZE_STAND_TEX().x;
  // A picture of another shape than the standard one still yields a crop inside it.
  const int cropW = std::min(w, static_cast<int>(std::floor(k * app::GlobalDef::sizePadTex().x)));
  const int cropH = std::min(h, static_cast<int>(std::floor(k * app::GlobalDef::sizePadTex().y)));
  const int x = static_cast<int>(std::floor((w - cropW) * 0.5));
  const int y = static_cast<int>(std::floor((h - cropH) * 0.5));
  auto out = std::make_shared<engine::Texture>(cropW, cropH);
  const auto& src = texRaw->pixels();
  auto& dst = out->MutablePixels();
  for (int row = 0; row < cropH; ++row)
    std::copy_n(src.begin() + static_cast<ptrdiff_t>(row + y) * w + x, cropW,
                dst.begin() + static_cast<ptrdiff_t>(row) * cropW);
  return out;
}

bool RodidoAssetBroker::FilesInStreamDir(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const std::string path =
        RodidoAssetUtil::ResolveUnder(RodidoAssetUtil::StreamingRoot(), app::GamePath::ILLUSTRATION + name);
    // The error code keeps a file system failure from throwing; it counts as a missing file. An
    // empty list of names gives true.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  }
  return true;
}

}  // namespace remote
