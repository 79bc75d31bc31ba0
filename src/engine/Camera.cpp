#include "engine/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Context.h"
#include "engine/Light.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/Transform.h"
#include "engine/render/Gui.h"

namespace engine {

namespace {
// The enabled cameras and lights of the running engine, in enabling order,
// in its context.
struct CamerasAndLights {
  static constexpr size_t kContextSlot = Context::kCameraSlot;  // Camera::main() is read every frame
  std::vector<Camera*> cameras;
  std::vector<Light*> lights;
};
std::vector<Camera*>& Cameras() { return Context::Current().Get<CamerasAndLights>().cameras; }
std::vector<Light*>& Lights() { return Context::Current().Get<CamerasAndLights>().lights; }
}  // namespace

// --- Camera ------------------------------------------------------------------

Camera* Camera::main() {
  const auto& cameras = Cameras();
  return cameras.empty() ? nullptr : cameras.front();
}
const std::vector<Camera*>& Camera::All() { return Cameras(); }

// A camera that is switched off and on again rejoins at the back, so it loses its place as main if
// others are enabled.
void Camera::OnEnable() { Cameras().push_back(this); }
void Camera::OnDisable() { std::erase(Cameras(), this); }

Matrix4x4 Camera::viewMatrix() const {
  // The content's frame looks along +z; GL's view space looks down -z, so the
  // z axis is flipped after undoing the camera's transform (scale ignored).
  const Transform& t = transform();
  // Without scale this is a pure rotation and translation, so the inverse below exists even for an
  // object scaled to zero.
  const Matrix4x4 world = glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1)) * glm::inverse(world);
}

float Camera::VerticalFieldOfView(float aspect) const {
  float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
  if (fitAspect > 0 && aspect > 0 && aspect < fitAspect) {
    // Width follows tan(half angle) times aspect, so the tangent grows by fitAspect / aspect. With
    // 60 degrees, fitAspect 9:16 and a 9:21 surface, the factor is 1.3125 and the result about
    // 74.3 degrees.
    const float half = std::atan(std::tan(glm::radians(fov) * 0.5f) * fitAspect / aspect);
    fov = std::clamp(glm::degrees(2.0f * half), 1.0f, 179.0f);
  }
  return fov;
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
  const float nearPlane = std::max(0.001f, nearClipPlane);
  // Equal planes would make the projection divide by zero.
  const float farPlane = std::max(nearPlane + 0.01f, farClipPlane);
  aspect = aspect > 0 ? aspect : 1.0f;
  return glm::perspective(glm::radians(VerticalFieldOfView(aspect)), aspect, nearPlane, farPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, Vector2 size) const {
  const Vector4 view = viewMatrix() * Vector4(world, 1.0f);
  const Vector4 clip = projectionMatrix(size.y > 0 ? size.x / size.y : 1.0f) * view;
  // A point level with the camera has w = 0. Behind it w is negative, which mirrors x and y, so
  // callers should check z before using them.
  const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  return {(clip.x / w * 0.5f + 0.5f) * size.x, (clip.y / w * 0.5f + 0.5f) * size.y, -view.z};
}

void Camera::ReadSettings(Settings& s) {
  s.Read("fieldOfView", fieldOfView);
  s.Read("near", nearClipPlane);
  s.Read("far", farClipPlane);
  s.Read("fitAspect", fitAspect);
  s.Read("background", backgroundColor);
}

// --- Light -------------------------------------------------------------------

Vector3 Light::direction() const { return glm::normalize(transform().rotation() * Vector3(0, 0, 1)); }
Light* Light::main() {
  const auto& lights = Lights();
  return lights.empty() ? nullptr : lights.front();
}
void Light::OnEnable() { Lights().push_back(this); }
void Light::OnDisable() { std::erase(Lights(), this); }

void Light::ReadSettings(Settings& s) {
  s.Read("color", color);
  s.Read("intensity", intensity);
  s.Read("ambient", ambient);
}

void RegisterRenderTypes() {
  Registry::RegisterComponent<Camera>("Camera");
  Registry::RegisterComponent<Light>("Light");
  Gui::Install();
}

}  // namespace engine
