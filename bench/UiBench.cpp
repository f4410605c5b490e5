// Cost of the UI pass on a menu-sized screen: laying out and listing what to draw (the
// renderer does this every frame) and one hit-test (every pointer press).
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/core/Engine.h"
#include "runtime/render/Font.h"
#include "runtime/render/Sprites.h"
#include "runtime/render/Theme.h"
#include "runtime/render/UiAtlas.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UILayout.h"

using namespace bw;

namespace {
// 22 panels (the menu's count) of 12 buttons, each with an image and a label: about
// 600 objects and 560 graphics, one panel shown as in play.
struct MenuScreen {
  MenuScreen() {
    Engine::Get().Reset();
    Canvas::SetScreenSize(1280, 720);
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    for (int p = 0; p < 22; ++p) {
      GameObject* panel = GameObject::Create(std::string("panel").append(std::to_string(p)), root->transform());
      panel->AddComponent<RectTransform>()->Stretch();
      panel->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
      for (int b = 0; b < 12; ++b) {
        GameObject* go = GameObject::Create(std::string("button").append(std::to_string(b)), panel->transform());
        go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {(b % 4) * 300.0f - 450, (b / 4) * 200.0f - 200}, {260, 160});
        go->AddComponent<Image>()->sprite = "rounded";
        go->AddComponent<Button>();
        GameObject* label = GameObject::Create("label", go->transform());
        label->AddComponent<RectTransform>()->Stretch();
        label->AddComponent<Text>()->text = "BUTTON";
      }
      panel->SetActive(p == 0 || p % 3 == 0);  // a few overlays open at once
    }
  }
  ~MenuScreen() { Engine::Get().Reset(); }
};
}  // namespace

static void BM_UiDrawList(benchmark::State& state) {
  MenuScreen screen;
  size_t items = 0;
  for (auto _ : state) {
    auto list = UILayout::DrawList();
    items = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_UiDrawList)->Unit(benchmark::kMicrosecond);

static void BM_UiHitTest(benchmark::State& state) {
  MenuScreen screen;
  for (auto _ : state) benchmark::DoNotOptimize(EventSystem::TopmostAt({640, 360}));
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);

// Building the UI atlas at start-up, before the first frame: the sprites, then each
// font's distance-field glyphs (arg 0: the sprites; 1: the sprites and both fonts).
static void BM_UiAtlasBuild(benchmark::State& state) {
  for (auto _ : state) {
    UiAtlas atlas;
    Sprites::Build(atlas);
    if (state.range(0)) {
      Font regular, bold;
      std::string error;
      if (!regular.Load(std::string(Theme::kFontDir) + Theme::kFontRegular, atlas, &error) ||
          !bold.Load(std::string(Theme::kFontDir) + Theme::kFontBold, atlas, &error)) {
        state.SkipWithError(error.c_str());
        break;
      }
    }
    benchmark::DoNotOptimize(atlas.pixels().data());
  }
}
BENCHMARK(BM_UiAtlasBuild)->DenseRange(0, 1)->ArgName("fonts")->Unit(benchmark::kMillisecond);
