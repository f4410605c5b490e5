// UI drawing read back from a real GL ES window: fills, sprites, text, control looks,
// caret, clipping, render textures in the UI, batching.
#include <gtest/gtest.h>

#include <string>

#include "GlScreen.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Material.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/render/Theme.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectMask2D.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

namespace rendertest {
using namespace bw;

namespace {

struct UiRenderTest : CanvasRenderTest {
  // An image centred at `pos` (canvas units from the screen centre).
  Image* Img(const char* sprite, Vector2 pos, Vector2 size, Color c, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(sprite, parent ? parent : canvas);
    go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, size);
    auto* i = go->AddComponent<Image>();
    i->sprite = sprite;
    i->color = c;
    return i;
  }
  Text* Label(const std::string& s, Vector2 pos, Vector2 size, int fontSize) {
    GameObject* go = GameObject::Create("Label", canvas);
    go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, size);
    auto* t = go->AddComponent<Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->color = Color::white();
    return t;
  }
};

// Screen block (top-left origin) of a centred canvas rect.
struct Block {
  int x, y, w, h;
};
Block BlockOf(Vector2 pos, Vector2 size) {
  float cx = kWidth / 2.0f + pos.x / kUnitsPerPixel, cy = kHeight / 2.0f - pos.y / kUnitsPerPixel;
  float w = size.x / kUnitsPerPixel, h = size.y / kUnitsPerPixel;
  return {static_cast<int>(std::lround(cx - w / 2)), static_cast<int>(std::lround(cy - h / 2)),
          static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

bool IsRed(const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
float RedShare(const PixelBuffer& img, Block b) {
  int n = 0;
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x) n += IsRed(img.at(x, y));
  return static_cast<float>(n) / (b.w * b.h);
}
// Pixels in the block that differ from the backdrop.
int Ink(const PixelBuffer& img, Block b) {
  Color bg = Theme::kBackground;
  int n = 0;
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x) {
      const uint8_t* p = img.at(x, y);
      if (std::abs(p[0] - bg.r * 255) + std::abs(p[1] - bg.g * 255) + std::abs(p[2] - bg.b * 255) > 60) ++n;
    }
  return n;
}

}  // namespace

struct FillCase {
  const char* name;
  Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  float share;  // of the square covered
  // Quadrant centres expected filled (+1), empty (-1) or either (0): BL, TL, TR, BR.
  int quads[4];
};

TEST_F(UiRenderTest, FillAmountCoversTheExpectedPart) {
  const FillCase cases[] = {
      {"radial quarter from the bottom, clockwise", Image::FillMethod::Radial360, 0, true, 0.25f, 0.25f, {1, -1, -1, -1}},
      {"radial half from the top, counter-clockwise", Image::FillMethod::Radial360, 2, false, 0.5f, 0.5f, {1, 1, -1, -1}},
      {"radial 60% from the right, clockwise", Image::FillMethod::Radial360, 1, true, 0.6f, 0.6f, {1, 0, -1, 1}},
      {"radial eighth from the right, counter-clockwise", Image::FillMethod::Radial360, 1, false, 0.125f, 0.125f, {-1, -1, 0, -1}},
      {"horizontal 30% from the left", Image::FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {1, 1, -1, -1}},
      {"horizontal 30% from the right", Image::FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {-1, -1, 1, 1}},
      {"vertical 75% from the top", Image::FillMethod::Vertical, 1, true, 0.75f, 0.75f, {0, 1, 1, 0}},
      {"vertical 25% from the bottom", Image::FillMethod::Vertical, 0, true, 0.25f, 0.25f, {0, -1, -1, 0}},
      {"empty", Image::FillMethod::Radial360, 0, true, 0.0f, 0.0f, {-1, -1, -1, -1}},
      {"full", Image::FillMethod::Radial360, 0, true, 1.0f, 1.0f, {1, 1, 1, 1}},
  };
  const Vector2 size{900, 900};
  Image* img = Img("", {0, 0}, size, {1, 0, 0, 1});
  Block b = BlockOf({0, 0}, size);
  for (const FillCase& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    PixelBuffer f = Frame();
    EXPECT_NEAR(RedShare(f, b), c.share, 0.01f) << c.name;
    const int qx[4] = {b.x + b.w / 4, b.x + b.w / 4, b.x + 3 * b.w / 4, b.x + 3 * b.w / 4};
    const int qy[4] = {b.y + 3 * b.h / 4, b.y + b.h / 4, b.y + b.h / 4, b.y + 3 * b.h / 4};
    for (int q = 0; q < 4; ++q) {
      if (c.quads[q]) {
        EXPECT_EQ(IsRed(f.at(qx[q], qy[q])), c.quads[q] > 0) << c.name << ", quadrant " << q;
      }
    }
  }
}

