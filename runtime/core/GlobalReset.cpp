// The registry behind ResetGlobals: a list built during static initialisation.
#include "runtime/core/GlobalReset.h"

#include <algorithm>
#include <deque>

#include "runtime/core/Engine.h"

namespace bw {
namespace {

struct Entry {
  std::string name;
  ResetStage stage;
  std::function<void()> reset;
};

// Built on first use: registrations run from other files' static initialisers.
std::deque<Entry>& Registry() {
  static auto* r = new std::deque<Entry>;  // stable addresses: a reset may register another
  return *r;
}

// Stage order, registration order within a stage.
std::vector<const Entry*> Ordered() {
  std::vector<const Entry*> out;
  for (const Entry& e : Registry()) out.push_back(&e);
  std::stable_sort(out.begin(), out.end(), [](const Entry* a, const Entry* b) { return a->stage < b->stage; });
  return out;
}

}  // namespace

bool RegisterGlobalReset(const char* name, ResetStage stage, std::function<void()> reset) {
  Registry().push_back(Entry{name, stage, std::move(reset)});
  return true;
}

void ResetGlobals() {
  Engine::Get().Reset();
  for (const Entry* e : Ordered()) e->reset();
}

std::vector<std::string> GlobalResetNames() {
  std::vector<std::string> names;
  for (const Entry* e : Ordered()) names.push_back(e->name);
  return names;
}

}  // namespace bw
