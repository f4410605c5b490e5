// Terrain: heights from an image or seeded noise, the collider matching the drawn
// surface, layers by height and slope, bad data caught at validation and survived at run
// time, and a real bus prefab standing and climbing on it.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tests/support/TestLayers.h"
#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Log.h"
#include "runtime/ground/Terrain.h"
#include "runtime/input/Input.h"
#include "runtime/physics/HeightFieldCollider.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;
namespace fs = std::filesystem;

namespace {

struct TerrainTest : ::testing::Test {
  fs::path dir;
  std::string savedRoot;
  void SetUp() override {
    ResetGlobals();
    dir = fs::temp_directory_path() / ("busway-terrain-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    savedRoot = Content::root();
    Content::SetRoot(dir.string());
  }
  void TearDown() override {
    Content::SetRoot(savedRoot);
    ResetGlobals();
    fs::remove_all(dir);
  }
  // An 8-bit grey PNG of w × h pixels, value(x, y) in 0..255.
  template <class F>
  void WritePng(const std::string& name, int w, int h, F value) {
    std::vector<uint8_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = uint8_t(value(x, y));
    ASSERT_TRUE(stbi_write_png((dir / name).string().c_str(), w, h, 1, px.data(), w));
  }
  static Terrain* Make(int res, Vector3 size, const std::string& map = "", int resZ = 0) {
    GameObject* g = GameObject::Create("Ground");
    g->layer = NameToLayer("Ground");
    g->SetActive(false);
    auto* t = g->AddComponent<Terrain>();
    t->resolutionX = res;
    t->resolutionZ = resZ ? resZ : res;
    t->size = size;
    t->heightMap = map;
    g->SetActive(true);
    return t;
  }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(0.02);
  }
};

// Ray straight down onto the world at (x, z).
float GroundAt(float x, float z) {
  RaycastHit hit;
  if (!Physics::Raycast({x, 500, z}, {0, -1, 0}, &hit, 1000)) return NAN;
  return hit.point.y;
}

}  // namespace

TEST_F(TerrainTest, AHeightMapGivesTheHeightsAndTheColliderFollowsTheDrawnSurface) {
  // A diagonal ramp with a bump: white is the full height.
  WritePng("map.png", 17, 9, [](int x, int y) { return std::min(255, x * 12 + y * 5 + (x == 8 && y == 4 ? 60 : 0)); });
  Terrain* t = Make(17, {32, 10, 16}, "map.png", 9);
  ASSERT_EQ(t->heights().size(), 17u * 9u);
  EXPECT_NEAR(t->heights()[0], 0, 1e-4f);
  EXPECT_NEAR(t->heights()[size_t(4) * 17 + 8], (8 * 12 + 4 * 5 + 60) / 255.0f * 10, 1e-3f);
  t->transform()->SetPosition({-5, 2, 3});
  Steps(1);
  // Cell corners, mid-edges and points on both triangles of a cell.
  const float points[][2] = {{0, 0}, {2, 2}, {3.1f, 0.4f}, {0.4f, 3.1f}, {16, 8}, {15.2f, 7.7f}, {31.9f, 15.9f}, {7, 11}};
  for (auto& p : points) {
    SCOPED_TRACE(::testing::Message() << p[0] << "," << p[1]);
    float expected = 2 + t->SampleHeight(p[0], p[1]);
    EXPECT_NEAR(GroundAt(p[0] - 5, p[1] + 3), expected, 0.01f);
    EXPECT_NEAR(t->WorldHeight({p[0] - 5, 0, p[1] + 3}), expected, 1e-4f);
  }
}

TEST_F(TerrainTest, TheSameSeedGivesTheSameHillsAndAnotherSeedOthers) {
  auto field = [](int seed) { return Terrain::GenerateHeights(33, 33, {100, 100}, 20, seed, 0.03f, 4); };
  std::vector<float> a = field(7), b = field(7), c = field(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  float lo = *std::min_element(a.begin(), a.end()), hi = *std::max_element(a.begin(), a.end());
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, 20);
  EXPECT_GT(hi - lo, 3) << "hills, not a table";
}

