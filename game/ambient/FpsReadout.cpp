// FpsReadout: the "ShowFps" setting, its toggle and the read-out it shows.
#include "game/ambient/FpsReadout.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/store/PrefStore.h"

using namespace bw;

BW_REGISTER_COMPONENT(FpsReadout);

void FpsReadout::Fields(FieldVisitor& v) {
  v.Field("readout", readout);
  v.Field("toggle", toggle);
}

void FpsReadout::Operations(OperationVisitor& o) { o.Op("SetShowFps", this, &FpsReadout::SetShowFps); }

bool FpsReadout::IsOn() { return PrefStore::GetInt(kPrefKey, 0) == 1; }

void FpsReadout::SetShowFps(bool on) { PrefStore::SetInt(kPrefKey, on ? 1 : 0); }

void FpsReadout::Start() {
  if (toggle) toggle->SetIsOnWithoutNotify(IsOn());
  Update();
}

void FpsReadout::Update() {
  // Read from memory every frame: whichever scene's toggle changed it, the read-out follows.
  if (readout && readout->activeSelf() != IsOn()) readout->SetActive(IsOn());
}
