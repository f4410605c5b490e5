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
#include "runtime/render/QualitySettings.h"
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
  // A camera looking at an unlit green wall that fills the screen behind the canvas.
  void GreenWallBehindTheUi() {
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetLocalPosition({0, 0, -10});
    Camera* c = cam->AddComponent<Camera>();
    c->clearFlags = Camera::ClearFlags::SolidColor;
    c->backgroundColor = {0, 0, 0, 1};
    Material* green = Material::Create("Green", {0, 1, 0, 1});
    green->shader = Material::Shader::Unlit;
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetLocalScale({100, 100, 1});
    auto* r = wall->AddComponent<MeshRenderer>();
    r->mesh = "Box";
    r->material = green;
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

// LOW and MEDIUM show a render texture as its camera drew it the frame before (HIGH as
// drawn this frame); reading the texture back gives the newest picture at every level,
// the UI shows the newest one once its camera stops drawing, and no old one when it
// starts again.
TEST_F(UiRenderTest, RenderTextureInTheUiIsAFrameLateBelowHigh) {
  struct Case {
    int level;
    bool late;
  };
  for (Case c : {Case{QualitySettings::kLow, true}, Case{QualitySettings::kMedium, true},
                 Case{QualitySettings::kHigh, false}}) {
    SCOPED_TRACE(c.level);
    QualitySettings::SetQualityLevel(c.level);
    RenderTexture* rt = GameObject::Create("MapTexture")->AddComponent<RenderTexture>();
    rt->width = rt->height = 32;
    Camera* cam = GameObject::Create("MapCamera")->AddComponent<Camera>();
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->targetTexture = rt;
    Image* img = Img("rt:MapTexture", {0, 0}, {600, 600}, Color::white());
    auto shown = [&] { return Mean(Frame(), kWidth / 2 - 50, kHeight / 2 - 50, 100, 100); };
    auto newest = [&] {
      PixelBuffer map;
      std::string err;
      EXPECT_TRUE(RenderSystem::renderer()->ReadRenderTexture(rt, &map, &err)) << err;
      return Mean(map, 8, 8, 16, 16);
    };
    cam->backgroundColor = {0, 1, 0, 1};
    EXPECT_GT(shown().g, 0.99f) << "the first picture shows at once: there is none before it";
    cam->backgroundColor = {1, 0, 0, 1};
    Rgb second = shown();
    EXPECT_GT(c.late ? second.g : second.r, 0.99f) << "the frame before's picture below HIGH";
    EXPECT_GT(newest().r, 0.99f);
    EXPECT_GT(shown().r, 0.99f) << "a frame later at every level";
    cam->backgroundColor = {0, 0, 1, 1};
    Rgb fourth = shown();
    EXPECT_GT(c.late ? fourth.r : fourth.b, 0.99f);
    cam->gameObject()->SetActive(false);
    EXPECT_GT(shown().b, 0.99f) << "no camera draws it: its newest picture";
    EXPECT_GT(newest().b, 0.99f);
    cam->backgroundColor = {1, 1, 0, 1};
    cam->gameObject()->SetActive(true);
    Rgb again = shown();
    EXPECT_GT(again.r, 0.99f) << "drawn again after a pause: at once, not what it showed before";
    EXPECT_GT(again.g, 0.99f);
    EXPECT_LT(again.b, 0.01f);
    Object::Destroy(img->gameObject());
    Object::Destroy(cam->gameObject());
    Object::Destroy(rt->gameObject());
    Engine::Get().FlushDestroyed();
  }
  QualitySettings::SetQualityLevel(QualitySettings::kHigh);
}

// Opaque panels running from edge to edge (an ad banner, a bar) keep the 3D out of the
// band they cover; the scene still shows right up to them and nowhere else is cut.
TEST_F(UiRenderTest, EdgeToEdgeOpaqueBandsLeaveTheirPixelsToTheUi) {
  struct Case {
    const char* what;
    Vector2 pos, size;  // canvas units from the centre (3 a pixel)
    int hidden;         // screen pixels the 3D is not drawn on (within a pixel's margin)
    int insideX, insideY, outsideX, outsideY;  // a pixel under the panel, one just past it
  };
  const Case cases[] = {
      {"banner at the top", {0, 450}, {1920, 180}, kWidth * 60, 320, 30, 320, 62},
      {"bar at the bottom", {0, -480}, {1920, 120}, kWidth * 40, 320, 340, 320, 318},
      {"column at the left", {-840, 0}, {240, 1080}, kHeight * 80, 40, 180, 82, 180},
      {"panel short of the right edge", {0, 450}, {1800, 180}, 0, 320, 30, 5, 30},
  };
  GreenWallBehindTheUi();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image* img = Img("", c.pos, c.size, {1, 0, 0, 1});
    PixelBuffer f = Frame();
    int hidden = RenderSystem::Stats().uiBandPixels;
    if (c.hidden == 0) {
      EXPECT_EQ(hidden, 0);
    } else {
      EXPECT_LE(hidden, c.hidden);
      EXPECT_GE(hidden, c.hidden - 2 * (kWidth + kHeight)) << "a margin of a pixel along the band at most";
    }
    Rgb in = At(f, c.insideX, c.insideY), out = At(f, c.outsideX, c.outsideY);
    EXPECT_GT(in.r, 0.99f) << "the panel";
    EXPECT_LT(in.g, 0.01f);
    EXPECT_GT(out.g, 0.99f) << "the scene right past the panel";
    Rgb farCorner = At(f, kWidth - 1 - c.insideX, kHeight - 1 - c.insideY);
    EXPECT_GT(farCorner.g, 0.99f) << "the scene across the screen from it";
    Object::Destroy(img->gameObject());
    Engine::Get().FlushDestroyed();
  }
}

