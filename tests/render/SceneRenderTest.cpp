// 3D drawing read back from a real GL ES window: lighting, shared materials, fog, sky,
// cameras and render textures, batching, meshes from vertex lists, scene data.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GlScreen.h"
#include "runtime/core/Content.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Scene.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Light.h"
#include "runtime/render/Material.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/ProceduralMesh.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/render/SpriteRenderer.h"

namespace rendertest {
using namespace bw;

namespace {

// Position is set before LookAt because the look direction runs from the camera's place to
// `lookAt`; swapped, the camera would aim from the wrong spot. The default background is solid
// black, so a pixel nothing was drawn on reads as zero in each channel.
Camera* MakeCamera(Vector3 pos, Vector3 lookAt, Camera::ClearFlags clear = Camera::ClearFlags::SolidColor,
                   Color bg = Color::black()) {
  GameObject* go = GameObject::Create("Camera");
  go->tag = "MainCamera";
  go->transform()->SetLocalPosition(pos);
  go->transform()->LookAt(lookAt);
  Camera* c = go->AddComponent<Camera>();
  c->clearFlags = clear;
  c->backgroundColor = bg;
  return c;
}

// `mesh` serves twice, as the object's name and as the mesh to draw. The material is handed over
// as a pointer, so objects made with the same `m` share it, and a later change to `m` reaches them
// together.
MeshRenderer* Object(const char* mesh, Material* m, Vector3 pos, Vector3 scale = Vector3::one()) {
  GameObject* go = GameObject::Create(mesh);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalScale(scale);
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->material = m;
  return r;
}

// Angles are in degrees. Unrotated, the light shines along +z: a yaw of 90 turns it to +x, a pitch
// of 90 straight down. Shadows start off so that brightness tests measure facing alone; the shadow
// tests switch them on afterwards.
Light* Sun(Vector3 euler, float intensity = 1.0f) {
  GameObject* go = GameObject::Create("Sun");
  go->transform()->SetLocalRotation(Quaternion::Euler(euler));
  Light* l = go->AddComponent<Light>();
  l->color = Color::white();
  l->intensity = intensity;
  l->shadows = false;
  return l;
}

// Mean colour around the pixel where `world` lands (a 5x5 block).
Rgb Around(const PixelBuffer& img, Camera* cam, Vector3 world) {
  // Screen points count y upwards from the bottom and image rows count downwards from the top,
  // hence the flip: with 360 rows, s.y = 0 lands on row 359 and s.y = 180 on row 179.
  Vector3 s = cam->WorldToScreenPoint(world);
  int x = static_cast<int>(s.x), y = img.height - 1 - static_cast<int>(s.y);
  // The block starts two pixels up and left of the point, which puts the point in its middle. The
  // mean blends whatever the block covers, so callers choose points well inside a face and away
  // from silhouettes.
  return Mean(img, x - 2, y - 2, 5, 5);
}

// `tol` is an absolute allowance for each channel on its own. The checks are EXPECTs, so one wrong
// channel still lets the others report, which shows what colour came out instead.
void ExpectColour(Rgb c, float r, float g, float b, float tol, const char* what) {
  EXPECT_NEAR(c.r, r, tol) << what;
  EXPECT_NEAR(c.g, g, tol) << what;
  EXPECT_NEAR(c.b, b, tol) << what;
}

}  // namespace

TEST_F(RenderTest, LitBoxIsBrighterOnTheSunFacingSide) {
  // From this corner the camera sees exactly three faces of the 2 m box, -x, -z and the top, and
  // the three points sampled below are the centres of those faces.
  Camera* cam = MakeCamera({-4, 3, -4}, {0, 0, 0});
  Material* grey = Material::Create("Grey", {0.7f, 0.7f, 0.7f, 1});
  grey->glossiness = 0;
  Object("Box", grey, {0, 0, 0}, {2, 2, 2});
  // Ambient 0.25 times the grey 0.7 is about 0.18. The bounds for the shaded face, 0.05 to 0.35,
  // lie around that figure: above black, yet far below a sunlit face.
  RenderSettings::ambientLight = {0.25f, 0.25f, 0.25f, 1};
  // The sun shines along +x (from the -x side), so the -x face faces it and -z does not.
  Sun({0, 90, 0});
  PixelBuffer img = Frame();
  Rgb lit = Around(img, cam, {-1, 0, 0}), side = Around(img, cam, {0, 0, -1}), top = Around(img, cam, {0, 1, 0});
  EXPECT_GT(lit.luma(), side.luma() + 0.3f);
  EXPECT_GT(side.luma(), 0.05f) << "ambient light still reaches the shaded face";
  EXPECT_LT(side.luma(), 0.35f);
  EXPECT_LT(top.luma(), lit.luma() - 0.3f) << "the sun is level: the top gets none of it";

  // Turn the sun to come from above: now the top is the brightest face.
  Light::Sun()->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
  // `img` is a copy of the earlier frame's pixels, so the turned sun shows only after another
  // Frame() and fresh samples. The -x face is now edge-on to the light and is left with the
  // ambient share.
  img = Frame();
  lit = Around(img, cam, {-1, 0, 0});
  top = Around(img, cam, {0, 1, 0});
  EXPECT_GT(top.luma(), lit.luma() + 0.3f);
}

TEST_F(RenderTest, SharedMaterialColourRecoloursEveryObjectDrawnWithIt) {
  Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
  Material* tint = Material::Create("Tint", {1, 0, 0, 1});
  // Unlit keeps lighting out of the result, so the material's colour can be compared within 0.02
  // without a sun or ambient light being set up.
  tint->shader = Material::Shader::Unlit;
  Material* other = Material::Create("Other", {0, 1, 0, 1});
  other->shader = Material::Shader::Unlit;
  Object("Box", tint, {-2.5f, 0, 0});
  Object("Sphere", tint, {0, 0, 0});
  Object("Box", other, {2.5f, 0, 0});
  PixelBuffer img = Frame();
  // The samples sit at z = -0.5, the front of a one metre box or sphere centred on z = 0, because
  // that is the surface the camera at z = -10 sees.
  ExpectColour(Around(img, cam, {-2.5f, 0, -0.5f}), 1, 0, 0, 0.02f, "first red object");
  ExpectColour(Around(img, cam, {0, 0, -0.5f}), 1, 0, 0, 0.02f, "second red object");

  // Only the material changes between the two frames; no renderer is touched. A colour remembered
  // per object or per batch from the first frame would fail the checks that follow.
  tint->color = {0, 0, 1, 1};
  img = Frame();
  ExpectColour(Around(img, cam, {-2.5f, 0, -0.5f}), 0, 0, 1, 0.02f, "first object follows the material");
  ExpectColour(Around(img, cam, {0, 0, -0.5f}), 0, 0, 1, 0.02f, "second object follows the material");
  ExpectColour(Around(img, cam, {2.5f, 0, -0.5f}), 0, 1, 0, 0.02f, "another material is untouched");
}

TEST_F(RenderTest, FogBlendsFarObjectsIntoTheFogColour) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});
  // The far plane lies well past the box at 120 m, so whatever happens to that box's colour comes
  // from the fog and not from clipping.
  cam->farClipPlane = 500;
  Material* m = Material::Create("White", {1, 1, 1, 1});
  m->shader = Material::Shader::Unlit;
  Object("Box", m, {-1.2f, 0, 6});                // near
  Object("Box", m, {12, 0, 120}, {8, 8, 8});      // far, as large on screen
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::ExponentialSquared;
  RenderSettings::fogDensity = 0.015f;
  // Magenta fog over a white box makes green the measuring channel: the box contributes 1 and the
  // fog 0, so the green read back equals the share of the box's own colour that is left.
  RenderSettings::fogColor = {1, 0, 1, 1};
  PixelBuffer img = Frame();
  // Fog depends on the distance to the visible surface, so the samples use the front faces: 6 -
  // 0.5 = 5.5 m and 120 - 8 / 2 = 116 m.
  Rgb nearC = Around(img, cam, {-1.2f, 0, 5.5f}), farC = Around(img, cam, {12, 0, 116});
  // exp(-(0.015 d)^2): 0.99 of the colour left at 5.5 m, 0.05 at 116 m.
  EXPECT_GT(nearC.g, 0.95f);
  EXPECT_LT(farC.g, 0.12f);
  // Red and blue are 1 in both the box and the fog, so they must stay high at whatever share. This
  // tells blending towards the fog colour apart from plain darkening.
  EXPECT_GT(farC.r, 0.95f);
  EXPECT_GT(farC.b, 0.95f);

  RenderSettings::fogMode = FogMode::Linear;
  RenderSettings::fogStartDistance = 50;
  RenderSettings::fogEndDistance = 150;
  img = Frame();
  // (150 - 116) / (150 - 50): a third of the colour remains.
  EXPECT_NEAR(Around(img, cam, {12, 0, 116}).g, 0.34f, 0.05f);
  // At 5.5 m the linear formula gives (150 - 5.5) / 100 = 1.445. The share has to be limited to 1,
  // which leaves the box in front of the start distance untouched.
  EXPECT_GT(Around(img, cam, {-1.2f, 0, 5.5f}).g, 0.98f);

  // The mode and distances stay as they were, so this checks that the switch alone takes the fog
  // away.
  RenderSettings::fog = false;
  img = Frame();
  EXPECT_GT(Around(img, cam, {12, 0, 116}).g, 0.98f) << "without fog the far box keeps its colour";
}

