#pragma once
// The view the 3D scene is drawn from: a perspective camera on its object's
// transform, looking along +z with +y up. The first enabled camera is the main
// camera. Settings: "fieldOfView" (vertical, degrees, 60), "near" (0.3),
// "far" (500), "background" (colour the frame is cleared to), "fitAspect"
// (width over height, 0 = off: on surfaces narrower than this the vertical
// field widens so the view is as wide as at this shape; portrait phones from
// 9:16 to 9:21 then see the same width of the world).

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera final : public Behaviour {
 public:
  Camera() { _receivesFrameHooks = false; }

  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 500.0f;
  float fitAspect = 0.0f;
  Color backgroundColor{0.53f, 0.74f, 0.92f, 1.0f};

  // The first enabled camera on an active object (null when there is none).
  static Camera* main();
  static const std::vector<Camera*>& All();

  // --- matrices (a right-handed view space for GL: the camera looks down -z there) ---
  Matrix4x4 viewMatrix() const;
  Matrix4x4 projectionMatrix(float aspect) const;
  // The vertical field of view in degrees on a surface of that shape.
  float VerticalFieldOfView(float aspect) const;
  // World point to screen pixels (origin bottom left) on a surface of the
  // given size; z is the distance in front of the camera (negative behind).
  Vector3 WorldToScreenPoint(const Vector3& world, Vector2 surfaceSize) const;

  void ReadSettings(Settings& settings) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Registers Camera and Light (called by RegisterEngineTypes).
void RegisterRenderTypes();

}  // namespace engine
