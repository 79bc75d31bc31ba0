/*
 * Holds the camera found beside the behaviour in a static reference, which InitAd hands to the ad
 * layer as a callback and CvtPos2Screen uses with the current screen size.
 */
#include "game/ads/AdCamera.h"

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/SceneObject.h"

namespace Ad {

// The latest instance created replaces the camera recorded earlier.
void AdCamera::OnCreate() { _mainCamera = engine::Ref<engine::Camera>(sceneObject().GetComponent<engine::Camera>()); }

engine::Camera* AdCamera::FetchMainCamera() { return _mainCamera.get().Get(); }

engine::Vector3 AdCamera::CvtPos2Screen(const engine::Vector3& pos) {
  engine::Camera* cam = FetchMainCamera();
  if (!cam) return pos;
  return cam->WorldToScreenPoint(
      pos, {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())});
}

}  // namespace Ad
