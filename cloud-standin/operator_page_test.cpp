/*
 * Renders small handmade messages and searches the page text for what must and must not appear.
 */
#include "operator_page.h"

#include <gtest/gtest.h>

namespace tessaly::standin {
namespace {

TEST(OperatorPage, EscapesEveryRecordedText) {
  const Json message = Json::parse(R"({"to":"91<b>","template":"t&\"'","time":"x",
      "parameters":{"body":["<script>alert(1)</script>"]}})");
  const std::string page = render_operator_page({message});
  // The page's own markup has neither of these two tags, so a hit could only come from the
  // message.
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("t&amp;&quot;&#39;"), std::string::npos);
}

TEST(OperatorPage, ShowsNewestFirstAndSaysWhenEmpty) {
  const std::string page =
      render_operator_page({Json{{"to", "first"}, {"parameters", Json::object()}},
                            Json{{"to", "second"}, {"parameters", Json::object()}}});
  // Compares positions in the page. These messages lack a time and a template, so absent fields
  // are exercised as well.
  EXPECT_LT(page.find("second"), page.find("first"));
  EXPECT_NE(render_operator_page({}).find("No messages yet."), std::string::npos);
}

}  // namespace
}  // namespace tessaly::standin
