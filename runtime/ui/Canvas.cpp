// Canvas scaling and the registry of enabled canvases.
#include "runtime/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GlobalReset.h"

namespace bw {
// Keeps the screen size and the list of enabled canvases in file-level state shared by every
// Canvas. OnEnable and OnDisable maintain the list, and RootCanvases filters and sorts a copy of
// it. The scale is computed from the current screen size on each call, so a resize needs no
// notification.
BW_REGISTER_COMPONENT(Canvas);

namespace {
constexpr Vector2 kStartScreen{1920, 1080};  // pixels, until the window says otherwise
Vector2 g_screen = kStartScreen;
std::vector<Canvas*> g_enabled;
uint64_t g_enableCounter = 0;
}  // namespace
BW_RESET_GLOBAL("Canvas screen size", Values, [] { g_screen = kStartScreen; });

void Canvas::SetScreenSize(int width, int height) {
  // At least 1 pixel per side keeps the log2 finite and the scale above zero, which canvasRect
  // divides by.
  g_screen = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

Vector2 Canvas::screenSize() { return g_screen; }

float Canvas::scaleFactor() const {
  float rw = referenceResolution.x > 0 ? referenceResolution.x : 1920;
  float rh = referenceResolution.y > 0 ? referenceResolution.y : 1080;
  float m = Mathf::Clamp01(matchWidthOrHeight);
  float logW = std::log2(g_screen.x / rw), logH = std::log2(g_screen.y / rh);
  // Blends exponents: a 960x1080 screen against 1920x1080 gives logs -1 and 0, so a match of 0.5
  // yields 2^-0.5, about 0.71.
  return std::exp2(logW + (logH - logW) * m);
}

Rect Canvas::canvasRect() const {
  float s = scaleFactor();
  return {0, 0, g_screen.x / s, g_screen.y / s};
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : g_enabled)
    if (c->isActiveAndEnabled() && !c->destroyPending() && c->isRootCanvas()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Canvas* x, Canvas* y) {
    if (x->sortOrder != y->sortOrder) return x->sortOrder < y->sortOrder;
    return x->enableOrder_ < y->enableOrder_;
  });
  return out;
}

void Canvas::OnEnable() {
  // Re-enabling takes a new number, so the canvas moves above others of equal sortOrder.
  enableOrder_ = ++g_enableCounter;
  g_enabled.push_back(this);
}

void Canvas::OnDisable() { std::erase(g_enabled, this); }

void Canvas::Fields(FieldVisitor& v) {
  v.Field("sortOrder", sortOrder);
  v.Field("referenceResolution", referenceResolution);
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
}

}  // namespace bw