TEST_F(UiRenderTest, RadialFillOfACircleSpriteKeepsItsShape) {
  Image* ring = Img("circle", {0, 0}, {900, 900}, {1, 0, 0, 1});
  Block b = BlockOf({0, 0}, {900, 900});
  PixelBuffer f = Frame();
  float full = RedShare(f, b);
  EXPECT_NEAR(full, kPi / 4, 0.02f) << "a circle fills pi/4 of its square";
  EXPECT_FALSE(IsRed(f.at(b.x + 3, b.y + 3))) << "corners stay empty";
  ring->fillMethod = Image::FillMethod::Radial360;
  ring->fillAmount = 0.4f;
  f = Frame();
  EXPECT_NEAR(RedShare(f, b), full * 0.4f, 0.015f);
}

TEST_F(UiRenderTest, RoundedPanelsHaveRoundCornersAtAnySize) {
  const Vector2 sizes[] = {{900, 300}, {300, 900}, {120, 120}, {1500, 600}};
  for (Vector2 s : sizes) {
    Image* img = Img("rounded", {0, 0}, s, {1, 0, 0, 1});
    Block b = BlockOf({0, 0}, s);
    PixelBuffer f = Frame();
    EXPECT_FALSE(IsRed(f.at(b.x + 1, b.y + 1))) << s.x << "x" << s.y << " corner";
    EXPECT_FALSE(IsRed(f.at(b.x + b.w - 2, b.y + b.h - 2))) << s.x << "x" << s.y << " corner";
    EXPECT_TRUE(IsRed(f.at(b.x + b.w / 2, b.y + 1))) << s.x << "x" << s.y << " top edge";
    EXPECT_TRUE(IsRed(f.at(b.x + 1, b.y + b.h / 2))) << s.x << "x" << s.y << " left edge";
    EXPECT_TRUE(IsRed(f.at(b.x + b.w / 2, b.y + b.h / 2))) << s.x << "x" << s.y << " middle";
    EXPECT_FALSE(IsRed(f.at(b.x - 2, b.y + b.h / 2))) << s.x << "x" << s.y << " outside";
    Object::Destroy(img->gameObject());
    Engine::Get().FlushDestroyed();
  }
}

TEST_F(UiRenderTest, TextIsDrawnInsideItsRectWithItsAlignment) {
  const Vector2 size{1200, 150};
  Text* t = Label("Busway 1234", {0, 0}, size, 90);
  Block b = BlockOf({0, 0}, size);
  PixelBuffer f = Frame();
  int ink = Ink(f, b);
  EXPECT_GT(ink, b.w * b.h / 40) << "glyphs are drawn";
  EXPECT_LT(ink, b.w * b.h / 2) << "glyphs, not a filled box";
  EXPECT_EQ(Ink(f, {0, 0, kWidth, b.y - 2}), 0) << "nothing above the rect";
  EXPECT_EQ(Ink(f, {0, b.y + b.h + 2, kWidth, kHeight - b.y - b.h - 2}), 0) << "nothing below it";

  auto inkCentreX = [&](const PixelBuffer& img) {
    double sx = 0;
    int n = 0;
    for (int y = b.y; y < b.y + b.h; ++y)
      for (int x = b.x; x < b.x + b.w; ++x)
        if (img.at(x, y)[0] > 128) {
          sx += x;
          ++n;
        }
    return n ? sx / n : -1;
  };
  double centred = inkCentreX(f);
  EXPECT_NEAR(centred, kWidth / 2.0, 6);
  t->alignment = Text::Alignment::MiddleLeft;
  double left = inkCentreX(Frame());
  t->alignment = Text::Alignment::MiddleRight;
  double right = inkCentreX(Frame());
  EXPECT_LT(left, centred - 40);
  EXPECT_GT(right, centred + 40);

  t->alignment = Text::Alignment::MiddleCenter;
  t->bold = true;
  EXPECT_GT(Ink(Frame(), b), ink * 11 / 10) << "bold strokes are heavier";
  t->text = "";
  EXPECT_EQ(Ink(Frame(), b), 0);
}

TEST_F(UiRenderTest, LongTextWrapsOntoMoreLines) {
  Text* t = Label("the quick brown fox jumps over the lazy dog", {0, 0}, {600, 600}, 60);
  auto rows = [&](const PixelBuffer& img) {
    Block b = BlockOf({0, 0}, {600, 600});
    int inkRows = 0;
    for (int y = b.y; y < b.y + b.h; ++y) inkRows += Ink(img, {b.x, y, b.w, 1}) > 0;
    return inkRows;
  };
  int wrapped = rows(Frame());
  t->wrap = false;
  int single = rows(Frame());
  EXPECT_GE(wrapped, single * 5 / 2) << "three lines instead of one";
  EXPECT_GT(single, 10);
}

