// The sprite generator's multi-colour pictures: the single-colour parts they are made
// of (drawn into the UI atlas with the other sprites) and the pictures themselves,
// national flags and driver avatars, each a stack of parts with one colour a part.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/render/SdfShapes.h"
#include "runtime/render/Sprites.h"

namespace bw {

struct PicturePart {
  std::string name;  // the sprite name, "part:..."
  sdf::Sdf shape;
  Vector2 half;      // half the drawn area in shape units: {1.5, 1} a flag, {1, 1} a face
};

const std::vector<PicturePart>& PictureParts();
const std::map<std::string, PictureDef>& PictureTable();

}  // namespace bw
