// Shared set-up for UI tests: a fresh engine, a 1920x1080 screen and small builders.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Scene.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/UILayout.h"

namespace uitest {
using namespace bw;

struct UiTest : ::testing::Test {
  void SetUp() override { ResetGlobals(); }
  void TearDown() override { ResetGlobals(); }

  static Canvas* MakeCanvas(const std::string& name, int sortOrder = 0) {
    GameObject* go = GameObject::Create(name);
    auto* c = go->AddComponent<Canvas>();
    c->sortOrder = sortOrder;
    return c;
  }
  // A fixed-size object centred at `pos` (canvas units from the parent's centre).
  static GameObject* Box(const std::string& name, Component* parent, Vector2 pos, Vector2 size, bool image = true) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, size);
    if (image) go->AddComponent<Image>();
    return go;
  }
  static GameObject* Blocker(const std::string& name, Component* parent) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<RectTransform>()->Stretch();
    go->AddComponent<Image>()->color = Color::clear();
    return go;
  }
  static Button* MakeButton(const std::string& name, Component* parent, Vector2 pos, Vector2 size, int* clicks) {
    auto* b = Box(name, parent, pos, size)->AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Builds objects from scene JSON and wakes them as a scene load would.
  static std::vector<GameObject*> Load(const nlohmann::json& doc) {
    std::string err;
    SceneManager::BeginBuild();
    auto roots = Content::LoadDocument(doc, "test", nullptr, &err);
    SceneManager::EndBuild();
    EXPECT_EQ(err, "");
    for (auto* r : roots)
      if (r->activeInHierarchy()) Engine::Get().ActivateHierarchy(r);
    return roots;
  }
  // Screen pixel of canvas point `p` measured from the screen centre at scale 1.
  static Vector2 Centre(Vector2 offset = {}) { return Vector2{960, 540} + offset; }
  static void Tap(Vector2 p, int id = 0) {
    EventSystem::PointerDown(id, p);
    EventSystem::PointerUp(id, p);
  }
};

inline void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace uitest
