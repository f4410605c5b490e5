// The UI font: a TrueType face baked once into the UI atlas as distance-field glyphs,
// and the text layout (alignment, word wrap) that the drawing and the caret share.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/Math.h"

namespace bw {

class UiAtlas;

class Font {
 public:
  struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad around the pen, bake pixels, y up
    float advance = 0;                     // bake pixels
    bool drawn = false;                    // has a bitmap (spaces do not)
  };

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Loads the face and bakes Latin-1 and a few symbols into `atlas`. False with an
  // error naming the file when it cannot.
  bool Load(const std::string& path, UiAtlas& atlas, std::string* error);
  bool loaded() const { return !data_.empty(); }

  // Null when the face has no such character and no '?'.
  const Glyph* Find(uint32_t codepoint) const;
  float Kerning(uint32_t a, uint32_t b) const;
  // Bake-size metrics, pixels: the line height a fontSize maps onto is ascent - descent.
  static constexpr float kBakeSize = 48;
  // Texels of distance field baked around each glyph's box.
  static constexpr int kPadding = 6;
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative
  float lineGap() const { return lineGap_; }

 private:
  std::vector<unsigned char> data_;
  void* info_ = nullptr;  // stbtt_fontinfo
  float scale_ = 1;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::unordered_map<uint32_t, Glyph> glyphs_;
};

// Decodes UTF-8 (bad bytes become U+FFFD).
std::vector<uint32_t> DecodeUtf8(const std::string& s);

// A text laid out in a rect: glyph quads in the rect's units and, for the caret, where
// each character starts.
struct TextLayout {
  struct Quad {
    Rect box;  // layout units, y up
    float u0, v0, u1, v1;
  };
  std::vector<Quad> quads;
  // Pen position (x, baseline y) before character i, and at the end (size n + 1).
  std::vector<Vector2> caret;
  float lineHeight = 0;  // layout units
  float ascent = 0;      // layout units above the baseline
};

// Lays `text` out in `rect` at `fontSize` layout units a line. `align` is 0..8 as
// Text::Alignment (upper/middle/lower x left/centre/right).
void LayoutText(const Font& font, const std::string& text, float fontSize, int align, bool wrap, const Rect& rect,
                TextLayout* out);

}  // namespace bw
