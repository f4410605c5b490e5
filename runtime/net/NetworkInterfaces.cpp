// Connectivity from the system's network interfaces.
#include "runtime/net/NetworkInterfaces.h"

#include <cstring>
#include <initializer_list>

#if defined(__linux__)
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#endif

namespace bw {
namespace {
// Turns the system's address list into a single connectivity verdict. On Linux,
// SystemNetworkInterfaces copies getifaddrs entries into InterfaceAddress records, and
// ClassifyInterfaces picks the result from their flags, address family and name prefix. Elsewhere
// no list is read and the answer is fixed.
bool IsCarrier(const std::string& name) {
  for (const char* p : {"wwan", "rmnet", "ppp", "ccmni"})
    if (name.rfind(p, 0) == 0) return true;
  return false;
}
}  // namespace

InterfaceNetwork ClassifyInterfaces(const std::vector<InterfaceAddress>& addresses) {
  InterfaceNetwork best = InterfaceNetwork::None;
  for (const InterfaceAddress& a : addresses) {
    if (!a.up || !a.running || a.loopback) continue;
    bool usable = a.family == InterfaceAddress::Family::IPv4 ||
                  (a.family == InterfaceAddress::Family::IPv6 && !a.linkLocal);
    if (!usable) continue;
    // The first usable address that is not a carrier's settles it; a carrier's is only remembered,
    // so rmnet0 followed by wlan0 still gives LocalArea.
    if (!IsCarrier(a.name)) return InterfaceNetwork::LocalArea;
    best = InterfaceNetwork::CarrierData;
  }
  return best;
}

#if defined(__linux__)
InterfaceNetwork SystemNetworkInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return InterfaceNetwork::None;
  std::vector<InterfaceAddress> addresses;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // getifaddrs can list an interface without an address, leaving ifa_addr null, and the family
    // is read through it below.
    if (!a->ifa_addr || !a->ifa_name) continue;
    InterfaceAddress info;
    info.name = a->ifa_name;
    info.up = a->ifa_flags & IFF_UP;
    info.running = a->ifa_flags & IFF_RUNNING;
    info.loopback = a->ifa_flags & IFF_LOOPBACK;
    if (a->ifa_addr->sa_family == AF_INET) {
      info.family = InterfaceAddress::Family::IPv4;
    } else if (a->ifa_addr->sa_family == AF_INET6) {
      info.family = InterfaceAddress::Family::IPv6;
      auto* in6 = reinterpret_cast<sockaddr_in6*>(a->ifa_addr);
      info.linkLocal = IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr);
    }
    addresses.push_back(std::move(info));
  }
  // The names were copied into strings, so the list can go before classifying.
  freeifaddrs(list);
  return ClassifyInterfaces(addresses);
}
#else
InterfaceNetwork SystemNetworkInterfaces() { return InterfaceNetwork::LocalArea; }
#endif

}  // namespace bw