TEST_F(RenderTest, SkyGradientFillsWhatNothingCovers) {
  // Camera and target share the height y = 1, so the view is level and the horizon falls on the
  // middle row of the screen, where `mid` is sampled.
  Camera* cam = MakeCamera({0, 1, 0}, {0, 1, 10}, Camera::ClearFlags::Skybox);
  // With 90 degrees the screen reaches 45 degrees above and below the horizon, far enough for the
  // top and bottom colours to show clearly at its edges.
  cam->fieldOfView = 90;
  Material* sky = Material::Create("Sky", Color::white());
  sky->shader = Material::Shader::Sky;
  sky->topColor = {0, 0, 1, 1};
  sky->horizonColor = {1, 1, 1, 1};
  sky->bottomColor = {0, 1, 0, 1};
  RenderSettings::skybox = sky;
  PixelBuffer img = Frame();
  Rgb top = Mean(img, kWidth / 2 - 5, 2, 10, 4), mid = Mean(img, kWidth / 2 - 5, kHeight / 2 - 2, 10, 4),
      bottom = Mean(img, kWidth / 2 - 5, kHeight - 6, 10, 4);
  // The horizon is white, so blue is 1 there and in the top colour while red falls from 1 to 0.
  // The gap between blue and red therefore measures how far the gradient has moved from the
  // horizon. Below it, green against red does the same.
  EXPECT_GT(top.b, top.r + 0.3f) << "upwards the top colour takes over";
  ExpectColour(mid, 1, 1, 1, 0.05f, "the horizon");
  EXPECT_GT(bottom.g, bottom.r + 0.3f) << "below the horizon the bottom colour";

  sky->horizonColor = {1, 0.5f, 0, 1};  // the sky is a shared material too
  img = Frame();
  ExpectColour(Mean(img, kWidth / 2 - 5, kHeight / 2 - 2, 10, 4), 1, 0.5f, 0, 0.05f, "recoloured horizon");
}