// The opaque UI spares the 3D it hides; wherever the UI is not opaque (rounded corners,
// an outline's middle, a see-through panel) the scene still shows.
TEST_F(UiRenderTest, OpaquePanelsHideTheSceneOnlyWhereTheyAreOpaque) {
  GreenWallBehindTheUi();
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

// A plain opaque rect (no sprite) spares the scene behind it like a panel does.
TEST_F(UiRenderTest, PlainOpaqueRectsHideTheSceneToo) {
  GreenWallBehindTheUi();
  Img("", {0, 0}, {600, 450}, {1, 0, 0, 1});
  PixelBuffer f = Frame();
  EXPECT_EQ(RenderSystem::Stats().uiOccluders, 1);
  Block b = BlockOf({0, 0}, {600, 450});
  Rgb inside = Mean(f, b.x, b.y, b.w, b.h), beside = At(f, b.x - 2, b.y + b.h / 2);
  EXPECT_GT(inside.r, 0.99f);
  EXPECT_LT(inside.g, 0.01f);
  EXPECT_GT(beside.g, 0.95f) << "the scene right beside it";
}

// However many widgets: one draw call for their opaque parts, one for the rest.
TEST_F(UiRenderTest, ACanvasOfManyWidgetsIsOneDrawCallAPass) {
  const char* sprites[] = {"", "rounded", "circle", "icon:coin", "pill", "panel", "arrow", "icon:star"};
  for (int i = 0; i < 120; ++i) {
    Img(sprites[i % 8], {(i % 12) * 150.0f - 850, (i / 12) * 90.0f - 450}, {120, 70}, Theme::kAccent);
    if (i % 3 == 0) Label("12", {(i % 12) * 150.0f - 850, (i / 12) * 90.0f - 450}, {120, 70}, 40);
  }
  Frame();
  RenderStats s = RenderSystem::Stats();
  EXPECT_EQ(s.drawCalls, 2);
  EXPECT_GT(s.uiQuads, 160);
}

// See-through widgets draw their middles in flat colour and their edges and labels from
// the atlas: two draw calls for the lot, however many, as long as each keeps its order.
TEST_F(UiRenderTest, SeeThroughWidgetsAreTwoDrawCallsWhateverTheirNumber) {
  const Color glass{1, 0, 0, 0.5f};
  for (int i = 0; i < 12; ++i) {
    Vector2 at{(i % 4) * 450.0f - 675, (i / 4) * 330.0f - 330};
    Img(i % 2 ? "rounded" : "", at, {420, 300}, glass);
    Label("88", at, {420, 300}, 120);
  }
  PixelBuffer f = Frame();
  RenderStats s = RenderSystem::Stats();
  EXPECT_EQ(s.drawCalls, 2);
  // The labels are over the glass, not under it: white text stays white.
  int white = 0;
  Block b = BlockOf({-675, -330}, {420, 300});
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x) {
      const uint8_t* p = f.at(x, y);
      white += p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
  EXPECT_GT(white, 100);
  Rgb middle = At(f, b.x + 4, b.y + b.h / 2);
  Color bg = Theme::kBackground;
  EXPECT_NEAR(middle.r, 0.5f + bg.r * 0.5f, 0.01f) << "half red over the backdrop";
  EXPECT_NEAR(middle.g, bg.g * 0.5f, 0.01f);
}

// Opaque parts are drawn first, front to back, and the rest after them in order: the
// picture must be the one drawing everything in order gives.
TEST_F(UiRenderTest, LayersKeepTheirOrderWhetherOpaqueOrSeeThrough) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
  // Left: an opaque red rect, half covered by a later opaque blue one.
  Img("", {-600, 0}, {300, 300}, red);
  Img("", {-500, 0}, {300, 300}, blue);
  // Middle: half see-through green under a later opaque blue rect, and over the red one.
  Img("", {0, 0}, {300, 300}, red);
  Img("", {0, 100}, {300, 300}, {0, 1, 0, 0.5f});
  Img("rounded", {0, 250}, {300, 120}, blue);
  // Right: half see-through white over an opaque rounded panel.
  Img("rounded", {600, 0}, {300, 300}, red);
  Img("", {600, 0}, {150, 150}, {1, 1, 1, 0.5f});
  // Bottom left: see-through blue over text over see-through green, all in order.
  Img("", {-700, -330}, {400, 200}, {0, 1, 0, 0.5f});
  Label("WW", {-700, -330}, {400, 200}, 150);
  Img("", {-600, -330}, {200, 200}, {0, 0, 1, 0.5f});
  // Far right: text over an opaque panel that a later panel covers in part.
  Img("panel", {800, -300}, {240, 200}, green);
  Label("WW", {800, -300}, {240, 200}, 120);
  Img("", {860, -300}, {120, 200}, blue);
  PixelBuffer f = Frame();
  struct Probe {
    const char* what;
    Vector2 at;  // canvas units from the centre
    Rgb want;
  };
  const Probe probes[] = {
      {"red left of the blue that covers it", {-720, 0}, {1, 0, 0}},
      {"blue over red", {-560, 0}, {0, 0, 1}},
      {"blue past the red", {-400, 0}, {0, 0, 1}},
      {"half green over red", {0, -20}, {0.5f, 0.5f, 0}},
      {"half green over the backdrop", {0, 170}, {Theme::kBackground.r * 0.5f, 0.5f + Theme::kBackground.g * 0.5f,
                                                    Theme::kBackground.b * 0.5f}},
      {"blue panel over the half green", {0, 260}, {0, 0, 1}},
      {"red below the half white", {600, -120}, {1, 0, 0}},
      {"half white over the red panel", {600, 0}, {1, 0.5f, 0.5f}},
      {"blue over the text", {880, -300}, {0, 0, 1}},
      {"green panel left of it", {700, -370}, {0, 1, 0}},
  };
  for (const Probe& p : probes) {
    Block b = BlockOf(p.at, {9, 9});
    Rgb got = At(f, b.x + 1, b.y + 1);
    EXPECT_NEAR(got.r, p.want.r, 0.02f) << p.what;
    EXPECT_NEAR(got.g, p.want.g, 0.02f) << p.what;
    EXPECT_NEAR(got.b, p.want.b, 0.02f) << p.what;
  }
  // The text lies over the green glass and under the blue: white left of the blue,
  // tinted under it.
  auto count = [&](Block b, auto pred) {
    int n = 0;
    for (int y = b.y; y < b.y + b.h; ++y)
      for (int x = b.x; x < b.x + b.w; ++x) n += pred(f.at(x, y));
    return n;
  };
  auto white = [](const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; };
  auto tinted = [](const uint8_t* p) { return std::abs(p[0] - 128) < 4 && std::abs(p[1] - 128) < 4 && p[2] == 255; };
  Block uncovered = BlockOf({-810, -330}, {160, 180}), covered = BlockOf({-600, -330}, {190, 190});
  EXPECT_GT(count(uncovered, white), 20) << "text over the green glass";
  EXPECT_EQ(count(covered, white), 0) << "no text over the blue glass";
  EXPECT_GT(count(covered, tinted), 20) << "text under the blue glass";
  // The text shows on the part of the panel that nothing covers.
  Block shown = BlockOf({740, -300}, {100, 160});
  int ink = 0;
  for (int y = shown.y; y < shown.y + shown.h; ++y)
    for (int x = shown.x; x < shown.x + shown.w; ++x) ink += f.at(x, y)[0] > 128;
  EXPECT_GT(ink, 20) << "white text over the green panel";
}

