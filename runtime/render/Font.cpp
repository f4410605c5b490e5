// TrueType loading, distance-field glyph baking and text layout.
#include "runtime/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include "runtime/render/UiAtlas.h"

namespace bw {

namespace {
constexpr int kPadding = Font::kPadding;
constexpr unsigned char kOnEdge = 128;  // field value on the outline
constexpr float kDistScale = 128.0f / kPadding;
// Threads that bake a face's glyphs at most.
constexpr unsigned kBakeThreads = 8;

stbtt_fontinfo* Info(void* p) { return static_cast<stbtt_fontinfo*>(p); }

std::vector<uint32_t> BakedCodepoints() {
  std::vector<uint32_t> cps;
  // Stops before 127 and resumes at 160, skipping the control codes between, which have nothing to
  // draw.
  for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
  // Dashes, quotes, bullet, ellipsis, euro, arrows, check and cross marks, stars.
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2190u,
                     0x2191u, 0x2192u, 0x2193u, 0x2713u, 0x2717u, 0x2605u, 0x2606u, 0xFFFDu})
    cps.push_back(c);
  return cps;
}
}  // namespace

Font::Font() = default;
Font::~Font() { delete Info(info_); }

bool Font::Load(const std::string& path, UiAtlas& atlas, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "font " + path + ": cannot open (install fonts-dejavu-core)";
    return false;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto* info = new stbtt_fontinfo();
  if (bytes.empty() || !stbtt_InitFont(info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
    delete info;
    *error = "font " + path + ": not a TrueType font";
    return false;
  }
  delete Info(info_);
  info_ = info;
  data_ = std::move(bytes);
  info->data = data_.data();  // the buffer moved: point the face at its new home
  scale_ = stbtt_ScaleForPixelHeight(info, kBakeSize);
  int asc, desc, gap;
  stbtt_GetFontVMetrics(info, &asc, &desc, &gap);
  ascent_ = asc * scale_;
  descent_ = desc * scale_;
  lineGap_ = gap * scale_;
  glyphs_.clear();
  // The distance fields are most of the start-up's wait before the first frame (stb
  // measures each texel against every edge): they are made on several threads, then
  // placed in the atlas one by one in the same order, so the atlas is the same.
  struct Baked {
    int index = 0;
    bool skip = false;
    unsigned char* sdf = nullptr;
    int w = 0, h = 0, xoff = 0, yoff = 0;
  };
  const std::vector<uint32_t> cps = BakedCodepoints();
  std::vector<Baked> baked(cps.size());
  for (size_t i = 0; i < cps.size(); ++i) {
    baked[i].index = stbtt_FindGlyphIndex(info, static_cast<int>(cps[i]));
    baked[i].skip = baked[i].index == 0 && cps[i] != ' ';
  }
  std::atomic<size_t> next{0};
  auto bake = [&] {
    for (size_t i; (i = next++) < baked.size();) {
      Baked& b = baked[i];
      if (!b.skip)
        b.sdf = stbtt_GetGlyphSDF(info, scale_, b.index, kPadding, kOnEdge, kDistScale, &b.w, &b.h, &b.xoff, &b.yoff);
    }
  };
  {
    std::vector<std::thread> helpers(std::clamp(std::thread::hardware_concurrency(), 1u, kBakeThreads) - 1);
    for (std::thread& t : helpers) t = std::thread(bake);
    bake();
    for (std::thread& t : helpers) t.join();
  }
  bool full = false;
  for (size_t i = 0; i < cps.size(); ++i) {
    Baked& b = baked[i];
    if (b.skip || full) {
      if (b.sdf) stbtt_FreeSDF(b.sdf, nullptr);
      continue;
    }
    Glyph g;
    int adv, lsb;
    stbtt_GetGlyphHMetrics(info, b.index, &adv, &lsb);
    g.advance = adv * scale_;
    const int w = b.w, h = b.h;
    if (b.sdf && w > 0 && h > 0) {
      int ax, ay;
      if (!atlas.Allocate(w, h, &ax, &ay)) {
        stbtt_FreeSDF(b.sdf, nullptr);
        *error = "font " + path + ": the UI atlas is full";
        full = true;
        continue;
      }
      // stb rows run downwards; the atlas runs upwards.
      for (int r = 0; r < h; ++r) std::copy(b.sdf + r * w, b.sdf + (r + 1) * w, atlas.Row(ay + (h - 1 - r)) + ax);
      g.u0 = atlas.U(ax);
      g.v0 = atlas.V(ay);
      g.u1 = atlas.U(ax + w);
      g.v1 = atlas.V(ay + h);
      g.x0 = static_cast<float>(b.xoff);
      g.x1 = static_cast<float>(b.xoff + w);
      g.y1 = static_cast<float>(-b.yoff);  // top, y up
      g.y0 = static_cast<float>(-b.yoff - h);
      g.drawn = true;
    }
    if (b.sdf) stbtt_FreeSDF(b.sdf, nullptr);
    glyphs_[cps[i]] = g;
  }
  return !full;
}

// The pointer refers into the glyph table, so it is valid until the next Load clears that table.
const Font::Glyph* Font::Find(uint32_t cp) const {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return &it->second;
  it = glyphs_.find('?');
  return it == glyphs_.end() ? nullptr : &it->second;
}

float Font::Kerning(uint32_t a, uint32_t b) const {
  if (!info_) return 0;
  return stbtt_GetCodepointKernAdvance(Info(info_), static_cast<int>(a), static_cast<int>(b)) * scale_;
}

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    int n;
    // The lead byte's high bits give the sequence length and its low bits start the value. C3 A9
    // gives 3, then (3 << 6) | 0x29 = 0xE9.
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1f; n = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0f; n = 3; }
    else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
    else { out.push_back(0xFFFD); ++i; continue; }
    // A sequence cut off by the end of the string yields one U+FFFD and ends the decoding.
    if (i + n > s.size()) { out.push_back(0xFFFD); break; }
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3f);
    }
    // Steps over the lead byte alone, so the bytes after it are decoded afresh: C3 41 gives U+FFFD
    // and then 'A'.
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    out.push_back(cp);
    i += n;
  }
  return out;
}

