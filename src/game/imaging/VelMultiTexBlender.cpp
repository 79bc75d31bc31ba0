/*
 * Creation records the object's material and original texture; each blend then starts again from
 * that original, so repeated blends do not add up. Clean puts the original back but keeps the
 * render texture for the next blend.
 */
#include "game/imaging/VelMultiTexBlender.h"

#include "engine/Graphics.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Texture.h"
#include "game/imaging/VelRougeBliter.h"

namespace imaging {

void VelRougeBlendLayer::ReadSettings(engine::Settings& settings) {
  settings.Read("tex", tex);
  settings.Read("tilling", tilling);
  settings.Read("offset", offset);
  settings.Read("alpha", alpha);
  settings.Read("ratio", ratio);
}

void VelMultiTexBlender::ReadSettings(engine::Settings& settings) {
  Behaviour::ReadSettings(settings);
  settings.Read("lstLayers", lstLayers);
  settings.Read("matTmp", matTmp);
}

void VelMultiTexBlender::InitMainTex() {
  if (!_matBase) {
    auto* renderer = sceneObject().GetComponent<engine::Renderer>();
    if (renderer) {
      if (matTmp) {
        // The object gets its own copy, so the template's main texture is never replaced.
        _matBase = engine::Material::Copy(*matTmp);
        renderer->SetMaterial(_matBase);
      } else {
        _matBase = renderer->material();
      }
    }
  }
  // Must run before a blend, or the composite would be recorded as the original.
  if (_matBase) _texMain = _matBase->mainTexture();
}

void VelMultiTexBlender::BlendAllTex2Main() {
  if (!_texMain || !_matBase) return;
  if (lstLayers.empty()) {
    Clean();
    return;
  }
  if (!_rtDummy) _rtDummy = engine::RenderTexture::GetTemporary(_texMain->width(), _texMain->height(), 0);
  _matBase->SetMainTexture(_rtDummy);
  engine::Graphics::Blit(_texMain.get(), _rtDummy.get());
  for (const auto& layer : lstLayers) {
    if (!layer) continue;
    VelRougeBliter::TexMixer(*_rtDummy, layer->tex, layer->offset, layer->tilling, layer->ratio * layer->alpha);
  }
}

void VelMultiTexBlender::Clean() {
  if (_matBase && _texMain) _matBase->SetMainTexture(_texMain);
}

void VelMultiTexBlender::OnDestroy() {
  // The material has to let go of the render texture before it is released, and Clean needs
  // _texMain for that.
  Clean();
  _texMain.reset();
  if (_rtDummy) engine::RenderTexture::ReleaseTemporary(_rtDummy);
  _rtDummy.reset();
}

}  // namespace imaging
