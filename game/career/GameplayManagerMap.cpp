// The full-screen map: one finger pans the map camera within the map's bounds, two
// fingers zoom it; a pinch that jumps between two reports is ignored.
#include <algorithm>
#include <cmath>

#include "game/career/GameplayManager.h"
#include "runtime/render/Camera.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/PointerEvents.h"

using namespace bw;

namespace {

// The map camera's "field of view": its half-height in metres when orthographic.
float MapFov(const Camera* c) { return c->orthographic ? c->orthographicSize : c->fieldOfView; }
void SetMapFov(Camera* c, float f) {
  if (c->orthographic) c->orthographicSize = f;
  else c->fieldOfView = f;
}

}  // namespace

void GameplayManager::OnEnable() { SubscribeMap(); }
void GameplayManager::OnDisable() { UnsubscribeMap(); }

void GameplayManager::SubscribeMap() {
  GameObject* view = mmRendererFull.get();
  PointerEvents* pe = view ? view->GetComponent<PointerEvents>() : nullptr;
  if (!pe || dragSub_) return;
  Ref<GameplayManager> self(this);
  dragSub_ = pe->drag.Subscribe([self](const PointerEventData& e) {
    // Two fingers zoom (the pinch report below); one finger pans.
    if (EventSystem::pointerCount() >= 2) return;
    if (GameplayManager* gm = self.get()) gm->OnDragInMinimapRendererArea(e.position - e.delta, e.position);
  });
  pinchSub_ = pe->pinch.Subscribe([self](const PinchEventData& e) {
    if (GameplayManager* gm = self.get()) gm->OnPinchInMinimapRendererArea(e.distance);
  });
}

void GameplayManager::UnsubscribeMap() {
  GameObject* view = mmRendererFull.get();
  if (PointerEvents* pe = view ? view->GetComponent<PointerEvents>() : nullptr) pe->RemoveAllListeners();
  dragSub_ = pinchSub_ = 0;
}

void GameplayManager::OnDragInMinimapRendererArea(Vector2 onStart, Vector2 onDragging) {
  isDraged = true;
  Camera* cam = fullScreenPoint.get();
  if (!cam) return;
  float f = MapFov(cam);
  Vector3 p = cam->transform()->position();
  targetPos = {p.x - (onDragging.x - onStart.x), p.y, p.z - (onDragging.y - onStart.y)};
  minX = f - kMapHalfWidth;
  maxX = kMapHalfWidth - f;
  minZ = f - kMapHalfDepth;
  maxZ = kMapHalfDepth - f;
  // With the view wider than the map the bounds cross: keep the middle.
  targetPos.x = minX <= maxX ? std::clamp(targetPos.x, minX, maxX) : 0.0f;
  targetPos.z = minZ <= maxZ ? std::clamp(targetPos.z, minZ, maxZ) : 0.0f;
  cam->transform()->SetPosition(targetPos);
}

void GameplayManager::OnPinchInMinimapRendererArea(float distance) {
  isDraged = true;
  Camera* cam = fullScreenPoint.get();
  if (cam && delta != 0 && std::fabs(delta - distance) < kPinchJump)
    SetMapFov(cam, std::clamp(MapFov(cam) + (delta - distance) * 0.5f, kMapMinFov, kMapMaxFov));
  delta = distance;
}
