// Graphic: the base of everything the UI draws (Image, Text): a colour and whether it
// catches touches.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"

namespace bw {

class Graphic : public Component {
 public:
  static constexpr const char* kTypeName = "Graphic";

  Color color = Color::white();
  // Raycast targets catch touches (even when fully transparent), so a clear full-screen
  // image is a blocker.
  bool raycastTarget = true;

  void Fields(FieldVisitor& v) override;
};

}  // namespace bw
