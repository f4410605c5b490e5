// The drag surface of the menu: turns the showroom camera in the 360 view, and opens
// that view when the player drags in the garage.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/ui/UIEvents.h"

class CameraDrag : public bw::Behaviour, public bw::IDragHandler {
  BW_COMPONENT(CameraDrag)
 public:
  void OnDrag(bw::PointerEventData& data) override;
};
