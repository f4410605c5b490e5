// The player's persistent key-value store: one typed value (int, float, text) per key,
// read from memory, written to SQLite at the end of each frame.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bw {

enum class PrefType { Int = 0, Float = 1, Text = 2 };

// Variant index = PrefType.
using PrefValue = std::variant<int, float, std::string>;

inline PrefType TypeOf(const PrefValue& v) { return static_cast<PrefType>(v.index()); }
// "int", "float", "text": the names the control protocol uses.
const char* PrefTypeName(PrefType t);
// Parses one of those names; false for anything else.
bool ParsePrefType(std::string_view name, PrefType* out);

struct PrefEntry {
  std::string key;
  PrefValue value;
  PrefType type() const { return TypeOf(value); }
};

// Static facade. Without Open (or when the data directory is unusable) the store lives
// in memory only, so code and tests that never open it still work.
//
// Durability: writes queue up and are committed in one transaction at the end of the
// frame (Engine EndFrame hook) or at once on Save(); a crash loses at most the writes
// of the frame it happens in. A commit never waits for a lock another process holds:
// it fails at once and is retried at the end of the next frame, so frames never stall.
class PrefStore {
 public:
  // File name of the store inside the data directory.
  static constexpr const char* kFileName = "prefs.db";

  // Loads the store of `dataDir` (created when missing) and starts committing there.
  // Replaces whatever the memory held. A store file that cannot be read is moved aside
  // (never deleted) and a fresh one started; an unusable directory leaves the store in
  // memory. Problems are reported on stderr. Returns true when writes reach disk.
  static bool Open(const std::string& dataDir);
  // Commits what is pending and closes the file; the values stay readable in memory.
  // A file held by another process gets a last wait of up to 2 s; when the commit still
  // fails, an error line says how many changes are lost and Close returns false.
  static bool Close();
  // Why this session's writes do not reach disk (the message shown to the player);
  // empty when they do, or before Open.
  static const std::string& unsavedReason();
  // True when writes go to a file (Open succeeded and Close has not been called).
  static bool persistent();
  // The store file in use, empty when in memory.
  static const std::string& path();

  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int value);
  // Refuses (false, the key unchanged, an error line) an infinite or NaN value.
  static bool SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  // The type a key holds; false when absent.
  static bool TypeOfKey(std::string_view key, PrefType* out);
  static void DeleteKey(std::string_view key);

  // Commits the queued writes now. False (with the writes still queued for the next
  // try) when the file refused them.
  static bool Save();
  // Writes queued since the last commit (one per key).
  static size_t pendingCount();

  // Every key with its value, sorted by key.
  static std::vector<PrefEntry> Entries();

  // Tests: closes without committing and forgets every value.
  static void ResetForTests();
};

}  // namespace bw
