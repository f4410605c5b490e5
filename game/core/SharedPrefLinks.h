// Scene-facing wrapper of the menu's outbound links, for buttons to bind to.
#pragma once

#include "runtime/core/Component.h"

class SharedPrefLinks : public bw::Component {
  BW_COMPONENT(SharedPrefLinks)
 public:
  void Operations(bw::OperationVisitor& o) override;

  void OpenPrivacy();
  void MoreGames();
  void RateUs();
  void MyGame1();
  void ShareMyGame();
};
