/*
 * Checks the host and origin rules with tables of accepted and refused texts. The loops stream the
 * text into the failure message, so a failing entry can be told from its neighbours.
 */
#include "request_guard.h"

#include <gtest/gtest.h>

namespace tessaly::standin {
namespace {

TEST(RequestGuard, TakesOnlyLoopbackNamesAsHost) {
  for (const char* host :
       {"127.0.0.1:47810", "localhost:47810", "LocalHost:1", "127.0.0.1", "localhost"}) {
    EXPECT_TRUE(is_loopback_host(host)) << host;
  }
  // Near misses: names that merely begin with a loopback name, ports 0 and 65536 just outside the
  // range, and stray characters after a valid port.
  for (const char* host :
       {"", "evil.example:47810", "127.0.0.1.evil.example:47810", "localhost.evil.example",
        "127.0.0.2:47810", "0.0.0.0:47810", "[::1]:47810", "127.0.0.1:", "127.0.0.1:0",
        "127.0.0.1:65536", "127.0.0.1:80x", "127.0.0.1:47810 ", "localhost:47810/"}) {
    EXPECT_FALSE(is_loopback_host(host)) << host;
  }
}

TEST(RequestGuard, TakesTheInterfaceOriginsAndThoseNamed) {
  // Both entries are in the lower-case form that origin_option produces; the mixed-case origin
  // below matches because the incoming side is lowered.
  const std::vector<std::string> allowed = {"http://192.168.1.5:8080", "https://tessaly.test"};
  for (const char* origin : {"tessaly://app", "https://tessaly.localhost", "http://127.0.0.1:47811",
                             "http://localhost:5173", "http://127.0.0.1", "http://192.168.1.5:8080",
                             "HTTPS://Tessaly.Test"}) {
    EXPECT_TRUE(is_interface_origin(origin, allowed)) << origin;
  }
  for (const char* origin :
       {"", "null", "*", "https://evil.example", "http://evil.example:47811",
        "http://127.0.0.1.evil.example", "https://127.0.0.1:47811", "http://localhost:47811/x",
        "tessaly://app.evil", "tessaly://other", "http://192.168.1.5:8081",
        "http://localhost.:47811", "http://tessaly.localhost", "https://tessaly.localhost:8443",
        "https://tessaly.localhost.evil.example", "https://evil.tessaly.localhost"}) {
    EXPECT_FALSE(is_interface_origin(origin, allowed)) << origin;
  }
}

TEST(RequestGuard, ReadsOriginOptions) {
  EXPECT_EQ(origin_option("http://192.168.1.5:8080/"), "http://192.168.1.5:8080");
  EXPECT_EQ(origin_option("HTTPS://Tessaly.Test"), "https://tessaly.test");
  for (const char* bad : {"", "*", "null", "192.168.1.5:8080", "http://", "http://a/b",
                          "http://a?b", "://a", "1http://a", "http://a b", "http://user@a"}) {
    EXPECT_FALSE(origin_option(bad)) << bad;
  }
}

}  // namespace
}  // namespace tessaly::standin