// The sky is drawn after the opaque objects, only where none of them is.
TEST_F(RenderTest, SkyStaysBehindObjectsNearAndFar) {
  Camera* cam = MakeCamera({0, 1, 0}, {0, 1, 10}, Camera::ClearFlags::Skybox);
  cam->farClipPlane = 500;
  Material* sky = Material::Create("Sky", Color::white());
  sky->shader = Material::Shader::Sky;
  // One blue for the whole sky removes the gradient from the picture, so a sample says only
  // whether the sky or a box covers that pixel.
  sky->topColor = sky->horizonColor = sky->bottomColor = {0, 0, 1, 1};
  RenderSettings::skybox = sky;
  Material* red = Material::Create("Red", {1, 0, 0, 1});
  red->shader = Material::Shader::Unlit;
  Object("Box", red, {-2, 1, 5});
  Object("Box", red, {60, 1, 400}, {30, 30, 30});  // near the far plane
  PixelBuffer img = Frame();
  ExpectColour(Around(img, cam, {-2, 1, 5}), 1, 0, 0, 0.05f, "near box");
  ExpectColour(Around(img, cam, {60, 1, 385}), 1, 0, 0, 0.05f, "far box");
  // This direction climbs 19 m over 100 m. The far box's top climbs only 15 m over 385 m and the
  // near box's 0.5 m over 4.5 m, so the sample passes above both.
  ExpectColour(Around(img, cam, {25, 20, 100}), 0, 0, 1, 0.05f, "sky between them");
}

