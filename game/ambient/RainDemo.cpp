// RainDemo: one rain effect on at a time, its label red.
#include "game/ambient/RainDemo.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"

using namespace bw;

// Switches between rain effects by clearing everything and then turning one choice on. The three
// Show operations each pass a fixed index to Show, which uses it for both the effect list and the
// label list, so the two must keep the same order. The panel and the wind zone are toggled
// separately and leave the chosen effect alone.
BW_REGISTER_COMPONENT(RainDemo);

void RainDemo::Fields(FieldVisitor& v) {
  v.Field("prefabs", prefabs);
  v.Field("windZoneObj", windZoneObj);
  v.Field("buttonText", buttonText);
  v.Field("defaultColor", defaultColor);
}

void RainDemo::Operations(OperationVisitor& o) {
  o.Op("TogglePanel", this, &RainDemo::TogglePanel);
  o.Op("ShowLightRain", this, &RainDemo::ShowLightRain);
  o.Op("ShowModerateRain", this, &RainDemo::ShowModerateRain);
  o.Op("ShowHeavyRain", this, &RainDemo::ShowHeavyRain);
  o.Op("ToggleWindZoneChanged", this, &RainDemo::ToggleWindZoneChanged);
}

// Only reports a wrong count. Show checks its index against each list separately, so a short list
// still switches what it has.
void RainDemo::Validate(std::vector<std::string>& problems) {
  if (prefabs.size() != 3 || buttonText.size() != 3)
    problems.push_back(gameObject()->path() + ": RainDemo needs three rain effects and three button labels (light, "
                                              "moderate, heavy)");
}

// Needs no record of the previous choice, because everything goes off first. With which = 1, all
// effects go off and all labels return to defaultColor, then prefabs[1] comes on and buttonText[1]
// turns red.
void RainDemo::Show(size_t which) {
  for (auto& p : prefabs)
    if (p) p->SetActive(false);
  for (auto& t : buttonText)
    if (t) t->color = defaultColor;
  // A missing effect or label is skipped: the others still switch.
  if (which < prefabs.size() && prefabs[which]) prefabs[which]->SetActive(true);
  if (which < buttonText.size() && buttonText[which]) buttonText[which]->color = kChosen;
}

// Flips the object's own flag, so a hidden parent does not change which way it goes.
void RainDemo::TogglePanel() { gameObject()->SetActive(!gameObject()->activeSelf()); }

void RainDemo::ToggleWindZoneChanged(bool Selected) {
  if (windZoneObj) windZoneObj->SetActive(Selected);
}
