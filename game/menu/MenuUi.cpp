// Panel parts by position, shown state, shine.
#include "game/menu/MenuUi.h"

#include "runtime/components/Animator.h"
#include "runtime/components/ShineEffect.h"
#include "runtime/render/SpritePicture.h"
#include "runtime/render/Sprites.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"

using namespace bw;

// Finds the parts of a panel by counting its Image or Text components, then shows, fills or copies
// them. Each lookup walks the children again, so positions follow the hierarchy as it is now.
// Layer images of a multi-colour picture are dropped from the count, so giving an image such a
// picture doesn't shift those after it. A null object gives an empty list and a bad index gives
// null, which the setters ignore, so callers can chain lookups unchecked.
std::vector<Image*> MenuUi::Pictures(GameObject* go) {
  std::vector<Image*> all = go ? go->GetComponentsInChildren<Image>(true) : std::vector<Image*>{};
  std::erase_if(all, [](Image* img) { return SpritePicture::IsLayer(img->gameObject()); });
  return all;
}

std::vector<Text*> MenuUi::Texts(GameObject* go) {
  return go ? go->GetComponentsInChildren<Text>(true) : std::vector<Text*>{};
}

Image* MenuUi::Picture(GameObject* go, int index) {
  auto all = Pictures(go);
  return index >= 0 && index < static_cast<int>(all.size()) ? all[index] : nullptr;
}

Text* MenuUi::TextAt(GameObject* go, int index) {
  auto all = Texts(go);
  return index >= 0 && index < static_cast<int>(all.size()) ? all[index] : nullptr;
}

GameObject* MenuUi::Of(Component* c) { return c ? c->gameObject() : nullptr; }

void MenuUi::Show(GameObject* go, bool on) {
  // Compares the object's own flag, so SetActive is called only on a real change.
  if (go && go->activeSelf() != on) go->SetActive(on);
}

void MenuUi::ShowPicture(GameObject* go, int index, bool on) {
  if (Image* img = Picture(go, index)) Show(img->gameObject(), on);
}

void MenuUi::SetText(GameObject* go, int index, const std::string& text) {
  if (Text* t = TextAt(go, index)) t->text = text;
}

void MenuUi::CopyPicture(const Image* from, Image* to) {
  if (!from || !to || from == to) return;
  to->sprite = from->sprite;
  to->color = from->color;
  to->preserveAspect = from->preserveAspect;
  SpritePicture* src = from->GetComponent<SpritePicture>();
  SpritePicture* dst = to->GetComponent<SpritePicture>();
  if (src) {
    if (!dst) dst = to->gameObject()->AddComponent<SpritePicture>();
    dst->SetPicture(src->picture);
  } else if (dst) {
    // `from` is plain, so a multi-colour picture left on `to` from earlier is cleared; otherwise
    // `to` would keep that picture's name.
    dst->SetPicture("");
  }
}

void MenuUi::SetPicture(Image* to, const std::string& name) {
  if (!to) return;
  SpritePicture* dst = to->GetComponent<SpritePicture>();
  if (Sprites::Picture(name)) {
    if (!dst) dst = to->gameObject()->AddComponent<SpritePicture>();
    // `sprite` keeps its old value here, so code asking what an image shows must look at the
    // SpritePicture first.
    dst->SetPicture(name);
    return;
  }
  // Clears any earlier multi-colour picture before the plain sprite takes over.
  if (dst) dst->SetPicture("");
  to->sprite = name;
}

Animator* MenuUi::AnimatorOf(GameObject* go) { return go ? go->GetComponent<Animator>() : nullptr; }

GameObject* MenuUi::ParentOf(Component* c) {
  if (!c || !c->transform()->parent()) return nullptr;
  return c->transform()->parent()->gameObject();
}

void MenuUi::Shine(GameObject* go, bool on) {
  if (!go) return;
  if (auto* s = go->GetComponent<ShineEffect>()) {
    // Asking again while the shine runs doesn't restart it.
    if (on && !s->isPlaying()) s->Play();
    if (!on) s->Stop();
  }
}
