/*
 * Feeds argument lists straight to parse_options, without a process or real files. One test reads
 * accepted lines back field by field, one runs a table of lines that must fail, and one covers the
 * refused token flag and its message. The file names are only compared as paths.
 */
#include "options.h"

#include <gtest/gtest.h>

namespace tessaly::standin {
namespace {

TEST(Options, ReadsTheFullCommandLine) {
  auto options =
      parse_options({"--port", "0", "--data", "tmp/standin.db", "--seed", "seed/demo.json",
                     "--project", "demo-test", "--allow-origin", "http://192.168.1.5:8080/",
                     "--allow-origin", "https://a.test", "--whatsapp-token-file", "run/token"});
  ASSERT_TRUE(options.ok());
  EXPECT_EQ(options.value().port, 0);
  EXPECT_EQ(options.value().data_file, "tmp/standin.db");
  EXPECT_EQ(options.value().seed_file, "seed/demo.json");
  EXPECT_EQ(options.value().project, "demo-test");
  // The trailing slash of the first origin is gone, and repeated origins keep their order.
  EXPECT_EQ(options.value().allowed_origins,
            (std::vector<std::string>{"http://192.168.1.5:8080", "https://a.test"}));
  EXPECT_EQ(options.value().whatsapp_token_file, "run/token");

  EXPECT_FALSE(options.value().require_auth);
  EXPECT_FALSE(options.value().allow_faults);
  // Switches stand before, and after, flags with values, which shows that they do not swallow the
  // argument that follows.
  auto sync = parse_options({"--require-auth", "--port", "0", "--data", "d", "--allow-faults"});
  ASSERT_TRUE(sync.ok());
  EXPECT_TRUE(sync.value().require_auth);
  EXPECT_TRUE(sync.value().allow_faults);

  // With only the two required flags given, the optional fields must keep their defaults.
  auto defaults = parse_options({"--port", "47810", "--data", "d.db"});
  ASSERT_TRUE(defaults.ok());
  EXPECT_EQ(defaults.value().project, "demo-tessaly");
  EXPECT_TRUE(defaults.value().allowed_origins.empty());
  EXPECT_FALSE(defaults.value().whatsapp_token_file);
}

TEST(Options, RefusesBadArguments) {
  // Each line has one fault: a required flag left out, a port out of range or not a number, an
  // unknown flag, a missing or empty value, a bad project id, or an origin that is a wildcard or
  // has a path. 65536 is the first port above the range.
  const std::vector<std::vector<std::string>> cases = {
      {"--data", "d.db"},
      {"--port", "47810"},
      {"--port", "65536", "--data", "d.db"},
      {"--port", "-1", "--data", "d.db"},
      {"--port", "80x", "--data", "d.db"},
      {"--port", "1", "--data", "d.db", "--verbose"},
      {"--port", "1", "--data"},
      {"--port", "1", "--data", "d.db", "--whatsapp-token-file", ""},
      {"--port", "1", "--data", "d.db", "--project", "Demo_Tessaly"},
      {"--port", "1", "--data", "d.db", "--project", "a/b"},
      {"--port", "1", "--data", "d.db", "--allow-origin", "*"},
      {"--port", "1", "--data", "d.db", "--allow-origin", "http://a.test/app"},
  };
  // Checks that a line is refused, not which message it gets; the last argument is printed to help
  // find the failing case.
  for (const auto& args : cases) {
    EXPECT_FALSE(parse_options(args).ok()) << args.back();
  }
}

TEST(Options, NeverTakesTheTokenOnTheCommandLineNorRepeatsIt) {
  // Covers the value as a separate argument and joined with "=". The otherwise complete command
  // lines show that the token flag alone causes the refusal.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--port", "1", "--data", "d.db", "--whatsapp-token", "very-secret"},
           {"--whatsapp-token=very-secret", "--port", "1", "--data", "d.db"},
       }) {
    auto refused = parse_options(args);
    ASSERT_FALSE(refused.ok());
    // The message has to point to the environment variable instead, and must not echo the value
    // that was typed.
    EXPECT_NE(refused.failure().message.find("TESSALY_STANDIN_WHATSAPP_TOKEN"), std::string::npos);
    EXPECT_EQ(refused.failure().message.find("very-secret"), std::string::npos);
  }
}

}  // namespace
}  // namespace tessaly::standin
