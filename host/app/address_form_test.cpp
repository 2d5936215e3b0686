/*
 * Runs both address checks over lists of accepted and refused texts, printing the text that fails.
 * The lists sit on the edges of the rules, such as ports 1 and 65535 against 0 and 65536.
 */
#include "app/address_form.h"

#include <gtest/gtest.h>

namespace tessaly::app {
namespace {

TEST(AddressForm, HostAndPort) {
  for (const char* good : {"127.0.0.1:47810", "localhost:1", "firestore-emulator.internal:65535",
                           "[::1]:8080", "[2001:db8::7]:443"}) {
    EXPECT_TRUE(is_host_and_port(good)) << good;
  }
  // The host of ::1:80x has colons but no brackets, and [::1] lacks the required port.
  for (const char* bad : {"localhost", "127.0.0.1:", ":8080", "127.0.0.1:0", "127.0.0.1:65536",
                          "127.0.0.1:80a", "127.0.0.1:080808", "http://127.0.0.1:8080",
                          "host name:80", "[::1]", "::1:80x", "[]:80", ""}) {
    EXPECT_FALSE(is_host_and_port(bad)) << bad;
  }
}

TEST(AddressForm, HttpUrl) {
  for (const char* good : {"http://127.0.0.1:47810", "https://dir.example", "HTTPS://Dir.Example/",
                           "https://graph.example:8443/v15.0?x=1", "http://[::1]:8080/base",
                           "https://example.com/चित्र"}) {
    EXPECT_TRUE(is_http_url(good)) << good;
  }
  for (const char* bad :
       {"", "127.0.0.1:47810", "ftp://example.com", "file:///etc/passwd", "https://",
        "https:///path", "http://:80", "http://example.com:0", "http://example.com:port",
        "http://user@example.com", "http://example.com/a b", "http://example.com/\n",
        " http://example.com", "javascript:alert(1)//http://x"}) {
    EXPECT_FALSE(is_http_url(bad)) << bad;
  }
}

}  // namespace
}  // namespace tessaly::app
