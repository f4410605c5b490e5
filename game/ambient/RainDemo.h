// RainDemo: a small debug panel that switches between the light, moderate and heavy
// rain effects and the wind, marking the chosen button's label red.
#pragma once

#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Text.h"

class RainDemo : public bw::Behaviour {
  BW_COMPONENT(RainDemo)
 public:
  static constexpr bw::Color kChosen{1, 0, 0, 1};

  std::vector<bw::Ref<bw::GameObject>> prefabs;  // rain effects: light, moderate, heavy
  bw::Ref<bw::GameObject> windZoneObj;
  std::vector<bw::Ref<bw::Text>> buttonText;     // the three buttons' labels, in the same order
  bw::Color defaultColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};

  void ShowLightRain() { Show(0); }
  void ShowModerateRain() { Show(1); }
  void ShowHeavyRain() { Show(2); }
  void ToggleWindZoneChanged(bool Selected);
  // Opens or closes the panel (its object): a tester's button elsewhere calls it.
  void TogglePanel();

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Validate(std::vector<std::string>& problems) override;

 private:
  void Show(size_t which);
};
