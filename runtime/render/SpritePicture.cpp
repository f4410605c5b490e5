// Multi-colour pictures laid out as a stack of single-colour Images.
#include "runtime/render/SpritePicture.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Sprites.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"

namespace bw {

// Awake and SetPicture both end in Apply, which looks the picture up and spreads its layers over
// Images: layer 0 on this object, layer k on the child whose name ends in k. Those names are the
// only link to the children, which are found again by name, reused by the next picture and hidden
// when it has fewer layers.
BW_REGISTER_COMPONENT(SpritePicture);

namespace {

std::string LayerName(size_t layer) { return SpritePicture::kLayerPrefix + std::to_string(layer); }

GameObject* ChildNamed(Transform* t, const std::string& name) {
  for (int i = 0; i < t->childCount(); ++i)
    if (t->GetChild(i)->gameObject()->name == name) return t->GetChild(i)->gameObject();
  return nullptr;
}

}  // namespace

void SpritePicture::Fields(FieldVisitor& v) { v.Field("picture", picture); }

void SpritePicture::Awake() { Apply(); }

void SpritePicture::Validate(std::vector<std::string>& problems) {
  if (!picture.empty() && !Sprites::Picture(picture))
    problems.push_back(gameObject()->path() + ": SpritePicture: unknown picture \"" + picture + "\"");
}

void SpritePicture::SetPicture(const std::string& name) {
  picture = name;
  Apply();
}

std::vector<GameObject*> SpritePicture::LayerObjects() const {
  std::vector<GameObject*> out;
  // Counting stops at the first missing number, so renaming or removing one layer child drops the
  // later ones from the list.
  for (size_t k = 1;; ++k) {
    GameObject* go = ChildNamed(transform(), LayerName(k));
    if (!go) return out;
    out.push_back(go);
  }
}

bool SpritePicture::IsLayer(const GameObject* go) {
  // rfind from position 0 matches only at the start of the name; the parent check then rejects
  // look-alike names elsewhere.
  if (!go || go->name.rfind(kLayerPrefix, 0) != 0) return false;
  Transform* parent = go->transform()->parent();
  return parent && parent->gameObject()->GetComponent<SpritePicture>() != nullptr;
}

void SpritePicture::Apply() {
  const PictureDef* def = picture.empty() ? nullptr : Sprites::Picture(picture);
  // Repeating the same unknown name stays silent; a different unknown one is reported.
  if (!def && !picture.empty() && reported_ != picture) {
    reported_ = picture;
    ReportError("UI: unknown picture \"" + picture + "\" on " + gameObject()->path() + " (none shown)");
  }
  const size_t layers = def ? def->layers.size() : 0;
  if (layers > 0) {
    Image* base = GetComponent<Image>();
    if (!base) base = gameObject()->AddComponent<Image>();
    base->sprite = def->layers[0].sprite;
    base->color = def->layers[0].color;
    base->preserveAspect = false;
  }
  // Ascending order matters: layer 1 goes to sibling index 0, layer 2 to index 1, so later layers
  // draw above earlier ones.
  for (size_t k = 1; k < layers; ++k) {
    GameObject* go = ChildNamed(transform(), LayerName(k));
    if (!go) {
      go = GameObject::Create(LayerName(k), transform());
      go->AddComponent<RectTransform>()->Stretch();
      go->AddComponent<Image>()->raycastTarget = false;
    }
    // Right above the Image: marks and labels the scene put on this object stay on top.
    go->transform()->SetSiblingIndex(static_cast<int>(k) - 1);
    Image* img = go->GetComponent<Image>();
    if (!img) img = go->AddComponent<Image>();
    img->sprite = def->layers[k].sprite;
    img->color = def->layers[k].color;
    img->preserveAspect = false;
    img->raycastTarget = false;
    if (!go->activeSelf()) go->SetActive(true);
  }
  // Layers a longer picture left behind.
  std::vector<GameObject*> all = LayerObjects();
  // all[k] holds layer k + 1: with 3 layers in use, all[0] and all[1] stay and hiding starts at
  // all[2].
  for (size_t k = layers > 0 ? layers - 1 : 0; k < all.size(); ++k)
    if (all[k]->activeSelf()) all[k]->SetActive(false);
}

}  // namespace bw
