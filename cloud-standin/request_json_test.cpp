#include "request_json.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaly::standin {
namespace {

TEST(RequestJson, MeasuresNestingOutsideStrings) {
  EXPECT_EQ(json_nesting_depth("1"), 0u);
  EXPECT_EQ(json_nesting_depth(R"({"a":[1,{"b":[]}]})"), 4u);
  EXPECT_EQ(json_nesting_depth(R"({"a":"[[[{{{"})"), 1u);
  EXPECT_EQ(json_nesting_depth(R"(["\"[[[", "\\", [[]]])"), 3u);
}

TEST(RequestJson, RefusesMalformedAndTooDeepBodies) {
  EXPECT_TRUE(parse_json_text(R"({"tableName":"CRM_COMPANY"})", "the body").ok());
  EXPECT_EQ(parse_json_text("{\"a\":", "the body").failure().http_status, 400);
  EXPECT_EQ(parse_json_text("", "the body").failure().http_status, 400);

  const std::string allowed = std::string(kMaxJsonNesting, '[') + std::string(kMaxJsonNesting, ']');
  EXPECT_TRUE(parse_json_text(allowed, "the body").ok());
  const std::size_t deep = 200000;
  auto refused = parse_json_text(std::string(deep, '[') + std::string(deep, ']'), "the body");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.failure().message.find("the body nests deeper"), std::string::npos);
}

}  // namespace
}  // namespace tessaly::standin
