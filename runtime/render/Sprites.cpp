// Procedural UI sprites: signed distance functions rasterised into the atlas.
#include "runtime/render/Sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "runtime/core/Math.h"
#include "runtime/render/SdfShapes.h"
#include "runtime/render/SpritePictures.h"
#include "runtime/render/UiAtlas.h"

namespace bw {

namespace {

using namespace sdf;

// "xN" inside a ring: segments a (top) b (upper right) c (lower right) d (bottom) e (lower
// left) f (upper left) g (middle) of the digit.
Sdf BadgeShape(int digit) {
  // Indexed by the digit itself, so `digit` has to stay within 0 to 5; Build asks for 1 to 5. Each
  // letter names one lit bar: 2 is "abged", which is top, upper right, middle, lower left, bottom.
  static const char* kLit[] = {"", "bc", "abged", "abgcd", "fgbc", "afgcd"};
  std::string lit = kLit[digit];
  // `lit` is captured by value because the returned function outlives this call and runs later,
  // once for each texel of the badge's cell.
  return [lit](V2 p) {
    float d = Ring(p, 0.9f, 0.07f);
    d = Union(d, Union(Segment(p, {-0.58f, 0.2f}, {-0.2f, -0.2f}, 0.07f), Segment(p, {-0.58f, -0.2f}, {-0.2f, 0.2f}, 0.07f)));
    // Centre lines of the digit's bars: it fills x 0.1 to 0.5, clear of the cross, which ends at x
    // -0.2. The middle bar lies at y 0.
    const float l = 0.1f, r = 0.5f, t = 0.42f, b = -0.42f;
    for (char c : lit) {
      V2 a{}, e{};
      switch (c) {
        case 'a': a = {l, t}; e = {r, t}; break;
        case 'b': a = {r, t}; e = {r, 0}; break;
        case 'c': a = {r, 0}; e = {r, b}; break;
        case 'd': a = {l, b}; e = {r, b}; break;
        case 'e': a = {l, 0}; e = {l, b}; break;
        case 'f': a = {l, t}; e = {l, 0}; break;
        // Takes 'g', the middle bar; a letter without a case of its own would draw this bar too.
        default: a = {l, 0}; e = {r, 0}; break;
      }
      d = Union(d, Segment(p, a, e, 0.07f));
    }
    return d;
  };
}

// The base shapes by sprite name, built on first use. Each function returns a signed distance in
// shape units, negative inside, with x to the right and y up; shapes are meant for the square -1
// to 1, since only a narrow margin is rasterised beyond it. The map is sorted, so a name added
// here shifts the atlas cells of the names that sort after it.
const std::map<std::string, Sdf>& Shapes() {
  static const std::map<std::string, Sdf> s = {
      {"circle", [](V2 p) { return Circle(p, 1); }},
      {"ring", [](V2 p) { return Ring(p, 0.82f, 0.18f); }},
      {"ring-thin", [](V2 p) { return Ring(p, 0.93f, 0.07f); }},
      {"triangle", [](V2 p) { return Polygon(p, {{-1, -0.85f}, {0, 0.9f}, {1, -0.85f}}); }},
      {"arrow", [](V2 p) {
         return Union(Box(p - V2{-0.35f, 0}, {0.55f, 0.22f}), Polygon(p, {{0.05f, 0.75f}, {1, 0}, {0.05f, -0.75f}}));
       }},
      {"chevron", [](V2 p) {
         return Union(Segment(p, {-0.35f, 0.75f}, {0.4f, 0}, 0.17f), Segment(p, {-0.35f, -0.75f}, {0.4f, 0}, 0.17f));
       }},
      {"icon:coin", [](V2 p) {
         float d = Cut(Circle(p, 1), Ring(p, 0.72f, 0.06f));
         return Cut(d, Box(p, {0.09f, 0.4f}));
       }},
      {"icon:star", [](V2 p) { return Star(p - V2{0, -0.08f}, 1.0f, 0.45f); }},
      {"icon:lock", [](V2 p) {
         float body = RoundBox(p - V2{0, -0.3f}, {0.72f, 0.55f}, 0.12f);
         // The arc is only the upper half of the shackle. The two small boxes carry its ends down
         // from y 0.32 to 0.08, below the body's top edge at 0.25, so that shackle and body join
         // without a gap.
         float shackle = Union(Arc(p - V2{0, 0.3f}, 0.45f, 0.11f, 0, 180),
                               Union(Box(p - V2{-0.45f, 0.2f}, {0.11f, 0.12f}), Box(p - V2{0.45f, 0.2f}, {0.11f, 0.12f})));
         float keyhole = Union(Circle(p - V2{0, -0.22f}, 0.13f), Box(p - V2{0, -0.42f}, {0.05f, 0.16f}));
         return Cut(Union(body, shackle), keyhole);
       }},
      {"icon:check", [](V2 p) {
         return Union(Segment(p, {-0.75f, 0.02f}, {-0.22f, -0.52f}, 0.15f), Segment(p, {-0.22f, -0.52f}, {0.8f, 0.6f}, 0.15f));
       }},
      {"icon:close", [](V2 p) {
         return Union(Segment(p, {-0.65f, -0.65f}, {0.65f, 0.65f}, 0.15f), Segment(p, {-0.65f, 0.65f}, {0.65f, -0.65f}, 0.15f));
       }},
      {"icon:plus", [](V2 p) { return Union(Box(p, {0.8f, 0.15f}), Box(p, {0.15f, 0.8f})); }},
      {"icon:minus", [](V2 p) { return Box(p, {0.8f, 0.15f}); }},
      {"icon:play", [](V2 p) { return Polygon(p, {{-0.6f, 0.85f}, {0.85f, 0}, {-0.6f, -0.85f}}); }},
      {"icon:pause", [](V2 p) { return Union(Box(p - V2{-0.38f, 0}, {0.2f, 0.8f}), Box(p - V2{0.38f, 0}, {0.2f, 0.8f})); }},
      {"icon:settings", [](V2 p) {
         float d = Circle(p, 0.68f);
         // Turning the sample point and testing one fixed box draws eight teeth 45 degrees apart.
         // A tooth starts at radius 0.6, inside the 0.68 disc, so it is rooted in the wheel.
         for (int i = 0; i < 8; ++i) d = Union(d, Box(Rot(p, i * 45.0f) - V2{0, 0.8f}, {0.16f, 0.2f}));
         return Cut(d, Circle(p, 0.3f));
       }},
      {"icon:home", [](V2 p) {
         float roof = Polygon(p, {{-1, 0.05f}, {0, 0.95f}, {1, 0.05f}});
         float body = Box(p - V2{0, -0.4f}, {0.68f, 0.5f});
         return Cut(Union(roof, body), Box(p - V2{0, -0.55f}, {0.18f, 0.36f}));
       }},
      {"icon:fuel", [](V2 p) {
         float body = RoundBox(p - V2{-0.2f, -0.05f}, {0.5f, 0.85f}, 0.1f);
         body = Cut(body, Box(p - V2{-0.2f, 0.4f}, {0.3f, 0.22f}));
         float hose = Union(Segment(p, {0.3f, 0.35f}, {0.75f, 0.1f}, 0.08f), Segment(p, {0.75f, 0.1f}, {0.75f, -0.6f}, 0.08f));
         return Union(body, hose);
       }},
      {"icon:horn", [](V2 p) {
         return Union(Polygon(p, {{-0.85f, 0.25f}, {0.8f, 0.8f}, {0.8f, -0.8f}, {-0.85f, -0.25f}}),
                      Box(p - V2{-0.85f, 0}, {0.12f, 0.35f}));
       }},
      {"icon:sound", [](V2 p) {
         // The arcs run from -50 to 50 degrees around the +x axis, so they open to the right, away
         // from the speaker.
         float sp = Polygon(p, {{-0.9f, 0.3f}, {-0.5f, 0.3f}, {0, 0.75f}, {0, -0.75f}, {-0.5f, -0.3f}, {-0.9f, -0.3f}});
         return Union(sp, Union(Arc(p - V2{0.05f, 0}, 0.45f, 0.08f, -50, 50), Arc(p - V2{0.05f, 0}, 0.8f, 0.08f, -50, 50)));
       }},
      {"icon:mute", [](V2 p) {
         // Same outline as the speaker in icon:sound; change both together or the speaker shifts
         // when one icon replaces the other.
         float sp = Polygon(p, {{-0.9f, 0.3f}, {-0.5f, 0.3f}, {0, 0.75f}, {0, -0.75f}, {-0.5f, -0.3f}, {-0.9f, -0.3f}});
         return Union(sp, Union(Segment(p, {0.3f, 0.35f}, {0.9f, -0.35f}, 0.09f), Segment(p, {0.3f, -0.35f}, {0.9f, 0.35f}, 0.09f)));
       }},
      {"icon:music", [](V2 p) {
         float heads = Union(Circle(p - V2{-0.5f, -0.6f}, 0.3f), Circle(p - V2{0.55f, -0.45f}, 0.3f));
         float stems = Union(Box(p - V2{-0.24f, 0.05f}, {0.07f, 0.65f}), Box(p - V2{0.81f, 0.2f}, {0.07f, 0.65f}));
         float beam = Polygon(p, {{-0.31f, 0.55f}, {0.88f, 0.85f}, {0.88f, 0.6f}, {-0.31f, 0.3f}});
         return Union(heads, Union(stems, beam));
       }},
      {"icon:pin", [](V2 p) {
         // The point's upper corners sit on the disc's outline: at y 0 the disc is sqrt(0.62² -
         // 0.3²) = 0.54 wide on either side. Moving or resizing the disc means moving these
         // corners too, or a step shows.
         float d = Union(Circle(p - V2{0, 0.3f}, 0.62f), Polygon(p, {{-0.54f, 0.0f}, {0, -0.95f}, {0.54f, 0.0f}}));
         return Cut(d, Circle(p - V2{0, 0.3f}, 0.25f));
       }},
      {"icon:camera", [](V2 p) {
         float body = RoundBox(p - V2{0, -0.1f}, {0.9f, 0.6f}, 0.15f);
         body = Union(body, RoundBox(p - V2{0, 0.55f}, {0.35f, 0.15f}, 0.06f));
         // The lens is a hole of radius 0.42 with a disc of 0.24 put back in it. The cut has to
         // come first, or it would remove the disc as well.
         return Union(Cut(body, Circle(p - V2{0, -0.1f}, 0.42f)), Circle(p - V2{0, -0.1f}, 0.24f));
       }},
      {"icon:gift", [](V2 p) {
         float box = Union(Box(p - V2{0, -0.35f}, {0.75f, 0.5f}), Box(p - V2{0, 0.3f}, {0.88f, 0.18f}));
         // The ribbon is a gap, as a sprite has a single colour. The half length of 2 is larger
         // than the icon, so both cuts run right through it.
         box = Cut(box, Union(Box(p - V2{0, -0.1f}, {0.08f, 2}), Box(p - V2{0, 0.1f}, {2, 0.04f})));
         float bow = Union(Circle(p - V2{-0.3f, 0.68f}, 0.2f), Circle(p - V2{0.3f, 0.68f}, 0.2f));
         return Union(box, bow);
       }},
      {"icon:steering", [](V2 p) {
         float d = Union(Ring(p, 0.82f, 0.14f), Circle(p, 0.24f));
         d = Union(d, Segment(p, {0, 0}, {-0.75f, 0.1f}, 0.1f));
         d = Union(d, Segment(p, {0, 0}, {0.75f, 0.1f}, 0.1f));
         return Union(d, Segment(p, {0, 0}, {0, -0.75f}, 0.1f));
       }},
      {"icon:pedal", [](V2 p) {
         float d = RoundBox(p, {0.55f, 0.9f}, 0.2f);
         for (int i = -2; i <= 2; ++i) d = Cut(d, Box(p - V2{0, i * 0.32f}, {0.35f, 0.06f}));
         return d;
       }},
      {"icon:brake", [](V2 p) {
         float d = RoundBox(p, {0.9f, 0.55f}, 0.2f);
         for (int i = -2; i <= 2; ++i) d = Cut(d, Box(p - V2{i * 0.32f, 0}, {0.06f, 0.32f}));
         return d;
       }},
      {"icon:door", [](V2 p) {
         float d = Cut(RoundBox(p, {0.6f, 0.95f}, 0.06f), Box(p - V2{0, 0.42f}, {0.42f, 0.35f}));
         return Cut(d, Circle(p - V2{0.38f, -0.15f}, 0.09f));
       }},
      {"icon:user", [](V2 p) {
         // The second term is negative above y -0.95, which keeps the upper half of the disc. The
         // shoulders end at y -0.1 and the head starts at -0.04, leaving a thin gap between them.
         float shoulders = Inter(Circle(p - V2{0, -0.95f}, 0.85f), -(p.y + 0.95f));
         return Union(Circle(p - V2{0, 0.38f}, 0.42f), shoulders);
       }},
      {"icon:video", [](V2 p) {
         return Cut(RoundBox(p, {0.95f, 0.68f}, 0.2f), Polygon(p, {{-0.25f, 0.38f}, {0.38f, 0}, {-0.25f, -0.38f}}));
       }},
      {"icon:bus", [](V2 p) {
         float body = RoundBox(p - V2{0, 0.08f}, {0.95f, 0.6f}, 0.16f);
         for (int i = 0; i < 3; ++i) body = Cut(body, RoundBox(p - V2{-0.52f + i * 0.52f, 0.25f}, {0.2f, 0.18f}, 0.04f));
         float wheels = Union(Circle(p - V2{-0.5f, -0.58f}, 0.22f), Circle(p - V2{0.5f, -0.58f}, 0.22f));
         // Wheel arches of radius 0.32 are cut before the wheels of 0.22 are added, which leaves a
         // ring of 0.1 between wheel and body. Joined first, the wheels would be cut away too.
         return Union(Cut(body, Union(Circle(p - V2{-0.5f, -0.58f}, 0.32f), Circle(p - V2{0.5f, -0.58f}, 0.32f))), wheels);
       }},
      {"icon:info", [](V2 p) {
         return Cut(Circle(p, 1), Union(Circle(p - V2{0, 0.45f}, 0.14f), RoundBox(p - V2{0, -0.25f}, {0.12f, 0.42f}, 0.05f)));
       }},
      {"icon:cart", [](V2 p) {
         float basket = Polygon(p, {{-0.65f, 0.55f}, {0.9f, 0.55f}, {0.7f, -0.2f}, {-0.45f, -0.2f}});
         float handle = Segment(p, {-0.95f, 0.8f}, {-0.65f, 0.55f}, 0.08f);
         float wheels = Union(Circle(p - V2{-0.35f, -0.62f}, 0.17f), Circle(p - V2{0.55f, -0.62f}, 0.17f));
         return Union(Union(basket, handle), wheels);
       }},
      {"icon:trophy", [](V2 p) {
         // Here the term is negative below y 0.5, so the lower half of the disc stays as the bowl;
         // the box added next raises its rim.
         float cup = Inter(Circle(p - V2{0, 0.5f}, 0.62f), p.y - 0.5f);
         cup = Union(cup, Box(p - V2{0, 0.7f}, {0.62f, 0.2f}));
         float handles = Union(Ring(p - V2{-0.62f, 0.5f}, 0.25f, 0.07f), Ring(p - V2{0.62f, 0.5f}, 0.25f, 0.07f));
         float foot = Union(Box(p - V2{0, -0.38f}, {0.1f, 0.25f}), Box(p - V2{0, -0.78f}, {0.5f, 0.13f}));
         return Union(Union(cup, handles), foot);
       }},
      {"icon:wifi", [](V2 p) {
         // Moves the origin to the dot, so that the dot and the three arcs share one centre.
         V2 q = p - V2{0, -0.7f};
         float d = Circle(q, 0.16f);
         d = Union(d, Arc(q, 0.55f, 0.1f, 45, 135));
         d = Union(d, Arc(q, 0.95f, 0.1f, 45, 135));
         // The widest arc spans fewer degrees to stay inside the cell: its centre line ends at x
         // 0.87, where 45 degrees would take it to 0.95 before the stroke's thickness is added.
         return Union(d, Arc(q, 1.35f, 0.1f, 50, 130));
       }},
      {"icon:power", [](V2 p) { return Union(Arc(p, 0.7f, 0.13f, 120, 420), Segment(p, {0, 0.1f}, {0, 0.9f}, 0.13f)); }},
      {"icon:seatbelt", [](V2 p) {
         float person = Union(Circle(p - V2{0, 0.55f}, 0.3f), Inter(Circle(p - V2{0, -0.75f}, 0.8f), -(p.y + 0.95f)));
         // The belt is cut out of the figure, since a second colour isn't available to draw it on
         // top.
         return Cut(person, Segment(p, {-0.7f, -0.05f}, {0.6f, -0.85f}, 0.1f));
       }},
      {"icon:fan", [](V2 p) {
         float d = Circle(p, 0.18f);
         for (int i = 0; i < 3; ++i) {
           V2 q = Rot(p, i * 120.0f);
           // A blade is the overlap of two discs set off from the hub, which gives it a curved,
           // lopsided outline; turning the sample point repeats it every 120 degrees.
           d = Union(d, Inter(Circle(q - V2{0.32f, 0.42f}, 0.48f), Circle(q - V2{-0.1f, 0.55f}, 0.55f)));
         }
         return d;
       }},
      {"icon:wiper", [](V2 p) {
         V2 q = p - V2{0, -0.75f};
         return Union(Union(Arc(q, 1.35f, 0.07f, 35, 145), Segment(q, {0, 0}, {-0.7f, 1.05f}, 0.1f)), Circle(q, 0.18f));
       }},
      {"icon:radio", [](V2 p) {
         float body = Cut(RoundBox(p - V2{0, -0.2f}, {0.95f, 0.6f}, 0.12f), Circle(p - V2{0.4f, -0.2f}, 0.3f));
         body = Cut(body, Box(p - V2{-0.45f, -0.05f}, {0.3f, 0.12f}));
         return Union(body, Segment(p, {-0.6f, 0.4f}, {0.6f, 0.9f}, 0.06f));
       }},
      {"icon:gamepad", [](V2 p) {
         float body = Union(RoundBox(p - V2{0, 0.05f}, {0.95f, 0.45f}, 0.4f), Union(Circle(p - V2{-0.55f, -0.3f}, 0.35f),
                                                                                    Circle(p - V2{0.55f, -0.3f}, 0.35f)));
         float pad = Union(Box(p - V2{-0.5f, 0.05f}, {0.22f, 0.07f}), Box(p - V2{-0.5f, 0.05f}, {0.07f, 0.22f}));
         float btn = Union(Circle(p - V2{0.42f, 0.15f}, 0.09f), Circle(p - V2{0.62f, -0.05f}, 0.09f));
         return Cut(body, Union(pad, btn));
       }},
      {"icon:graphics", [](V2 p) {
         float screen = Cut(RoundBox(p - V2{0, 0.15f}, {0.95f, 0.65f}, 0.08f), Box(p - V2{0, 0.18f}, {0.8f, 0.5f}));
         float stand = Union(Box(p - V2{0, -0.62f}, {0.1f, 0.15f}), Box(p - V2{0, -0.82f}, {0.45f, 0.08f}));
         // The star has to be joined after the screen's opening is cut. Its radius of 0.38 fits
         // within the opening's half height of 0.5.
         float sparkle = Star(p - V2{0, 0.18f}, 0.38f, 0.35f);
         return Union(Union(screen, stand), sparkle);
       }},
      {"icon:map", [](V2 p) {
         float d = Polygon(p, {{-0.95f, 0.7f}, {-0.32f, 0.9f}, {0.32f, 0.7f}, {0.95f, 0.9f}, {0.95f, -0.7f}, {0.32f, -0.9f},
                               {-0.32f, -0.7f}, {-0.95f, -0.9f}});
         return Cut(d, Union(Segment(p, {-0.32f, 0.8f}, {-0.32f, -0.8f}, 0.04f), Segment(p, {0.32f, 0.8f}, {0.32f, -0.8f}, 0.04f)));
       }},
      {"icon:wheel", [](V2 p) {
         float d = Union(Ring(p, 0.86f, 0.12f), Circle(p, 0.16f));
         // Each segment is a whole diameter, so four of them at 45 degree steps make eight spokes.
         for (int i = 0; i < 4; ++i) d = Union(d, Segment(Rot(p, i * 45.0f), {-0.8f, 0}, {0.8f, 0}, 0.05f));
         return d;
       }},
      {"icon:heart", [](V2 p) {
         // Folding x onto its positive side mirrors the drawing, so only the right half of the
         // heart is described below.
         V2 q{std::fabs(p.x), p.y};
         float d = Union(Circle(q - V2{0.42f, 0.35f}, 0.5f), Polygon(q, {{0, -0.95f}, {0.88f, 0.15f}, {0, 0.45f}, {-0.0f, -0.95f}}));
         return d;
       }},
      {"icon:back", [](V2 p) {
         return Union(Segment(p, {-0.7f, 0}, {0.8f, 0}, 0.14f),
                      Union(Segment(p, {-0.7f, 0}, {-0.1f, 0.6f}, 0.14f), Segment(p, {-0.7f, 0}, {-0.1f, -0.6f}, 0.14f)));
       }},
      {"icon:next", [](V2 p) {
         return Union(Segment(p, {0.7f, 0}, {-0.8f, 0}, 0.14f),
                      Union(Segment(p, {0.7f, 0}, {0.1f, 0.6f}, 0.14f), Segment(p, {0.7f, 0}, {0.1f, -0.6f}, 0.14f)));
       }},
  };
  return s;
}

// A base shape stored again under another name, turned by `rotation`. It takes a full atlas cell
// of its own, even at 0 degrees.
struct Variant {
  const char* name;
  const char* base;
  float rotation;  // degrees, counter-clockwise
};
// `base` must be a key of Shapes(): Build looks it up with at(), which throws on a missing name.
// The arrow points to +x, so 90 turns it up and 180 left.
const Variant kVariants[] = {{"arrow-left", "arrow", 180}, {"arrow-up", "arrow", 90}, {"arrow-down", "arrow", -90},
                             {"chevron-left", "chevron", 180}, {"pin", "icon:pin", 0}};

// The sprites placed so far, by name. Build empties and refills it; Find hands out pointers to its
// entries, which stay put while others are added but die when it is cleared.
std::map<std::string, SpriteInfo>& Table() {
  static std::map<std::string, SpriteInfo> t;
  return t;
}
SpriteInfo g_white;

// With padding on both sides 80 texels remain for the shape's 2 units, or 0.025 units a texel.
constexpr int kCell = 96;     // texels a shape cell
constexpr int kPad = 8;       // texels of distance-field margin on each side
// Equal to kPad, so the field of a shape that touches the edge of its square falls to 0 just as
// the cell ends. A larger spread would be cut off at the cell's border.
constexpr float kSpread = 8;  // texels from the edge to full in/out

// Maps a distance in texels, negative inside, to a byte: -8 or less gives 255, the edge 128, 4
// outside gives 64, and 8 or more gives 0. Callers working in shape units must divide by the units
// a texel first.
uint8_t Encode(float distTexels) {
  float v = 0.5f - distTexels / (2 * kSpread);
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
}

// Reserves a cell and sets `info` to its texture coordinates, padding included. False means the
// atlas had no room; `info` is then unchanged and the caller gives up.
bool Place(UiAtlas& a, int w, int h, int* x, int* y, SpriteInfo* info) {
  if (!a.Allocate(w, h, x, y)) return false;
  info->u0 = a.U(*x);
  info->v0 = a.V(*y);
  info->u1 = a.U(*x + w);
  info->v1 = a.V(*y + h);
  return true;
}

// A rounded-rect panel cell for nine-slicing: corner radius R texels inside the padding.
bool RoundedCell(UiAtlas& a, const std::string& name, float cornerUnits, bool outline, bool shadowed) {
  const int size = 128, pad = kPad;
  const float R = 40;
  SpriteInfo info;
  int x, y;
  if (!Place(a, size, size, &x, &y, &info)) return false;
  // (128 - 16) / 2 = 56 texels. This function works in texels throughout, so the distance goes to
  // Encode without conversion.
  float half = (size - 2 * pad) * 0.5f;
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      V2 p{i + 0.5f - size * 0.5f, j + 0.5f - size * 0.5f};
      float d = RoundBox(p, {half, half}, R);
      // An edge distance of 0 stays 0, -3 becomes -3 and -6 becomes 0 again, while the centre
      // turns positive and so empty. The band is at most 3 texels deep, so its bytes peak at 175,
      // not 255.
      if (outline) d = std::fabs(d + 3.0f) - 3.0f;  // a 6-texel band inside the edge
      a.Row(y + j)[x + i] = Encode(d);
    }
  info.sdf = true;
  info.pad = static_cast<float>(pad) / size;
  info.sliced = true;
  info.radius = R / size;
  // (8 + 40) / 128 = 0.375: padding and rounded corner lie wholly within the border, so only
  // straight edges and the flat middle are stretched.
  info.border = (pad + R) / size;
  // Doesn't affect the texels. The cells built without `outline` hold the same picture and differ
  // only in this value and `shadowed`; the pill's -1 is passed on as it is.
  info.cornerUnits = cornerUnits;
  info.shadowed = shadowed;
  Table()[name] = info;
  return true;
}

}  // namespace

