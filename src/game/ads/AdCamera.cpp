#include "game/ads/AdCamera.h"

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Context.h"
#include "engine/SceneObject.h"

namespace Ad {

namespace {
// The camera of the newest ad camera behaviour, which places native ads.
struct AdCameraState {
  engine::Ref<engine::Camera> mainCamera;
};
AdCameraState& S() { return engine::Context::Current().Get<AdCameraState>(); }
}  // namespace

void AdCamera::OnCreate() {
  S().mainCamera = engine::Ref<engine::Camera>(sceneObject().GetComponent<engine::Camera>());
}

engine::Camera* AdCamera::FetchMainCamera() { return S().mainCamera.Get(); }

engine::Vector3 AdCamera::CvtPos2Screen(const engine::Vector3& pos) {
  engine::Camera* cam = FetchMainCamera();
  if (!cam) return pos;
  return cam->WorldToScreenPoint(
      pos, {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())});
}

}  // namespace Ad
