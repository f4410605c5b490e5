// The SQLite file behind PrefStore: open (WAL, synchronous=NORMAL), load every row,
// commit a batch of changes in one transaction.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "runtime/store/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bw {

class PrefDatabase {
 public:
  using Rows = std::map<std::string, PrefValue, std::less<>>;
  // A change per key: a value to store, or nullopt to delete the key.
  using Changes = std::map<std::string, std::optional<PrefValue>, std::less<>>;

  enum class OpenStatus {
    Ok,
    Unreadable,  // not a store, corrupt or not openable: the file may be moved aside
    Unavailable,  // busy, locked, out of space or I/O trouble: leave the file alone
    ReadOnly      // rows loaded, but the file refuses writes: closed again, left alone
  };

  PrefDatabase() = default;
  PrefDatabase(const PrefDatabase&) = delete;
  PrefDatabase& operator=(const PrefDatabase&) = delete;
  ~PrefDatabase();

  // Opens or creates `file` and reads every row into `rows`. On failure the file is
  // closed again and `error` says why.
  // `readOnly` opens without writing even where the process could (the file's mode
  // says read-only); such a store answers ReadOnly once its rows are loaded.
  OpenStatus Open(const std::string& file, Rows* rows, std::string* error, bool readOnly = false);
  // How long a commit waits for another process's lock (ms); 0 after Open.
  void SetBusyTimeout(int ms);
  // Applies `changes` in one transaction; on failure nothing is applied.
  bool Commit(const Changes& changes, std::string* error);
  void Close();
  bool isOpen() const { return db_ != nullptr; }
  // Rows the last Open left out because their value did not fit their type.
  size_t skippedRows() const { return skipped_; }

 private:
  bool Exec(const char* sql, std::string* error);
  bool Prepare();
  // Reads every row of prefs into `rows` (rows whose value does not fit are counted).
  bool LoadRows(Rows* rows);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  size_t skipped_ = 0;
};

}  // namespace bw