// Fills the atlas in a fixed order, on which the cells' positions depend. It stops with false at
// the first cell that doesn't fit, and the table then keeps the sprites placed up to there.
bool Sprites::Build(UiAtlas& a) {
  // Ends the life of every pointer that Find returned earlier; look sprites up again after a
  // rebuild.
  Table().clear();
  // The white texel block for plain rects.
  int wx, wy;
  if (!Place(a, 4, 4, &wx, &wy, &g_white)) return false;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) a.Row(wy + j)[wx + i] = 255;
  // Both corners collapse to the middle of the 4 x 4 block, so a rect of any size samples one
  // point, and linear filtering there reads only white texels.
  g_white.u0 = g_white.u1 = a.U(wx + 2);
  g_white.v0 = g_white.v1 = a.V(wy + 2);
  g_white.sdf = false;
  // Stores a copy, so it has to follow the changes to g_white above.
  Table()[""] = g_white;

  bool ok = RoundedCell(a, "rounded", 20, false, false) && RoundedCell(a, "rounded-small", 10, false, false) &&
            RoundedCell(a, "rounded-large", 36, false, false) && RoundedCell(a, "pill", -1, false, false) &&
            RoundedCell(a, "outline", 20, true, false) && RoundedCell(a, "panel", 24, false, true);
  if (!ok) return false;

  // Soft shadow: a blurred rounded rect as plain coverage, nine-sliced.
  {
    const int size = 128;
    SpriteInfo info;
    int x, y;
    if (!Place(a, size, size, &x, &y, &info)) return false;
    // The rect reaches 32 texels from the centre of a 128 cell, leaving 32 on each side for the
    // blur, which needs only the 14 that lie outside the edge.
    const float half = 32, blur = 28;
    for (int j = 0; j < size; ++j)
      for (int i = 0; i < size; ++i) {
        V2 p{i + 0.5f - size * 0.5f, j + 0.5f - size * 0.5f};
        float d = RoundBox(p, {half, half}, 24);
        // Falls from 1 at 14 texels inside the edge through 0.5 on it to 0 at 14 outside; the next
        // line eases both ends of that ramp.
        float v = 1.0f - std::clamp((d + blur * 0.5f) / blur, 0.0f, 1.0f);
        a.Row(y + j)[x + i] = static_cast<uint8_t>(v * v * (3 - 2 * v) * 255);
      }
    info.sdf = false;
    info.pad = (size * 0.5f - half) / size;
    info.sliced = true;
    info.radius = 24.0f / size;
    // 56 / 128, the 32 texels of margin plus the corner radius of 24. The 16 texels left in the
    // middle hold only straight edges and can be stretched.
    info.border = (size * 0.5f - 8) / size;
    info.cornerUnits = 24;
    Table()["shadow"] = info;
  }
  // Gradients and glow: plain coverage.
  auto coverage = [&](const char* name, auto fn) {
    const int size = 64;
    SpriteInfo info;
    int x, y;
    if (!Place(a, size, size, &x, &y, &info)) return false;
    for (int j = 0; j < size; ++j)
      for (int i = 0; i < size; ++i) a.Row(y + j)[x + i] = fn((i + 0.5f) / size, (j + 0.5f) / size);
    // Sample texel centres only, so the edges do not fade into the neighbours.
    info.u0 = a.U(x + 0.5f);
    info.u1 = a.U(x + size - 0.5f);
    info.v0 = a.V(y + 0.5f);
    info.v1 = a.V(y + size - 0.5f);
    // The bytes are plain opacity here, not distances, and must not be read through the edge
    // threshold of the other shapes.
    info.sdf = false;
    Table()[name] = info;
    return true;
  };
  // "gradient" grows with the row and "gradient-h" fades with the column. Values are taken at
  // texel centres, so they run between 2 and 253 and don't quite reach 0 or 255.
  ok = coverage("gradient", [](float, float v) { return static_cast<uint8_t>(v * 255 + 0.5f); }) &&
       coverage("gradient-h", [](float u, float) { return static_cast<uint8_t>((1 - u) * 255 + 0.5f); }) &&
       coverage("glow", [](float u, float v) {
         // Without the limit of 1 the corners, at distance 1.4, would give a negative `g`, whose
         // square would light them up again.
         float d = std::min(1.0f, Len({(u - 0.5f) * 2, (v - 0.5f) * 2}));
         float g = 1 - d;
         // Squaring makes the glow drop quickly: halfway out it is 0.25, stored as 64.
         return static_cast<uint8_t>(g * g * 255 + 0.5f);
       });
  if (!ok) return false;

  auto shape = [&](const std::string& name, const Sdf& f, float rotation) {
    SpriteInfo info;
    int x, y;
    if (!Place(a, kCell, kCell, &x, &y, &info)) return false;
    float unitsPerTexel = 2.0f / (kCell - 2 * kPad);
    for (int j = 0; j < kCell; ++j)
      for (int i = 0; i < kCell; ++i) {
        // Texel centres relative to the cell's middle. The first one is -47.5 * 0.025 = -1.1875,
        // so the padding covers what lies beyond the -1 to 1 square.
        V2 p{(i + 0.5f - kCell * 0.5f) * unitsPerTexel, (j + 0.5f - kCell * 0.5f) * unitsPerTexel};
        // Turning the sample point backwards turns the picture forwards: for arrow-up, the point
        // (0, 1) reads the arrow at (1, 0), its tip.
        if (rotation != 0) p = Rot(p, -rotation);
        // The shape answers in its own units and Encode wants texels: 0.1 units outside become 4
        // texels.
        a.Row(y + j)[x + i] = Encode(f(p) / unitsPerTexel);
      }
    info.sdf = true;
    info.pad = static_cast<float>(kPad) / kCell;
    Table()[name] = info;
    return true;
  };
  for (auto& [name, f] : Shapes())
    if (!shape(name, f, 0)) return false;
  // Variants are drawn afresh from the base function rather than copied from its cell, so turned
  // edges are as sharp as the original's.
  for (const Variant& v : kVariants)
    if (!shape(v.name, Shapes().at(v.base), v.rotation)) return false;
  // Multiplier badges "badge:x1" .. "badge:x5": a ring, a cross and a seven-segment
  // digit. Placed after the other shapes so their cells stay where they were.
  for (int k = 1; k <= 5; ++k)
    if (!shape("badge:x" + std::to_string(k), BadgeShape(k), 0)) return false;
  // Picture parts: cells of the part's own proportions (a flag's are 3:2) at the icons'
  // resolution, with the same share of padding on every side.
  for (const PicturePart& part : PictureParts()) {
    const float unitsPerTexel = 2.0f / (kCell - 2 * kPad);
    const float padShare = static_cast<float>(kPad) / kCell;
    // The padding is a share of the whole cell, so the size is divided by what remains, 5/6. A
    // flag is 120 / (5/6) = 144 wide and 80 / (5/6) = 96 high; a face is 96 x 96. Rounding keeps a
    // float result just under 144 from losing a texel.
    const int w = static_cast<int>(std::lround(2 * part.half.x / unitsPerTexel / (1 - 2 * padShare)));
    const int h = static_cast<int>(std::lround(2 * part.half.y / unitsPerTexel / (1 - 2 * padShare)));
    SpriteInfo info;
    int x, y;
    if (!Place(a, w, h, &x, &y, &info)) return false;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        V2 p{(i + 0.5f - w * 0.5f) * unitsPerTexel, (j + 0.5f - h * 0.5f) * unitsPerTexel};
        // A flag has 12 texels of margin at the sides but the field ends after 8, so the outermost
        // columns are simply 0.
        a.Row(y + j)[x + i] = Encode(part.shape(p) / unitsPerTexel);
      }
    info.sdf = true;
    // One number serves both axes only because width and height were sized with the same share: 12
    // / 144 and 8 / 96 are both 1/12.
    info.pad = padShare;
    Table()[part.name] = info;
  }
  return true;
}

