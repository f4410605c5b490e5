// Button operations that forward to SharedPref's links.
#include "game/core/SharedPrefLinks.h"

#include "game/core/SharedPref.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Operations.h"

// Exposes the menu's outbound links as named operations on a component, since SharedPref itself is
// static and cannot be instantiated. It keeps no state, and each method passes straight through.
BW_REGISTER_COMPONENT(SharedPrefLinks);

void SharedPrefLinks::Operations(bw::OperationVisitor& o) {
  // The quoted name is separate from the method's own name, so renaming the method leaves the
  // operation's name unchanged.
  o.Op("OpenPrivacy", this, &SharedPrefLinks::OpenPrivacy);
  o.Op("MoreGames", this, &SharedPrefLinks::MoreGames);
  o.Op("RateUs", this, &SharedPrefLinks::RateUs);
  o.Op("MyGame1", this, &SharedPrefLinks::MyGame1);
  o.Op("ShareMyGame", this, &SharedPrefLinks::ShareMyGame);
}

void SharedPrefLinks::OpenPrivacy() { SharedPref::OpenPrivacy(); }
void SharedPrefLinks::MoreGames() { SharedPref::MoreGames(); }
void SharedPrefLinks::RateUs() { SharedPref::RateUs(); }
void SharedPrefLinks::MyGame1() { SharedPref::MyGame1(); }
void SharedPrefLinks::ShareMyGame() { SharedPref::ShareMyGame(); }
