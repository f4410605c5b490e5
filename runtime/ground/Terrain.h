// Terrain: a height-field ground that is drawn and collides. Heights come from a
// greyscale height-map image or from seeded Perlin noise; the surface is coloured by
// height and slope through an ordered list of layers, each drawn with its own material.
//
// Scene data: {"type": "Terrain", "resolutionX": 129, "resolutionZ": 129,
//              "size": [400, 30, 400], "heightMap": "terrain/hills.png",
//              "seed": 7, "noiseScale": 0.01, "octaves": 4,
//              "layers": [{"material": "Materials/Grass", "maxHeight": 18, "maxSlope": 28},
//                         {"material": "Materials/Rock"}]}
// The grid's corner sample 0 lies at the object's origin; samples run along +x, rows
// along +z. `size` is metres along x, the height of a white pixel (or of the noise's top),
// and metres along z. With `heightMap` set the image (PNG, 8- or 16-bit grey; colour
// images are read as their luminance) must be exactly resolutionX pixels wide and
// resolutionZ high; image row 0 is z = 0. Without it the field is noise from `seed`.
// The path is relative to the content folder and may not leave it.
// A triangle takes the first layer whose maxHeight (metres) and maxSlope (degrees from
// level) it stays within, else the last layer.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/render/Material.h"

namespace bw {

struct TerrainLayer {
  Ref<Material> material;  // null: the default grey
  float maxHeight = 1e9f;  // metres above the terrain's origin
  float maxSlope = 90;     // degrees
  void Fields(FieldVisitor& v) {
    v.Field("material", material);
    v.Field("maxHeight", maxHeight);
    v.Field("maxSlope", maxSlope);
  }
};

class Terrain : public Component {
  BW_COMPONENT(Terrain)
 public:
  int resolutionX = 65;  // samples along x (2 .. 1025)
  int resolutionZ = 65;  // rows along z (2 .. 1025)
  Vector3 size{200, 20, 200};
  std::string heightMap;  // content-relative image path; empty: generated noise
  int seed = 1;
  float noiseScale = 0.02f;  // noise features per metre at the coarsest octave
  int octaves = 4;           // 1 .. 8, each at twice the frequency and half the height
  std::vector<TerrainLayer> layers;

  void Fields(FieldVisitor& v) override;
  void Validate(std::vector<std::string>& problems) override;
  void Awake() override;

  // Builds the heights from the data, then the drawn layers and the collider. Bad data
  // logs an error and leaves a flat field of the same extent, so the level still stands.
  void Build();
  // Builds from heights made in code (resolutionX × resolutionZ, row by row, metres)
  // instead of the data: tools and tests that shape ramps and roads. False, changing
  // nothing, when the count does not match the grid.
  bool SetHeights(std::vector<float> h);
  const std::vector<float>& heights() const { return heights_; }
  // Surface height (metres, local) at local (x, z), bilinear; 0 outside the grid.
  float SampleHeight(float x, float z) const;
  // Surface normal (local, unit length) at local (x, z): for standing trees and rocks
  // upright or tilted to the slope.
  Vector3 SampleNormal(float x, float z) const;
  // Surface height at a world position's x and z, in world metres.
  float WorldHeight(Vector3 world) const;

  // The field's heights, row by row (resolutionX × resolutionZ, metres), or false with
  // a reason when the data cannot give them.
  bool MakeHeights(std::vector<float>* out, std::string* error) const;
  // Reads a height-map image; false with a reason when unreadable or of another size.
  static bool LoadHeightMap(const std::string& file, int resX, int resZ, float height, std::vector<float>* out,
                            std::string* error);
  // Seeded fractal Perlin noise over the grid, in [0, height].
  static std::vector<float> GenerateHeights(int resX, int resZ, Vector2 extent, float height, int seed, float scale,
                                            int octaves);

 private:
  bool DataProblem(std::string* why) const;
  void BuildFromHeights();  // collider and drawn layers of heights_
  void BuildMeshes();
  std::vector<float> heights_;
};

}  // namespace bw