// Null for an unknown name. The definitions don't come from the atlas, so this works before Build,
// and the pointer stays valid across rebuilds.
const PictureDef* Sprites::Picture(const std::string& name) {
  const auto& t = PictureTable();
  auto it = t.find(name);
  return it == t.end() ? nullptr : &it->second;
}

// In alphabetical order, as the map keeps them; the caller gets its own copy.
std::vector<std::string> Sprites::PictureNames() {
  std::vector<std::string> names;
  for (const auto& [k, v] : PictureTable()) names.push_back(k);
  return names;
}

// Null for a name that isn't in the table, which before Build means every name. Don't keep the
// pointer past the next Build.
const SpriteInfo* Sprites::Find(const std::string& name) {
  auto& t = Table();
  auto it = t.find(name);
  return it == t.end() ? nullptr : &it->second;
}

// Unlike a pointer from Find, this reference survives a rebuild, which overwrites the object in
// place. Its coordinates mean nothing until Build has run.
const SpriteInfo& Sprites::White() { return g_white; }

const std::vector<std::string>& Sprites::Names() {
  // One list shared by all callers: a later call rewrites what an earlier reference shows, so copy
  // it to keep it or to call this again while looping.
  static std::vector<std::string> names;
  names.clear();  // rebuilt from the table on every call; call after Build
  for (auto& [k, v] : Table())
    if (!k.empty()) names.push_back(k);
  return names;
}

}  // namespace bw
