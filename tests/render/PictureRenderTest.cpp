// Multi-colour pictures drawn by the UI renderer: a flag shows its bands and emblem in
// their colours where they belong, a changed picture leaves nothing of the old one, and
// the drivers' faces differ in skin, hair and shirt.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "GlScreen.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/render/SpritePicture.h"
#include "runtime/render/Sprites.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"

namespace rendertest {
using namespace bw;

namespace {

struct PictureRenderTest : CanvasRenderTest {
  // A picture centred at `pos` (canvas units from the screen centre).
  SpritePicture* Picture(const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, canvas);
    go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, size);
    go->AddComponent<Image>();
    SpritePicture* p = go->AddComponent<SpritePicture>();
    p->SetPicture(name);
    return p;
  }
};

// Mean colour of a 5x5 pixel block around a point given as a fraction of a centred
// canvas rect (0,0 its top-left, 1,1 its bottom-right).
Rgb Sample(const PixelBuffer& img, Vector2 pos, Vector2 size, float fx, float fy) {
  float left = kWidth / 2.0f + (pos.x - size.x / 2) / kUnitsPerPixel;
  float top = kHeight / 2.0f - (pos.y + size.y / 2) / kUnitsPerPixel;
  int x = static_cast<int>(std::lround(left + fx * size.x / kUnitsPerPixel));
  int y = static_cast<int>(std::lround(top + fy * size.y / kUnitsPerPixel));
  return Mean(img, x - 2, y - 2, 5, 5);
}

bool Near(Rgb c, const char* hex, float tol = 0.06f) {
  Color e = Color::FromHex(hex);
  return std::fabs(c.r - e.r) < tol && std::fabs(c.g - e.g) < tol && std::fabs(c.b - e.b) < tol;
}
std::string Str(Rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace

TEST_F(PictureRenderTest, AFlagShowsItsColoursWhereTheyBelong) {
  const Vector2 pos{-300, 0}, size{600, 400};
  SpritePicture* flag = Picture("flag:de", pos, size);
  struct Spot {
    const char* picture;
    float fx, fy;
    const char* colour;
  };
  const Spot spots[] = {
      {"flag:de", 0.5f, 0.16f, "#000000"}, {"flag:de", 0.5f, 0.5f, "#DD0000"}, {"flag:de", 0.5f, 0.84f, "#FFCE00"},
      {"flag:de", 0.1f, 0.5f, "#DD0000"},
      // Japan after Germany: the disc on white, and no gold band left over.
      {"flag:jp", 0.5f, 0.5f, "#BC002D"}, {"flag:jp", 0.1f, 0.2f, "#FFFFFF"}, {"flag:jp", 0.5f, 0.9f, "#FFFFFF"},
      // Sweden: the cross's upright stands towards the hoist.
      {"flag:se", 0.37f, 0.15f, "#FECC02"}, {"flag:se", 0.7f, 0.5f, "#FECC02"}, {"flag:se", 0.7f, 0.2f, "#006AA7"},
      {"flag:se", 0.5f, 0.15f, "#006AA7"},
  };
  std::string shown;
  PixelBuffer frame;
  for (const Spot& s : spots) {
    if (shown != s.picture) {
      flag->SetPicture(s.picture);
      frame = Frame();
      shown = s.picture;
    }
    Rgb c = Sample(frame, pos, size, s.fx, s.fy);
    EXPECT_TRUE(Near(c, s.colour)) << s.picture << " at " << s.fx << ", " << s.fy << ": " << Str(c) << " not "
                                   << s.colour;
  }
}

TEST_F(PictureRenderTest, EveryPictureIsDrawnFromKnownPartsInMoreThanOneColour) {
  Frame();  // the renderer draws the sprites into its atlas
  for (const std::string& name : Sprites::PictureNames()) {
    SCOPED_TRACE(name);
    const PictureDef* def = Sprites::Picture(name);
    ASSERT_NE(def, nullptr);
    std::set<std::tuple<float, float, float>> colours;
    for (const PictureLayer& l : def->layers) {
      EXPECT_NE(Sprites::Find(l.sprite), nullptr) << l.sprite;
      colours.insert({l.color.r, l.color.g, l.color.b});
    }
    EXPECT_GE(colours.size(), 2u);
    EXPECT_FLOAT_EQ(def->aspect, name.rfind("flag:", 0) == 0 ? 1.5f : 1.0f);
  }
}

TEST_F(PictureRenderTest, DriversDifferInSkinHairAndShirt) {
  const char* drivers[] = {"avatar:rookie", "avatar:pro", "avatar:star", "avatar:friendly", "avatar:champ", "avatar:gamer"};
  const Vector2 size{420, 420};
  std::set<std::tuple<int, int, int>> skins, shirts;
  for (int i = 0; i < 6; ++i) {
    Vector2 pos{-800.0f + (i % 3) * 640, 260.0f - (i / 3) * 520};
    Picture(drivers[i], pos, size);
  }
  PixelBuffer f = Frame();
  auto key = [](Rgb c) { return std::tuple<int, int, int>(int(c.r * 20), int(c.g * 20), int(c.b * 20)); };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(drivers[i]);
    Vector2 pos{-800.0f + (i % 3) * 640, 260.0f - (i / 3) * 520};
    Rgb cheek = Sample(f, pos, size, 0.37f, 0.5f), shirt = Sample(f, pos, size, 0.28f, 0.9f);
    Rgb background = Sample(f, pos, size, 0.15f, 0.3f);
    EXPECT_GT(std::fabs(cheek.luma() - background.luma()) + std::fabs(cheek.r - background.r), 0.05f) << Str(cheek);
    skins.insert(key(cheek));
    shirts.insert(key(shirt));
  }
  EXPECT_GE(skins.size(), 4u) << "skin tones";
  EXPECT_EQ(shirts.size(), 6u) << "shirts";
}

}  // namespace rendertest

namespace rendertest {

// No drawing needed: content validation and a bad name in data.
TEST(SpritePictureData, AnUnknownPictureIsReportedAndShowsNoLayers) {
  using namespace bw;
  Engine::Get().Reset();
  GameObject* go = GameObject::Create("Flag");
  go->AddComponent<RectTransform>();
  Image* img = go->AddComponent<Image>();
  SpritePicture* p = go->AddComponent<SpritePicture>();
  p->SetPicture("flag:in");
  ASSERT_EQ(p->LayerObjects().size(), 3u);
  std::vector<std::string> problems;
  p->Validate(problems);
  EXPECT_TRUE(problems.empty());

  p->SetPicture("flag:atlantis");
  p->Validate(problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Flag: SpritePicture: unknown picture \"flag:atlantis\""), std::string::npos) << problems[0];
  for (GameObject* layer : p->LayerObjects()) EXPECT_FALSE(layer->activeSelf());
  EXPECT_EQ(img->sprite, "part:flag") << "the Image keeps what it showed";
  Engine::Get().Reset();
}

}  // namespace rendertest