TEST_F(UiRenderTest, ButtonsShowNormalPressedAndDisabledLooks) {
  Image* img = Img("rounded", {0, 0}, {600, 300}, Theme::kAccent);
  Button* button = img->gameObject()->AddComponent<Button>();
  button->pressedColor = {Theme::kPressedShade, Theme::kPressedShade, Theme::kPressedShade, 1};
  button->disabledColor = {1, 1, 1, Theme::kDisabledAlpha};
  int cx = kWidth / 2, cy = kHeight / 2;
  Rgb normal = At(Frame(), cx, cy);
  EXPECT_NEAR(normal.r, Theme::kAccent.r, 0.01f);
  EXPECT_NEAR(normal.g, Theme::kAccent.g, 0.01f);

  ASSERT_TRUE(EventSystem::PointerDown(0, {static_cast<float>(cx), static_cast<float>(kHeight - cy)}));
  ASSERT_TRUE(button->isPressed());
  Rgb pressed = At(Frame(), cx, cy);
  EXPECT_NEAR(pressed.r, Theme::kAccent.r * Theme::kPressedShade, 0.01f);
  EventSystem::PointerUp(0, {static_cast<float>(cx), static_cast<float>(kHeight - cy)});

  button->interactable = false;
  Rgb disabled = At(Frame(), cx, cy);
  Color bg = Theme::kBackground;
  float a = Theme::kDisabledAlpha;
  EXPECT_NEAR(disabled.r, Theme::kAccent.r * a + bg.r * (1 - a), 0.015f) << "half see-through over the backdrop";
  EXPECT_NEAR(disabled.b, Theme::kAccent.b * a + bg.b * (1 - a), 0.015f);
}

TEST_F(UiRenderTest, FocusedInputFieldShowsACaretWhereTheCaretIs) {
  GameObject* go = GameObject::Create("Field", canvas);
  go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {1200, 150});
  go->AddComponent<Image>()->color = Theme::kPanel;
  GameObject* tgo = GameObject::Create("Text", go->transform());
  tgo->AddComponent<RectTransform>()->Stretch();
  Text* text = tgo->AddComponent<Text>();
  text->fontSize = 80;
  text->alignment = Text::Alignment::MiddleLeft;
  text->color = Color::white();
  InputField* field = go->AddComponent<InputField>();
  field->textComponent = text;
  field->SetTextWithoutNotify("HELLO");
  Block b = BlockOf({0, 0}, {1200, 150});
  // Columns where this frame differs from the unfocused one: the caret.
  auto caretColumns = [&](const PixelBuffer& a, const PixelBuffer& c) {
    std::vector<int> cols;
    for (int x = b.x; x < b.x + b.w; ++x) {
      int diff = 0;
      for (int y = b.y; y < b.y + b.h; ++y) diff += std::abs(a.at(x, y)[0] - c.at(x, y)[0]) > 60;
      if (diff > b.h / 4) cols.push_back(x);
    }
    return cols;
  };
  PixelBuffer unfocused = Frame();
  EventSystem::SetFocus(field);
  ASSERT_EQ(EventSystem::focused(), field);
  PixelBuffer atEnd = Frame();
  std::vector<int> endCols = caretColumns(unfocused, atEnd);
  ASSERT_FALSE(endCols.empty()) << "a caret is drawn";
  EXPECT_LE(endCols.size(), 4u) << "a thin bar";
  // Right after the text's last ink column.
  int lastInk = b.x;
  for (int x = b.x; x < b.x + b.w; ++x)
    for (int y = b.y; y < b.y + b.h; ++y)
      if (unfocused.at(x, y)[0] > 128) lastInk = x;
  EXPECT_NEAR(endCols.front(), lastInk, 8);

  EventSystem::KeyPress(UIKey::Home);
  ASSERT_EQ(field->caretPosition(), 0);
  std::vector<int> homeCols = caretColumns(unfocused, Frame());
  ASSERT_FALSE(homeCols.empty());
  EXPECT_LT(homeCols.front(), b.x + 6) << "at the start of the text";
}

