// The pictures' parts and the pictures: flags in their national colours, driver faces
// with their own skin, hair and shirt colours.
#include "runtime/render/SpritePictures.h"

namespace bw {

namespace {

using namespace sdf;

// Flags: the cell spans x -1.5..1.5, y -1..1 (3:2), corners rounded like "rounded-small".
constexpr V2 kFlagHalf{1.5f, 1};
float FlagShape(V2 p) { return RoundBox(p, kFlagHalf, 0.12f); }
float OnFlag(V2 p, float d) { return Inter(FlagShape(p), d); }

// Faces: the cell spans -1..1 and everything stays inside the round portrait.
constexpr V2 kFaceHalf{1, 1};
float OnPortrait(V2 p, float d) { return Inter(Circle(p, 1), d); }
// The head: an upright oval with ears, its centre a little above the middle.
float Head(V2 p) {
  float oval = Ellipse(p - V2{0, 0.1f}, 0.4f, 0.47f);
  float ears = Union(Circle(p - V2{-0.4f, 0.08f}, 0.09f), Circle(p - V2{0.4f, 0.08f}, 0.09f));
  return Union(oval, ears);
}
// Hair over the top of the head down to the temples.
float HairCap(V2 p) {
  float cap = Inter(Ellipse(p - V2{0, 0.14f}, 0.45f, 0.5f), 0.26f - p.y);
  // Short sideburns in front of the ears.
  float sides = Union(RoundBox(p - V2{-0.37f, 0.25f}, {0.05f, 0.1f}, 0.04f), RoundBox(p - V2{0.37f, 0.25f}, {0.05f, 0.1f}, 0.04f));
  return Union(cap, sides);
}

}  // namespace

const std::vector<PicturePart>& PictureParts() {
  static const std::vector<PicturePart> parts = {
      // --- flag pieces, each already cut to the flag's outline
      {"part:flag", [](V2 p) { return FlagShape(p); }, kFlagHalf},
      {"part:flag-hoist", [](V2 p) { return OnFlag(p, p.x + 0.5f); }, kFlagHalf},       // left third
      {"part:flag-fly", [](V2 p) { return OnFlag(p, 0.5f - p.x); }, kFlagHalf},         // right third
      {"part:flag-top", [](V2 p) { return OnFlag(p, 1.0f / 3 - p.y); }, kFlagHalf},     // top third
      {"part:flag-bottom", [](V2 p) { return OnFlag(p, p.y + 1.0f / 3); }, kFlagHalf},  // bottom third
      {"part:flag-top-half", [](V2 p) { return OnFlag(p, -p.y); }, kFlagHalf},
      {"part:flag-cross", [](V2 p) { return OnFlag(p, Union(Box(p, {0.6f, 0.19f}), Box(p, {0.19f, 0.6f}))); }, kFlagHalf},
      // The Nordic cross: the upright bar towards the hoist.
      {"part:flag-nordic", [](V2 p) { return OnFlag(p, Union(Box(p - V2{-0.4f, 0}, {0.19f, 2}), Box(p, {2, 0.2f}))); },
       kFlagHalf},
      {"part:flag-disc", [](V2 p) { return OnFlag(p, Circle(p, 0.6f)); }, kFlagHalf},
      {"part:flag-disc-hoist", [](V2 p) { return OnFlag(p, Circle(p - V2{-0.15f, 0}, 0.62f)); }, kFlagHalf},
      {"part:flag-disc-small", [](V2 p) { return OnFlag(p, Circle(p, 0.42f)); }, kFlagHalf},
      {"part:flag-star", [](V2 p) { return OnFlag(p, Star(p - V2{0, -0.04f}, 0.62f, 0.382f)); }, kFlagHalf},
      {"part:flag-rhombus", [](V2 p) { return OnFlag(p, Polygon(p, {{-1.3f, 0}, {0, 0.85f}, {1.3f, 0}, {0, -0.85f}})); },
       kFlagHalf},
      // A wheel of 24 spokes in the middle band.
      {"part:flag-wheel", [](V2 p) {
         float d = Union(Ring(p, 0.27f, 0.035f), Circle(p, 0.06f));
         for (int i = 0; i < 12; ++i) d = Union(d, Segment(Rot(p, i * 15.0f), {-0.26f, 0}, {0.26f, 0}, 0.012f));
         return OnFlag(p, d);
       },
       kFlagHalf},

      // --- face pieces, from the back of the portrait to the front
      {"part:face-back", [](V2 p) { return Circle(p, 1); }, kFaceHalf},
      {"part:shirt", [](V2 p) { return OnPortrait(p, RoundBox(p - V2{0, -1.02f}, {0.8f, 0.5f}, 0.42f)); }, kFaceHalf},
      {"part:collar", [](V2 p) { return OnPortrait(p, Polygon(p, {{-0.24f, -0.5f}, {0, -0.8f}, {0.24f, -0.5f}})); },
       kFaceHalf},
      {"part:neck", [](V2 p) { return RoundBox(p - V2{0, -0.42f}, {0.15f, 0.2f}, 0.05f); }, kFaceHalf},
      {"part:head", [](V2 p) { return Head(p); }, kFaceHalf},
      {"part:eyes", [](V2 p) { return Union(Circle(p - V2{-0.15f, 0.12f}, 0.055f), Circle(p - V2{0.15f, 0.12f}, 0.055f)); },
       kFaceHalf},
      {"part:smile", [](V2 p) { return Arc(p - V2{0, 0.04f}, 0.19f, 0.035f, 215, 325); }, kFaceHalf},
      // An open smile: the lower half of a disc.
      {"part:grin", [](V2 p) { return Inter(Circle(p - V2{0, -0.06f}, 0.16f), p.y + 0.06f); }, kFaceHalf},
      {"part:hair-short", [](V2 p) { return HairCap(p); }, kFaceHalf},
      // Long hair falls behind the head to the shoulders; its fringe is drawn over it.
      {"part:hair-long", [](V2 p) {
         return OnPortrait(p, Union(Ellipse(p - V2{0, 0.14f}, 0.52f, 0.55f), RoundBox(p - V2{0, -0.22f}, {0.52f, 0.38f}, 0.2f)));
       },
       kFaceHalf},
      {"part:hair-fringe", [](V2 p) {
         return Union(HairCap(p), Inter(Ellipse(p - V2{-0.12f, 0.3f}, 0.36f, 0.2f), Ellipse(p - V2{0, 0.14f}, 0.45f, 0.5f)));
       },
       kFaceHalf},
      {"part:hair-curly", [](V2 p) {
         float d = Inter(Ellipse(p - V2{0, 0.16f}, 0.45f, 0.5f), 0.3f - p.y);
         for (int i = 0; i < 7; ++i) {
           float a = (15 + i * 25) * kDeg2Rad;
           d = Union(d, Circle(p - V2{0.44f * std::cos(a), 0.2f + 0.44f * std::sin(a)}, 0.15f));
         }
         return d;
       },
       kFaceHalf},
      {"part:hair-bun", [](V2 p) { return Union(HairCap(p), Circle(p - V2{0, 0.7f}, 0.19f)); }, kFaceHalf},
      // A driver's cap: the crown over the hair line and a peak to the front.
      {"part:cap", [](V2 p) {
         float crown = Inter(Ellipse(p - V2{0, 0.2f}, 0.47f, 0.5f), 0.34f - p.y);
         return Union(crown, RoundBox(p - V2{0, 0.33f}, {0.56f, 0.07f}, 0.05f));
       },
       kFaceHalf},
      {"part:cap-badge", [](V2 p) { return Star(p - V2{0, 0.5f}, 0.11f, 0.45f); }, kFaceHalf},
      {"part:beard", [](V2 p) {
         float jaw = Inter(Ellipse(p - V2{0, 0.06f}, 0.43f, 0.5f), p.y + 0.02f);
         return Cut(jaw, Ellipse(p - V2{0, -0.1f}, 0.15f, 0.08f));
       },
       kFaceHalf},
      {"part:shades", [](V2 p) {
         float lenses = Union(RoundBox(p - V2{-0.16f, 0.12f}, {0.13f, 0.08f}, 0.05f), RoundBox(p - V2{0.16f, 0.12f}, {0.13f, 0.08f}, 0.05f));
         return Union(lenses, Box(p - V2{0, 0.15f}, {0.38f, 0.02f}));
       },
       kFaceHalf},
      {"part:headphones", [](V2 p) {
         float band = Arc(p - V2{0, 0.1f}, 0.52f, 0.05f, 10, 170);
         float cups = Union(RoundBox(p - V2{-0.47f, 0.06f}, {0.1f, 0.17f}, 0.07f), RoundBox(p - V2{0.47f, 0.06f}, {0.1f, 0.17f}, 0.07f));
         return Union(band, cups);
       },
       kFaceHalf},
  };
  return parts;
}

namespace {

Color Hex(const char* h) { return Color::FromHex(h); }

PictureDef Flag(std::initializer_list<std::pair<const char*, const char*>> layers) {
  PictureDef d;
  d.aspect = 1.5f;
  for (auto& [part, colour] : layers) d.layers.push_back({std::string("part:") + part, Hex(colour)});
  return d;
}

// A driver: portrait background, shirt, skin, hair, and the face's own extras drawn
// last (in `front` order); `back` parts go behind the head (long hair).
struct Face {
  const char* background;
  const char* shirt;
  const char* skin;
  const char* hair;
  const char* hairPart;
  std::vector<std::pair<const char*, const char*>> back, front;
};
PictureDef Avatar(const Face& f) {
  PictureDef d;
  d.aspect = 1;
  auto add = [&](const char* part, const char* colour) { d.layers.push_back({std::string("part:") + part, Hex(colour)}); };
  add("face-back", f.background);
  for (auto& [part, colour] : f.back) add(part, colour);
  add("shirt", f.shirt);
  add("collar", "#F4F1E8");
  add("neck", f.skin);
  add("head", f.skin);
  add(f.hairPart, f.hair);
  add("eyes", "#1B1B24");
  for (auto& [part, colour] : f.front) add(part, colour);
  return d;
}

}  // namespace

const std::map<std::string, PictureDef>& PictureTable() {
  static const std::map<std::string, PictureDef> table = [] {
    std::map<std::string, PictureDef> t;
    t["flag:jp"] = Flag({{"flag", "#FFFFFF"}, {"flag-disc", "#BC002D"}});
    t["flag:ch"] = Flag({{"flag", "#DA291C"}, {"flag-cross", "#FFFFFF"}});
    t["flag:vn"] = Flag({{"flag", "#DA251D"}, {"flag-star", "#FFCD00"}});
    t["flag:bd"] = Flag({{"flag", "#006A4E"}, {"flag-disc-hoist", "#F42A41"}});
    t["flag:so"] = Flag({{"flag", "#4189DD"}, {"flag-star", "#FFFFFF"}});
    t["flag:pw"] = Flag({{"flag", "#4AADD6"}, {"flag-disc-hoist", "#FFDE00"}});
    t["flag:de"] = Flag({{"flag", "#DD0000"}, {"flag-top", "#000000"}, {"flag-bottom", "#FFCE00"}});
    t["flag:se"] = Flag({{"flag", "#006AA7"}, {"flag-nordic", "#FECC02"}});
    t["flag:fr"] = Flag({{"flag", "#FFFFFF"}, {"flag-hoist", "#0055A4"}, {"flag-fly", "#EF4135"}});
    t["flag:it"] = Flag({{"flag", "#FFFFFF"}, {"flag-hoist", "#009246"}, {"flag-fly", "#CE2B37"}});
    t["flag:in"] = Flag({{"flag", "#FFFFFF"}, {"flag-top", "#FF9933"}, {"flag-bottom", "#138808"}, {"flag-wheel", "#000080"}});
    t["flag:br"] = Flag({{"flag", "#009C3B"}, {"flag-rhombus", "#FFDF00"}, {"flag-disc-small", "#002776"}});

    t["avatar:rookie"] = Avatar({"#FFB627", "#3A86FF", "#F1C27D", "#3B2A1E", "hair-short", {},
                                 {{"smile", "#7A2E2E"}, {"cap", "#1D3557"}, {"cap-badge", "#FFD447"}}});
    t["avatar:pro"] = Avatar({"#2EC4B6", "#264653", "#C68642", "#1C1C1C", "hair-short", {},
                              {{"smile", "#5A1F1F"}, {"shades", "#111318"}}});
    t["avatar:star"] = Avatar({"#FFD447", "#E63946", "#E0AC69", "#8D5524", "hair-fringe", {{"hair-long", "#8D5524"}},
                               {{"grin", "#7A2E2E"}}});
    t["avatar:friendly"] = Avatar({"#FF5A5F", "#2A9D8F", "#8D5524", "#2E1A12", "hair-curly", {}, {{"grin", "#4A1515"}}});
    t["avatar:champ"] = Avatar({"#4CD964", "#FFB627", "#A0673D", "#0F0F0F", "hair-short", {},
                                {{"beard", "#0F0F0F"}, {"smile", "#F4F1E8"}}});
    t["avatar:gamer"] = Avatar({"#9B8CFF", "#22223B", "#F1C27D", "#E5B95C", "hair-bun", {},
                                {{"smile", "#7A2E2E"}, {"headphones", "#FF2D95"}}});
    return t;
  }();
  return table;
}

}  // namespace bw