TEST_F(RenderTest, SunCastsAShadowOnTheGround) {
  RenderSystem::SetShadows(1024, 40);
  // The camera stands at z = 0, so the ground points at z = 2.5 and z = -2.5 are equally far from
  // it and seen at the same angle. What differs between them is the box's shadow.
  Camera* cam = MakeCamera({9, 10, 0}, {0, 0, 0});
  Material* ground = Material::Create("Ground", {0.8f, 0.8f, 0.8f, 1});
  ground->glossiness = 0;
  Object("Plane", ground, {0, 0, 0});
  // The box is 3 m tall and centred at 1.5, so it stands on the ground. With the sun at 45 degrees
  // its shadow is as long as the box is high, from the back face at z = 0.5 to z = 3.5, and covers
  // the sample at 2.5.
  Object("Box", ground, {0, 1.5f, 0}, {1, 3, 1});
  RenderSettings::ambientLight = {0.3f, 0.3f, 0.3f, 1};
  Light* sun = Sun({45, 0, 0});  // from the -z side, 45 degrees up: the shadow falls towards +z
  // Two things are needed for a shadow here: a shadow map size above, and this flag, which the Sun
  // helper leaves off.
  sun->shadows = true;
  sun->shadowStrength = 0.8f;
  PixelBuffer img = Frame();
  Rgb shadowed = Around(img, cam, {0, 0, 2.5f}), open = Around(img, cam, {0, 0, -2.5f});
  EXPECT_LT(shadowed.luma(), open.luma() * 0.6f);

  // Shadows stay switched on at strength 0, so the point behind the box has to match the open one
  // through the strength value itself.
  sun->shadowStrength = 0;
  img = Frame();
  EXPECT_NEAR(Around(img, cam, {0, 0, 2.5f}).luma(), Around(img, cam, {0, 0, -2.5f}).luma(), 0.03f);
}

// Shadows reach only shadowDistance around the view (beyond it the ground is plainly
// lit, even where a caster spans the edge of the map) and skip non-receivers.
TEST_F(RenderTest, ShadowsStopAtTheirReachAndSkipObjectsThatDoNotReceive) {
  RenderSystem::SetShadows(1024, 30);
  Camera* cam = MakeCamera({9, 10, 0}, {0, 0, 0});
  Material* ground = Material::Create("Ground", {0.8f, 0.8f, 0.8f, 1});
  // The ground is enlarged so that it still lies under the samples at x = -16.
  MeshRenderer* plane = Object("Plane", ground, {0, 0, 0}, {5, 1, 5});
  // The wall runs from x = -30 to 30, so at x = -16 it still stands between the sun and the ground
  // at z = 2. If that point is lit, it is because the shadows' reach has ended and not for want of
  // a caster.
  Object("Box", ground, {0, 1.5f, 0}, {60, 3, 1});  // a wall far wider than the shadow map
  RenderSettings::ambientLight = {0.3f, 0.3f, 0.3f, 1};
  Light* sun = Sun({45, 0, 0});  // the wall's shadow falls towards +z
  sun->shadows = true;
  sun->shadowStrength = 0.8f;
  PixelBuffer img = Frame();
  float open = Around(img, cam, {0, 0, -2.5f}).luma();
  EXPECT_LT(Around(img, cam, {0, 0, 2}).luma(), open * 0.6f) << "inside the reach";
  EXPECT_NEAR(Around(img, cam, {-16, 0, 2}).luma(), Around(img, cam, {-16, 0, -2.5f}).luma(), 0.03f)
      << "beyond the reach";

  // Receiving is set per renderer, not per material: the wall shares the ground's material and
  // goes on casting, while the plane alone stops being darkened.
  plane->receiveShadows = false;
  img = Frame();
  EXPECT_NEAR(Around(img, cam, {0, 0, 2}).luma(), Around(img, cam, {0, 0, -2.5f}).luma(), 0.03f)
      << "a ground that does not receive stays lit";
}

