// Materials: how a surface looks. A material is a component on an object of its own
// (scenes keep theirs under a "Materials" root), so renderers, render settings and game
// controllers refer to it by object path like any other reference, and every object
// drawn with it changes when its colour changes.
//
// Scene data: {"type": "Material", "color": "#FFB627", "emission": [0, 0, 0, 1],
//              "transparent": false, "glossiness": 0.6, "texture": "Windows",
//              "tiling": [0.25, 0.25], "offset": [0, 0], "worldUV": true}
// Sky materials ("shader": 2) use topColor, horizonColor, bottomColor and exponent.
#pragma once

#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"

namespace bw {

class Material : public Component {
  BW_COMPONENT(Material)
 public:
  enum class Shader { Lit = 0, Unlit = 1, Sky = 2 };

  Shader shader = Shader::Lit;
  Color color{0.8f, 0.8f, 0.8f, 1};  // base colour; alpha is used when transparent
  Color emission{0, 0, 0, 1};         // added light, unaffected by sun and shadow (neon, lamps)
  bool transparent = false;           // alpha-blended, drawn after opaque objects
  bool doubleSided = false;           // no back-face culling
  // 0 matte .. 1 shiny: a sun highlight (bus paint, glass). Matte costs less to draw.
  float glossiness = 0;
  // A built-in surface pattern multiplied with the colour: "" (none), "Noise",
  // "Checker", "Asphalt", "Road", "Grass", "Windows", "Bricks", "Stripes".
  std::string texture;
  Vector2 tiling{1, 1};               // pattern repeats per UV unit (per metre with worldUV)
  bool worldUV = false;               // pattern placed in world metres, not along the mesh
  // Added to the pattern's UVs after tiling, in pattern repeats: scrolled by code for
  // running water or moving belts without touching the mesh.
  Vector2 offset{0, 0};
  // Sky gradient.
  Color topColor{0.25f, 0.50f, 0.90f, 1};
  Color horizonColor{0.75f, 0.86f, 0.97f, 1};
  Color bottomColor{0.45f, 0.47f, 0.50f, 1};
  float exponent = 1.5f;              // how fast the top colour takes over above the horizon

  void Fields(FieldVisitor& v) override;

  // The material on the object at `path` ("Materials/carWindow"); null when none.
  static Material* Find(const std::string& path);
  // A new material on an object of its own (code-built scenes and tests).
  static Material* Create(const std::string& name, Color color, Transform* parent = nullptr);
  // A copy of this material's look on an object of its own under `parent` (a root when
  // null), so one renderer can change looks without changing every other user. Parent
  // it to the object that uses it, so it goes when that object goes.
  Material* CreateCopy(const std::string& name, Transform* parent) const;
  // Makes the material see-through: alpha-blended at `alpha` (0 invisible .. 1 solid),
  // drawn after opaque objects and casting no shadow.
  void SetSeeThrough(float alpha);
  // What renderers without a material use.
  static Material* Default();
};

}  // namespace bw
