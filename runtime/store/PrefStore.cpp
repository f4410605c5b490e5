// The player store: values in memory, a queue of changes committed once a frame, and
// the opening rules (bad files moved aside, unusable directories left untouched).
#include "runtime/store/PrefStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/store/PrefDatabase.h"
#include "runtime/core/GlobalReset.h"

namespace bw {
namespace fs = std::filesystem;

namespace {

constexpr const char* kNotSavedLead = "progress will not be saved this session: ";
// How long a quit waits for a store another process holds before giving up (ms).
constexpr int kQuitWaitMs = 2000;

// Whether `p`'s permission bits include any of `need` (and, when `write` is not 0, any
// of `write`). Unlike access(), this holds for root as well.
bool ModeAllows(const fs::path& p, unsigned need, unsigned write) {
  struct stat st{};
  if (::stat(p.c_str(), &st) != 0) return true;  // the open that follows says why
  if ((st.st_mode & need) == 0) return false;
  return write == 0 || (st.st_mode & write) != 0;
}

struct State {
  PrefDatabase::Rows values;
  PrefDatabase::Changes pending;  // only while a file is open
  PrefDatabase db;
  std::string path;
  int endFrameHook = 0;
  int shutdownHook = 0;
  bool commitFailing = false;  // a failing disk is reported once, not every frame
  std::string unsaved;         // why nothing is saved this session; empty when it is

  // A process that exits without Close still keeps the writes of its last frame.
  ~State() {
    // The destructor body runs before the members are destroyed, so db and pending can still be
    // used here. A failure has nobody left to hear it.
    std::string ignored;
    if (db.isOpen() && !pending.empty()) db.Commit(pending, &ignored);
  }
};

State& S() {
  // Built on first use, so a caller that runs during static initialization finds it ready.
  static State s;
  return s;
}

// With a file open, an empty queue counts as success; without one the result is false.
bool Commit() {
  State& s = S();
  if (!s.db.isOpen()) {
    s.pending.clear();
    return false;
  }
  if (s.pending.empty()) return true;
  std::string error;
  if (!s.db.Commit(s.pending, &error)) {
    // The queue is kept, so the next frame tries again with newer values merged in by key. The
    // flag holds back further messages until a commit succeeds or a store is opened anew.
    if (!s.commitFailing)
      ReportError("cannot save the player store '" + s.path + "': " + error + "; retrying every frame");
    s.commitFailing = true;
    return false;
  }
  s.pending.clear();
  s.commitFailing = false;
  return true;
}

void RemoveHooks() {
  State& s = S();
  // Id 0 stands for no hook, so a second call does nothing.
  if (s.endFrameHook) Engine::Get().RemoveHook(s.endFrameHook);
  if (s.shutdownHook) Engine::Get().RemoveHook(s.shutdownHook);
  s.endFrameHook = s.shutdownHook = 0;
}

void AddHooks() {
  State& s = S();
  // Overwriting the ids of hooks still in place would leave no way to remove them.
  RemoveHooks();
  s.endFrameHook = Engine::Get().AddHook(Engine::Hook::EndFrame, [](double) { Commit(); });
  s.shutdownHook = Engine::Get().AddHook(Engine::Hook::Shutdown, [](double) { Commit(); });
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  // Fills the local tm rather than the buffer that localtime shares between callers.
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Looks at the link itself, so a dangling symlink counts as present. The error code overload keeps
// a failed lookup from throwing.
bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Renames `file` (and its write-ahead log and index, which belong to it) to a free
// "<file>.unreadable-<local time>" name. Returns the new name, or empty with `error`.
std::string MoveAside(const fs::path& file, std::string* error) {
  std::string base = file.string() + ".unreadable-" + Timestamp();
  std::string target = base;
  // Moves within the same second get the plain name, then "-2", "-3" and so on. A leftover "-wal"
  // also rules a name out, since the rename below would replace it.
  for (int n = 2; Exists(target) || Exists(target + "-wal"); ++n) target = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    *error = ec.message();
    return {};
  }
  for (const char* companion : {"-wal", "-shm"}) {
    fs::path from = file.string() + companion;
    // SQLite can remove both companions when a database is closed, so a missing one is no error.
    if (!Exists(from)) continue;
    fs::rename(from, target + companion, ec);
    // A stale log left beside a fresh store could be replayed into it.
    if (ec) {
      *error = "moved the store to '" + target + "' but not its " + from.string() + ": " + ec.message();
      // The main file already has its new name here, but the empty result makes Open give up
      // instead of starting a fresh store.
      return {};
    }
  }
  return target;
}

}  // namespace

const char* PrefTypeName(PrefType t) {
  switch (t) {
    case PrefType::Int:
      return "int";
    case PrefType::Float:
      return "float";
    case PrefType::Text:
      return "text";
  }
  // Reached for a number cast to PrefType that matches no enumerator.
  return "?";
}

// Compares with PrefTypeName, so both directions share one spelling. Case matters, and `out` is
// left alone on failure.
bool ParsePrefType(std::string_view name, PrefType* out) {
  for (PrefType t : {PrefType::Int, PrefType::Float, PrefType::Text}) {
    if (name == PrefTypeName(t)) {
      *out = t;
      return true;
    }
  }
  return false;
}

bool PrefStore::Open(const std::string& dataDir) {
  Close();
  State& s = S();
  s.values.clear();
  s.pending.clear();
  s.commitFailing = false;
  s.unsaved.clear();

  // Every way of not saving ends here, with one wording on stderr and in the game.
  auto unsaved = [&s](const std::string& why) {
    s.unsaved = why;
    ReportError(std::string(kNotSavedLead) + why);
    return false;
  };

  if (dataDir.empty()) return unsaved("there is no data directory for the player store");
  fs::path dir(dataDir);
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::error_code ec2;
  if (!fs::is_directory(dir, ec2)) {
    std::string why = ec ? ec.message() : ec2 ? ec2.message() : "not a directory";
    return unsaved("cannot use the data directory '" + dataDir + "': " + why);
  }
  if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0)
    return unsaved("cannot use the data directory '" + dataDir + "': " + std::strerror(errno));
  // Permission bits bind root too: a folder its owner closed is left alone even by a
  // process that could override them.
  if (!ModeAllows(dir, S_IRWXU | S_IRWXG | S_IRWXO, S_IWUSR | S_IWGRP | S_IWOTH))
    return unsaved("cannot use the data directory '" + dataDir + "': its permissions do not allow writing");