TEST_F(RenderTest, OrthographicCameraDrawsIntoARenderTexture) {
  Camera* main = MakeCamera({0, 0, -30}, {0, 0, 0}, Camera::ClearFlags::SolidColor, {0, 0, 0, 1});
  Material* red = Material::Create("Red", {1, 0, 0, 1});
  red->shader = Material::Shader::Unlit;
  Material* green = Material::Create("Green", {0, 1, 0, 1});
  green->shader = Material::Shader::Unlit;
  // Seen from above: red on the left (-x), green on the right, a white background.
  Object("Box", red, {-5, 0, 0}, {10, 1, 20});
  Object("Box", green, {5, 0, 0}, {10, 1, 20});
  RenderTexture* rt = GameObject::Create("Map")->AddComponent<RenderTexture>();
  rt->width = 64;
  rt->height = 32;
  GameObject* mapCam = GameObject::Create("MapCamera");
  mapCam->transform()->SetLocalPosition({0, 50, 0});
  // Pitched 90 degrees down, the camera has +x to the right and +z towards the top of its picture,
  // which is why the box at -x fills the left half.
  mapCam->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
  Camera* mc = mapCam->AddComponent<Camera>();
  mc->orthographic = true;
  // The boxes together are 20 m wide and 20 m deep, which covers the 20 by 10 m view completely.
  // White background would show up only if the view were too large or shifted.
  mc->orthographicSize = 5;  // 10 m tall, 20 m wide at 2:1
  mc->clearFlags = Camera::ClearFlags::SolidColor;
  mc->backgroundColor = Color::white();
  mc->targetTexture = rt;
  EXPECT_FLOAT_EQ(mc->aspect(), 2.0f) << "a camera with a target takes the target's proportions";
  // The map camera draws into its texture during Frame(), so the texture can be read back only
  // after this call.
  PixelBuffer screen = Frame();
  PixelBuffer map;
  std::string err;
  ASSERT_TRUE(RenderSystem::renderer()->ReadRenderTexture(rt, &map, &err)) << err;
  ASSERT_EQ(map.width, 64);
  ASSERT_EQ(map.height, 32);
  // 64 columns over 20 m are 3.2 pixels a metre. This block spans columns 4 to 23, inside the red
  // half of columns 0 to 31, and the next one columns 40 to 59, inside the green half.
  ExpectColour(Mean(map, 4, 8, 20, 16), 1, 0, 0, 0.02f, "left half of the map");
  ExpectColour(Mean(map, 40, 8, 20, 16), 0, 1, 0, 0.02f, "right half of the map");
  // The orthographic view is exactly 20 m wide: the boxes meet at the centre column.
  EXPECT_GT(At(map, 31, 16).r, 0.9f);
  // Columns 31 and 32 touch x = 0 from either side, so a picture shifted by a single column fails
  // one of the two checks.
  EXPECT_GT(At(map, 32, 16).g, 0.9f);
  // The screen camera still sees the boxes face on.
  ExpectColour(Around(screen, main, {-2, 0, -10}), 1, 0, 0, 0.02f, "screen");
}

TEST_F(RenderTest, CamerasDrawInDepthOrderIntoTheirViewports) {
  // The scene holds no objects. Each camera merely clears its own viewport to its own colour, so
  // the colour at a pixel names the camera that drew there last.
  Camera* left = MakeCamera({0, 0, -10}, {0, 0, 0}, Camera::ClearFlags::SolidColor, {1, 0, 0, 1});
  left->rect = {0, 0, 0.5f, 1};
  Camera* right = MakeCamera({0, 0, -10}, {0, 0, 0}, Camera::ClearFlags::SolidColor, {0, 0, 1, 1});
  right->rect = {0.5f, 0, 0.5f, 1};
  Camera* overlay = MakeCamera({0, 0, -10}, {0, 0, 0}, Camera::ClearFlags::SolidColor, {0, 1, 0, 1});
  overlay->rect = {0.25f, 0.25f, 0.5f, 0.5f};
  overlay->depth = 5;
  left->depth = 1;
  right->depth = 2;
  PixelBuffer img = Frame();
  ExpectColour(At(img, 20, 20), 1, 0, 0, 0.01f, "left viewport");
  ExpectColour(At(img, kWidth - 20, kHeight - 20), 0, 0, 1, 0.01f, "right viewport");
  ExpectColour(At(img, kWidth / 2, kHeight / 2), 0, 1, 0, 0.01f, "the deepest camera draws last, on top");
  // Depth 0 puts the overlay before the left camera (1) and the right one (2), whose clears then
  // cover it. The sample moves 20 pixels left of centre to lie clearly in the left viewport.
  overlay->depth = 0;
  img = Frame();
  ExpectColour(At(img, kWidth / 2 - 20, kHeight / 2), 1, 0, 0, 0.01f, "now the left camera covers it");
}

