// Connectivity from network interfaces: which interfaces count as a network.
#include <gtest/gtest.h>

#include "runtime/net/NetworkInterfaces.h"

using namespace bw;
using Family = InterfaceAddress::Family;

namespace {
// Builds interface lists by hand and checks which kind of network ClassifyInterfaces derives from
// them, with no need for real interfaces; Addr() describes a usable address by default, so a case
// names only what differs, and it sets the loopback flag for the name "lo" alone.
InterfaceAddress Addr(const char* name, Family family, bool up = true, bool running = true, bool linkLocal = false) {
  InterfaceAddress a;
  a.name = name;
  a.family = family;
  a.up = up;
  a.running = running;
  a.loopback = std::string(name) == "lo";
  a.linkLocal = linkLocal;
  return a;
}
}  // namespace

TEST(NetworkInterfaces, WhatCountsAsANetwork) {
  struct Case {
    const char* what;
    // One entry per address, so an interface with two families appears twice. An empty list means
    // no network.
    std::vector<InterfaceAddress> addresses;
    // Where mobile data and Wi-Fi are both usable, the local network wins; a loopback address
    // beside mobile data changes nothing.
    InterfaceNetwork expect;
  } cases[] = {
      {"nothing", {}, InterfaceNetwork::None},
      {"loopback only", {Addr("lo", Family::IPv4), Addr("lo", Family::IPv6)}, InterfaceNetwork::None},
      {"wired IPv4", {Addr("lo", Family::IPv4), Addr("eth0", Family::IPv4)}, InterfaceNetwork::LocalArea},
      {"Wi-Fi with a routable IPv6 only", {Addr("wlan0", Family::IPv6)}, InterfaceNetwork::LocalArea},
      {"link-local IPv6 only", {Addr("wlan0", Family::IPv6, true, true, true)}, InterfaceNetwork::None},
      {"interface down", {Addr("eth0", Family::IPv4, false, false)}, InterfaceNetwork::None},
      {"up but no carrier", {Addr("eth0", Family::IPv4, true, false)}, InterfaceNetwork::None},
      {"no address family", {Addr("eth0", Family::Other)}, InterfaceNetwork::None},
      {"mobile data", {Addr("rmnet0", Family::IPv4), Addr("lo", Family::IPv4)}, InterfaceNetwork::CarrierData},
      {"mobile and Wi-Fi", {Addr("wwan0", Family::IPv4), Addr("wlan0", Family::IPv4)}, InterfaceNetwork::LocalArea},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyInterfaces(c.addresses), c.expect) << c.what;
}
