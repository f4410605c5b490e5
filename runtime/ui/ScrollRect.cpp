// Dragging scroll content and keeping it inside the viewport.
#include "runtime/ui/ScrollRect.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/ui/UILayout.h"

namespace bw {
BW_REGISTER_COMPONENT(ScrollRect);

namespace {
// How far `lo..lo+size` must move to sit correctly in `vlo..vlo+vsize`; `alignHigh`
// pins a small content to the high edge (the top).
float Correction(float lo, float size, float vlo, float vsize, bool alignHigh) {
  if (size <= vsize) return alignHigh ? (vlo + vsize) - (lo + size) : vlo - lo;
  if (lo > vlo) return vlo - lo;
  if (lo + size < vlo + vsize) return (vlo + vsize) - (lo + size);
  return 0;
}
}  // namespace

void ScrollRect::Scroll(Vector2 delta) {
  RectTransform* c = content.get();
  if (!c) return;
  GameObject* view = viewport ? viewport->gameObject() : gameObject();
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  c->anchoredPosition += delta;
  UINode vn, cn;
  if (UILayout::Resolve(view, &vn) && UILayout::Resolve(c->gameObject(), &cn)) {
    // Both rects in screen pixels, then back into the content's parent units.
    Rect v = vn.screenBounds(), r = cn.screenBounds();
    Vector2 fix{horizontal ? Correction(r.x, r.width, v.x, v.width, false) : 0,
                vertical ? Correction(r.y, r.height, v.y, v.height, true) : 0};
    Vector2 unit = cn.pixelScale();
    if (unit.x > 0 && unit.y > 0) c->anchoredPosition += Vector2{fix.x / unit.x, fix.y / unit.y};
  }
  onValueChanged.Invoke();
}

void ScrollRect::OnBeginDrag(PointerEventData&) { dragging_ = true; }

void ScrollRect::OnDrag(PointerEventData& e) {
  UINode n;
  Vector2 unit{1, 1};
  if (RectTransform* c = content.get(); c && UILayout::Resolve(c->gameObject(), &n)) unit = n.pixelScale();
  if (unit.x > 0 && unit.y > 0) Scroll({e.delta.x / unit.x, e.delta.y / unit.y});
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::Fields(FieldVisitor& v) {
  v.Field("content", content);
  v.Field("viewport", viewport);
  v.Field("horizontal", horizontal);
  v.Field("vertical", vertical);
  v.Event("onValueChanged", onValueChanged);
}

}  // namespace bw
