// The UI's pictures, made on the CPU alone: the atlas holding the sprites and both
// faces' distance-field glyphs. The render system has it made on another thread while
// the window and its GL context open (each takes tens of milliseconds), so the first
// frame does not wait for the one after the other. Build also fills the sprite table
// (Sprites::Find): nothing reads it until the renderer has taken the art.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/render/Font.h"
#include "runtime/render/UiAtlas.h"

namespace bw {

struct UiArt {
  UiAtlas atlas;
  Font regular, bold;
  // What went wrong (an atlas too small, a missing font), for the renderer to report on
  // its own thread.
  std::vector<std::string> errors;
  static std::unique_ptr<UiArt> Build();
};

}  // namespace bw
