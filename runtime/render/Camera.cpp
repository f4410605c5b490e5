// Camera fields, matrices and screen/world conversions.
#include "runtime/render/Camera.h"

#include <algorithm>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Transform.h"
#include "runtime/core/EnabledList.h"
#include "runtime/render/RenderSystem.h"

namespace bw {

// Turns a camera's settings into a pixel viewport, view and projection matrices, and conversions
// between world, viewport and screen positions. Everything builds on PixelRect, which reads the
// target's size and feeds the aspect ratio, which in turn feeds the projection. Nothing is cached,
// so a changed field or transform takes effect on the next call. Enabling and disabling keep a
// shared list up to date, from which main() and allCameras() choose.
BW_REGISTER_COMPONENT(Camera);

// The names given here are the keys used in scene data, so renaming one leaves existing scenes
// without that setting.
void Camera::Fields(FieldVisitor& v) {
  v.Field("clearFlags", clearFlags);
  v.Field("backgroundColor", backgroundColor);
  v.Field("orthographic", orthographic);
  v.Field("fieldOfView", fieldOfView);
  v.Field("orthographicSize", orthographicSize);
  v.Field("nearClipPlane", nearClipPlane);
  v.Field("farClipPlane", farClipPlane);
  v.Struct("rect", [this](FieldVisitor& r) {
    r.Field("x", rect.x);
    r.Field("y", rect.y);
    r.Field("width", rect.width);
    r.Field("height", rect.height);
  });
  v.Field("depth", depth);
  v.Field("cullingMask", cullingMask);
  v.Field("targetTexture", targetTexture);
}

void Camera::TargetSize(int* w, int* h) const {
  if (RenderTexture* t = targetTexture.get()) {
    *w = std::max(1, t->width);
    *h = std::max(1, t->height);
    return;
  }
  RenderSystem::ScreenSize(w, h);
}

void Camera::PixelRect(int* x, int* y, int* w, int* h) const {
  int tw, th;
  TargetSize(&tw, &th);
  // The edges are clamped and rounded, not the width, so neighbouring viewports meet without a
  // gap. On a 1281-pixel target, a left half ends at round(640.5) = 641 and the right half starts
  // at 641 with width 640. A size of at least 1 keeps aspect() from dividing by zero.
  float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
  *x = static_cast<int>(std::lround(x0 * tw));
  *y = static_cast<int>(std::lround(y0 * th));
  *w = std::max(1, static_cast<int>(std::lround(x1 * tw)) - *x);
  *h = std::max(1, static_cast<int>(std::lround(y1 * th)) - *y);
}

float Camera::aspect() const {
  int x, y, w, h;
  PixelRect(&x, &y, &w, &h);
  return static_cast<float>(w) / static_cast<float>(h);
}

Matrix4 Camera::worldToCameraMatrix() const {
  Transform* t = transform();
  // Cameras ignore scale: the view is the inverse of position and rotation only.
  return Matrix4::TRS(t->position(), t->rotation(), Vector3::one()).Inverse();
}

Matrix4 Camera::projectionMatrix() const {
  // Keeps near above zero and far beyond near, since equal planes or a zero near plane would make
  // the perspective divide by zero.
  float n = std::max(nearClipPlane, 1e-3f), f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) return Matrix4::Orthographic(orthographicSize, aspect(), n, f);
  return Matrix4::Perspective(std::clamp(fieldOfView, 1.0f, 179.0f), aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  float c[4];
  viewProjection().Transform4(world, c);
  // A point level with the camera has a clip w near 0, so a tiny value replaces it. Points behind
  // keep their negative w and come out mirrored, so check the sign of z before using x and y.
  float w = std::fabs(c[3]) > 1e-9f ? c[3] : 1e-9f;
  Vector3 local = worldToCameraMatrix().MultiplyPoint3x4(world);
  // Maps -1..1 to 0..1: a clip x of 1 with w of 4 gives 0.25 * 0.5 + 0.5 = 0.625.
  return {(c[0] / w) * 0.5f + 0.5f, (c[1] / w) * 0.5f + 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  int x, y, w, h;
  PixelRect(&x, &y, &w, &h);
  Vector3 vp = WorldToViewportPoint(world);
  return {x + vp.x * w, y + vp.y * h, vp.z};
}

void Camera::ScreenPointToRay(Vector2 s, Vector3* origin, Vector3* direction) const {
  int x, y, w, h;
  PixelRect(&x, &y, &w, &h);
  // Undoes the viewport mapping: in a viewport 1280 wide starting at 0, pixel 960 gives 0.75 * 2 -
  // 1 = 0.5. Depths -1 and 1 below are the near and far planes.
  float nx = (s.x - x) / w * 2 - 1, ny = (s.y - y) / h * 2 - 1;
  Matrix4 inv = viewProjection().Inverse();
  Vector3 a = inv.MultiplyPoint({nx, ny, -1}), b = inv.MultiplyPoint({nx, ny, 1});
  *origin = a;
  *direction = (b - a).normalized();
}

void Camera::OnEnable() { EnabledList<Camera>::Add(this, listIndex_); }
// The destructor calls this too, so it can run for a camera that was never enabled, with
// listIndex_ still SIZE_MAX.
void Camera::OnDisable() { EnabledList<Camera>::Remove(listIndex_, &Camera::listIndex_); }

Camera* Camera::main() {
  // The earliest made, so the answer does not depend on enable order.
  Camera* best = nullptr;
  for (Camera* c : EnabledList<Camera>::Items())
    if (c->gameObject()->CompareTag("MainCamera") && (!best || c->slot() < best->slot())) best = c;
  return best;
}

std::vector<Camera*> Camera::allCameras() {
  // A copy, so sorting leaves the shared list and the stored indices alone.
  std::vector<Camera*> out = EnabledList<Camera>::Items();
  std::sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
    bool ta = a->targetTexture.get() != nullptr, tb = b->targetTexture.get() != nullptr;
    // Texture targets go first so that screen cameras can show this frame's texture. The slot
    // settles equal depths, because std::sort does not preserve the order of ties.
    if (ta != tb) return ta;
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->slot() < b->slot();
  });
  return out;
}

}  // namespace bw
