// Operations called by name with JSON arguments, and scene-wired event bindings.
#include <gtest/gtest.h>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Event.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Operations.h"

using namespace bw;

namespace {
// Panel offers its methods by name through Operations, and the cases reach them in two ways.
// InvokeOperation takes a component, a name and JSON arguments, converts these to the parameter
// types and gives back a result or a reason for refusing. A UIEvent binding names the component
// type and the operation instead, and passes either its stored argument or the event's value.
// Panel records what arrived in count and last.
class Panel : public Component {
  BW_COMPONENT(Panel)
 public:
  std::string last;
  int count = 0;
  void Show(int i) { count += i; }
  void Named(const std::string& s) { last = s; }
  void Target(GameObject* g) { last = g ? g->name : "null"; }
  std::vector<std::string> Names() const { return {"a", "b"}; }
  void Operations(OperationVisitor& o) override {
    // The member pointer carries the signature, which settles how many arguments an operation
    // takes and of which type: one integer for Show, none for Names.
    o.Op("Show", this, &Panel::Show);
    o.Op("Named", this, &Panel::Named);
    o.Op("Target", this, &Panel::Target);
    o.Op("Names", this, &Panel::Names);
  }
};
BW_REGISTER_COMPONENT(Panel);

struct OpsTest : ::testing::Test {
  void SetUp() override { bw::ResetGlobals(); }
  void TearDown() override { bw::ResetGlobals(); }
};
}  // namespace

TEST_F(OpsTest, ArgumentsConvertAndBadOnesAreRefusedWithAReason) {
  auto* p = GameObject::Create("Menu")->AddComponent<Panel>();
  // Target receives its object as a name in the JSON, so an object called Bus has to exist.
  GameObject::Create("Bus");
  nlohmann::json result;
  std::string err;
  // The braces build a JSON array with one element, since arguments are matched by position.
  EXPECT_TRUE(InvokeOperation(p, "Show", {3}, &result, &err)) << err;
  EXPECT_TRUE(InvokeOperation(p, "Named", {"coins"}, &result, &err)) << err;
  EXPECT_EQ(p->last, "coins");
  EXPECT_TRUE(InvokeOperation(p, "Target", {"Bus"}, &result, &err)) << err;
  EXPECT_EQ(p->last, "Bus");
  EXPECT_TRUE(InvokeOperation(p, "Names", nlohmann::json::array(), &result, &err)) << err;
  EXPECT_EQ(result, (nlohmann::json{"a", "b"}));

  struct Bad {
    const char* op;
    nlohmann::json args;
    const char* says;
  } cases[] = {{"Show", {"x"}, "integer"}, {"Show", {}, "1 argument"}, {"Target", {"Nowhere"}, "no object"},
               {"Missing", {}, "no operation"}};
  for (auto& c : cases) {
    // Without this a reason left from the case before could satisfy the search below.
    err.clear();
    EXPECT_FALSE(InvokeOperation(p, c.op, c.args, &result, &err)) << c.op;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
  // Still the 3 from the first Show: a refused call never reaches the method.
  EXPECT_EQ(p->count, 3);
}

TEST_F(OpsTest, BindingsCallTheGlobalInstanceWithTheirArgOrTheEventValue) {
  auto* p = GameObject::Create("Menu")->AddComponent<Panel>();
  UIEvent<> click;
  click.bindings.push_back({"Panel", "Show", "", 2, true});
  int listened = 0;
  click.AddListener([&] { ++listened; });
  click.Invoke();
  EXPECT_EQ(p->count, 2);
  click.RemoveAllListeners();  // code listeners go; the scene's wiring stays
  click.Invoke();
  EXPECT_EQ(p->count, 4);
  EXPECT_EQ(listened, 1);

  UIEvent<std::string> edited;
  // The last flag picks the argument: true above passed the stored 2 on each raise, false here
  // passes on the value given to Invoke.
  edited.bindings.push_back({"Panel", "Named", "", nullptr, false});
  edited.Invoke("Ann");
  EXPECT_EQ(p->last, "Ann");
}
