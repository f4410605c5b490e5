// Draws the UI toolkit's canvases over the 3D frame: sprites and text come from one
// atlas, so a canvas costs one draw call per clip region or shown render texture, in
// two passes: first the opaque parts (panel middles, plain rects, pictures) front to
// back in flat colour without blending, each at its own depth, then the rest in order,
// blended, skipping whatever a later opaque part covers.
#pragma once

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/render/Font.h"
#include "runtime/render/GL.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/UiArt.h"

namespace bw {

class GlRenderer;
class Camera;
class RenderTexture;
struct Matrix4;
struct UIDrawItem;
struct SpriteInfo;
class Image;

class UiRenderer {
 public:
  // Fails only when the UI program does not build; a missing font is reported (naming
  // the file) and text is then left out.
  // `art`: the atlas, made beforehand (UiArt::Build).
  static std::unique_ptr<UiRenderer> Create(GlRenderer* owner, std::unique_ptr<UiArt> art, std::string* error);
  ~UiRenderer();
  // Lays out this frame's canvases; call before the cameras draw, so that DrawOccluders
  // knows where the UI is opaque. Render then draws them over the frame.
  void Prepare(int screenW, int screenH);
  void Render(RenderStats* stats);
  // Writes the opaque parts of the UI (solid panel middles, plain rects, pictures) at the
  // near plane into the bound target's depth, colour untouched: the 3D they hide then
  // fails the depth test instead of being shaded, and the UI paints over it all the
  // same. `scale` maps screen pixels to the target's (the render scale).
  void DrawOccluders(float scale, RenderStats* stats);
  // The screen rect (pixels from the bottom left) left open by opaque UI bands that run
  // from edge to edge of what is left (an ad banner, a bar; bands stack): the screen
  // cameras draw only inside it, since the UI paints over all the rest. Rasterising
  // and depth-testing what an occluder hides costs a CPU renderer about as much as
  // shading it; pixels outside the scissor cost nothing. The whole screen when there
  // is no band. `scale` as for DrawOccluders; the rect reaches the same margin past
  // the bands as the occluders stop short of the UI's edges.
  void OpenArea(float scale, int* x, int* y, int* w, int* h) const;
  // The map overlays (SpriteRenderer, LineRenderer) this camera sees, over its scene;
  // the camera's target and viewport are bound.
  void DrawOverlays(Camera* cam, const Matrix4& viewProj, RenderStats* stats);

  struct Vertex {
    float x, y, z, u, v;  // z: the item's depth (later items nearer)
    uint8_t r, g, b, a;
    float smooth;  // 0 coverage; > 0 distance field with this smoothing (see the shader)
  };

 private:
  UiRenderer() = default;
  struct PolyVertex {
    float x, y, u, v;
  };
  using Poly = std::vector<PolyVertex>;
  struct Batch {
    size_t first = 0, count = 0;
    std::vector<Vertex> solid;  // an opaque batch's own vertices, in drawing order
    GLuint image = 0;  // full-colour texture; 0 none
    RenderTexture* rt = nullptr;  // or the render texture whose colour to show
    bool clipped = false;
    int clip[4] = {0, 0, 0, 0};
    bool flat = false;  // no atlas lookup: the see-through middles of shapes
    // Laying out: where its vertices fall on screen, and the pass it is drawn in (see
    // Prepare).
    float box[4] = {0, 0, 0, 0};
    int level = 0;
    bool SameKind(const Batch& o) const {
      return image == o.image && rt == o.rt && flat == o.flat && clipped == o.clipped &&
             (!clipped || std::equal(std::begin(clip), std::end(clip), std::begin(o.clip)));
    }
  };

