// Layout of the UI tree and the draw list.
#include "runtime/ui/UILayout.h"

#include <algorithm>
#include <unordered_map>

#include "runtime/core/GameObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectMask2D.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"

namespace bw {

namespace {
// Works out where UI objects lie on screen and builds the list of graphics to draw. A node starts
// at a root canvas and is handed down by Child, which adds each object's placement, group effects
// and clipping. Resolve climbs from one object to its canvas and then lays out just that chain,
// while DrawList walks whole trees through Collector. Tints are gathered during the walk and
// applied after it, because a control can tint a graphic that is visited later.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rects that do not meet give a zero size instead of a negative one: spans 0 to 10 and 20 to 30
  // give x1 - x0 = -10, so the width is 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// What a component is to the layout. The draw list runs every frame over every UI
// object, and dynamic_cast (string compares of class names in our static libraries)
// was most of its cost, so a class's kind is worked out once and kept by its type name
// (one type name is one class; the same name may come as more than one pointer).
enum class Kind { Other, Rect, Group, Mask, Image, Text, Graphic, Selectable };

Kind KindOf(Component* c) {
  static std::unordered_map<const char*, Kind> known;
  const char* n = c->TypeName();
  auto it = known.find(n);
  if (it != known.end()) return it->second;
  // Image and Text are tested before Graphic, their base class; the other way round both would be
  // filed as plain graphics and never be drawn.
  Kind k = dynamic_cast<RectTransform*>(c) ? Kind::Rect
           : dynamic_cast<CanvasGroup*>(c) ? Kind::Group
           : dynamic_cast<RectMask2D*>(c)  ? Kind::Mask
           : dynamic_cast<Selectable*>(c)  ? Kind::Selectable
           : dynamic_cast<Image*>(c)       ? Kind::Image
           : dynamic_cast<Text*>(c)        ? Kind::Text
           : dynamic_cast<Graphic*>(c)     ? Kind::Graphic
                                           : Kind::Other;
  known.emplace(n, k);
  return k;
}

struct Parts {
  RectTransform* rect = nullptr;
  CanvasGroup* group = nullptr;
  RectMask2D* mask = nullptr;
};

// The first component of each kind that is not being destroyed wins. Disabled ones are returned
// too, so ApplyGroupAndMask checks enabled() itself.
Parts Scan(GameObject* go) {
  Parts p;
  for (auto& up : go->components()) {
    Component* c = up.get();
    if (c->destroyPending()) continue;
    switch (KindOf(c)) {
      case Kind::Rect: if (!p.rect) p.rect = static_cast<RectTransform*>(c); break;
      case Kind::Group: if (!p.group) p.group = static_cast<CanvasGroup*>(c); break;
      case Kind::Mask: if (!p.mask) p.mask = static_cast<RectMask2D*>(c); break;
      default: break;
    }
  }
  return p;
}

// CanvasGroup and mask effects of an object on its own node.
void ApplyGroupAndMask(UINode& n, const Parts& parts) {
  // The node arrives with its parent's values, so an alpha of 0.5 under a parent at 0.5 gives
  // 0.25; with ignoreParentGroups it is 0.5 again.
  if (CanvasGroup* g = parts.group; g && g->enabled()) {
    if (g->ignoreParentGroups) {
      n.alpha = g->alpha;
      n.interactable = g->interactable;
      n.blocksRaycasts = g->blocksRaycasts;
    } else {
      n.alpha *= g->alpha;
      n.interactable = n.interactable && g->interactable;
      n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
    }
  }
  // A mask changes only what the children inherit; the object's own clip stays as it was, so a
  // mask does not cut its own graphics.
  n.childClipped = n.clipped;
  n.childClip = n.clip;
  if (RectMask2D* m = parts.mask; m && m->enabled()) {
    Rect b = n.screenBounds();
    // Nested masks narrow each other. The clip is an upright box, so a rotated mask clips to the
    // bounds around its corners.
    n.childClip = n.clipped ? Intersect(n.clip, b) : b;
    n.childClipped = true;
  }
}

struct Collector {
  std::vector<UIDrawItem> items;
  std::vector<std::pair<const Graphic*, Color>> tints;

