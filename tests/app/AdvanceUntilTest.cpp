// "advance" with "until" stops at the first frame where one of the paths names an
// active object, however the objects at those paths change while it runs: shown,
// replaced, renamed or moved.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/protocol/Protocol.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Time.h"

using namespace bw;
using json = nlohmann::json;

namespace {

// Checks the "advance" command of the app protocol against scenes that change while frames run.
// Each case builds a small scene in which A/B is not active, and a Director component applies the
// case's change during one chosen frame. A first advance must find nothing; a second must either
// stop on the very frame of the change or run its full time. FrameSession ties the protocol to the
// engine by running real frames of fixed length.
class FrameSession : public app::Session {
 public:
  // At this step 0.1 s is 6 frames and 0.5 s is 30, which the frame numbers expected below rely
  // on.
  double frameDt() const override { return 1.0 / 60; }
  void RunFrames(long long n) override {
    for (long long i = 0; i < n; ++i) Engine::Get().Frame(frameDt());
  }
};

// Runs a scene change on one chosen frame.
struct Director : Component {
  BW_COMPONENT(Director)
 public:
  uint64_t atFrame = 0;
  std::function<void()> change;
  void Update() override {
    // Compares for equality, so the change runs on that single frame and not on the later ones.
    if (Time::frameCount() == atFrame && change) change();
  }
};

GameObject* Make(const std::string& name, GameObject* parent, bool active) {
  GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
  go->SetActive(active);
  return go;
}

struct Case {
  const char* what;
  // Builds the scene; returns the change to make on the chosen frame.
  std::function<std::function<void()>()> setUp;
  // Whether the second advance should stop at A/B.
  bool met;
};

TEST(AdvanceUntil, StopsOnTheFrameThePathShowsWhateverHappensToTheObjectsThere) {
  const Case cases[] = {
      {"the object at the path is shown",
       [] {
         GameObject* b = Make("B", Make("A", nullptr, true), false);
         return [b] { b->SetActive(true); };
       },
       true},
      {"its parent is shown",
       [] {
         // B is active itself but hidden by its inactive parent, so only a check of the whole
         // chain sees the difference.
         GameObject* a = Make("A", nullptr, false);
         Make("B", a, true);
         return [a] { a->SetActive(true); };
       },
       true},
      {"a new active object takes the place of a destroyed one",
       [] {
         GameObject* a = Make("A", nullptr, true);
         GameObject* b = Make("B", a, false);
         return [a, b] {
           // The new B is another object, so a reference kept from the first advance would miss
           // it.
           Object::Destroy(b);
           Make("B", a, true);
         };
       },
       true},
      {"an active sibling is renamed into the path and the old one out of it",
       [] {
         GameObject* a = Make("A", nullptr, true);
         GameObject* b = Make("B", a, false);
         GameObject* c = Make("C", a, true);
         return [b, c] {
           // The hidden object stays inactive; only C, under its new name, can satisfy the path.
           b->name = "Old";
           c->name = "B";
         };
       },
       true},
      {"an active tree is renamed into the path's root",
       [] {
         GameObject* a = Make("A", nullptr, true);
         Make("B", a, false);
         GameObject* other = Make("Other", nullptr, true);
         Make("B", other, true);
         return [a, other] {
           // Neither B changes here: the path comes to name the active one only because the roots
           // are renamed.
           a->name = "Gone";
           other->name = "A";
         };
       },
       true},
      {"the watched object moves under another parent and is shown there",
       [] {
         GameObject* a = Make("A", nullptr, true);
         GameObject* b = Make("B", a, false);
         GameObject* elsewhere = Make("Elsewhere", nullptr, true);
         return [b, elsewhere] {
           // Moved before it is shown, so the active object is at Elsewhere/B and A/B names
           // nothing.
           b->transform()->SetParent(elsewhere->transform());
           b->SetActive(true);
         };
       },
       false},
      {"an active object is renamed out of the path",
       [] {
         GameObject* a = Make("A", nullptr, true);
         GameObject* b = Make("B", a, false);
         return [b] {
           b->name = "NotB";
           b->SetActive(true);
         };
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases reuse the names A and B, so objects left from the previous one could answer the path.
    Engine::Get().Reset();
    FrameSession session;
    std::function<void()> change = c.setUp();
    auto* director = GameObject::Create("Director")->AddComponent<Director>();
    director->change = change;
    // A first advance resolves the path while nothing is shown there.
    json first = app::Protocol::HandleLine(R"({"cmd":"advance","seconds":0.1,"until":["No/Such","A/B"]})", session);
    ASSERT_TRUE(first["ok"]) << first.dump();
    ASSERT_TRUE(first["until"].is_null()) << first.dump();
    // Five frames ahead lies well within the 30 of the second advance. If the first ended at frame
    // 6, the change comes at frame 11.
    director->atFrame = Time::frameCount() + 5;
    json a = app::Protocol::HandleLine(R"({"cmd":"advance","seconds":0.5,"until":["No/Such","A/B"]})", session);
    ASSERT_TRUE(a["ok"]) << a.dump();
    if (c.met) {
      // "No/Such" is listed first but never exists, so the answer must name the path that matched.
      EXPECT_EQ(a["until"], "A/B");
      EXPECT_EQ(a["frame"], director->atFrame);
    } else {
      EXPECT_TRUE(a["until"].is_null()) << a.dump();
      // 30 frames less the 5 before the change leave 25: from frame 6 the run ends at 36, with
      // atFrame at 11.
      EXPECT_EQ(a["frame"], director->atFrame + 25);  // ran the whole 0.5 s
    }
  }
  Engine::Get().Reset();
}

}  // namespace
