// Scene queries and world settings: ray casts and sphere overlaps with layer masks, the
// layer collision matrix.
#pragma once

#include <limits>
#include <vector>

#include "runtime/core/Math.h"
#include "runtime/physics/PhysicsTypes.h"

namespace bw {

class Physics {
 public:
  static constexpr int AllLayers = ~0;
  // Every layer but "Ignore Raycast" (2).
  static constexpr int DefaultRaycastLayers = ~(1 << 2);
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // The nearest collider the ray hits within maxDistance metres whose object's layer is
  // in layerMask (bit 1 << layer; see NameToLayer). Queries see the world as of the last
  // step plus colliders added since; call SyncTransforms first to see moved ones.
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers, RaycastHit* hit = nullptr,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
  }
  // Every collider the ray hits, nearest first, each once.
  static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                            int layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders overlapping the sphere, in creation order.
  static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(Vector3 center, float radius, int layerMask = AllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Capsule queries (ShapeCast.cpp), for movers that are not bodies. The capsule is the
  // segment p1..p2 (end-sphere centres) swept by `radius`, metres. Colliders on or below
  // `ignore` (the mover's own object) are skipped; triggers only when asked for.
  // CapsuleCast: the first collider the capsule would touch moving along `direction`
  // up to maxDistance; hit->distance is how far it can go. Surfaces it moves away from,
  // or already touches at the start, do not stop it.
  static bool CapsuleCast(Vector3 p1, Vector3 p2, float radius, Vector3 direction, RaycastHit* hit,
                          float maxDistance, int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore,
                          const Transform* ignore = nullptr);
  // Colliders overlapping the capsule, in creation order.
  static std::vector<Collider*> OverlapCapsule(Vector3 p1, Vector3 p2, float radius, int layerMask = AllLayers,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                                               const Transform* ignore = nullptr);
  // The move that takes the capsule out of the solid colliders it overlaps (zero when
  // it overlaps none): the deepest push along each contact normal, summed.
  static Vector3 CapsulePenetration(Vector3 p1, Vector3 p2, float radius, int layerMask = DefaultRaycastLayers,
                                    const Transform* ignore = nullptr);

  static Vector3 gravity();
  static void SetGravity(Vector3 g);
  // Whether queries see trigger volumes by default (true, like contacts do).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool on);
  // Pushes moved transforms to the physics world now instead of at the next step.
  static void SyncTransforms();

  // The layer collision matrix: colliders on two ignored layers (0..31, either way
  // round) never pair, so they neither push each other nor report contacts or trigger
  // overlaps. A change takes effect at the next step: pairs that touched end with exit
  // reports, as if they had separated, and pairs that may touch again are looked for.
  // Queries are not affected (they have their own layer masks). The engine's reset
  // makes every layer collide again. Out-of-range layers are ignored (and read false).
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace bw