TEST_F(TerrainTest, TrianglesTakeTheirLayerByHeightAndSlope) {
  Terrain* t = Make(9, {8, 1, 8});
  GameObject* mats = GameObject::Create("Materials");
  Material* grass = Material::Create("Grass", {0, 1, 0, 1}, mats->transform());
  Material* rock = Material::Create("Rock", {0.5f, 0.5f, 0.5f, 1}, mats->transform());
  Material* snow = Material::Create("Snow", {1, 1, 1, 1}, mats->transform());
  t->layers.resize(3);
  t->layers[0] = {grass, 2, 20};
  t->layers[1] = {rock, 5, 90};
  t->layers[2] = {snow, 1e9f, 90};
  // Rows 0-2 flat at 0, a 45° wall up to 3 m over rows 2-5, flat again at 3, a step to 12.
  std::vector<float> h(81);
  for (int k = 0; k < 9; ++k)
    for (int i = 0; i < 9; ++i) h[size_t(k) * 9 + size_t(i)] = k <= 2 ? 0.0f : (k <= 5 ? float(k - 2) : (k < 8 ? 3.0f : 12.0f));
  ASSERT_TRUE(t->SetHeights(h));
  EXPECT_FALSE(t->SetHeights(std::vector<float>(80)));
  // Up the 45° wall the ground faces -z and up alike; on the flats straight up.
  Vector3 wall = t->SampleNormal(4.3f, 3.6f), flat = t->SampleNormal(4.3f, 0.6f);
  EXPECT_NEAR(wall.y, 0.7071f, 1e-3f);
  EXPECT_NEAR(wall.z, -0.7071f, 1e-3f);
  EXPECT_NEAR(flat.y, 1, 1e-5f);
  Steps(1);  // the drawn layers of the first build go at the end of the frame
  std::map<Material*, size_t> tris;
  for (int c = 0; c < t->transform()->childCount(); ++c) {
    auto* r = t->transform()->GetChild(c)->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r);
    tris[r->material.get()] += r->sharedMesh()->triangleCount();
  }
  // 8 × 8 cells, two triangles each: 2 flat rows of grass, 3 wall rows of rock, 2 flat
  // rows at 3 m (above grass's 2 m: rock), and the last row's step to 12 m: snow by
  // height (every triangle's centre is above rock's 5 m).
  EXPECT_EQ(tris[grass], 2u * 16u);
  EXPECT_EQ(tris[rock], 5u * 16u);
  EXPECT_EQ(tris[snow], 16u);
}

