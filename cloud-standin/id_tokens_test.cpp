/*
 * Checks token minting and reading against a fixed time, then the base64 helpers, the bearer
 * header and the password hashes. Tokens are either minted by the code under test or put together
 * by hand from encoded JSON, which lets a test break one part and leave the rest valid. No test
 * depends on the real clock.
 */
#include "id_tokens.h"

#include <gtest/gtest.h>

#include "base64.h"
#include "json.h"
#include "password_hash.h"

namespace tessaly::standin {
namespace {

// Lies before the 1900000000 expiry in the handwritten claims, so those tokens are never refused
// for their age.
constexpr std::int64_t kNow = 1'800'000'000;

TEST(IdTokens, ReadsWhatItMintsUntilItExpires) {
  const std::string token =
      mint_id_token("demo-tessaly", {"SyncUserA1", "a@x.test", kNow + 3600}, kNow);
  EXPECT_EQ(token.back(), '.') << "unsigned, as an emulator's";
  auto claims = read_id_token(token, "demo-tessaly", kNow + 10);
  ASSERT_TRUE(claims.ok());
  EXPECT_EQ(claims.value().uid, "SyncUserA1");
  EXPECT_EQ(claims.value().email, "a@x.test");
  // Read exactly at the expiry second, which pins the boundary as exclusive. The next check uses
  // an early time, so only the project can cause the refusal.
  EXPECT_FALSE(read_id_token(token, "demo-tessaly", kNow + 3600).ok());
  EXPECT_FALSE(read_id_token(token, "other-project", kNow).ok());
}

TEST(IdTokens, RefusesWhatIsNotSuchAToken) {
  const auto part = [](const char* json) { return base64url_encode(json); };
  const std::string header = part(R"({"alg":"none","typ":"JWT"})");
  // The valid claims that the broken tokens are compared with; the last check of this test shows
  // that they pass with a proper header.
  const std::string good_claims =
      part(R"({"iss":"https://securetoken.google.com/p","aud":"p","sub":"u","exp":1900000000})");
  // Covers wrong dot counts, a signature, another algorithm, a missing subject, an expiry that is
  // text, claims of the wrong JSON type and a part that is not base64.
  const std::string tokens[] = {
      "",
      "no-dots",
      header + "." + good_claims,                 // one dot
      header + "." + good_claims + ".signature",  // signed: not ours
      part(R"({"alg":"RS256"})") + "." + good_claims + ".",
      header + "." +
          part(R"({"iss":"https://securetoken.google.com/p","aud":"p","exp":1900000000})") + ".",
      header + "." +
          part(R"({"iss":"https://securetoken.google.com/p","aud":"p","sub":"u","exp":"later"})") +
          ".",
      header + "." + part(R"({"iss":7,"aud":["p"],"sub":{"u":1},"exp":1900000000})") + ".",
      header + ".%%%.",
  };
  for (const std::string& token : tokens) {
    auto claims = read_id_token(token, "p", kNow);
    ASSERT_FALSE(claims.ok()) << token;
    EXPECT_EQ(claims.failure().http_status, 401) << token;
  }
  EXPECT_TRUE(read_id_token(header + "." + good_claims + ".", "p", kNow).ok());
}

TEST(IdTokens, Base64UrlRoundTripsAnyBytes) {
  // The explicit length 3 keeps the leading zero byte, at which a plain C string would end.
  for (const std::string& bytes : {std::string(), std::string("a"), std::string("\0\xff\xfe", 3),
                                   std::string("दफ़्तर SELECT 3")}) {
    EXPECT_EQ(base64_decode(base64url_encode(bytes)), bytes);
  }
  // Decoding also takes padded input and the standard alphabet: "+/" and "-_" stand for the same
  // bits.
  EXPECT_EQ(base64_decode("AAE="), std::string("\0\1", 2));
  EXPECT_EQ(base64_decode("+/8"), base64_decode("-_8"));
  EXPECT_FALSE(base64_decode("a%b"));
  EXPECT_EQ(bearer_token_of("Bearer abc"), "abc");
  EXPECT_EQ(bearer_token_of("Basic abc"), "");
  EXPECT_EQ(bearer_token_of("Bearer "), "");
}

TEST(PasswordHash, MatchesOnlyThePasswordAndHoldsItNowhereInClear) {
  const std::string password = "दफ़्तर SELECT 3";
  const std::string stored = hash_password(password);
  EXPECT_EQ(stored.find(password), std::string::npos);
  EXPECT_NE(stored, hash_password(password)) << "salted";
  EXPECT_TRUE(password_matches(password, stored));
  EXPECT_FALSE(password_matches("दफ़्तर SELECT 4", stored));
  // A stored value that is not a hash must not match, even when it equals the password; the next
  // line tries the right prefix with junk fields.
  EXPECT_FALSE(password_matches(password, password));
  EXPECT_FALSE(password_matches(password, "pbkdf2-sha256$x$y$z"));
}

}  // namespace
}  // namespace tessaly::standin
