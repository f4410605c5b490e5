// Lightning: a sudden jump of the sun's intensity lights the sky for as long as it
// lasts; a steady sun, however bright, leaves the sky as its material says.
#include <gtest/gtest.h>

#include "GlScreen.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Light.h"
#include "runtime/render/Material.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderSettings.h"

namespace rendertest {
using namespace bw;

TEST_F(RenderTest, ASuddenlyBrighterSunFlashesTheSkyOnly) {
  GameObject* cg = GameObject::Create("Camera");
  cg->tag = "MainCamera";
  cg->transform()->SetLocalPosition({0, 0, -10});
  Camera* cam = cg->AddComponent<Camera>();
  cam->clearFlags = Camera::ClearFlags::Skybox;
  Material* sky = Material::Create("Sky", {1, 1, 1, 1});
  sky->shader = Material::Shader::Sky;
  sky->topColor = sky->horizonColor = sky->bottomColor = {0.2f, 0.22f, 0.3f, 1};
  RenderSettings::skybox = sky;
  RenderSettings::fog = false;
  Material* red = Material::Create("Red", {1, 0, 0, 1});
  red->shader = Material::Shader::Unlit;
  GameObject* box = GameObject::Create("Box");
  auto* mr = box->AddComponent<MeshRenderer>();
  mr->mesh = "Box";
  mr->material = red;
  GameObject* sg = GameObject::Create("Sun");
  sg->transform()->SetLocalRotation(Quaternion::Euler(50, 0, 0));
  Light* sun = sg->AddComponent<Light>();
  sun->shadows = false;
  sun->intensity = 0.5f;

  const int skyX = 20, skyY = 20, boxX = kWidth / 2, boxY = kHeight / 2;
  PixelBuffer img = Frame();
  Rgb calm = At(img, skyX, skyY);
  EXPECT_NEAR(calm.b, 0.3f, 0.03f);
  Frame();
  RenderStats steady = RenderSystem::Stats();

  sun->intensity = 2;  // the flash
  img = Frame();
  Rgb flash = At(img, skyX, skyY);
  EXPECT_GT(flash.luma(), calm.luma() + 0.4f) << "the sky lights up";
  Rgb boxLit = At(img, boxX, boxY);
  EXPECT_GT(boxLit.r, 0.95f);
  EXPECT_LT(boxLit.g, 0.05f) << "an unlit object in front keeps its colour: only the sky flashes";
  EXPECT_EQ(RenderSystem::Stats().drawCalls, steady.drawCalls + 1) << "one call for the flash";

  sun->intensity = 0.5f;  // and gone at once
  img = Frame();
  EXPECT_NEAR(At(img, skyX, skyY).luma(), calm.luma(), 0.01f);
  EXPECT_EQ(RenderSystem::Stats().drawCalls, steady.drawCalls);

  // A sun that stays bright (a clearer weather) fades the flash out within a second or two.
  sun->intensity = 1.0f;
  for (int i = 0; i < 90; ++i) img = Frame();
  EXPECT_NEAR(At(img, skyX, skyY).luma(), calm.luma(), 0.02f);
  EXPECT_EQ(RenderSystem::Stats().drawCalls, steady.drawCalls);
}

}  // namespace rendertest
