// Map overlays: a UI sprite lying flat in the world (a minimap marker) and a flat line
// through points (a route). They draw over the 3D scene of every camera whose culling
// mask has their object's layer, without depth test, lowest sortingOrder first: put
// them on a layer only the map camera sees.
//
// Scene data: {"type": "SpriteRenderer", "sprite": "icon:pin", "size": [24, 24],
//              "color": "#FFB627", "sortingOrder": 4}
//             {"type": "LineRenderer", "points": [[0,0,0], [0,0,50]], "width": 6,
//              "color": "#2EC4B6", "sortingOrder": 1}
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"

namespace bw {

class SpriteRenderer : public Component {
  BW_COMPONENT(SpriteRenderer)
 public:
  std::string sprite = "circle";  // a name from Sprites.h
  Vector2 size{10, 10};           // metres along the object's x and z axes (scaled by it)
  Color color = Color::white();
  int sortingOrder = 0;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  ~SpriteRenderer() override { OnDisable(); }
  size_t listIndex_ = SIZE_MAX;
  static const std::vector<SpriteRenderer*>& Enabled();
};

class LineRenderer : public Component {
  BW_COMPONENT(LineRenderer)
 public:
  std::vector<Vector3> points;  // world positions
  float width = 4;              // metres, across the line in the ground plane
  Color color = Color::white();
  int sortingOrder = 0;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  ~LineRenderer() override { OnDisable(); }
  size_t listIndex_ = SIZE_MAX;
  static const std::vector<LineRenderer*>& Enabled();
};

}  // namespace bw
