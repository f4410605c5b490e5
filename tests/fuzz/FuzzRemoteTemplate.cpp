// A remote-config template, as a fetch hands it over (a server's body or a file: URL).
#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/firebase/RemoteConfigTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sdk::firebase::RemoteConfigTemplate t;
  std::string error;
  sdk::firebase::RemoteConfigTemplate::Parse(std::string(reinterpret_cast<const char*>(data), size), &t, &error);
  return 0;
}