  fs::path file = dir / kFileName;
  std::string error;
  const bool modeReadOnly = Exists(file) && !ModeAllows(file, S_IWUSR | S_IWGRP | S_IWOTH, 0);
  PrefDatabase::OpenStatus st = s.db.Open(file.string(), &s.values, &error, modeReadOnly);
  if (s.db.skippedRows())
    ReportError("the player store '" + file.string() + "' holds " + std::to_string(s.db.skippedRows()) +
                " values that do not fit their type; they read as absent");
  if (st == PrefDatabase::OpenStatus::Unavailable)
    return unsaved("the player store '" + file.string() + "' cannot be used now (" + error + "); it is left as it is");
  if (st == PrefDatabase::OpenStatus::ReadOnly)
    return unsaved("the player store '" + file.string() + "' is read-only (its values are loaded)");
  if (st == PrefDatabase::OpenStatus::Unreadable) {
    if (!Exists(file)) return unsaved("cannot create the player store '" + file.string() + "': " + error);
    std::string moveError;
    std::string moved = MoveAside(file, &moveError);
    if (moved.empty())
      return unsaved("the player store '" + file.string() + "' cannot be read (" + error +
                     ") and could not be moved aside (" + moveError + ")");
    ReportError("the player store '" + file.string() + "' could not be read (" + error + "); it was moved to '" +
                moved + "' and a fresh store was started");
    st = s.db.Open(file.string(), &s.values, &error, false);
    if (st != PrefDatabase::OpenStatus::Ok)
      return unsaved("cannot create a fresh player store '" + file.string() + "': " + error);
  }
  s.path = file.string();
  AddHooks();
  return true;
}

