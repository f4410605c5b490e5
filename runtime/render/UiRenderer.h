// Draws the UI toolkit's canvases over the 3D frame: sprites and text come from one
// atlas, so a canvas costs one draw call per clip region or shown render texture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/render/Font.h"
#include "runtime/render/GL.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/UiAtlas.h"

namespace bw {

class GlRenderer;
class Camera;
struct Matrix4;
struct UIDrawItem;
struct SpriteInfo;

class UiRenderer {
 public:
  // Fails only when the UI program does not build; a missing font is reported (naming
  // the file) and text is then left out.
  static std::unique_ptr<UiRenderer> Create(GlRenderer* owner, std::string* error);
  ~UiRenderer();
  void Render(int screenW, int screenH, RenderStats* stats);
  // The map overlays (SpriteRenderer, LineRenderer) this camera sees, over its scene;
  // the camera's target and viewport are bound.
  void DrawOverlays(Camera* cam, const Matrix4& viewProj, RenderStats* stats);

  struct Vertex {
    float x, y, u, v;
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
    GLuint image = 0;  // full-colour texture (render textures); 0 none
    bool clipped = false;
    int clip[4] = {0, 0, 0, 0};
  };

  void AddImage(const UIDrawItem& it);
  void AddText(const UIDrawItem& it);
  void Emit(const std::vector<Poly>& polys, const UIDrawItem& it, Color c, float smooth, GLuint image);
  void Begin(const UIDrawItem& it, GLuint image);
  // The quads of a sprite over rect r; `unitsPerTexel` (when given) receives the size
  // of an atlas texel in r's units. `skipMiddle` leaves out a nine-slice's centre.
  std::vector<Poly> SpriteQuads(const SpriteInfo& sp, Rect r, float* unitsPerTexel, bool skipMiddle) const;

  GlRenderer* owner_ = nullptr;
  UiAtlas atlas_;
  Font regular_, bold_;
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
  std::vector<Batch> batches_;
  std::vector<std::string> warnedSprites_;
  int screenW_ = 0, screenH_ = 0;
};

}  // namespace bw
