// The OpenGL ES 3.0 renderer: sun shadow map, every camera (to the screen or a render
// texture) with instanced mesh batches, sky and fog, then the UI on top.
#pragma once

#include <deque>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/render/GL.h"
#include "runtime/render/Matrix4.h"
#include "runtime/render/QualitySettings.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/SkyCoverage.h"

namespace bw {

class Window;
class Camera;
class Mesh;
class Material;
class Light;
class UiRenderer;
struct UiArt;
class ParticlePass;
class SkyFlash;

class GlRenderer : public Renderer {
 public:
  // Null with `error` when the shaders do not build on this GL.
  // `uiArt`: the UI's atlas being made (see UiArt), waited for once the GL side is up.
  static std::unique_ptr<GlRenderer> Create(Window* window, std::future<std::unique_ptr<UiArt>> uiArt,
                                            std::string* error);
  ~GlRenderer() override;

  bool hasGL() const override { return true; }
  void RenderFrame() override;
  void Present() override;
  bool ReadFrame(PixelBuffer* out, std::string* error) override;
  bool ReadRenderTexture(RenderTexture* rt, PixelBuffer* out, std::string* error) override;
  RenderStats stats() const override { return stats_; }
  void SetProfiling(bool on) override { profiling_ = on; }

  // Sun shadows: side of the shadow map in texels (0 turns them off) and how far from
  // the main camera they reach, metres. The graphics level may draw a smaller map or
  // none (QualitySettings).
  void SetShadows(int resolution, float distance);
  // Screen cameras draw at this fraction of the screen's resolution (0.25..1), scaled
  // up before the UI, which keeps the full resolution.
  void SetRenderScale(float scale);

  // For the UI pass: the GL texture of a render texture (0 when it was never drawn).
  GLuint RenderTextureColor(RenderTexture* rt);

 private:
  GlRenderer() = default;
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    uint32_t version = 0;
    uint64_t lastUsed = 0;
  };
  // A render texture's colour buffers (a second only at levels that show render
  // textures a frame late, see QualityLevel::lateRenderTextures) and its depth.
  struct GpuTarget {
    GLuint fbo[2] = {0, 0}, color[2] = {0, 0}, depth = 0;
    int w = 0, h = 0;
    int latest = 0;            // the buffer drawn last
    uint64_t latestFrame = 0;  // the frame it was drawn in (0: never)
    int shown = 0;             // the buffer the UI shows in latestFrame
    uint64_t lastUsed = 0;
  };
  // Makes (or resizes) colour buffer i of `t`, attached to its own framebuffer with the
  // shared depth.
  void MakeTargetBuffer(GpuTarget* t, int i, RenderTexture* rt);
  // One mesh instance this frame.
  struct Item {
    Mesh* mesh;
    Material* material;
    float data[28];  // model matrix, normal matrix rows (w of the last: receives shadows)
    Vector3 center;  // world bounding sphere
    float radius;
    Vector3 boxMin, boxMax;  // world bounding box
    int layer;
    bool castShadows;
  };
  struct Batch {
    Mesh* mesh;
    Material* material;
    size_t first;  // instance offset in the upload
    size_t count;
    const std::vector<uint32_t>* parts = nullptr;  // see Draw
    bool fogFree = false;                          // see Draw
  };
  // One instance as one camera draws it: which version of the mesh, and in what order.
  struct Draw {
    const Item* item;
    Mesh* mesh;
    float distance;  // camera to the bounding sphere's centre, metres
    float order;     // drawing order of its batch (see DrawCamera)
    float share;     // bounding radius on screen, as a share of half the view height
    // For a mesh of parts: the parts in view, nearest first, as index first and count
    // pairs (drawn alone, not instanced).
    const std::vector<uint32_t>* parts = nullptr;
    // Wholly nearer than the fog shows: drawn by a program without it (see
    // QualityLevel::fogEverywhere).
    bool fogFree = false;
  };
  // Features a surface program is compiled with (see Shaders.h).
  enum SurfaceFeature : uint32_t {
    kTexture = 1, kWorldUV = 2, kPlainTops = 4, kShadows = 8, kFogLinear = 16, kPoints = 32, kSpecular = 64,
    kUnlit = 128, kFogExp = 256, kFogExp2 = 512, kSheen = 1024
  };
  struct SurfaceProgram {
    GLuint id = 0;
    GLint viewProj, shadowMatrix, color, emission, specular, tex, tiling, sunDir, sunColor, ambient, camPos, fog,
        fogColor, shadowMap, shadowStrength, pointCount, pointPos, pointColor;
    uint64_t stamp = 0;  // the camera pass whose values it holds
  };
  // What every surface program of one camera pass is given.
  struct CameraState {
    Matrix4 viewProj;
    Vector3 camPos;
    int points = 0;
    float pointPos[16] = {}, pointColor[16] = {};
    bool fog = true;  // orthographic (map) views have no eye distance to fog by
    uint64_t stamp = 0;
  };

