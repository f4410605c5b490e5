// SQLite access for the player store. Keys and values are always bound as parameters.
#include "runtime/store/PrefDatabase.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace bw {
namespace {

std::string Describe(sqlite3* db, int rc) {
  std::string s = sqlite3_errstr(rc);
  if (db) {
    const char* msg = sqlite3_errmsg(db);
    if (msg && s != msg) s += std::string(" (") + msg + ")";
  }
  return s;
}

// Whether a failure says the file itself is bad (move it aside) rather than that it
// cannot be used right now (busy, full disk, I/O): a store another instance of the
// game holds open must never be moved away from under it.
PrefDatabase::OpenStatus Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_PROTOCOL:
    case SQLITE_INTERRUPT:
      return PrefDatabase::OpenStatus::Unavailable;
    default:
      return PrefDatabase::OpenStatus::Unreadable;
  }
}

}  // namespace

PrefDatabase::~PrefDatabase() { Close(); }

void PrefDatabase::Close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  upsert_ = delete_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool PrefDatabase::Exec(const char* sql, std::string* error) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) {
    *error = Describe(db_, rc);
    sqlite3_free(msg);
    return false;
  }
  return true;
}

void PrefDatabase::SetBusyTimeout(int ms) {
  if (db_) sqlite3_busy_timeout(db_, ms);
}

bool PrefDatabase::LoadRows(Rows* rows) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
  if (rc != SQLITE_OK) return false;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    PrefType type;
    // Rows written by something else (unknown type) are left alone, not loaded.
    if (!k || !t || !ParsePrefType(t, &type)) continue;
    std::string key(k, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    // A value that does not fit its type (edited by hand or by another program) is not
    // loaded wrapped or infinite: the reader gets its default.
    switch (type) {
      case PrefType::Int: {
        const int stored = sqlite3_column_type(st, 2);  // before any conversion
        sqlite3_int64 v = sqlite3_column_int64(st, 2);
        if (stored != SQLITE_INTEGER || v < INT_MIN || v > INT_MAX) {
          ++skipped_;
          continue;
        }
        (*rows)[key] = static_cast<int>(v);
        break;
      }
      case PrefType::Float: {
        const int stored = sqlite3_column_type(st, 2);
        double v = sqlite3_column_double(st, 2);
        if ((stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) || !std::isfinite(v) || std::fabs(v) > FLT_MAX) {
          ++skipped_;
          continue;
        }
        (*rows)[key] = static_cast<float>(v);
        break;
      }
      case PrefType::Text: {
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        (*rows)[key] = v ? std::string(v, static_cast<size_t>(sqlite3_column_bytes(st, 2))) : std::string();
        break;
      }
    }
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

PrefDatabase::OpenStatus PrefDatabase::Open(const std::string& file, Rows* rows, std::string* error, bool readOnly) {
  Close();
  rows->clear();
  skipped_ = 0;
  int rc = sqlite3_open_v2(file.c_str(), &db_, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  auto fail = [&](int code) {
    *error = Describe(db_, code);
    Close();
    rows->clear();
    return Classify(code);
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  // Another instance may be committing: wait a little before calling it busy (ms).
  sqlite3_busy_timeout(db_, 250);

  // Everything that can show the file is bad runs before anything writes to it, so a
  // file that gets moved aside is moved exactly as it was found. quick_check is the
  // first read of the header (a file that is no database fails here) and walks the
  // whole (small) file, since a damaged page can hide behind a readable header.
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &st, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_step(st);
  std::string verdict = rc == SQLITE_ROW && sqlite3_column_text(st, 0)
                            ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                            : "";
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return fail(rc);
  if (verdict != "ok") {
    for (char& c : verdict)
      if (c == '\n') c = ';';
    *error = "integrity check failed: " + verdict;
    Close();
    return OpenStatus::Unreadable;
  }
  // A table of that name but another shape is someone else's file.
  rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &st,
                          nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
  const bool hasTable = rc == SQLITE_ROW;
  if (hasTable) {
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs LIMIT 0", -1, &st, nullptr);
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) return fail(rc);
  }

  if (readOnly) {
    // Nothing may change the file, not even its journal mode: load what is there.
    if (hasTable && !LoadRows(rows)) return fail(sqlite3_errcode(db_));
    Close();
    return OpenStatus::ReadOnly;
  }

  rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  bool wal = rc == SQLITE_ROW && sqlite3_column_text(st, 0) &&
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "wal";
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return fail(rc);
  if (!wal) {
    *error = "the store cannot switch to write-ahead logging";
    Close();
    return OpenStatus::Unavailable;
  }
  std::string e;
  if (!Exec("PRAGMA synchronous=NORMAL", &e)) return fail(sqlite3_errcode(db_));

  if (!Exec("CREATE TABLE IF NOT EXISTS prefs ("
            " key TEXT PRIMARY KEY NOT NULL,"
            " type TEXT NOT NULL,"
            " value)",
            &e))
    return fail(sqlite3_errcode(db_));

  if (!LoadRows(rows)) return fail(sqlite3_errcode(db_));

  if (sqlite3_db_readonly(db_, "main") == 1) {
    Close();
    return OpenStatus::ReadOnly;
  }
  if (!Prepare()) return fail(sqlite3_errcode(db_));
  // A frame-end commit must not stall the frame: a busy file fails at once and the
  // store retries it at the end of the next frame.
  sqlite3_busy_timeout(db_, 0);
  return OpenStatus::Ok;
}

bool PrefDatabase::Prepare() {
  return sqlite3_prepare_v2(db_,
                            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            -1, &upsert_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &delete_, nullptr) == SQLITE_OK;
}

bool PrefDatabase::Commit(const Changes& changes, std::string* error) {
  if (!db_) {
    *error = "the store is not open";
    return false;
  }
  if (changes.empty()) return true;
  if (!Exec("BEGIN IMMEDIATE", error)) return false;
  for (const auto& [key, change] : changes) {
    sqlite3_stmt* st = change ? upsert_ : delete_;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (change) {
      const PrefValue& v = *change;
      sqlite3_bind_text(st, 2, PrefTypeName(TypeOf(v)), -1, SQLITE_STATIC);
      switch (TypeOf(v)) {
        case PrefType::Int:
          sqlite3_bind_int(st, 3, std::get<int>(v));
          break;
        case PrefType::Float:
          sqlite3_bind_double(st, 3, std::get<float>(v));
          break;
        case PrefType::Text: {
          const std::string& s = std::get<std::string>(v);
          sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
          break;
        }
      }
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
      *error = Describe(db_, rc);
      std::string ignored;
      Exec("ROLLBACK", &ignored);
      return false;
    }
  }
  if (!Exec("COMMIT", error)) {
    std::string ignored;
    Exec("ROLLBACK", &ignored);
    return false;
  }
  return true;
}

}  // namespace bw
