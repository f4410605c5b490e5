// The car table's nearest car ahead: the search that measures only the cars near the
// asking one must find what measuring every car finds, wherever the cars stand, however
// they are headed and however their order changes from step to step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "runtime/components/TrafficCarTable.h"

using namespace bw;

namespace {

struct Car {
  Vector3 at;
  float length;
};

// Straight from the definition: ahead along the heading, less than 2 m off its line.
float Expected(const std::vector<Car>& cars, int self, Vector3 pos, Vector3 fwd) {
  float best = std::numeric_limits<float>::max();
  for (size_t j = 0; j < cars.size(); ++j) {
    if (static_cast<int>(j) == self) continue;
    Vector3 d = cars[j].at - pos;
    float along = Vector3::Dot(d, fwd);
    float side = (d - fwd * along).magnitude();
    if (along > 0 && side < 2 && along - cars[j].length < best) best = along - cars[j].length;
  }
  return best;
}

void Fill(TrafficCarTable& table, const std::vector<Car>& cars) {
  table.Resize(cars.size());
  for (size_t i = 0; i < cars.size(); ++i) table.Set(i, cars[i].at, cars[i].length);
  table.Sort();
}

// Every car asks, along its own heading and a few others, at several horizons; and the
// same from its place without leaving itself out (the place it stands on is not ahead).
void CheckAll(const TrafficCarTable& table, const std::vector<Car>& cars, const std::vector<Vector3>& headings) {
  for (size_t q = 0; q < 2 * cars.size(); ++q) {
    const size_t i = q % cars.size();
    const int self = q < cars.size() ? static_cast<int>(i) : -1;
    for (Vector3 fwd : headings) {
      const float want = Expected(cars, self, cars[i].at, fwd);
      ASSERT_FLOAT_EQ(table.NearestAhead(self, cars[i].at, fwd), want) << "car " << i;
      for (float horizon : {0.5f, 8.0f, 14.0f, 40.0f, 200.0f}) {
        const float got = table.NearestAhead(self, cars[i].at, fwd, horizon);
        if (want < horizon)
          ASSERT_FLOAT_EQ(got, want) << "car " << i << " horizon " << horizon;
        else
          ASSERT_GE(got, horizon) << "car " << i << " horizon " << horizon;
      }
    }
  }
}

std::vector<Vector3> Headings(std::mt19937& rng, int count) {
  std::uniform_real_distribution<float> angle(0, 2 * kPi);
  std::vector<Vector3> h = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
  for (int i = 0; i < count; ++i) {
    float a = angle(rng);
    h.push_back({std::sin(a), 0, std::cos(a)});
  }
  return h;
}

}  // namespace

TEST(TrafficCarTableTest, NearbySearchFindsWhatMeasuringEveryCarFinds) {
  // Cars queued on streets along both axes (so many share an x or a z), on diagonals,
  // and scattered; some nose to tail, some side by side, a long one and a short one.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<Car> cars;
  for (int i = 0; i < 12; ++i) cars.push_back({{0.5f * u(rng), 0.3f, i * 7.5f + u(rng)}, 4.5f});    // north street
  for (int i = 0; i < 12; ++i) cars.push_back({{i * 6.8f - 40, 0.3f, 20 + 0.4f * u(rng)}, 4.5f});   // east street
  for (int i = 0; i < 8; ++i) cars.push_back({{i * 5.0f + u(rng), 0.3f, -i * 5.0f + u(rng)}, 4.2f});  // diagonal
  for (int i = 0; i < 16; ++i) cars.push_back({{60 * u(rng), 0.3f + u(rng), 60 * u(rng)}, 4.5f});
  cars.push_back({{1.5f, 0.3f, 95}, 18});  // a long lorry: seen from further off
  cars.push_back({{-1.9f, 0.3f, -9}, 0});
  TrafficCarTable table;
  Fill(table, cars);
  ASSERT_EQ(table.size(), cars.size());
  CheckAll(table, cars, Headings(rng, 6));
}

