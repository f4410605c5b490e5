// An offscreen colour target a camera can draw into (the minimap) and the UI can show.
//
// Scene data: {"type": "RenderTexture", "width": 512, "height": 512}
// Cameras point at it with "targetTexture": "Textures/Minimap"; a UI image shows it
// with the sprite name "rt:Textures/Minimap".
#pragma once

#include "runtime/core/Component.h"

namespace bw {

class RenderTexture : public Component {
  BW_COMPONENT(RenderTexture)
 public:
  int width = 256;   // pixels
  int height = 256;

  void Fields(FieldVisitor& v) override;
  // The texture of the object at `path`; null when none.
  static RenderTexture* Find(const std::string& path);
};

}  // namespace bw