  void Visit(const UINode& n) {
    GameObject* go = n.go;
    for (auto& up : go->components()) {
      Component* c = up.get();
      if (!c->enabled() || c->destroyPending()) continue;
      Kind k = KindOf(c);
      if (k == Kind::Selectable) {
        auto* s = static_cast<Selectable*>(c);
        Graphic* g = s->targetGraphic.get();
        // Without a target graphic the tint goes to the first graphic on the same object, even a
        // disabled one.
        for (size_t i = 0; !g && i < go->components().size(); ++i) {
          Component* o = go->components()[i].get();
          Kind ok = KindOf(o);
          if ((ok == Kind::Image || ok == Kind::Text || ok == Kind::Graphic) && !o->destroyPending())
            g = static_cast<Graphic*>(o);
        }
        if (g) tints.emplace_back(g, s->TintWith(n.interactable));
        continue;
      }
      // Plain graphics can carry a tint but make no draw item.
      if (k != Kind::Image && k != Kind::Text) continue;
      UIDrawItem it;
      it.graphic = static_cast<Graphic*>(c);
      it.image = k == Kind::Image ? static_cast<const Image*>(c) : nullptr;
      it.text = k == Kind::Text ? static_cast<const Text*>(c) : nullptr;
      it.node = n;
      items.push_back(it);
    }
    // Children come after the object's own items, so they draw over it. Checking activeSelf is
    // enough, because an inactive object ends the walk before its children.
    for (Transform* ch : go->transform()->children()) {
      GameObject* cg = ch->gameObject();
      if (!cg->activeSelf() || cg->destroyPending()) continue;
      Visit(UILayout::Child(n, cg));
    }
  }
};
}  // namespace

Vector2 UINode::Corner(int i) const {
  float x = (i == 2 || i == 3) ? rect.x + rect.width : rect.x;
  float y = (i == 1 || i == 2) ? rect.y + rect.height : rect.y;
  return toScreen.Apply({x, y});
}

// The upright box around all four corners, since rotation can make any of them the outermost: a
// unit square turned by 45 degrees gives a box about 1.41 wide.
Rect UINode::screenBounds() const {
  Vector2 lo = Corner(0), hi = lo;
  for (int i = 1; i < 4; ++i) {
    Vector2 p = Corner(i);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 UINode::screenCenter() const { return toScreen.Apply(rect.center()); }

bool UINode::Contains(Vector2 screen) const {
  if (clipped && !clip.Contains(screen)) return false;
  // A collapsed map inverts to zeros and would send every screen point to (0, 0), which would
  // count as a hit wherever the rect holds its origin.
  if (std::fabs(toScreen.determinant()) < 1e-12f) return false;
  return rect.Contains(ToLocal(screen));
}

UINode UILayout::Root(Canvas* canvas) {
  UINode n;
  n.go = canvas->gameObject();
  n.canvas = canvas;
  float s = canvas->scaleFactor();
  n.toScreen = UIMatrix::Scale({s, s});
  n.rect = canvas->canvasRect();
  ApplyGroupAndMask(n, Scan(n.go));
  return n;
}

UINode UILayout::Child(const UINode& parent, GameObject* child) {
  // Copying the parent passes on its canvas, alpha and flags. An object without a RectTransform
  // also keeps the parent's rect and map.
  UINode n = parent;
  n.go = child;
  n.clipped = parent.childClipped;
  n.clip = parent.childClip;
  Parts parts = Scan(child);
  if (RectTransform* rt = parts.rect) {
    Rect r = rt->RectIn(parent.rect);
    Vector2 pivot{r.x + r.width * rt->pivot.x, r.y + r.height * rt->pivot.y};
    Transform* t = child->transform();
    float angle = t->localRotation() == Quaternion::identity() ? 0.0f : t->localEulerAngles().z;
    // Applied right to left: the pivot moves to the origin, the rect is scaled and rotated there,
    // then moved back, so the pivot stays put. With the pivot at x = 50 and a scale of 2, x = 60
    // becomes 10, 20 and then 70.
    UIMatrix local = UIMatrix::Translate(pivot) * UIMatrix::Rotate(angle) *
                     UIMatrix::Scale({t->localScale().x, t->localScale().y}) * UIMatrix::Translate(pivot * -1.0f);
    n.toScreen = parent.toScreen * local;
    n.rect = r;
  }
  // Must follow the new rect and toScreen, because a mask reads its screen bounds from them.
  ApplyGroupAndMask(n, parts);
  return n;
}

// On failure `out` is left untouched.
bool UILayout::Resolve(GameObject* go, UINode* out) {
  std::vector<GameObject*> chain;
  Canvas* root = nullptr;
  for (GameObject* g = go; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
    chain.push_back(g);
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled() && c->isRootCanvas()) {
      root = c;
      break;
    }
  }
  if (!root) return false;
  UINode n = Root(root);
  // The last entry is the canvas, which Root has already laid out. Three entries visit indexes 1
  // and 0; a lone canvas visits none.
  for (size_t i = chain.size() - 1; i-- > 0;) n = Child(n, chain[i]);
  *out = n;
  return true;
}

std::vector<UIDrawItem> UILayout::DrawList() {
  Collector col;
  for (Canvas* c : Canvas::RootCanvases()) col.Visit(Root(c));
  std::unordered_map<const Graphic*, Color> tint(col.tints.begin(), col.tints.end());
  const InputField* focused = EventSystem::focused();
  const Text* caretText = focused ? focused->displayText() : nullptr;
  for (UIDrawItem& it : col.items) {
    Color c = it.graphic->color;
    if (auto t = tint.find(it.graphic); t != tint.end())
      c = {c.r * t->second.r, c.g * t->second.g, c.b * t->second.b, c.a * t->second.a};
    c.a *= it.node.alpha;
    it.color = c;
    // Image items have a null text, so without the caretText check they would all match when
    // nothing has focus.
    if (caretText && it.text == caretText) it.caretOf = focused;
  }
  // A member of a local is not moved implicitly on return; without std::move the whole list would
  // be copied.
  return std::move(col.items);
}

}  // namespace bw