TEST(TrafficCarTableTest, OrderKeptRightAsCarsPassEachOtherStepByStep) {
  // Cars driving east and west through each other, and some north, refilled each step:
  // the last order is sorted again each time.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<Car> cars;
  std::vector<Vector3> velocity;
  for (int i = 0; i < 20; ++i) {
    cars.push_back({{80 * u(rng), 0, 4 * std::round(2 * u(rng))}, 4.5f});
    velocity.push_back({i % 3 == 0 ? 0 : 9 * u(rng), 0, i % 3 == 0 ? 9 * u(rng) : 0});
  }
  TrafficCarTable table;
  const std::vector<Vector3> headings = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int step = 0; step < 60; ++step) {
    for (size_t i = 0; i < cars.size(); ++i) cars[i].at += velocity[i] * 0.25f;
    Fill(table, cars);
    SCOPED_TRACE(step);
    CheckAll(table, cars, headings);
  }
}

TEST(TrafficCarTableTest, CarsWithoutAFinitePlaceOrLengthNeverCountAndAnInfiniteOneAlways) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<Car> cars;  // the asking car is row 0, at the origin heading north
    float nearest;          // float max: none
  };
  const float none = std::numeric_limits<float>::max();
  const Case cases[] = {
      {"a place that is not a number", {{{0, 0, 0}, 4}, {{nan, 0, 10}, 4}, {{0, 0, 30}, 4}}, 26},
      {"an infinite place", {{{0, 0, 0}, 4}, {{0, 0, inf}, 4}, {{inf, 0, 5}, 4}}, none},
      {"a length that is not a number", {{{0, 0, 0}, 4}, {{0, 0, 10}, nan}, {{0, 0, 30}, 4}}, 26},
      {"an infinite length, far ahead", {{{0, 0, 0}, 4}, {{0, 0, 900}, inf}, {{0, 0, 30}, 4}}, -inf},
      {"nothing ahead at all", {{{0, 0, 0}, 4}, {{0, 0, -10}, 4}, {{5, 0, 10}, 4}}, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrafficCarTable table;
    Fill(table, c.cars);
    EXPECT_EQ(table.NearestAhead(0, {0, 0, 0}, {0, 0, 1}), c.nearest);
    const float near = table.NearestAhead(0, {0, 0, 0}, {0, 0, 1}, 14);
    if (c.nearest < 14)
      EXPECT_EQ(near, c.nearest);
    else
      EXPECT_GE(near, 14);
  }
}

TEST(TrafficCarTableTest, RefilledWithFewerOrMoreCarsOnlyTheCarsOfTheLastFillCount) {
  // One table refilled step after step as cars leave and join the road: a car that has
  // left (its row beyond the new count, perhaps within the same group of four) is never
  // found, and the cars that are there always are.
  const std::vector<Car> all = {{{0, 0, 10}, 4.5f}, {{0, 0, 20}, 4.5f}, {{0, 0, 30}, 4.5f}, {{0, 0, 40}, 4.5f},
                                {{0, 0, 50}, 4.5f}, {{0, 0, 60}, 4.5f}, {{0, 0, 70}, 4.5f}, {{0, 0, 80}, 4.5f}};
  std::mt19937 rng(7);
  const std::vector<Vector3> headings = Headings(rng, 4);
  TrafficCarTable table;
  // The asker stands at the origin heading north (row 0 of every fill, the others
  // placed furthest first so that the nearest is the last row).
  for (size_t count : {8u, 7u, 5u, 4u, 6u, 8u, 2u, 1u, 3u}) {
    SCOPED_TRACE(count);
    std::vector<Car> cars = {{{0, 0, 0}, 4.5f}};
    for (size_t i = count - 1; i >= 1; --i) cars.push_back(all[i - 1]);
    Fill(table, cars);
    CheckAll(table, cars, headings);
    const float nearest = count > 1 ? 10 - 4.5f : std::numeric_limits<float>::max();
    EXPECT_FLOAT_EQ(table.NearestAhead(0, {0, 0, 0}, {0, 0, 1}), nearest);
    EXPECT_FLOAT_EQ(table.NearestAhead(0, {0, 0, 0}, {0, 0, 1}, 200), nearest);
  }
}
