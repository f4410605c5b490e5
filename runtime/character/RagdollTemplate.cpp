// Ragdoll templates: their data and its checks.
#include "runtime/character/RagdollTemplate.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"

namespace bw {
// Problems checks the parts without changing them and returns readable messages, which Validate
// appends to the caller's list. An empty result is what Ragdoll::Spawn requires before it copies
// anything.
BW_REGISTER_COMPONENT(RagdollTemplate);

void RagdollTemplate::Fields(FieldVisitor& v) { v.Field("parts", parts); }

std::vector<std::string> RagdollTemplate::Problems() const {
  std::vector<std::string> out;
  const std::string who = "RagdollTemplate on \"" + gameObject()->name + "\": ";
  if (parts.empty()) out.push_back(who + "no bodies (parts is empty)");
  for (size_t i = 0; i < parts.size(); ++i) {
    const RagdollPart& p = parts[i];
    const std::string part = who + "part " + std::to_string(i) + ": ";
    // The template's own object is refused as a bone because Spawn hangs the bones under that
    // object's copy.
    if (!p.bone) out.push_back(part + "no bone");
    else if (p.bone.get() == transform() || !p.bone->IsChildOf(transform()))
      out.push_back(part + "its bone must be below the template's object");
    if (!(p.mass > 0)) out.push_back(part + "mass must be above 0");
    if (!(p.size.x > 0 && p.size.y > 0 && p.size.z > 0)) out.push_back(part + "size must be above 0 on every axis");
    // Pointing only backwards rules out cycles: part 2 may hang from 0 or 1, or be -1 for no
    // joint.
    if (p.parent < -1 || p.parent >= static_cast<int>(i))
      out.push_back(part + "parent must be -1 or an earlier part");
    // Ragdoll::rootPosition reads body 0 as the root.
    if (i == 0 && p.parent != -1) out.push_back(part + "the first part is the root (parent -1)");
    if (p.joint != "cone" && p.joint != "hinge") out.push_back(part + "joint must be \"cone\" or \"hinge\"");
    // Equal limits pass; NaN in either one does not.
    if (p.joint == "hinge" && !(p.limits.x <= p.limits.y)) out.push_back(part + "hinge limits must be ordered");
  }
  return out;
}

void RagdollTemplate::Validate(std::vector<std::string>& problems) {
  for (std::string& s : Problems()) problems.push_back(std::move(s));
}

}  // namespace bw
