// The sky is drawn only on tiles the opaque geometry does not cover for certain: the
// tiles it skips must really be covered (no hole shows the clear colour), and the ones
// it draws must include every place the sky shows.
#include <gtest/gtest.h>

#include "GlScreen.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Material.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/SkyCoverage.h"

namespace rendertest {
using namespace bw;

namespace {

// A screen-filling polygon in clip space at depth z (w = 1), wound clockwise on screen
// (a front face) unless `ccw`.
std::vector<ClipPoint> Rect(float x0, float y0, float x1, float y1, float z = 0, bool ccw = false) {
  std::vector<ClipPoint> p = {{x0, y0, z, 1}, {x0, y1, z, 1}, {x1, y1, z, 1}, {x1, y0, z, 1}};
  if (ccw) std::swap(p[1], p[3]);
  return p;
}

int CoveredCount(const SkyCoverage& c) {
  int n = 0;
  for (int r = 0; r < c.rows(); ++r)
    for (int k = 0; k < c.columns(); ++k) n += c.covered(k, r);
  return n;
}

}  // namespace

TEST(SkyCoverage, CoversOnlyTilesThatAFrontFacingPolygonHoldsWhole) {
  const int w = 320, h = 192;  // 10 x 6 tiles
  struct Case {
    const char* what;
    std::vector<ClipPoint> poly;
    bool twoSided;
    int covered;
  };
  const Case cases[] = {
      {"the whole screen", Rect(-2, -2, 2, 2), false, 60},
      // The top edge 4.8 px above the third row's top (96 px): three rows of tiles.
      {"the lower half and a bit", Rect(-2, -2, 2, 0.05f), false, 30},
      // A tile is covered only with a pixel to spare: the top edge at the row boundary
      // leaves the third row out, as does an edge a hair below it.
      {"exactly the lower half", Rect(-2, -2, 2, 0), false, 20},
      {"a hair short of the lower half", Rect(-2, -2, 2, -0.01f), false, 20},
      {"a back face", Rect(-2, -2, 2, 2, 0, true), false, 0},
      {"a back face of a two-sided material", Rect(-2, -2, 2, 2, 0, true), true, 60},
      {"beyond the far plane", Rect(-2, -2, 2, 2, 1.5f), false, 0},
      {"before the near plane", Rect(-2, -2, 2, 2, -1.5f), false, 0},
      {"smaller than a tile", Rect(-0.05f, -0.05f, 0.05f, 0.05f), false, 0},
  };
  for (const Case& c : cases) {
    SkyCoverage cov;
    cov.Reset(w, h);
    cov.AddPolygon(c.poly.data(), static_cast<int>(c.poly.size()), c.twoSided);
    EXPECT_EQ(CoveredCount(cov), c.covered) << c.what;
    // What is left to draw is exactly the uncovered tiles.
    std::vector<float> rects;
    cov.UncoveredRects(&rects);
    float area = 0;
    for (size_t i = 0; i < rects.size(); i += 4) area += (rects[i + 2] - rects[i]) * (rects[i + 3] - rects[i + 1]) / 4;
    EXPECT_NEAR(area, (60 - c.covered) / 60.0f, 1e-4f) << c.what;
  }
}

// A ground seen at a slant crossing the far plane: the tiles near its far edge and the
// part cut off by the far plane stay uncovered; the near part is covered.
TEST(SkyCoverage, APolygonThroughTheFarPlaneCoversOnlyItsNearPart) {
  SkyCoverage cov;
  cov.Reset(320, 192);
  // Bottom edge below the screen and near (y -1.5, z -0.5), top edge beyond the far
  // plane (y 1, z 3): the far plane (z = w = 1) cuts it 1.5 / 3.5 of the way up.
  std::vector<ClipPoint> p = {{-2, -1.5f, -0.5f, 1}, {-2, 1, 3, 1}, {2, 1, 3, 1}, {2, -1.5f, -0.5f, 1}};
  cov.AddPolygon(p.data(), 4, false);
  EXPECT_TRUE(cov.covered(5, 0)) << "the bottom row";
  EXPECT_FALSE(cov.covered(5, 5)) << "the top row lies beyond the far plane";
  int lastCovered = -1;
  for (int r = 0; r < cov.rows(); ++r)
    if (cov.covered(5, r)) lastCovered = r;
  // The cut is at y = -1.5 + 2.5 * 1.5 / 3.5 = -0.43, 55 px up: the first row only.
  EXPECT_EQ(lastCovered, 0) << "rows up to the cut, the one it crosses excluded";
}

// Whatever the geometry, no pixel is left with the clear colour: the sky fills every
// place the opaque things do not, right up to their edges, and over back faces and
// polygons cut by the far plane.
TEST_F(RenderTest, SkyFillsEveryPixelThatNothingCovers) {
  GameObject* cg = GameObject::Create("Camera");
  cg->tag = "MainCamera";
  cg->transform()->SetLocalPosition({0, 3, -8});
  cg->transform()->LookAt({1, 2.2f, 10});
  Camera* cam = cg->AddComponent<Camera>();
  cam->clearFlags = Camera::ClearFlags::Skybox;
  cam->backgroundColor = {1, 0, 1, 1};  // magenta: must show nowhere
  cam->farClipPlane = 120;
  Material* sky = Material::Create("Sky", Color::white());
  sky->shader = Material::Shader::Sky;
  sky->topColor = {0, 0, 1, 1};
  sky->horizonColor = {0, 1, 1, 1};
  sky->bottomColor = {0, 0.5f, 0, 1};
  RenderSettings::skybox = sky;
  RenderSettings::fog = false;
  Material* grey = Material::Create("Grey", {0.5f, 0.5f, 0.5f, 1});
  grey->shader = Material::Shader::Unlit;
  auto add = [&](const char* mesh, Vector3 pos, Vector3 scale, Vector3 euler) {
    GameObject* go = GameObject::Create(mesh);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalScale(scale);
    go->transform()->SetLocalRotation(Quaternion::Euler(euler));
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = grey;
  };
  add("Plane", {0, 0, 100}, {30, 1, 30}, {0, 0, 0});         // a ground running out past the far plane
  add("Box", {-6, 4, 10}, {4, 8, 4}, {0, 30, 0});             // a turned tower
  add("Box", {5, 2, 6}, {3, 3, 3}, {20, 45, 10});              // a tumbled block
  add("Quad", {2, 5, 12}, {6, 3, 1}, {0, 180, 0});             // seen from behind: culled
  add("Box", {0.3f, 2.9f, -7.8f}, {0.6f, 0.6f, 0.6f}, {0, 0, 0});  // through the near plane
  for (int i = 0; i < 2; ++i) {
    PixelBuffer img = Frame();
    int magenta = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const uint8_t* p = img.at(x, y);
        magenta += p[0] > 200 && p[1] < 60 && p[2] > 200;
      }
    EXPECT_EQ(magenta, 0) << "pixels showing the clear colour, frame " << i;
    Rgb top = Mean(img, kWidth / 2 - 5, 2, 10, 4);
    EXPECT_GT(top.b, top.r + 0.3f) << "the sky above";
    cg->transform()->LookAt({-4, 1, 10});  // and again from another angle
  }
}

}  // namespace rendertest