TEST_F(TerrainTest, ABadHeightMapIsAValidationErrorAndAFlatGroundAtRunTime) {
  WritePng("small.png", 8, 8, [](int, int) { return 128; });
  std::ofstream(dir / "broken.png") << "not a picture";
  std::ofstream(dir / "scenes.json") << R"([{"index": 0, "name": "Hills", "file": "scenes/Hills.json"}])";
  struct Case {
    const char* data;
    const char* says;
  };
  const Case cases[] = {
      {R"("heightMap": "small.png", "resolutionX": 17, "resolutionZ": 17)", "is 8x8 pixels, the grid 17x17"},
      {R"("heightMap": "broken.png", "resolutionX": 8, "resolutionZ": 8)", "\"broken.png\" cannot be read"},
      {R"("heightMap": "missing.png", "resolutionX": 8, "resolutionZ": 8)", "\"missing.png\" cannot be read"},
      {R"("resolutionX": 1, "resolutionZ": 8)", "resolutionX and resolutionZ must be 2 to"},
      {R"("heightMap": "../outside.png", "resolutionX": 8, "resolutionZ": 8)", "inside the content folder"},
      {R"("heightMap": "/etc/hills.png", "resolutionX": 8, "resolutionZ": 8)", "inside the content folder"},
      {R"("size": [0, 5, 10])", "size needs positive x and z"},
      {R"("octaves": 0)", "1 to 8 octaves"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    std::ofstream(dir / "scenes/Hills.json")
        << R"({"objects": [{"name": "World", "children": [{"name": "Ground", "components": [{"type": "Terrain", )"
        << c.data << "}]}]}]}";
    std::string error;
    EXPECT_FALSE(Content::ValidateAll(&error));
    EXPECT_NE(error.find("scenes/Hills.json"), std::string::npos) << error;
    EXPECT_NE(error.find("World/Ground: Terrain: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // Loaded and woken anyway (a shipped build skips validation): flat, and it collides.
    Engine::Get().Reset();
    error.clear();
    // Under an inactive holder, so it wakes with its data set, as a loaded scene does.
    GameObject* holder = GameObject::Create("Holder");
    holder->SetActive(false);
    auto roots = Content::Load("scenes/Hills.json", holder->transform(), &error);
    ASSERT_EQ(roots.size(), 1u) << error;
    holder->SetActive(true);
    Steps(1);
    auto* t = GameObject::Find("Holder/World/Ground")->GetComponent<Terrain>();
    ASSERT_TRUE(t);
    for (float v : t->heights()) EXPECT_EQ(v, 0);
    EXPECT_NEAR(GroundAt(1, 1), 0, 0.01f);
  }
  std::ofstream(dir / "scenes/Hills.json")
      << R"({"objects": [{"name": "Ground", "components": [{"type": "Terrain", "heightMap": "small.png", "resolutionX": 8, "resolutionZ": 8}]}]})";
  std::string error;
  EXPECT_TRUE(Content::ValidateAll(&error)) << error;
}

// Every bus of the garage on real terrain: it stands braked on a slope, and climbs a
// moderate one (5°, about 1 in 11; the weakest bus tops out near 6°) from rest, its suspension carrying it over bumps.
TEST_F(TerrainTest, EveryBusPrefabStandsOnASlopeAndClimbsAModerateOne) {
  Content::SetRoot(BUSWAY_SOURCE_DIR "/content");
  CarController::SetControllerType(ControllerType::Keyboard);
  // 300 m along z rising 5° from z 40 on; small bumps (±4 cm) across the whole field.
  const int res = 121;
  const float len = 300, slopeDeg = 5;
  std::vector<float> h(size_t(res) * res);
  for (int k = 0; k < res; ++k)
    for (int i = 0; i < res; ++i) {
      float z = len * float(k) / float(res - 1);
      float rise = std::max(0.0f, z - 40) * std::tan(slopeDeg * 3.14159265f / 180);
      h[size_t(k) * res + size_t(i)] = rise + 0.04f * std::sin(float(i) * 1.7f) * std::cos(float(k) * 2.3f);
    }
  for (int b = 0; b < 9; ++b) {
    SCOPED_TRACE(b);
    Engine::Get().Reset();
    Terrain* t = Make(res, {60, 60, len});
    t->transform()->SetPosition({-30, 0, -20});
    ASSERT_TRUE(t->SetHeights(h));
    ASSERT_TRUE(Content::InstantiatePrefab("prefabs/buses/BusMaterials.json"));
    GameObject* bus = Content::InstantiatePrefab("prefabs/buses/Bus" + std::to_string(b) + ".json");
    ASSERT_TRUE(bus);
    auto* car = bus->GetComponent<CarController>();
    ASSERT_TRUE(car);
    // Stand braked on the slope.
    float z0 = 60;
    bus->transform()->SetPosition({0, t->WorldHeight({0, 0, z0}) + 0.3f, z0});
    bus->transform()->SetRotation(Quaternion::Euler(-slopeDeg, 0, 0));
    for (int i = 0; i < 200; ++i) {
      car->SetInputs(0, 1, 0);
      Steps(1);
    }
    Vector3 rest = bus->transform()->position();
    for (int i = 0; i < 100; ++i) {
      car->SetInputs(0, 1, 0);
      Steps(1);
    }
    // Held by its brakes: the wheels' friction lets a braked bus creep a few centimetres
    // a second on a slope this steep, never roll away.
    EXPECT_LT(Vector3::Distance(rest, bus->transform()->position()), 0.15f);
    EXPECT_LT(car->rigid()->velocity().magnitude(), 0.08f);
    for (WheelCollider* w : car->wheels()) EXPECT_TRUE(w->isGrounded());
    // Body pitched with the ground (within 1.5°), standing on its wheels.
    float pitch = std::asin(std::clamp(bus->transform()->forward().y, -1.0f, 1.0f)) * 180 / 3.14159265f;
    EXPECT_NEAR(pitch, slopeDeg, 1.5f);
    EXPECT_NEAR(bus->transform()->position().y, t->WorldHeight(bus->transform()->position()), 0.15f);
    // Up the hill from rest.
    float startY = bus->transform()->position().y;
    int airborne = 0, frames = 0;
    for (int i = 0; i < 40 * 50 && bus->transform()->position().z < 240; ++i) {
      car->SetInputs(1, 0, 0);
      Steps(1);
      ++frames;
      for (WheelCollider* w : car->wheels()) airborne += !w->isGrounded();
    }
    float climbed = bus->transform()->position().y - startY;
    std::printf("bus %d climbed %.1f m in %.1f s, %.1f km/h, %d airborne wheel-frames of %d\n", b, climbed,
                frames * 0.02f, car->speed(), airborne, frames * 4);
    EXPECT_GT(climbed, 10) << "metres up the slope in at most 40 s";
    EXPECT_GT(car->speed(), 10) << "still climbing, km/h";
    EXPECT_GT(Vector3::Dot(bus->transform()->up(), Vector3::up()), 0.98f) << "upright";
    EXPECT_LT(airborne, frames / 50) << "wheels stay on the bumpy ground";
  }
}
