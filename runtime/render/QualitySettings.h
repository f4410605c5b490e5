// The graphics level the player picks in the settings (LOW, MEDIUM, HIGH): which of the
// renderer's costly details get drawn. The renderer reads it at the start of every frame,
// so a change shows on the next one. HIGH until something sets a level.
//
//   QualitySettings::SetQualityLevel(QualitySettings::kMedium);
#pragma once

namespace bw {

// The switches of one level. On a CPU renderer the pixels are the cost: each switch
// takes work off every pixel of the surfaces it concerns.
struct QualityLevel {
  // The sun's shadow map. Off: no shadow pass, and the sun is summed per vertex.
  bool shadows;
  // The shadow map's side is the renderer's (RenderSystem::SetShadows) divided by this.
  int shadowDivisor;
  // Patterns that are only surface detail (noise, grass, asphalt grain, bricks) sampled
  // per pixel. Off: the material takes the pattern's mean colour. Patterns that carry
  // something to read (road and crossing markings, windows) are always drawn.
  bool detailPatterns;
  // Fog worked out on every pixel. Off: objects wholly nearer than the fog shows (its
  // start distance when linear; within half an 8-bit step of clear otherwise) are drawn
  // without it, for the same pixels.
  bool fogEverywhere;
  // Render textures (the minimap) shown as drawn in the frame before, 1/60 s late at 60
  // frames a second: the UI then need not wait for this frame's picture of them, and
  // a CPU renderer can draw one frame while the game gives it the next.
  bool lateRenderTextures;
};

class QualitySettings {
 public:
  enum Level { kLow = 0, kMedium = 1, kHigh = 2 };
  // Out of 0..2: clamped, with an error line.
  static void SetQualityLevel(int level);
  static int GetQualityLevel();
  static const QualityLevel& Current() { return Of(GetQualityLevel()); }
  static const QualityLevel& Of(int level);  // clamped to 0..2
};

}  // namespace bw