TEST_F(RenderTest, RepeatedMeshesShareOneInstancedDrawCall) {
  // A shadow map size of 0 leaves out the shadow pass, so the draw calls counted below belong to
  // the camera's own batches.
  RenderSystem::SetShadows(0, 40);
  MakeCamera({0, 40, -60}, {0, 0, 0});
  Material* a = Material::Create("A", {1, 0.5f, 0, 1});
  Material* b = Material::Create("B", {0, 0.5f, 1, 1});
  // The materials alternate from box to box, so neighbours in creation order never match. Reaching
  // one call per mesh and material needs grouping across the whole scene, not just merging of
  // consecutive objects.
  for (int i = 0; i < 1000; ++i) Object("Box", (i % 2) ? a : b, {(i % 40) - 20.0f, 0, (i / 40) - 12.0f});
  for (int i = 0; i < 300; ++i) Object("Sphere", a, {(i % 30) - 15.0f, 2, (i / 30) - 5.0f}, {0.5f, 0.5f, 0.5f});
  Frame();
  RenderStats s = RenderSystem::Stats();
  EXPECT_EQ(s.objects, 1300);
  EXPECT_EQ(s.drawCalls, 3) << "box x A, box x B, sphere x A";
  // The spheres are tiny at this distance: their coarsest version is drawn.
  EXPECT_EQ(s.triangles, 1000 * 12 + 300 * static_cast<int>(Mesh::Find("Sphere")->lod->lod->triangleCount()));

  // Objects outside the view are not drawn at all.
  Object("Box", a, {0, 0, -500});
  // The added box lies at z = -500, behind the camera at z = -60 that looks towards +z, so the
  // count must stay at 1000 + 300.
  Frame();
  EXPECT_EQ(RenderSystem::Stats().objects, 1300);
}

TEST_F(RenderTest, SmallOnScreenRoundMeshesDrawTheirCoarseVersion) {
  RenderSystem::SetShadows(0, 40);
  Camera* cam = MakeCamera({0, 0, -4}, {0, 0, 0});
  // The far plane is beyond the 1200 m case, so the zero triangles expected there come from the
  // ball's size on screen and not from clipping.
  cam->farClipPlane = 5000;
  Material* m = Material::Create("M", Color::white());
  MeshRenderer* ball = Object("Sphere", m, {0, 0, 0});
  std::shared_ptr<Mesh> sphere = Mesh::Find("Sphere");
  // These are ASSERTs because the lines below follow both `lod` links; a missing level has to end
  // the test before it is dereferenced.
  ASSERT_TRUE(sphere->lod);
  ASSERT_TRUE(sphere->lod->lod);
  // The levels differ by more than 4 times and then more than 2 times, so a triangle count
  // identifies which version was drawn.
  EXPECT_LT(sphere->lod->triangleCount() * 4, sphere->triangleCount());
  EXPECT_LT(sphere->lod->lod->triangleCount() * 2, sphere->lod->triangleCount());
  // Distance from the camera, metres, and what is drawn (the ball is 0.87 m in radius
  // as its bounds go; the view is 360 pixels high with a 60 degree field of view).
  const struct {
    float distance;
    int triangles;
  } cases[] = {{4, static_cast<int>(sphere->triangleCount())},
               {30, static_cast<int>(sphere->lod->triangleCount())},
               {150, static_cast<int>(sphere->lod->lod->triangleCount())},
               {1200, 0}};  // under half a pixel across
  for (const auto& c : cases) {
    // The camera stands at z = -4, hence the subtraction: 30 m away means z = 26. The view is
    // about 1.155 times the distance high, so the 1.73 m bounds cover some 18 pixels at 30 m, 3.6
    // at 150 m and 0.45 at 1200 m.
    ball->transform()->SetLocalPosition({0, 0, c.distance - 4});
    Frame();
    EXPECT_EQ(RenderSystem::Stats().triangles, c.triangles) << "at " << c.distance << " m";
  }
}

