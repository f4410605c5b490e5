// SyncSignal: raising, removal during a raise, and subscription from other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "runtime/core/SyncSignal.h"

using bw::SyncSignal;

TEST(SyncSignal, RaisesInOrderAndHonoursRemovalDuringARaise) {
  SyncSignal<int> s;
  std::vector<std::string> calls;
  int second = 0;
  s.Subscribe([&](int v) {
    calls.push_back("a" + std::to_string(v));
    s.Unsubscribe(second);  // removes a later handler of this very raise
  });
  second = s.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
  s.Subscribe([&](int v) {
    calls.push_back("c" + std::to_string(v));
    s.Subscribe([&](int w) { calls.push_back("d" + std::to_string(w)); });  // joins from the next raise
  });
  s.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1"}));
  calls.clear();
  s.Raise(2);
  EXPECT_EQ(calls.size(), 3u);  // a, c, d (c adds another d each time)
  EXPECT_EQ(calls[0], "a2");
  EXPECT_EQ(calls[2], "d2");
}

TEST(SyncSignal, SubscribersFromManyThreads) {
  SyncSignal<> s;
  std::atomic<int> hits{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) {
        int id = s.Subscribe([&] { ++hits; });
        if (i % 2) s.Unsubscribe(id);
      }
    });
  std::thread raiser([&] {
    for (int i = 0; i < 50; ++i) s.Raise();
  });
  for (auto& th : threads) th.join();
  raiser.join();
  EXPECT_EQ(s.count(), 200u);
  hits = 0;
  s.Raise();
  EXPECT_EQ(hits, 200);
  s.Clear();
  s.Raise();
  EXPECT_EQ(hits, 200);
}
