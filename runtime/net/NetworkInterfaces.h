// What the system's network interfaces say about connectivity: is any network
// (mobile data or a local network) up at all. No request is sent. The platform layer's
// windowed mode reports this as its reachability.
#pragma once

namespace bw {

enum class InterfaceNetwork { None = 0, CarrierData = 1, LocalArea = 2 };

// On Linux: an interface that is up and running, not the loopback, with an IPv4 or a
// routable IPv6 address. Mobile interfaces (wwan, rmnet, ppp, ccmni) count as carrier
// data; a local network wins over carrier data. Elsewhere: LocalArea.
InterfaceNetwork SystemNetworkInterfaces();

}  // namespace bw
