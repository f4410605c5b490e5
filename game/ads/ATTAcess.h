// A gate that holds a start scene until the tracking question is answered, then loads
// the splash once.
#pragma once

#include "runtime/core/Component.h"

class ATTAcess : public bw::Behaviour {
  BW_COMPONENT(ATTAcess)
 public:
  bool sceneLoaded = false;
  // A restricted or undecided status would hold the gate for ever; after this many
  // seconds of real time the splash loads anyway.
  float timeoutSeconds = 10;

  void Update() override;
  void Fields(bw::FieldVisitor& v) override;

 private:
  double waited_ = 0;
};
