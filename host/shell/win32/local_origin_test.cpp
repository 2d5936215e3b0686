/*
 * Pins both directions of the address mapping: start page names to full addresses, and request
 * addresses back to paths or to a refusal.
 */
#include "shell/win32/local_origin.h"

#include <gtest/gtest.h>

namespace tessaly::shell::win32 {
namespace {

TEST(LocalOrigin, StartPageAddress) {
  EXPECT_EQ(start_page_address("index.html"), "https://tessaly.localhost/");
  EXPECT_EQ(start_page_address("print.html"), "https://tessaly.localhost/print.html");
}

TEST(LocalOrigin, RequestPath) {
  // The accepted rows show that case is ignored in the origin and that percent-encoding and dot
  // segments come back untouched. Each refused row but the empty one differs from the origin in
  // scheme, host, port or credentials.
  const struct {
    const char* address;
    std::optional<std::string> path;
  } cases[] = {
      {"https://tessaly.localhost", "/"},
      {"https://tessaly.localhost/", "/"},
      {"https://tessaly.localhost/assets/app.js", "/assets/app.js"},
      {"https://tessaly.localhost/assets/app.js?v=2#top", "/assets/app.js"},
      {"https://tessaly.localhost?x=1", "/"},
      {"https://tessaly.localhost/a%20b/..%2F", "/a%20b/..%2F"},
      {"HTTPS://Tessaly.Localhost/index.html", "/index.html"},
      {"https://tessaly.localhost.example/", std::nullopt},
      {"https://tessaly.localhost:8080/", std::nullopt},
      {"https://tessaly.localhost@example.com/", std::nullopt},
      {"http://tessaly.localhost/", std::nullopt},
      {"https://example.com/", std::nullopt},
      {"", std::nullopt},
  };
  // The address is streamed into the failure text because the rows share this one expectation.
  for (const auto& c : cases) EXPECT_EQ(local_request_path(c.address), c.path) << c.address;
}

}  // namespace
}  // namespace tessaly::shell::win32
