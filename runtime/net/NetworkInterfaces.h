// What the system's network interfaces say about connectivity: is any network
// (mobile data or a local network) up at all. No request is sent. The platform layer's
// windowed mode reports this as its reachability.
#pragma once

#include <string>
#include <vector>

namespace bw {

enum class InterfaceNetwork { None = 0, CarrierData = 1, LocalArea = 2 };

// One address of one interface, as the system lists them.
struct InterfaceAddress {
  std::string name;  // "eth0", "wlan0", "wwan0", "lo"
  bool up = false, running = false, loopback = false;
  enum class Family { Other, IPv4, IPv6 } family = Family::Other;
  bool linkLocal = false;  // IPv6 fe80::/10: no route beyond the link
};

// A network counts when an interface that is up and running, not the loopback, has an
// IPv4 or a routable IPv6 address. Mobile interfaces (wwan, rmnet, ppp, ccmni) count as
// carrier data; a local network wins over carrier data.
InterfaceNetwork ClassifyInterfaces(const std::vector<InterfaceAddress>& addresses);

// The same for the machine's interfaces now (Linux; elsewhere LocalArea).
InterfaceNetwork SystemNetworkInterfaces();

}  // namespace bw