TEST_F(RenderTest, MeshFromVertexListsFacesClockwiseSides) {
  Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
  Material* m = Material::Create("M", {1, 1, 0, 1});
  m->shader = Material::Shader::Unlit;
  auto tri = [&](const char* name, float x, std::vector<Vector3> v) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetLocalPosition({x, 0, 0});
    auto* p = go->AddComponent<ProceduralMesh>();
    p->vertices = std::move(v);
    // Both triangles use the same index order, so the order of the vertices passed in is what
    // decides which side faces the camera.
    p->triangles = {0, 1, 2};
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = "";
    r->material = m;
    return r;
  };
  // Clockwise as the camera sees it (looking down +z): bottom-left, top, bottom-right.
  tri("Front", -1.5f, {{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}});
  // The same corners as the first triangle with the last two swapped, which makes them run
  // counter-clockwise for this camera.
  tri("Back", 1.5f, {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});
  PixelBuffer img = Frame();
  ExpectColour(Around(img, cam, {-1.5f, -0.3f, 0}), 1, 1, 0, 0.02f, "front face drawn");
  ExpectColour(Around(img, cam, {1.5f, -0.3f, 0}), 0, 0, 0, 0.02f, "back face culled");
  // Culling follows the material's current value: the flag changes after a frame was already drawn
  // with it, and the next frame has to show the back face.
  m->doubleSided = true;
  img = Frame();
  ExpectColour(Around(img, cam, {1.5f, -0.3f, 0}), 1, 1, 0, 0.02f, "double-sided shows both");
}

TEST_F(RenderTest, MapOverlaysDrawOnlyForCamerasThatSeeTheirLayer) {
  const int kMapLayer = 13;
  // Top-down orthographic map, 10 x 11.25 m (32 px a metre) in the left half.
  GameObject* mapGo = GameObject::Create("Map");
  mapGo->transform()->SetLocalPosition({0, 30, 0});
  mapGo->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
  Camera* map = mapGo->AddComponent<Camera>();
  map->orthographic = true;
  map->orthographicSize = 5.625f;
  map->clearFlags = Camera::ClearFlags::SolidColor;
  map->backgroundColor = Color::black();
  map->depth = 1;
  map->rect = {0, 0, 0.5f, 1};  // the left half of the screen
  // The target is a hair off the point straight below. A look direction exactly along the vertical
  // would be parallel to world up and leave the camera's roll undefined; the small +z offset makes
  // +z the top of the picture, as on the map.
  Camera* street = MakeCamera({0, 30, 0}, {0, 0, 0.001f});
  street->rect = {0.5f, 0, 0.5f, 1};
  street->orthographic = true;
  street->orthographicSize = 5.625f;
  // The mask has every bit set except bit 13, so this camera draws the other layers and skips the
  // route and the marker. The map camera keeps its default mask and shows them.
  street->cullingMask = ~(1 << kMapLayer);
  GameObject* route = GameObject::Create("Route");
  route->layer = kMapLayer;
  LineRenderer* line = route->AddComponent<LineRenderer>();
  line->points = {{-4, 0, -3}, {4, 0, -3}};  // across the map, 3 m below its centre
  line->width = 1.5f;
  line->color = {0, 0, 1, 1};
  GameObject* marker = GameObject::Create("Marker");
  marker->layer = kMapLayer;
  marker->transform()->SetLocalPosition({0, 0, -3});
  SpriteRenderer* dot = marker->AddComponent<SpriteRenderer>();
  dot->sprite = "circle";
  dot->size = {3, 3};
  dot->color = {1, 0, 0, 1};
  // Route and marker both lie at y = 0, so depth cannot settle which is in front. The higher
  // sorting order goes on top: 2 for the marker over 1 for the route.
  dot->sortingOrder = 2;
  line->sortingOrder = 1;
  PixelBuffer img = Frame();
  // Turns map metres into pixels: (160, 180) is the middle of the left half, at 32 pixels a metre,
  // with rows falling as z grows. px(-3, -3) reads column 160 - 96 = 64, row 180 + 96 = 276.
  auto px = [&](float x, float z) { return At(img, static_cast<int>(160 + x * 32), static_cast<int>(180 - z * 32)); };
  ExpectColour(px(-3, -3), 0, 0, 1, 0.02f, "the route");
  ExpectColour(px(0, -3), 1, 0, 0, 0.02f, "the marker on top of the route");
  ExpectColour(px(0, 3), 0, 0, 0, 0.02f, "nothing elsewhere");
  // The line's last point is x = 4. A round cap adds half the width, 0.75 m, and so reaches 4.75;
  // a line cut off square would leave 4.5 black.
  ExpectColour(px(4.5f, -3), 0, 0, 1, 0.05f, "a round end");
  // The street camera's half does not see the map layer.
  ExpectColour(At(img, 480, static_cast<int>(180 + 3 * 32)), 0, 0, 0, 0.02f, "street view");
  dot->sortingOrder = 0;
  img = Frame();
  ExpectColour(px(0, -3), 0, 0, 1, 0.02f, "now the route covers the marker");
}

