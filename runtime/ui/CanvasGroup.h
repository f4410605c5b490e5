// CanvasGroup: fades and disables a whole UI subtree at once.
#pragma once

#include "runtime/core/Component.h"

namespace bw {

// Applies to the object and everything below it. Alphas multiply down the tree;
// `interactable` false makes every Selectable below non-interactable (they still catch
// touches); `blocksRaycasts` false lets touches pass through the subtree entirely.
// `ignoreParentGroups` starts afresh from this group.
class CanvasGroup : public Component {
  BW_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void Fields(FieldVisitor& v) override;
};

}  // namespace bw