  bool Init(Window* w, std::future<std::unique_ptr<UiArt>> uiArt, std::string* error);
  void CollectItems();
  void ShadowPass();
  // One camera's view: its target bound and cleared, what the UI hides spared, what it
  // sees gathered and ordered, then drawn (opaque, sky, blended, particles, overlays).
  void DrawCamera(Camera* cam);
  // Where a camera draws: the framebuffer, its scale from screen pixels (the render
  // scale; 1 for a render texture) and the pixel rect in it.
  struct CameraView {
    GLuint fbo;
    float scale;
    int x, y, w, h;
  };
  // Picks and binds the camera's target (turning a render texture's buffers over when
  // it is shown a frame late), sets viewport and scissor, and clears as the camera asks.
  CameraView BindCameraTarget(Camera* cam);
  // For a screen camera: the UI's occluders into depth, and the scissor cut to what the
  // UI's edge-to-edge bands leave open.
  void SpareUnderUi(const CameraView& view);
  // This frame's items the camera sees (culled by layer, frustum and size on screen,
  // at their level of detail), split into opaque and blended draws.
  void GatherDraws(Camera* cam, const Matrix4& viewProj, Vector3 camPos, int viewH, std::vector<Draw>* opaque,
                   std::vector<Draw>* transparent);
  // Opaque draws in batches near to far, blended ones far to near.
  static void OrderDraws(std::vector<Draw>* opaque, std::vector<Draw>* transparent);
  // The four point lights nearest the camera into this pass's values.
  void SetPointLights(Vector3 camPos);
  // The opaque batches, the sky on what they left open, then the blended batches.
  void DrawScene(Camera* cam, const Matrix4& viewProj, const std::vector<Draw>& opaque,
                 const std::vector<Draw>& transparent, int w, int h);
  void DrawBatches(const std::vector<Batch>& batches, bool depthOnly);
  void Upload(const std::vector<Draw>& draws, std::vector<Batch>* batches);
  SurfaceProgram* Surface(uint32_t features, std::string* error);
  uint32_t FeaturesOf(Material* m, bool fogFree = false);
  // Binds the program for `m` (giving it this pass's camera values when it has not got
  // them yet) and the material's own values.
  void UseMaterial(Material* m, bool fogFree = false);
  // Metres from the eye within which this camera's fog changes no pixel (0: fog
  // everywhere, or no fog to leave out).
  float FogFreeReach() const;
  // The sky, on what the opaque draws of this camera left uncovered (see SkyCoverage).
  void DrawSky(const Matrix4& viewProj, const std::vector<Draw>& opaque, int w, int h);
  // Flat faces of a small mesh as convex polygons (null for a mesh of many triangles:
  // too many to test each frame, and each of them small).
  struct Faces {
    uint32_t version = 0;
    std::vector<Vector3> points;
    std::vector<int> counts;  // corners of each face, in the order of `points`
    uint64_t lastUsed = 0;
  };
  const Faces* FacesOf(Mesh* m);
  // The parts of `mesh` (drawn for `it`) inside the frustum of `viewProj`, nearest to
  // `eye` first (farthest first for blending: `farFirst`), as a list that lasts the
  // frame; `nearest` their nearest distance. Null when none is in view.
  const std::vector<uint32_t>* VisibleParts(const Item& it, Mesh* mesh, const Matrix4& viewProj, Vector3 eye,
                                            float* nearest, bool farFirst = false);
  GpuMesh* MeshFor(Mesh* m);
  GpuTarget* TargetFor(RenderTexture* rt, bool create);
  struct PatternTex {
    GLuint tex = 0;
    bool plainTops = false;
    bool detail = false;  // see Pattern
    Vector3 mean{1, 1, 1};
  };
  const PatternTex& PatternOf(const std::string& name);
  // The texture `m` is drawn with this frame (white_ for none) and what its colour is
  // multiplied by: the pattern's mean when the quality level leaves the pattern out.
  GLuint SurfaceTexture(Material* m, bool* plainTops, Vector3* tint);
  void Prune();