bool PrefStore::Close() {
  State& s = S();
  // A store in memory has said so when it opened; closing it loses nothing new.
  bool saved = !s.db.isOpen() || Commit();
  if (!saved) {
    // Last chance: another process may hold the file for a moment (ms).
    s.db.SetBusyTimeout(kQuitWaitMs);
    std::string error;
    saved = s.db.Commit(s.pending, &error);
    if (saved) {
      s.pending.clear();
    } else {
      ReportError("cannot save the player store '" + s.path + "' at quit (" + error + "): the last " +
                  std::to_string(s.pending.size()) + " changes of this session are lost");
    }
  }
  RemoveHooks();
  s.db.Close();
  s.pending.clear();
  s.path.clear();
  return saved;
}

const std::string& PrefStore::unsavedReason() { return S().unsaved; }

bool PrefStore::persistent() { return S().db.isOpen(); }
const std::string& PrefStore::path() { return S().path; }

namespace {
// The type must match exactly, with no conversion: after SetInt("lives", 3), GetFloat("lives",
// 1.5f) gives 1.5.
template <class T>
T Read(std::string_view key, T def) {
  auto& values = S().values;
  auto it = values.find(key);
  if (it == values.end()) return def;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return def;  // holds another type: the reader's default
}

// The queue keeps the latest value per key: setting a key to 5 and then to 7 in one frame commits
// just the 7. An unchanged value is queued too.
void Write(std::string_view key, PrefValue v) {
  State& s = S();
  if (s.db.isOpen()) {
    auto p = s.pending.find(key);
    if (p != s.pending.end())
      p->second = v;
    else
      s.pending.emplace(std::string(key), v);
  }
  // Comes after the queue step because it moves from `v`, which the queue has to copy.
  auto it = s.values.find(key);
  if (it != s.values.end())
    it->second = std::move(v);
  else
    s.values.emplace(std::string(key), std::move(v));
}
}  // namespace

int PrefStore::GetInt(std::string_view key, int defaultValue) { return Read<int>(key, defaultValue); }
float PrefStore::GetFloat(std::string_view key, float defaultValue) { return Read<float>(key, defaultValue); }

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) {
  // Has its own lookup instead of Read, so the default is turned into a string just when it is
  // needed.
  auto& values = S().values;
  auto it = values.find(key);
  if (it != values.end())
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(defaultValue);
}

void PrefStore::SetInt(std::string_view key, int value) { Write(key, value); }
bool PrefStore::SetFloat(std::string_view key, float value) {
  // An infinity or NaN would be saved and read back as nothing useful (a NaN volume
  // reloads as silence): the key keeps what it held.
  if (!std::isfinite(value)) {
    Debug::LogError("player store: refused to store " + std::string(std::isnan(value) ? "NaN" : "an infinite value") +
                    " under '" + std::string(key) + "'; it keeps its value");
    return false;
  }
  Write(key, value);
  return true;
}
void PrefStore::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

bool PrefStore::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }

bool PrefStore::TypeOfKey(std::string_view key, PrefType* out) {
  auto it = S().values.find(key);
  if (it == S().values.end()) return false;
  *out = TypeOf(it->second);
  return true;
}

void PrefStore::DeleteKey(std::string_view key) {
  State& s = S();
  auto it = s.values.find(key);
  // An absent key queues no delete.
  if (it == s.values.end()) return;
  s.values.erase(it);
  if (!s.db.isOpen()) return;
  auto p = s.pending.find(key);
  // A queued write becomes a delete instead of leaving the queue, since the file may hold an older
  // row for the key.
  if (p != s.pending.end())
    p->second.reset();
  else
    s.pending.emplace(std::string(key), std::nullopt);
}

bool PrefStore::Save() { return Commit(); }
size_t PrefStore::pendingCount() { return S().pending.size(); }

std::vector<PrefEntry> PrefStore::Entries() {
  // The entries are copies, so later writes do not change a list already returned.
  std::vector<PrefEntry> out;
  out.reserve(S().values.size());
  for (const auto& [k, v] : S().values) out.push_back({k, v});
  return out;
}

void PrefStore::ResetForTests() {
  State& s = S();
  RemoveHooks();
  s.db.Close();
  s.values.clear();
  s.pending.clear();
  s.path.clear();
  s.commitFailing = false;
  s.unsaved.clear();
}
BW_RESET_GLOBAL("PrefStore", Values, [] { PrefStore::ResetForTests(); });

}  // namespace bw