// A panel's drop shadow is drawn only where it can show (not under the panel's opaque
// parts, not on its clear rim); what shows of it is the same as under a see-through
// panel, which hides nothing.
TEST_F(UiRenderTest, PanelShadowShowsAroundOpaquePanelsAsAroundSeeThroughOnes) {
  Img("", {0, 0}, {1920, 1080}, Color::white());
  const Vector2 size{900, 450};
  Image* panel = Img("panel", {0, 0}, size, {0, 0, 1, 1});
  PixelBuffer opaque = Frame();
  panel->color.a = 254 / 255.0f;
  PixelBuffer glass = Frame();
  Block b = BlockOf({0, 0}, size);
  int compared = 0, worst = 0;
  for (int y = b.y - 30; y < b.y + b.h + 30; ++y)
    for (int x = b.x - 30; x < b.x + b.w + 30; ++x) {
      if (x >= b.x - 1 && x <= b.x + b.w && y >= b.y - 1 && y <= b.y + b.h) continue;
      ++compared;
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(opaque.at(x, y)[k] - glass.at(x, y)[k]));
    }
  EXPECT_GT(compared, 10000);
  EXPECT_LE(worst, 2) << "the shadow looks the same";
  Rgb under = At(opaque, b.x + b.w / 2, b.y + b.h + 3), away = At(opaque, b.x + b.w / 2, b.y + b.h + 20);
  EXPECT_LT(under.luma(), 0.85f) << "a shadow below the panel";
  EXPECT_GT(away.luma(), 0.99f) << "that fades out";
  // Outwards from the middle of each side, and from a corner: the shadow's last pixel
  // is all but white (it fades out, it is not cut off).
  struct Ray {
    const char* side;
    int x, y, dx, dy;
  };
  const Ray rays[] = {{"below", b.x + b.w / 2, b.y + b.h + 1, 0, 1}, {"above", b.x + b.w / 2, b.y - 2, 0, -1},
                      {"left", b.x - 2, b.y + b.h / 2, -1, 0},       {"right", b.x + b.w + 1, b.y + b.h / 2, 1, 0},
                      {"top-right corner", b.x + b.w - 3, b.y + 1, 1, -1}};
  for (const Ray& r : rays) {
    int last = 255;
    for (int i = 0; i < 40; ++i) {
      const uint8_t* p = opaque.at(r.x + r.dx * i, r.y + r.dy * i);
      if (p[0] == p[2] && p[0] < 255) last = p[0];  // grey shadow over white, not the blue panel
    }
    EXPECT_GE(last, 248) << r.side;
  }
}