  Window* window_ = nullptr;
  GLuint depth_ = 0, sky_ = 0;
  std::map<uint32_t, SurfaceProgram> surfaces_;
  CameraState cam_;
  GLuint currentProgram_ = 0;
  GLint depthViewProj_ = -1;
  GLint skyInv_ = -1, skyCamPos_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyBottom_ = -1, skyExp_ = -1, skySunDir_ = -1,
        skySunColor_ = -1, skyFogOn_ = -1, skyFogColor_ = -1;
  GLuint skyVao_ = 0, skyVbo_ = 0;
  SkyCoverage skyCover_;
  std::vector<float> skyRects_, skyVerts_;
  std::unordered_map<uint64_t, Faces> faces_;
  GLuint instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  GLuint white_ = 0;
  std::map<std::string, PatternTex> patterns_;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, GpuTarget> targets_;  // by the texture's slot and generation
  std::vector<Item> items_;
  std::deque<std::vector<uint32_t>> partLists_;  // this frame's VisibleParts (a deque: they stay put)
  size_t partListsUsed_ = 0;
  std::vector<uint32_t> partIndices_;
  GLuint partIbo_ = 0;
  std::vector<float> upload_;

  // Sun shadow map.
  int shadowRes_ = 1024;
  float shadowDistance_ = 60;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowTexRes_ = 0;
  bool shadowOn_ = false;
  Matrix4 shadowMatrix_;

  // The screen cameras' target when drawing below full resolution.
  float renderScale_ = 1;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int sceneW_ = 0, sceneH_ = 0;
  GLuint screenFbo_ = 0;    // this frame's target of the screen cameras
  float screenScale_ = 1;
  bool SceneTarget(int w, int h);

  // Per frame.
  QualityLevel quality_ = QualitySettings::Of(QualitySettings::kHigh);
  Vector3 sunDir_{0, 1, 0};
  Vector3 sunColor_{0, 0, 0};
  float shadowStrength_ = 0;
  int screenW_ = 0, screenH_ = 0;
  uint64_t frame_ = 0;
  // The last presented frame's fence: the next frame waits for it before presenting, so
  // that at most one frame is still being drawn behind the game's back. Without it a
  // CPU renderer runs frames ahead while nothing waits, then pays for all of them in
  // one frame when something does (a stall of several frames).
  GLsync inFlight_ = nullptr;
  void WaitForLastFrame();
  RenderStats stats_;
  bool profiling_ = false;
  // Adds the CPU time since the last mark to `slot` (profiling only).
  void Mark(double* slot);
  double lastMark_ = 0;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<ParticlePass> particles_;
  std::unique_ptr<SkyFlash> skyFlash_;
};

}  // namespace bw
