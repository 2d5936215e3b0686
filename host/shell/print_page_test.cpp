/*
 * Checks that a complete size is read as given and that other input gives no size.
 */
#include "shell/print_page.h"

#include <gtest/gtest.h>

namespace tessaly::shell {
namespace {

TEST(PrintPage, ReadsThePaperSizeOrNothing) {
  auto a4 = parse_paper_size(R"({"widthMm":210,"heightMm":297})");
  ASSERT_TRUE(a4);
  EXPECT_EQ(a4->width_mm, 210);
  EXPECT_EQ(a4->height_mm, 297);

  // "210" as a text is not converted to a number, and 1e9 is a valid number refused only for its
  // size.
  for (const char* refused :
       {"null", "", "[210,297]", R"({"widthMm":210})", R"({"widthMm":"210","heightMm":297})",
        R"({"widthMm":0,"heightMm":297})", R"({"widthMm":-5,"heightMm":297})",
        R"({"widthMm":210,"heightMm":1e9})"}) {
    EXPECT_FALSE(parse_paper_size(refused)) << refused;
  }
}

}  // namespace
}  // namespace tessaly::shell
