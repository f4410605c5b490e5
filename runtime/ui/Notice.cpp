// The on-screen notice line.
#include "runtime/ui/Notice.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

namespace bw {
// Show finds or creates one named object, has Build make its canvas, panel and text once, then
// sets the message and a deadline. Update hides just the panel when the deadline passes, so the
// next Show can reuse everything. Build must run before Show touches text_ or panel_.
BW_REGISTER_COMPONENT(Notice);

namespace {
// Above the game's canvases and the ad overlay (1000): the notice is never hidden.
constexpr int kSortOrder = 2000;
}  // namespace

void Notice::Build() {
  GameObject* root = gameObject();
  if (!GetComponent<Canvas>()) root->AddComponent<Canvas>()->sortOrder = kSortOrder;
  // A strip along the top edge, 1600 x 110 canvas units.
  panel_ = GameObject::Create("Panel", root->transform());
  auto* rt = panel_->AddComponent<RectTransform>();
  // Anchor and pivot are both top centre, so the strip spans 70 to 180 units below the canvas top.
  rt->Place({0.5f, 1}, {0, -70}, {1600, 110});
  Image* back = panel_->AddComponent<Image>();
  back->color = {0.1f, 0.05f, 0.05f, 0.85f};
  back->raycastTarget = false;
  GameObject* label = GameObject::Create("Text", panel_->transform());
  label->AddComponent<RectTransform>()->Stretch();
  text_ = label->AddComponent<Text>();
  text_->fontSize = 34;
  text_->color = {1, 0.9f, 0.6f, 1};
}

void Notice::Show(const std::string& text, double seconds) {
  GameObject* go = GameObject::Find(kObjectName);
  Notice* n = go ? go->GetComponent<Notice>() : nullptr;
  if (!n) {
    go = GameObject::Create(kObjectName);
    Object::DontDestroyOnLoad(go);
    n = go->AddComponent<Notice>();
  }
  // Also covers a Notice found on an existing object but not yet built.
  if (!n->text_) n->Build();
  n->text_->text = text;
  n->panel_->SetActive(true);
  // Shown at 12 s for 5 seconds, the panel goes at the first Update at or after 17 s.
  n->hideAt_ = Time::realtimeSinceStartup() + seconds;
}

void Notice::Update() {
  if (panel_ && panel_->activeSelf() && Time::realtimeSinceStartup() >= hideAt_) panel_->SetActive(false);
}

}  // namespace bw
