// Cost of the player store: a write plus its end-of-frame commit, a batch of writes in
// one frame, and a read from memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/store/PrefStore.h"

using namespace bw;

namespace {
struct BenchStore {
  BenchStore() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "busway-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
    Engine::Get().Reset();
    PrefStore::ResetForTests();
    PrefStore::Open(dir);
    // A store the size of a played game: about 120 keys.
    for (int i = 0; i < 120; ++i) PrefStore::SetInt("Car" + std::to_string(i), i);
    PrefStore::Save();
  }
  ~BenchStore() {
    PrefStore::ResetForTests();
    Engine::Get().Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};
}  // namespace

// One write and the frame end that commits it (one transaction, WAL, synchronous=NORMAL).
static void BM_StoreWriteAndFrameCommit(benchmark::State& state) {
  BenchStore store;
  int coin = 0;
  for (auto _ : state) {
    PrefStore::SetInt("Coin", ++coin);
    Engine::Get().Frame(1.0 / 60);
  }
  if (!PrefStore::persistent()) state.SkipWithError("store not on disk");
}
BENCHMARK(BM_StoreWriteAndFrameCommit);

// A frame that writes `range` different keys: still one transaction.
static void BM_StoreBatchCommit(benchmark::State& state) {
  BenchStore store;
  const int n = static_cast<int>(state.range(0));
  int v = 0;
  for (auto _ : state) {
    ++v;
    for (int i = 0; i < n; ++i) PrefStore::SetInt("Car" + std::to_string(i), v);
    PrefStore::Save();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StoreBatchCommit)->Arg(10)->Arg(100);

// A read of an existing key, from memory.
static void BM_StoreRead(benchmark::State& state) {
  BenchStore store;
  PrefStore::SetInt("Coin", 500);
  for (auto _ : state) benchmark::DoNotOptimize(PrefStore::GetInt("Coin", 0));
}
BENCHMARK(BM_StoreRead);

// The same write with nothing to commit: the cost the game pays per Set call.
static void BM_StoreWriteQueued(benchmark::State& state) {
  BenchStore store;
  int coin = 0;
  for (auto _ : state) PrefStore::SetInt("Coin", ++coin);
}
BENCHMARK(BM_StoreWriteQueued);

// A write and its frame end while another process holds the store (an exclusive
// transaction of a second connection): the commit must fail at once and be retried the
// next frame, not wait for the lock.
static void BM_StoreFrameWhileLocked(benchmark::State& state) {
  BenchStore store;
  sqlite3* other = nullptr;
  if (sqlite3_open((store.dir + "/" + PrefStore::kFileName).c_str(), &other) != SQLITE_OK ||
      sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot hold the store");
    sqlite3_close(other);
    return;
  }
  int coin = 0;
  for (auto _ : state) {
    PrefStore::SetInt("Coin", ++coin);
    Engine::Get().Frame(1.0 / 60);
  }
  if (PrefStore::pendingCount() == 0) state.SkipWithError("a commit got through the lock");
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}
BENCHMARK(BM_StoreFrameWhileLocked)->Unit(benchmark::kMicrosecond);
