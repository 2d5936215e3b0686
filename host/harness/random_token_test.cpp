/*
 * Checks the shape of generated tokens and the exactness of the comparison.
 */
#include "harness/random_token.h"

#include <gtest/gtest.h>

namespace tessaly::harness {
namespace {

TEST(RandomToken, SixtyFourHexDigitsDifferentEachTime) {
  auto a = random_token();
  auto b = random_token();
  // Asserted, because the lines below dereference both.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 64u);
  EXPECT_EQ(a->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(*a, *b);
}

TEST(RandomToken, OnlyTheExactTokenMatches) {
  EXPECT_TRUE(token_matches("abc", "abc"));
  EXPECT_FALSE(token_matches("abd", "abc"));
  EXPECT_FALSE(token_matches("ab", "abc"));
  EXPECT_FALSE(token_matches("", "abc"));
  // Equal texts, yet refused: an unset token must not let an empty one in.
  EXPECT_FALSE(token_matches("", ""));
}

}  // namespace
}  // namespace tessaly::harness