TEST_F(RenderTest, SceneDataBuildsALitScene) {
  // "Env" names the sun before the document has defined it, so references must resolve whatever
  // the order of the objects. Enum fields are given as numbers, and a cullingMask of -1 has all
  // bits set, meaning every layer.
  nlohmann::json doc = R"({"objects": [
    {"name": "Materials", "children": [
      {"name": "Red", "components": [{"type": "Material", "color": "#FF0000", "shader": 1}]},
      {"name": "Sky", "components": [{"type": "Material", "shader": 2, "topColor": "#0000FF",
                                      "horizonColor": "#0000FF", "bottomColor": "#0000FF"}]}]},
    {"name": "Env", "components": [{"type": "SceneRenderSettings", "ambientLight": "#404040",
                                    "fog": false, "skybox": "Materials/Sky", "sun": "Sun"}]},
    {"name": "Sun", "rotation": [50, 0, 0], "components": [{"type": "Light", "intensity": 1.2,
                                                           "shadows": true, "shadowStrength": 0.5}]},
    {"name": "Box", "position": [0, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "Box",
                                                          "material": "Materials/Red"}]},
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -6], "components": [
      {"type": "Camera", "clearFlags": 1, "fieldOfView": 40, "nearClipPlane": 0.5,
       "farClipPlane": 100, "rect": {"x": 0, "y": 0, "width": 1, "height": 1}, "depth": 0,
       "cullingMask": -1}]}]})"_json;
  std::string err;
  // The document is loaded between BeginBuild and EndBuild, and its roots are activated only after
  // that, once the whole tree exists and the load is known to have given no error.
  SceneManager::BeginBuild();
  auto roots = Content::LoadDocument(doc, "test", nullptr, &err);
  SceneManager::EndBuild();
  ASSERT_EQ(err, "");
  for (auto* r : roots) Engine::Get().ActivateHierarchy(r);
  EXPECT_EQ(RenderSettings::skybox.get(), Material::Find("Materials/Sky"));
  EXPECT_EQ(Light::Sun(), GameObject::Find("Sun")->GetComponent<Light>());
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  PixelBuffer img = Frame();
  ExpectColour(Around(img, cam, {0, 0, -0.5f}), 1, 0, 0, 0.02f, "the box");
  ExpectColour(At(img, 5, 5), 0, 0, 1, 0.02f, "the sky around it");
}

TEST_F(RenderTest, ScreenPointRayPassesThroughTheProjectedPoint) {
  // An oblique pose, off all three axes and tilted, so a swapped axis or a wrong sign cannot
  // cancel out as it might for a camera looking straight along z.
  Camera* cam = MakeCamera({3, 4, -7}, {0, 1, 0});
  const Vector3 points[] = {{0, 0, 0}, {2, 1, 5}, {-3, 2, 1}};
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    for (Vector3 p : points) {
      Vector3 s = cam->WorldToScreenPoint(p);
      // The z of a screen point is depth along the camera's forward axis, not straight-line
      // distance: the length of the offset times the cosine of its angle to forward. Off-centre
      // points have a depth smaller than their distance.
      EXPECT_NEAR(s.z, (p - cam->transform()->position()).magnitude() *
                           Vector3::Dot((p - cam->transform()->position()).normalized(), cam->transform()->forward()),
                  1e-3f);
      Vector3 o, d;
      cam->ScreenPointToRay({s.x, s.y}, &o, &d);
      Vector3 toP = p - o;
      float along = Vector3::Dot(toP, d);
      // `along` is the length of `toP` projected on the ray, so o + d * along is the ray's nearest
      // point to p and the check is p's distance from the ray. This relies on `d` having unit
      // length. Comparing with the ray and not its origin lets one check serve both projections.
      EXPECT_LT((o + d * along - p).magnitude(), 1e-3f) << "ortho " << ortho;
    }
  }
}

}  // namespace rendertest
