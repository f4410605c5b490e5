// Terrain heights (image or noise), drawn layers and the height-field collider.
#include "runtime/ground/Terrain.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Content.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Transform.h"
#include "runtime/physics/HeightFieldCollider.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshRenderer.h"

namespace bw {

namespace fs = std::filesystem;

// Turns scene data into one grid of heights, heights_, from which the collider, the drawn meshes
// and the height queries all work. Awake calls Build, which reads an image or generates noise,
// falls back to a flat field on failure, and hands over to BuildFromHeights. SetHeights enters at
// that same last step with heights made in code. The grid is stored row by row, so sample (i, k)
// is at k * resolutionX + i, and collider, meshes and SampleHeight must keep splitting cells along
// the same diagonal.
BW_REGISTER_COMPONENT(Terrain);

namespace {

constexpr int kMaxResolution = 1025;
// Cells per side of a drawn part: parts outside the view are culled on their own.
constexpr int kChunkCells = 16;
const char* kLayerPrefix = "TerrainLayer";

// Advances the state it is given, so successive calls on one state return different values.
uint64_t SplitMix(uint64_t& s) {
  uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Terrain::Fields(FieldVisitor& v) {
  v.Field("resolutionX", resolutionX);
  v.Field("resolutionZ", resolutionZ);
  v.Field("size", size);
  v.Field("heightMap", heightMap);
  v.Field("seed", seed);
  v.Field("noiseScale", noiseScale);
  v.Field("octaves", octaves);
  v.Field("layers", layers);
}

// Reports the first problem found and leaves *why untouched when there is none. Validate depends
// on that: an empty string there means the data passed.
bool Terrain::DataProblem(std::string* why) const {
  if (resolutionX < 2 || resolutionZ < 2 || resolutionX > kMaxResolution || resolutionZ > kMaxResolution) {
    *why = "resolutionX and resolutionZ must be 2 to " + std::to_string(kMaxResolution);
    return true;
  }
  // Written as a negated "all is well" test because comparisons with NaN are false, so a NaN size
  // lands here as a problem too.
  if (!(size.x > 0 && size.z > 0 && size.y >= 0 && std::isfinite(size.x) && std::isfinite(size.y) &&
        std::isfinite(size.z))) {
    *why = "size needs positive x and z and a height of 0 or more";
    return true;
  }
  if (!heightMap.empty()) {
    // Scene data names files inside the content folder only: no absolute paths, no
    // climbing out of it.
    fs::path p(heightMap);
    bool escapes = p.is_absolute();
    // Compares whole path components, so "a..b.png" passes while "a/../b.png" is refused, even
    // though it would end up inside the folder.
    for (const auto& part : p) escapes = escapes || part == "..";
    if (escapes) {
      *why = "heightMap must be a path inside the content folder";
      return true;
    }
  }
  if (heightMap.empty() && (octaves < 1 || octaves > 8 || !(noiseScale > 0))) {
    *why = "a generated field needs 1 to 8 octaves and a positive noiseScale";
    return true;
  }
  return false;
}

void Terrain::Validate(std::vector<std::string>& problems) {
  std::string why;
  // The image is opened only once the other data has passed, so a refused path is not looked up on
  // disk.
  if (!DataProblem(&why) && !heightMap.empty()) {
    // Only the header: enough to know the image opens and has the grid's size.
    int w = 0, h = 0, comp = 0;
    std::string file = Content::PathOf(heightMap);
    if (!stbi_info(file.c_str(), &w, &h, &comp))
      why = "height map \"" + heightMap + "\" cannot be read (" + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
    else if (w != resolutionX || h != resolutionZ)
      why = "height map \"" + heightMap + "\" is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, the grid " +
            std::to_string(resolutionX) + "x" + std::to_string(resolutionZ);
  }
  if (!why.empty()) problems.push_back(gameObject()->path() + ": Terrain: " + why);
}

bool Terrain::LoadHeightMap(const std::string& file, int resX, int resZ, float height, std::vector<float>* out,
                            std::string* error) {
  int w = 0, h = 0, comp = 0;
  // 16 bits a sample, whatever the file holds: 8-bit maps are scaled up exactly.
  stbi_us* px = stbi_load_16(file.c_str(), &w, &h, &comp, 1);
  if (!px) {
    *error = "cannot be read (" + std::string(stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
    return false;
  }
  // The pixels are indexed by the image's own size, so an image of another shape is refused rather
  // than stretched. The decoded buffer is freed on this path as well as after the copy, and *out
  // has not been touched yet.
  if (w != resX || h != resZ) {
    stbi_image_free(px);
    *error = "is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, the grid " + std::to_string(resX) + "x" +
             std::to_string(resZ);
    return false;
  }
  out->resize(size_t(w) * size_t(h));
  for (size_t i = 0; i < out->size(); ++i) (*out)[i] = float(px[i]) / 65535.0f * height;
  stbi_image_free(px);
  return true;
}

std::vector<float> Terrain::GenerateHeights(int resX, int resZ, Vector2 extent, float height, int seed, float scale,
                                            int octaves) {
  // The seed places the grid somewhere in the noise's plane; the game's shared random
  // stream is left alone, so a level's terrain does not shift other rolls.
  uint64_t s = uint64_t(uint32_t(seed)) * 0x100000001B3ull + 1;
  float ox = float(SplitMix(s) % 100000) * 0.01f, oz = float(SplitMix(s) % 100000) * 0.01f;
  float amplitudeSum = 0;
  // The sum of the octave weights, used to scale the total back to the range of one octave: 4
  // octaves give 1 + 0.5 + 0.25 + 0.125 = 1.875.
  for (int o = 0; o < octaves; ++o) amplitudeSum += std::ldexp(1.0f, -o);
  std::vector<float> h(size_t(resX) * size_t(resZ));
  for (int k = 0; k < resZ; ++k) {
    for (int i = 0; i < resX; ++i) {
      // Dividing by the resolution less one puts the last sample exactly on the far edge. It also
      // means both resolutions must be at least 2.
      float x = extent.x * float(i) / float(resX - 1), z = extent.y * float(k) / float(resZ - 1);
      float n = 0;
      for (int o = 0; o < octaves; ++o) {
        float f = scale * std::ldexp(1.0f, o);
        // With scale 0.02, octave 2 has frequency 0.08 and weight 0.25. The shifts that grow with
        // o make each octave read a different region of the noise, so their patterns do not line
        // up at the grid's origin.
        n += std::ldexp(1.0f, -o) * Mathf::PerlinNoise(x * f + ox + 17.3f * float(o), z * f + oz + 5.1f * float(o));
      }
      h[size_t(k) * size_t(resX) + size_t(i)] = Mathf::Clamp01(n / amplitudeSum) * height;
    }
  }
  return h;
}

bool Terrain::MakeHeights(std::vector<float>* out, std::string* error) const {
  if (DataProblem(error)) return false;
  if (heightMap.empty()) {
    *out = GenerateHeights(resolutionX, resolutionZ, {size.x, size.z}, size.y, seed, noiseScale, octaves);
    return true;
  }
  if (!LoadHeightMap(Content::PathOf(heightMap), resolutionX, resolutionZ, size.y, out, error)) {
    *error = "height map \"" + heightMap + "\" " + *error;
    return false;
  }
  return true;
}

void Terrain::Awake() { Build(); }

void Terrain::Build() {
  std::string error;
  if (!MakeHeights(&heights_, &error)) {
    Debug::LogError("Terrain on '" + gameObject()->path() + "': " + error + "; the ground is left flat");
    // The public fields themselves are corrected, because the collider, the meshes and
    // SampleHeight divide by them and index with them later. An infinite or negative x or z
    // becomes 10 m, while usable values are kept.
    resolutionX = std::clamp(resolutionX, 2, kMaxResolution);
    resolutionZ = std::clamp(resolutionZ, 2, kMaxResolution);
    if (!(size.x > 0 && std::isfinite(size.x))) size.x = 10;
    if (!(size.z > 0 && std::isfinite(size.z))) size.z = 10;
    heights_.assign(size_t(resolutionX) * size_t(resolutionZ), 0.0f);
  }
  BuildFromHeights();
}

bool Terrain::SetHeights(std::vector<float> h) {
  std::string why;
  // The check covers heightMap and the noise settings as well, so bad values there also refuse
  // heights made in code.
  if (DataProblem(&why) || h.size() != size_t(resolutionX) * size_t(resolutionZ)) return false;
  for (float& v : h)
    if (!std::isfinite(v)) v = 0;
  heights_ = std::move(h);
  BuildFromHeights();
  return true;
}

void Terrain::BuildFromHeights() {
  // An existing collider is reused, so building again replaces its heights instead of adding a
  // second one.
  auto* collider = gameObject()->GetComponent<HeightFieldCollider>();
  if (!collider) collider = gameObject()->AddComponent<HeightFieldCollider>();
  collider->SetHeights(resolutionX, resolutionZ, {size.x, size.z}, heights_);
  BuildMeshes();
}

float Terrain::SampleHeight(float x, float z) const {
  // The size test covers calls made before the first build, when heights_ is empty, and a
  // resolution field changed since the last one.
  if (heights_.size() != size_t(resolutionX) * size_t(resolutionZ) || resolutionX < 2 || resolutionZ < 2) return 0;
  float fx = x / size.x * float(resolutionX - 1), fz = z / size.z * float(resolutionZ - 1);
  if (!(fx >= 0 && fz >= 0 && fx <= float(resolutionX - 1) && fz <= float(resolutionZ - 1))) return 0;
  // The far edge belongs to the last cell: with 65 samples, fx = 64 gives ix = 63 and tx = 1, so
  // reading ix + 1 stays inside the grid.
  int ix = std::min(int(fx), resolutionX - 2), iz = std::min(int(fz), resolutionZ - 2);
  float tx = fx - float(ix), tz = fz - float(iz);
  auto at = [&](int i, int k) { return heights_[size_t(k) * size_t(resolutionX) + size_t(i)]; };
  // The same two triangles a cell is drawn and collides with: split from (1,0) to (0,1),
  // as Bullet's height field splits its cells.
  float h00 = at(ix, iz), h10 = at(ix + 1, iz), h01 = at(ix, iz + 1), h11 = at(ix + 1, iz + 1);
  // Each half is a plane through its three corners. With h00 = 0, h10 = 2, h01 = 4 and h11 = 10,
  // the point (0.25, 0.25) gives 1.5 and (0.75, 0.75) gives 6.5. On the diagonal both formulas
  // agree, 3 at (0.5, 0.5), so there is no step.
  if (tx + tz <= 1) return h00 + (h10 - h00) * tx + (h01 - h00) * tz;
  return h11 + (h01 - h11) * (1 - tx) + (h10 - h11) * (1 - tz);
}

Vector3 Terrain::SampleNormal(float x, float z) const {
  // The slope of the triangle under (x, z), from heights a small step either side.
  const float dx = size.x / float(std::max(resolutionX - 1, 1)) * 0.25f;
  const float dz = size.z / float(std::max(resolutionZ - 1, 1)) * 0.25f;
  // A surface's upward normal is (-dh/dx, 1, -dh/dz), hence the lower side minus the higher one.
  // Ground rising 1 m per metre along x gives (-1, 1, 0) before normalizing.
  Vector3 n{(SampleHeight(x - dx, z) - SampleHeight(x + dx, z)) / (2 * dx), 1,
            (SampleHeight(x, z - dz) - SampleHeight(x, z + dz)) / (2 * dz)};
  return n.normalized();
}

float Terrain::WorldHeight(Vector3 world) const {
  // The point is moved into the terrain's space, given the sampled height and moved back, so the
  // object's own pose and scale count. Outside the grid the result is the world height of local y
  // = 0.
  Vector3 local = transform()->InverseTransformPoint(world);
  return transform()->TransformPoint({local.x, SampleHeight(local.x, local.z), local.z}).y;
}

void Terrain::BuildMeshes() {
  // Drop the layers drawn for earlier data.
  for (int c = transform()->childCount() - 1; c >= 0; --c) {
    GameObject* child = transform()->GetChild(c)->gameObject();
    // Old layers are known by name alone, so any child whose name starts with the prefix is
    // destroyed. Walking from last to first keeps the remaining indices valid even if a child
    // leaves the list at once.
    if (child->name.rfind(kLayerPrefix, 0) == 0) Object::Destroy(child);
  }
  const int nx = resolutionX, nz = resolutionZ;
  const float dx = size.x / float(nx - 1), dz = size.z / float(nz - 1);
  auto h = [&](int i, int k) {
    // Clamping lets the normals below ask for neighbours past the border, which read the edge
    // sample again.
    i = std::clamp(i, 0, nx - 1);
    k = std::clamp(k, 0, nz - 1);
    return heights_[size_t(k) * size_t(nx) + size_t(i)];
  };
  auto pos = [&](int i, int k) { return Vector3{float(i) * dx, h(i, k), float(k) * dz}; };
  auto normal = [&](int i, int k) {
    Vector3 n{(h(i - 1, k) - h(i + 1, k)) / (2 * dx), 1, (h(i, k - 1) - h(i, k + 1)) / (2 * dz)};
    return n.normalized();
  };
  size_t layerCount = std::max<size_t>(1, layers.size());
  // Picks by the triangle's mean height and its tilt from level. With a first layer limited to 18
  // m and 28 degrees, a triangle at 10 m whose unit normal has y = 0.707 tilts 45 degrees and goes
  // on to the next layer. The clamp keeps rounding from pushing acos out of its domain.
  auto layerOf = [&](Vector3 a, Vector3 b, Vector3 c) {
    if (layers.empty()) return size_t(0);
    Vector3 n = Vector3::Cross(b - a, c - a).normalized();
    float slope = std::acos(std::clamp(std::fabs(n.y), 0.0f, 1.0f)) * 57.29578f;
    float height = (a.y + b.y + c.y) / 3;
    for (size_t l = 0; l < layers.size(); ++l)
      if (height <= layers[l].maxHeight && slope <= layers[l].maxSlope) return l;
    return layers.size() - 1;
  };
  struct Build {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    std::vector<uint32_t> remap;  // grid sample -> vertex, or UINT32_MAX
    std::vector<int> parts;       // triangles per chunk, chunks with none left out
  };
  std::vector<Build> builds(layerCount);
  for (Build& b : builds) b.remap.assign(size_t(nx) * size_t(nz), UINT32_MAX);
  // Triangles of one layer share a vertex per grid sample. Where layers meet, each mesh has its
  // own copy, but position and normal come from the grid, so the copies match and no seam shows in
  // the shading.
  auto vertex = [&](Build& b, int i, int k) {
    uint32_t& slot = b.remap[size_t(k) * size_t(nx) + size_t(i)];
    if (slot == UINT32_MAX) {
      slot = uint32_t(b.mesh->vertices.size());
      Vector3 p = pos(i, k);
      b.mesh->vertices.push_back({p, normal(i, k), {p.x, p.z}});
    }
    return slot;
  };
  // Chunk by chunk, so that a chunk's triangles are contiguous in each layer's index list. A side
  // of 65 samples has 64 cells and so 4 chunks, and a full chunk holds 16 * 16 * 2 = 512
  // triangles.
  for (int cz = 0; cz < nz - 1; cz += kChunkCells) {
    for (int cx = 0; cx < nx - 1; cx += kChunkCells) {
      std::vector<size_t> before(layerCount);
      for (size_t l = 0; l < layerCount; ++l) before[l] = builds[l].mesh->indices.size();
      for (int k = cz; k < std::min(cz + kChunkCells, nz - 1); ++k) {
        for (int i = cx; i < std::min(cx + kChunkCells, nx - 1); ++i) {
          // Split along (i+1, k) - (i, k+1), as the collider's triangles are.
          const int tris[2][3][2] = {{{0, 0}, {0, 1}, {1, 0}}, {{1, 0}, {0, 1}, {1, 1}}};
          for (const auto& t : tris) {
            Vector3 a = pos(i + t[0][0], k + t[0][1]), b = pos(i + t[1][0], k + t[1][1]), c = pos(i + t[2][0], k + t[2][1]);
            Build& bl = builds[layerOf(a, b, c)];
            for (const auto& corner : t) bl.mesh->indices.push_back(vertex(bl, i + corner[0], k + corner[1]));
          }
        }
      }
      for (size_t l = 0; l < layerCount; ++l) {
        int added = int((builds[l].mesh->indices.size() - before[l]) / 3);
        if (added > 0) builds[l].parts.push_back(added);
      }
    }
  }
  for (size_t l = 0; l < layerCount; ++l) {
    Build& b = builds[l];
    // A layer that no triangle chose gets no object. The others keep their index in the data, so
    // the child names can skip numbers.
    if (b.mesh->indices.empty()) continue;
    // Front faces wind clockwise seen from above: (b - a) x (c - a) points up.
    b.mesh->name = gameObject()->name + "/" + kLayerPrefix + std::to_string(l);
    b.mesh->MarkChanged();
    b.mesh->SetParts(b.parts);
    GameObject* go = GameObject::Create(kLayerPrefix + std::to_string(l), transform());
    go->layer = gameObject()->layer;
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMesh(b.mesh);
    // With no layers there is still one build to draw, but no layers[0] to read a material from.
    r->material = layers.empty() ? nullptr : layers[l].material.get();
    r->castShadows = false;  // the ground shades itself by its normals; it only receives
  }
}

}  // namespace bw
