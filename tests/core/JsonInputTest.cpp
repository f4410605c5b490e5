// The outside-JSON reader's own logic: the pre-parse scan (depth and repeated keys must
// not be fooled by brackets or colons inside strings and comments) and JsonRead's range
// checks at the edges of each type.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "runtime/core/JsonInput.h"

using bw::JsonRead;
using nlohmann::json;

TEST(JsonInput, ScanSeesOnlyRealBracketsAndKeys) {
  struct Case {
    const char* text;
    bool comments;
    int depth;
    const char* duplicate;  // "" for none
  };
  const Case cases[] = {
      {R"({"a": [[1]], "b": {}})", false, 3, ""},
      {R"({"a": "[[[{{{", "b": "\"[", "c": "\\"})", false, 1, ""},
      {R"(// [[[[ not nesting
          /* {"a": 1, "a": 2} */ {"a": 1} // "a": 2)",
       true, 1, ""},
      {R"({"a": 1, "b": {"a": 2}, "c": [{"a": 3}, {"a": 4}]})", false, 3, ""},
      {R"({"a": 1, "b": 2, "a" : 3})", false, 1, "a"},
      {R"({"x": {"k\"q": 1, "k\"q": 2}})", false, 2, "k\\\"q"},
      {R"({"v": ["a", "a"], "w": {"a": "a", "b": "a"}})", false, 2, ""},
      {R"({"a": 1, /* c */ "a" /* c */ : 2})", true, 1, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bw::JsonScan scan = bw::ScanJson(c.text, c.comments);
    EXPECT_EQ(scan.depth, c.depth);
    EXPECT_EQ(scan.duplicateKey, c.duplicate);
  }
  // Unbalanced depth is still counted, and the scan stops once past the limit.
  EXPECT_EQ(bw::ScanJson(std::string(100000, '['), false, 10).depth, 11);
}

TEST(JsonInput, ReadRefusesWhatDoesNotFitInsteadOfWrapping) {
  struct Case {
    const char* text;
    bool asInt, asUint32, asInt64, asUint64, asFloat, asDouble;
  };
  const Case cases[] = {
      {"2147483647", true, true, true, true, true, true},
      {"2147483648", false, true, true, true, true, true},
      {"-2147483649", false, false, true, false, true, true},
      {"-1", true, false, true, false, true, true},
      {"4294967296", false, false, true, true, true, true},
      {"9223372036854775808", false, false, false, true, true, true},
      {"18446744073709551615", false, false, false, true, true, true},
      {"3.0", false, false, false, false, true, true},
      {"3.5e38", false, false, false, false, false, true},
      {"-1e300", false, false, false, false, false, true},
      {"true", false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    json j = json::parse(c.text);
    int i = 7;
    uint32_t u32 = 7;
    int64_t i64 = 7;
    uint64_t u64 = 7;
    float f = 7;
    double d = 7;
    EXPECT_EQ(JsonRead(j, &i), c.asInt);
    EXPECT_EQ(JsonRead(j, &u32), c.asUint32);
    EXPECT_EQ(JsonRead(j, &i64), c.asInt64);
    EXPECT_EQ(JsonRead(j, &u64), c.asUint64);
    EXPECT_EQ(JsonRead(j, &f), c.asFloat);
    EXPECT_EQ(JsonRead(j, &d), c.asDouble);
    // A refused value leaves the target as it was.
    if (!c.asInt) {
      EXPECT_EQ(i, 7);
    }
    if (!c.asFloat) {
      EXPECT_EQ(f, 7);
    }
  }
  int i = 0;
  std::string why;
  EXPECT_FALSE(JsonRead(json::parse("4294967301"), &i, &why));
  EXPECT_NE(why.find("does not fit an integer from -2147483648 to 2147483647"), std::string::npos) << why;
}
