/*
 * Checks the shape scan on small texts, then the refusal limits at their boundary and beyond it.
 */
#include "request_json.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaly::standin {
namespace {

TEST(RequestJson, MeasuresNestingAndObjectWidthOutsideStrings) {
  struct Case {
    const char* text;
    std::size_t depth;
    std::size_t widest;
  };
  // In the second case the openers {, [, {, [ reach depth 4 while both objects have one colon. In
  // the fourth the brackets inside the string are skipped, and the outer [ with the final [[ gives
  // 3.
  const Case cases[] = {
      {"1", 0, 0},
      {R"({"a":[1,{"b":[]}]})", 4, 1},
      {R"({"a":"[[[{{{::"})", 1, 1},
      {R"(["\"[[[", "\\", [[]]])", 3, 0},
      {R"({"a":1,"b":{"c":2},"d":"x:y"})", 2, 3},
      {R"([{"a":1},{"b":2},{"c":3}])", 2, 1},
  };
  for (const Case& c : cases) {
    const JsonShape shape = json_shape(c.text);
    EXPECT_EQ(shape.depth, c.depth) << c.text;
    EXPECT_EQ(shape.widest_object, c.widest) << c.text;
  }
}

// Builds an object with distinct keys: object_of(2) gives {"k0":1,"k1":1}.
std::string object_of(std::size_t members) {
  std::string text = "{";
  for (std::size_t i = 0; i < members; ++i) {
    text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
  }
  return text + "}";
}

TEST(RequestJson, RefusesMalformedAndPathologicalBodies) {
  EXPECT_TRUE(parse_json_text(R"({"tableName":"CRM_COMPANY"})", "the body").ok());
  EXPECT_EQ(parse_json_text("{\"a\":", "the body").failure().http_status, 400);
  EXPECT_EQ(parse_json_text("", "the body").failure().http_status, 400);

  // Exactly kMaxJsonNesting levels must still pass, since the limit is the last accepted depth.
  const std::string deepest = std::string(kMaxJsonNesting, '[') + std::string(kMaxJsonNesting, ']');
  EXPECT_TRUE(parse_json_text(deepest, "the body").ok());
  const std::size_t deep = 200000;
  // The text is well-formed JSON, so the message checked below shows that the depth test refused
  // it and not the parser.
  auto too_deep = parse_json_text(std::string(deep, '[') + std::string(deep, ']'), "the body");
  ASSERT_FALSE(too_deep.ok());
  EXPECT_NE(too_deep.failure().message.find("the body nests deeper"), std::string::npos);

  EXPECT_TRUE(parse_json_text(object_of(kMaxObjectMembers), "the body").ok());
  auto too_wide = parse_json_text(object_of(kMaxObjectMembers + 1), "the body");
  ASSERT_FALSE(too_wide.ok());
  EXPECT_NE(too_wide.failure().message.find("more than 2000 members"), std::string::npos);
}

}  // namespace
}  // namespace tessaly::standin