TEST_F(UiRenderTest, MaskClipsChildrenToItsRect) {
  Image* frame = Img("", {0, 0}, {600, 600}, {0, 0, 1, 1});
  frame->gameObject()->AddComponent<RectMask2D>();
  Img("", {0, 0}, {1500, 300}, {1, 0, 0, 1}, frame->transform());
  PixelBuffer f = Frame();
  Block inner = BlockOf({0, 0}, {600, 300});
  EXPECT_NEAR(RedShare(f, inner), 1.0f, 0.01f);
  Block outside = BlockOf({-600, 0}, {300, 300});
  EXPECT_EQ(RedShare(f, outside), 0.0f) << "the wide child is cut at the mask";
}

TEST_F(UiRenderTest, RenderTextureShowsInTheUi) {
  RenderTexture* rt = GameObject::Create("MapTexture")->AddComponent<RenderTexture>();
  rt->width = rt->height = 32;
  GameObject* cam = GameObject::Create("MapCamera");
  Camera* c = cam->AddComponent<Camera>();
  c->clearFlags = Camera::ClearFlags::SolidColor;
  c->backgroundColor = {0, 1, 0, 1};
  c->targetTexture = rt;
  Img("rt:MapTexture", {0, 0}, {600, 600}, Color::white());
  PixelBuffer f = Frame();
  Rgb m = Mean(f, kWidth / 2 - 50, kHeight / 2 - 50, 100, 100);
  EXPECT_NEAR(m.g, 1.0f, 0.01f);
  EXPECT_NEAR(m.r, 0.0f, 0.01f);
}

// The opaque UI spares the 3D it hides; wherever the UI is not opaque (rounded corners,
// an outline's middle, a see-through panel) the scene still shows.
TEST_F(UiRenderTest, OpaquePanelsHideTheSceneOnlyWhereTheyAreOpaque) {
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->localPosition = {0, 0, -10};
  Camera* c = cam->AddComponent<Camera>();
  c->clearFlags = Camera::ClearFlags::SolidColor;
  c->backgroundColor = {0, 0, 0, 1};
  Material* green = Material::Create("Green", {0, 1, 0, 1});
  green->shader = Material::Shader::Unlit;
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->localScale = {100, 100, 1};
  auto* r = wall->AddComponent<MeshRenderer>();
  r->mesh = "Box";
  r->material = green;
  Img("rounded", {-600, 0}, {450, 450}, Color::white());
  Img("outline", {0, 0}, {450, 450}, Color::white());
  Img("", {600, 0}, {450, 450}, {1, 1, 1, 0.5f});
  PixelBuffer f = Frame();
  EXPECT_EQ(RenderSystem::Stats().uiOccluders, 1) << "only the solid panel hides the scene";
  Block solid = BlockOf({-600, 0}, {450, 450});
  Rgb inside = Mean(f, solid.x + 20, solid.y + 20, solid.w - 40, solid.h - 40);
  EXPECT_GT(inside.r, 0.99f);
  EXPECT_GT(inside.b, 0.99f);
  Rgb corner = At(f, solid.x + 1, solid.y + 1), beside = At(f, solid.x - 3, solid.y + solid.h / 2);
  EXPECT_GT(corner.g, 0.95f) << "the scene shows past the rounded corner";
  EXPECT_LT(corner.r, 0.05f);
  EXPECT_GT(beside.g, 0.95f) << "and right beside the panel";
  EXPECT_LT(beside.r, 0.05f);
  Block hollow = BlockOf({0, 0}, {450, 450});
  Rgb middle = Mean(f, hollow.x + 30, hollow.y + 30, hollow.w - 60, hollow.h - 60);
  EXPECT_GT(middle.g, 0.95f) << "inside the outline";
  EXPECT_LT(middle.r, 0.05f);
  Block glass = BlockOf({600, 0}, {450, 450});
  Rgb through = Mean(f, glass.x + 10, glass.y + 10, glass.w - 20, glass.h - 20);
  EXPECT_NEAR(through.r, 0.5f, 0.03f) << "half the panel, half the scene";
  EXPECT_GT(through.g, 0.97f);
}

TEST_F(UiRenderTest, ACanvasOfManyWidgetsIsOneDrawCall) {
  const char* sprites[] = {"", "rounded", "circle", "icon:coin", "pill", "panel", "arrow", "icon:star"};
  for (int i = 0; i < 120; ++i) {
    Img(sprites[i % 8], {(i % 12) * 150.0f - 850, (i / 12) * 90.0f - 450}, {120, 70}, Theme::kAccent);
    if (i % 3 == 0) Label("12", {(i % 12) * 150.0f - 850, (i / 12) * 90.0f - 450}, {120, 70}, 40);
  }
  Frame();
  RenderStats s = RenderSystem::Stats();
  EXPECT_EQ(s.drawCalls, 1);
  EXPECT_GT(s.uiQuads, 160);
}

}  // namespace rendertest