// An opaque shape is cut into flat opaque rects and a lit edge: no pixel inside the
// shape may fall between them, at any size.
TEST_F(UiRenderTest, OpaqueShapesAreWholeInside) {
  struct Case {
    const char* sprite;
    Vector2 size;
    float corner;  // canvas units; < 0 half the short side
  };
  const Case cases[] = {{"rounded", {900, 300}, 20},   {"rounded", {96, 96}, 20},  {"rounded-large", {700, 500}, 36},
                        {"pill", {900, 120}, -1},      {"pill", {120, 600}, -1},   {"panel", {760, 620}, 24},
                        {"rounded-large", {130, 80}, 36}, {"circle", {600, 600}, -1}, {"circle", {75, 75}, -1}};
  for (const Case& c : cases) {
    Image* img = Img(c.sprite, {0, 0}, c.size, {1, 0, 0, 1});
    Block b = BlockOf({0, 0}, c.size);
    PixelBuffer f = Frame();
    float r = (c.corner < 0 ? std::min(c.size.x, c.size.y) * 0.5f : c.corner) / kUnitsPerPixel;
    float hx = c.size.x * 0.5f / kUnitsPerPixel, hy = c.size.y * 0.5f / kUnitsPerPixel;
    float cx = kWidth / 2.0f, cy = kHeight / 2.0f;
    int holes = 0, inside = 0;
    for (int y = b.y - 2; y < b.y + b.h + 2; ++y)
      for (int x = b.x - 2; x < b.x + b.w + 2; ++x) {
        // Distance of the pixel centre to the rounded box (negative inside), pixels.
        float dx = std::fabs(x + 0.5f - cx) - (hx - r), dy = std::fabs(y + 0.5f - cy) - (hy - r);
        float d = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - r;
        if (d > -1.5f) continue;
        ++inside;
        const uint8_t* p = f.at(x, y);
        holes += !(p[0] == 255 && p[1] == 0 && p[2] == 0);
      }
    EXPECT_GT(inside, 100) << c.sprite << " " << c.size.x << "x" << c.size.y;
    EXPECT_EQ(holes, 0) << c.sprite << " " << c.size.x << "x" << c.size.y;
    Object::Destroy(img->gameObject());
    Engine::Get().FlushDestroyed();
  }
}

}  // namespace rendertest
