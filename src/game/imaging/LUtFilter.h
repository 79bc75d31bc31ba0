#pragma once
// Colour grading through lookup cubes. Seven looks are named; all but
// "Normal" are lookup textures in the bundle "Bundle/lut" (a 256 x 128
// texture of 32 tiles, see engine::ImageKernels::LutGrade). The filter hands
// out materials set up for a look, takes them back into a pool, and grades
// single colours on the CPU the same way the blit kernel grades pictures.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "game/app/DelegateDef.h"

namespace engine {
class Bundle;
class Material;
class Texture;
}  // namespace engine

namespace imaging {

enum class LUT_TYPE : int32_t {
  NONE = 0,
  CONTRAIL = 1,
  CUBICLE = 2,
  PALADIN = 3,
  TEIGEN = 4,
  VIREO = 5,
  ZEKE = 6,
  MAX = 7
};

// The session's grading resources: the boot layer's bundle loader, the template
// material, the lookup bundle once loaded, the pool of handed-back materials
// and each look's decoded lookup texture.
struct LUtFilterState {
  using BundleLoader = std::function<void(const std::string& relativePath, app::DelegateDef::calleeAB2Void done)>;
  BundleLoader loadLocalBundle;
  std::shared_ptr<engine::Material> matTmp;
  std::shared_ptr<engine::Bundle> abLUt;
  std::vector<std::shared_ptr<engine::Material>> lstMatReuse;
  std::array<std::shared_ptr<engine::Texture>, 7> texLUts;
};

class LUtFilter {
 public:
  static inline const std::array<const char*, 7> LUtNames{"Normal",    "Contrail 35", "Cubicle 99", "Paladin 1875",
                                                          "Teigen 28", "Vireo 37",    "Zeke 39"};
  static inline const char* const MAT_TMP_PATH = "Material/LUtFilterMatTmp";
  static inline const char* const LUT_BUNDLE_PATH = "Bundle/lut";
  // The blit shader of the template material.
  static inline const char* const SHADER = "VelLUtFilter";

  // Opens a bundle packed with the application by relative path and answers
  // it (or null). The boot layer points this at the remote-picture loader;
  // while it is empty the bundle is read from the streaming assets directly.
  using BundleLoader = LUtFilterState::BundleLoader;
  static BundleLoader& calleeLoadLocalBundle();

  static void AsyncInitResource(const app::DelegateDef::calleeBool2Void& callback);
  static bool IsResourceReady();
  static std::shared_ptr<engine::Material> PopMat(LUT_TYPE type);
  static void PushMat(const std::shared_ptr<engine::Material>& mat);
  static void AsymbleMat(engine::Material& mat, LUT_TYPE type);
  static std::string FetchFilterName(LUT_TYPE type);
  static engine::Color LUtColorMix(const engine::Color& col, const engine::Texture& txLUt, float intensity);
  static void InitMatTmp();
  // The look's lookup texture from the bundle (null for NONE, before the
  // bundle is loaded, or when the bundle lacks it); decoded once.
  static std::shared_ptr<engine::Texture> FetchLUtTexture(LUT_TYPE type);
  static int pooledCount();
};

}  // namespace imaging
