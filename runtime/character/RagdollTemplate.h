// RagdollTemplate: how a figure falls apart. Each part names a bone of the figure (a
// limb object whose origin is the joint it turns about), the box of its body in the
// bone's frame, its mass, the part it hangs from and the joint between them: "cone"
// (cone-twist: swing limits x and y, twist z, degrees) or "hinge" (about the bone's x
// axis, from limits.x to limits.y degrees). Ragdoll::Spawn makes the bodies from it.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Object.h"

namespace bw {

class Transform;

struct RagdollPart {
  Ref<Transform> bone;
  Vector3 center;              // body centre, bone frame, metres
  Vector3 size{0.2f, 0.2f, 0.2f};  // box, metres
  float mass = 5;              // kg
  int parent = -1;             // index of an earlier part; -1: the root part
  std::string joint = "cone";  // "cone" or "hinge"
  Vector3 limits{40, 40, 20};  // degrees (see above)
  void Fields(FieldVisitor& v) {
    v.Field("bone", bone);
    v.Field("center", center);
    v.Field("size", size);
    v.Field("mass", mass);
    v.Field("parent", parent);
    v.Field("joint", joint);
    v.Field("limits", limits);
  }
};

class RagdollTemplate : public Component {
  BW_COMPONENT(RagdollTemplate)
 public:
  std::vector<RagdollPart> parts;

  // The problems of the parts (none: empty); Validate and Spawn share them.
  std::vector<std::string> Problems() const;

  void Fields(FieldVisitor& v) override;
  void Validate(std::vector<std::string>& problems) override;
};

}  // namespace bw
