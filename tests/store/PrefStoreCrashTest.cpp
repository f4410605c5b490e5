// A game process killed with SIGKILL mid-play leaves a store that reopens with every
// key it had committed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "runtime/core/Engine.h"
#include "runtime/store/PrefStore.h"
#include "tests/store/TempDir.h"

using namespace bw;

namespace {

// Child: each frame writes key "k<i>" = i (plus churn on shared keys), lets the frame
// end commit it, then tells the parent i is durable. Never returns.
[[noreturn]] void PlayUntilKilled(const std::string& dir, int first, int ackFd) {
  Engine::Get().Reset();
  if (!PrefStore::Open(dir)) _exit(3);
  for (int i = first; i < first + 1000000; ++i) {
    PrefStore::SetInt("k" + std::to_string(i), i);
    PrefStore::SetInt("Coin", i);
    PrefStore::SetString("lastClaim", std::string(static_cast<size_t>(i % 300), 'x'));
    PrefStore::DeleteKey("k" + std::to_string(i - 5) + "-tmp");
    PrefStore::SetFloat("k" + std::to_string(i) + "-tmp", 0.5f);
    Engine::Get().Frame(1.0 / 60);
    if (write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
  }
  _exit(0);
}

// Runs one child from key `first`, kills it after `acks` commits; returns the last
// key it reported committed.
int KillMidPlay(const std::string& dir, int first, int acks) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    PlayUntilKilled(dir, first, fds[1]);
  }
  close(fds[1]);
  int last = -1, got = 0, v;
  while (got < acks && read(fds[0], &v, sizeof v) == sizeof v) {
    last = v;
    ++got;
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // Commits it reported between our last read and the kill count too.
  while (read(fds[0], &v, sizeof v) == sizeof v) last = v;
  close(fds[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early, status " << status;
  return last;
}

}  // namespace

TEST(PrefStoreCrash, KilledProcessLeavesEveryCommittedKey) {
  Engine::Get().Reset();
  PrefStore::ResetForTests();  // no connection may cross the fork
  TempDir dir;
  int next = 0;
  // Several rounds on the same file: each reopens what the previous kill left.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int last = KillMidPlay(dir.path, next, 50 + round * 97);
    ASSERT_GE(last, next);

    ASSERT_TRUE(PrefStore::Open(dir.path)) << "the store did not reopen cleanly";
    for (int i = 0; i <= last; ++i) ASSERT_EQ(PrefStore::GetInt("k" + std::to_string(i), -1), i) << "k" << i;
    EXPECT_GE(PrefStore::GetInt("Coin"), last);
    PrefStore::ResetForTests();
    next = last + 1;
  }
}

TEST(PrefStoreCrash, ExitWithoutCloseKeepsTheLastFramesWrites) {
  Engine::Get().Reset();
  PrefStore::ResetForTests();
  TempDir dir;
  pid_t pid = fork();
  if (pid == 0) {
    if (!PrefStore::Open(dir.path)) _exit(3);
    PrefStore::SetInt("Coin", 42);  // no frame end, no Save, no Close
    std::exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_TRUE(PrefStore::Open(dir.path));
  EXPECT_EQ(PrefStore::GetInt("Coin"), 42);
  PrefStore::ResetForTests();
}
