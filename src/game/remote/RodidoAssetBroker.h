#pragma once
// Preview pictures ("icons") with a download fallback, the tablet crop of a
// full picture, and a check that packed pictures are all present.

#include <memory>
#include <string>
#include <vector>

#include "game/app/DelegateDef.h"

namespace engine {
class Texture;
}

namespace remote {

class RodidoAssetBroker {
 public:
  // The local "Brief/" + name; when missing and loadFromRemote, downloaded
  // from IMG_RES_ROOT_URL and saved there. A failed download tells nobody; a
  // picture that arrived but could not be saved is still shown.
  static void FetchIconTexAsync(const std::string& name, const app::DelegateDef::calleeTex2Void& calleeBack,
                                bool loadFromRemote);
  // The centred part of a standard picture that fills a tablet screen, as a new texture.
  static std::shared_ptr<engine::Texture> GenIllumate4Pad(const std::shared_ptr<engine::Texture>& texRaw);
  // Every name is a plain file in the streaming root's "Illustrate/" folder.
  static bool FilesInStreamDir(const std::vector<std::string>& names);
};

}  // namespace remote
