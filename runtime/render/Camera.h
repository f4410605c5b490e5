// Cameras: what part of the world is drawn, how, and where to (screen or texture).
//
// Scene data: {"type": "Camera", "clearFlags": 1, "backgroundColor": "#304C78",
//              "orthographic": false, "fieldOfView": 60, "orthographicSize": 5,
//              "nearClipPlane": 0.3, "farClipPlane": 1000,
//              "rect": {"x": 0, "y": 0, "width": 1, "height": 1}, "depth": 0,
//              "cullingMask": -1, "targetTexture": "Textures/Minimap"}
// clearFlags: 1 sky, 2 solid colour, 3 depth only, 4 nothing. Cameras draw in rising
// depth order, texture targets first; tag one "MainCamera" for Camera::main().
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"
#include "runtime/render/Matrix4.h"
#include "runtime/render/RenderTexture.h"

namespace bw {

class Camera : public Component {
  BW_COMPONENT(Camera)
 public:
  enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  bool orthographic = false;
  float fieldOfView = 60;       // vertical, degrees
  float orthographicSize = 5;   // half the view height, metres
  float nearClipPlane = 0.3f;   // metres
  float farClipPlane = 1000;
  Rect rect{0, 0, 1, 1};        // viewport as fractions of the target, origin bottom-left
  float depth = 0;
  int cullingMask = -1;         // bit per layer
  Ref<RenderTexture> targetTexture;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override { OnDisable(); }
  size_t listIndex_ = SIZE_MAX;  // place in the enabled list

  // Size of the target (texture or screen) in pixels, and of this camera's viewport.
  void TargetSize(int* w, int* h) const;
  void PixelRect(int* x, int* y, int* w, int* h) const;
  float aspect() const;
  Matrix4 worldToCameraMatrix() const;
  Matrix4 projectionMatrix() const;
  Matrix4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

  // Pixels from the bottom-left of the target; z is the distance in front, metres
  // (negative behind the camera).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // 0..1 across this camera's viewport; z as above.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  // The ray through a screen pixel (origin on the near plane, unit direction).
  void ScreenPointToRay(Vector2 screen, Vector3* origin, Vector3* direction) const;

  // The first enabled camera tagged "MainCamera" on an active object; null when none.
  static Camera* main();
  // Enabled cameras on active objects, in drawing order.
  static std::vector<Camera*> allCameras();
};

}  // namespace bw