  // An image: its shape (a picture's rect, or the sprite's quads cut to what shows),
  // its opaque parts cut out and drawn first, a panel's drop shadow, the fill's cut.
  void AddImage(const UIDrawItem& it);
  // What AddImage builds for one image, in the item's layout units.
  struct ImageShape {
    Rect rect;                  // where it is drawn (a kept aspect makes it square)
    std::vector<Poly> polys;    // what is left to draw blended, in order
    float smooth = 0;           // see kUiVs
    RenderTexture* rt = nullptr;
    Rect solid;                 // where it is opaque
    std::vector<Rect> solidRects;  // its opaque parts cut out of polys
  };
  // A render texture's picture ("rt:NAME"): false when nothing is left to draw (no such
  // texture, or drawn whole as an opaque part).
  bool ShapePicture(const UIDrawItem& it, const std::string& name, bool canSolid, ImageShape* s);
  // The sprite named, or the plain one (warned about once a name).
  const SpriteInfo& SpriteFor(const UIDrawItem& it, const std::string& name);
  // The sprite's quads over s->rect, trimmed of their clear rim, or for a distance-field
  // shape cut to two pixels past its edge (and along the diagonals for a round one),
  // with its edge smoothing.
  void ShapeSprite(const SpriteInfo& sp, float pixelsPerUnit, ImageShape* s);
  // Where the sprite is opaque, and for an upright image those parts cut out.
  void CutOpaque(const SpriteInfo& sp, float pixelsPerUnit, bool upright, ImageShape* s);
  void EmitDropShadow(const UIDrawItem& it, const ImageShape& s, bool canSolid);
  // The part of polys that a fill of f (0..1) over r shows: horizontal, vertical or radial.
  static std::vector<Poly> FillCut(const Image& img, Rect r, float f, const std::vector<Poly>& polys);
  void AddText(const UIDrawItem& it);
  // `image`: a full-colour texture (0: the atlas); `rt`: a render texture whose colour
  // is looked up when drawing (its camera may not have drawn yet when this is laid out).
  void Emit(const std::vector<Poly>& polys, const UIDrawItem& it, Color c, float smooth, GLuint image,
            RenderTexture* rt = nullptr);
  void Begin(const UIDrawItem& it, GLuint image, RenderTexture* rt, bool flat = false);
  // Ends the run Begin started: its screen box.
  void End();
  // See-through rects in flat colour (an image's middle where its coverage is full), in
  // order with the rest.
  void EmitFlat(const std::vector<Rect>& rects, const UIDrawItem& it, Color c);
  // Opaque rects (in the item's layout units) in flat colour, or showing `rt` (uv over
  // `uvOf`); drawn before everything else, hiding what lies under them.
  void EmitSolid(const std::vector<Rect>& rects, const UIDrawItem& it, Color c, RenderTexture* rt = nullptr,
                 Rect uvOf = {});
  // Sprite geometry and coverage, from SolidRects to BoundOf (UiSpriteCoverage.cpp).
  // The parts of a sprite over rect r that are opaque at the edge ramp `full` (see
  // kUiVs), as rects in r's units (empty when it is see-through everywhere).
  std::vector<Rect> SolidRects(const SpriteInfo& sp, Rect r, float full);
  // The quads of a sprite over rect r; `unitsPerTexel` (when given) receives the size
  // of an atlas texel in r's units. `skipMiddle` leaves out a nine-slice's centre.
  // `middle` (when given) receives the nine-slice's centre rect (empty when not sliced).
  std::vector<Poly> SpriteQuads(const SpriteInfo& sp, Rect r, float* unitsPerTexel, bool skipMiddle,
                                Rect* middle = nullptr) const;
  // Cuts from a coverage sprite's quads the rim where every lookup reads 0.
  void TrimClear(const SpriteInfo& sp, std::vector<Poly>* polys);
  // The lowest atlas value (0..1) a lookup can meet over the nine-slice's centre, or over
  // the whole cell of an unsliced sprite.
  float SolidLevel(const SpriteInfo& sp);
  // Texel values (0..255) of a nine-slice's four edge strips along the straight part:
  // entry k is the lowest at k texels in from the cell's edge.
  const std::vector<uint8_t>& SolidProfile(const SpriteInfo& sp);
  // An unsliced sprite's opaque core where lookups read at least `level`: centred rects
  // from the flattest up, as (half-height, half-width) in fractions of the cell's.
  struct Core {
    std::vector<std::pair<float, float>> bands;
  };
  const Core& CoreOf(const SpriteInfo& sp, uint8_t level);
  // How far lookups that can read above `level` reach along the diagonals: texels from
  // the cell centre along x + y, -x + y, -x - y, x - y (-1e9 when nothing does).
  struct Bound {
    float diagonal[4];
  };
  const Bound& BoundOf(const SpriteInfo& sp, uint8_t level);
  // Records the screen rect of `local` (in the item's layout units) as opaque when it is
  // big enough to be worth it.
  void AddOccluder(const UIDrawItem& it, Rect local);

  GlRenderer* owner_ = nullptr;
  std::unique_ptr<UiArt> art_;
  GLuint program_ = 0, imageProgram_ = 0, atlasTex_ = 0, vao_ = 0, vbo_ = 0;
  size_t vboCapacity_ = 0;
  GLint screenLoc_ = -1, atlasLoc_ = -1, imageScreenLoc_ = -1, imageLoc_ = -1;
  struct OverlayVertex {
    float x, y, z, u, v;
    uint8_t r, g, b, a;
    float sdf;  // 1: the texel is a distance field
  };
  GLuint overlayProgram_ = 0, overlayVao_ = 0, overlayVbo_ = 0;
  GLint overlayViewProj_ = -1, overlayAtlas_ = -1;
  std::vector<OverlayVertex> overlay_;
  std::vector<Vertex> verts_;
  std::vector<float> occluders_;  // x, y screen pixels, three a triangle
  std::vector<float> occluderScaled_;
  std::unordered_map<const SpriteInfo*, float> solidLevel_;
  std::unordered_map<const SpriteInfo*, std::vector<uint8_t>> solidProfile_;
  std::unordered_map<const SpriteInfo*, int> clearMargin_;
  std::map<std::pair<const SpriteInfo*, uint8_t>, Core> cores_;
  std::map<std::pair<const SpriteInfo*, uint8_t>, Bound> bounds_;
  GLuint solidProgram_ = 0;
  GLint solidScreenLoc_ = -1;
  std::vector<Batch> solidBatches_;
  float depth_ = 0;  // the current item's z (clip space)
  GLuint occluderProgram_ = 0, occluderVao_ = 0, occluderVbo_ = 0;
  GLint occluderScreen_ = -1;
  std::vector<Batch> batches_;
  std::vector<std::string> warnedSprites_;
  int screenW_ = 0, screenH_ = 0;
};

}  // namespace bw
