// FakeShadow: detaches outside the menu, then follows its vehicle every frame.
#include "game/ambient/FakeShadow.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Scene.h"
#include "runtime/core/Transform.h"
#include "runtime/ground/BlobShadow.h"

using namespace bw;

BW_REGISTER_COMPONENT(FakeShadow);

void FakeShadow::Fields(FieldVisitor& v) {
  v.Field("Target", Target);
  v.Field("anyTyreModel", anyTyreModel);
  v.Field("yOffset", yOffset);
}

void FakeShadow::Start() {
  Scene* scene = SceneManager::GetActiveScene();
  if (!scene || scene->buildIndex != kMainMenuScene) transform()->SetParent(nullptr, true);
}

void FakeShadow::Update() {
  // Detached, the shadow would stay behind when its bus is hidden or removed: the disc
  // shows only while the bus does.
  if (auto* disc = gameObject()->GetComponent<BlobShadow>()) {
    bool shown = Target && Target->gameObject()->activeInHierarchy();
    if (disc->enabled() != shown) disc->SetEnabled(shown);
  }
  if (!Target || !anyTyreModel) return;
  Vector3 at = Target->position();
  transform()->SetPosition({at.x, anyTyreModel->position().y + yOffset, at.z});
  Vector3 own = transform()->eulerAngles();
  transform()->SetRotation(Quaternion::Euler(own.x, Target->localEulerAngles().y, own.z));
}
