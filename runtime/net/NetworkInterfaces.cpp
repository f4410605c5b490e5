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

#if defined(__linux__)
namespace {
bool IsCarrier(const char* name) {
  for (const char* p : {"wwan", "rmnet", "ppp", "ccmni"})
    if (std::strncmp(name, p, std::strlen(p)) == 0) return true;
  return false;
}
}  // namespace

InterfaceNetwork SystemNetworkInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return InterfaceNetwork::None;
  InterfaceNetwork best = InterfaceNetwork::None;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || !a->ifa_name) continue;
    unsigned flags = a->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
    bool usable = false;
    if (a->ifa_addr->sa_family == AF_INET) {
      usable = true;
    } else if (a->ifa_addr->sa_family == AF_INET6) {
      auto* in6 = reinterpret_cast<sockaddr_in6*>(a->ifa_addr);
      usable = !IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
    }
    if (!usable) continue;
    if (!IsCarrier(a->ifa_name)) {
      best = InterfaceNetwork::LocalArea;
      break;
    }
    best = InterfaceNetwork::CarrierData;
  }
  freeifaddrs(list);
  return best;
}
#else
InterfaceNetwork SystemNetworkInterfaces() { return InterfaceNetwork::LocalArea; }
#endif

}  // namespace bw
