// One reset for process-wide state. Every global (a static instance pointer, a selected
// mode, a registry, a simulator, a runtime singleton) registers beside its definition how
// it goes back to its start value; ResetGlobals() resets the engine, then every
// registered global, stage by stage. Tests call it between cases; nothing else should
// have to know the list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bw {

// When a reset runs, relative to the others. Within a stage the order is the order of
// static initialisation, so a reset must not depend on another of its own stage.
enum class ResetStage : uint8_t {
  Workers,  // background threads stop first, so nothing writes behind the resets
  Queues,   // then what they handed to the main thread runs (or is dropped)
  Values,   // then plain values: settings, stores, selections, instance pointers
};

// Registers `reset` under `name` (for diagnostics). Returns true, so a static can hold
// the registration: `static inline const bool resetRegistered_ = bw::RegisterGlobalReset(...)`
// in a class, or BW_RESET_GLOBAL(...) at namespace scope in a source file.
bool RegisterGlobalReset(const char* name, ResetStage stage, std::function<void()> reset);

// Engine::Get().Reset() (objects, sequences, clocks and the engine's shutdown hooks),
// then every registered reset: Workers, Queues, Values.
void ResetGlobals();

// The registered names in the order ResetGlobals runs them.
std::vector<std::string> GlobalResetNames();

}  // namespace bw

#define BW_RESET_CONCAT2(a, b) a##b
#define BW_RESET_CONCAT(a, b) BW_RESET_CONCAT2(a, b)
// Namespace-scope registration in a source file: BW_RESET_GLOBAL("Tween", Values, [] {...});
#define BW_RESET_GLOBAL(name, stage, ...)                                              \
  [[maybe_unused]] static const bool BW_RESET_CONCAT(bwResetRegistered_, __LINE__) = \
      ::bw::RegisterGlobalReset(name, ::bw::ResetStage::stage, __VA_ARGS__)