void LayoutText(const Font& font, const std::string& text, float fontSize, int align, bool wrap, const Rect& rect,
                TextLayout* out) {
  out->quads.clear();
  out->caret.clear();
  std::vector<uint32_t> cps = DecodeUtf8(text);
  // Layout units per bake pixel: size 24 with a 48-pixel face gives 0.5. The floor of 1 avoids
  // dividing by zero when no font is loaded.
  float k = fontSize / std::max(1.0f, font.ascent() - font.descent());
  out->lineHeight = (font.ascent() - font.descent() + font.lineGap()) * k;
  out->ascent = font.ascent() * k;
  auto adv = [&](size_t i) {
    const Font::Glyph* g = font.Find(cps[i]);
    float a = g ? g->advance * k : 0;
    // Kerning towards the next character is part of this one's advance, so callers must go through
    // the characters in order.
    if (i + 1 < cps.size()) a += font.Kerning(cps[i], cps[i + 1]) * k;
    return a;
  };
  // Break into lines: [start, end) ranges; explicit newlines always break, and with
  // wrap a line breaks at the last space that keeps it inside the rect.
  struct Line {
    size_t a, b;
    float width;
  };
  std::vector<Line> lines;
  size_t start = 0;
  // The <= lets empty text, and text ending in a newline, produce a final empty line where the
  // caret can stand.
  while (start <= cps.size()) {
    float w = 0;
    size_t i = start, lastSpace = SIZE_MAX;
    float widthAtSpace = 0;
    bool broke = false;
    for (; i < cps.size(); ++i) {
      if (cps[i] == '\n') break;
      float a = adv(i);
      // i > start puts at least one character on each line, so a rect narrower than a glyph cannot
      // loop forever. A space may hang over the edge and never starts a break itself.
      if (wrap && w + a > rect.width && i > start && cps[i] != ' ') {
        if (lastSpace != SIZE_MAX) {
          // Ends the line before the space and resumes after it. With advances of 10 and a width
          // of 50, "abc defg" overflows at 'e' and becomes "abc", width 30, and "defg".
          lines.push_back({start, lastSpace, widthAtSpace});
          start = lastSpace + 1;
        } else {
          // No space to break at, so the word is split here and character i opens the next line,
          // with nothing dropped.
          lines.push_back({start, i, w});
          start = i;
        }
        broke = true;
        break;
      }
      if (cps[i] == ' ') {
        lastSpace = i;
        widthAtSpace = w;
      }
      w += a;
    }
    if (broke) continue;
    lines.push_back({start, i, w});
    if (i >= cps.size()) break;
    start = i + 1;  // past the newline
  }
  // Alignment 5, for example, gives column 2 and row 1: right, middle.
  int col = align % 3, row = align / 3;
  float total = lines.size() * out->lineHeight;
  float top;
  // y runs upwards, so lines are stacked down from `top`. Text taller than the rect spills over it
  // and is not cut.
  if (row == 0) top = rect.y + rect.height;
  else if (row == 1) top = rect.y + rect.height * 0.5f + total * 0.5f;
  else top = rect.y + total;
  // Centre each line's cap-to-descender band in its line box.
  float pad = (out->lineHeight - fontSize) * 0.5f;
  out->caret.assign(cps.size() + 1, Vector2{rect.x, top - pad - out->ascent});
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& L = lines[li];
    float x = rect.x;
    if (col == 1) x = rect.x + (rect.width - L.width) * 0.5f;
    else if (col == 2) x = rect.x + rect.width - L.width;
    float baseline = top - li * out->lineHeight - pad - out->ascent;
    for (size_t i = L.a; i < L.b; ++i) {
      // When a word was split, this replaces the end-of-line position that the previous line
      // stored for the same index, so the caret shows at the start of the new line.
      out->caret[i] = {x, baseline};
      const Font::Glyph* g = font.Find(cps[i]);
      if (g && g->drawn)
        out->quads.push_back({{x + g->x0 * k, baseline + g->y0 * k, (g->x1 - g->x0) * k, (g->y1 - g->y0) * k},
                              g->u0, g->v0, g->u1, g->v1});
      x += adv(i);
    }
    // The break character (space or newline), or the end of the text, sits after the line.
    out->caret[L.b] = {x, baseline};
  }
}

}  // namespace bw
