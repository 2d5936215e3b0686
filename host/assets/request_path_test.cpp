#include "request_path.h"

#include <gtest/gtest.h>

using tessaly::assets::candidate_keys;
using tessaly::assets::content_type_for;
using tessaly::assets::percent_decode;

TEST(RequestPath, CandidateKeysFollowTheLookupChain) {
  using Keys = std::array<std::string, 4>;
  EXPECT_EQ(candidate_keys("/"),
            (Keys{"/index.html", "/index.html.html", "/index.html/index.html", "/index.html"}));
  EXPECT_EQ(candidate_keys("/my%20form"),
            (Keys{"/my form", "/my form.html", "/my form/index.html", "/index.html"}));
  // Only one trailing "/" is dropped.
  EXPECT_EQ(candidate_keys("/docs//")[0], "/docs/");
  EXPECT_EQ(candidate_keys("/assets/index-1.js/")[0], "/assets/index-1.js");
}

TEST(RequestPath, PercentDecoding) {
  struct Case {
    const char* encoded;
    const char* decoded;
  };
  const Case cases[] = {
      {"/a%20b", "/a b"},
      {"/%41%62", "/Ab"},
      {"/%e2%82%ac", "/\xE2\x82\xAC"},  // lower-case hex, a valid euro sign
      {"/100%", "/100%"},               // "%" without two hex digits stays
      {"/%2", "/%2"},
      {"/%zz", "/%zz"},
      {"/%FF", "/\xEF\xBF\xBD"},                 // a byte that never starts a sequence
      {"/%E2%82x", "/\xEF\xBF\xBDx"},            // a cut-off sequence is one U+FFFD
      {"/%C0%AF", "/\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong form, one U+FFFD per byte
      {"/%ED%A0%80", "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(percent_decode(c.encoded), c.decoded) << c.encoded;
}

TEST(RequestPath, ContentTypesByExtension) {
  EXPECT_EQ(content_type_for("/index.html"), "text/html");
  EXPECT_EQ(content_type_for("/assets/index-AbC.js"), "text/javascript");
  EXPECT_EQ(content_type_for("/tessaly.svg"), "image/svg+xml");
  EXPECT_EQ(content_type_for("/notes.txt"), "application/octet-stream");
}
