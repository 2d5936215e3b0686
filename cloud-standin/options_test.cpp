#include "options.h"

#include <gtest/gtest.h>

namespace tessaly::standin {
namespace {

TEST(Options, ReadsTheFullCommandLine) {
  auto options = parse_options({"--port", "0", "--data", "tmp/standin.db", "--seed",
                                "seed/demo.json", "--whatsapp-token", "tok"});
  ASSERT_TRUE(options.ok());
  EXPECT_EQ(options.value().port, 0);
  EXPECT_EQ(options.value().data_file, "tmp/standin.db");
  EXPECT_EQ(options.value().seed_file, "seed/demo.json");
  EXPECT_EQ(options.value().whatsapp_token, "tok");
}

TEST(Options, RefusesBadArgumentsWithoutEchoingTheToken) {
  const std::vector<std::vector<std::string>> cases = {
      {"--data", "d.db"},
      {"--port", "47810"},
      {"--port", "65536", "--data", "d.db"},
      {"--port", "-1", "--data", "d.db"},
      {"--port", "80x", "--data", "d.db"},
      {"--port", "1", "--data", "d.db", "--verbose"},
      {"--port", "1", "--data"},
      {"--port", "1", "--data", "d.db", "--whatsapp-token", ""},
  };
  for (const auto& args : cases) {
    EXPECT_FALSE(parse_options(args).ok()) << args.back();
  }
  auto missing_port = parse_options({"--whatsapp-token", "very-secret", "--data", "d.db"});
  ASSERT_FALSE(missing_port.ok());
  EXPECT_EQ(missing_port.failure().message.find("very-secret"), std::string::npos);
}

}  // namespace
}  // namespace tessaly::standin
