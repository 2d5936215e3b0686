/*
 * Writes token files into a temporary folder and checks which source whatsapp_token uses and what
 * its failures say.
 */
#include "whatsapp_token_source.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tessaly/test_folder.h"

namespace tessaly::standin {
namespace {

constexpr char kSecret[] = "EAAG-secret-token-9";

class WhatsappTokenSourceTest : public ::testing::Test {
 protected:
  // Every call writes the same path and replaces the earlier text. Binary mode keeps "\r\n" as
  // given, and the unnamed stream closes at the end of its statement, before the path is returned.
  std::filesystem::path file_with(const std::string& text) {
    auto file = folder_.path() / "token";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  TestFolder folder_;
};

// A file wins over a set variable, and either kind of line ending is stripped. With neither source
// the result is a success holding an empty string, not a failure.
TEST_F(WhatsappTokenSourceTest, ReadsTheFileBeforeTheEnvironment) {
  EXPECT_EQ(whatsapp_token(file_with(std::string(kSecret) + "\n"), "from-env").value(), kSecret);
  EXPECT_EQ(whatsapp_token(file_with(std::string(kSecret) + "\r\n"), nullptr).value(), kSecret);
  EXPECT_EQ(whatsapp_token(std::nullopt, "from-env").value(), "from-env");
  EXPECT_EQ(whatsapp_token(std::nullopt, nullptr).value(), "");
}

TEST_F(WhatsappTokenSourceTest, RefusesFilesWithoutOneTokenNeverQuotingIt) {
  const std::pair<std::string, std::filesystem::path> cases[] = {
      {"missing file", folder_.path() / "absent"},
      {"empty file", file_with("")},
      {"two lines", file_with(std::string(kSecret) + "\n" + kSecret + "\n")},
      {"blank inside", file_with(std::string(kSecret) + " x")},
      {"too large", file_with(std::string(5000, 'a') + kSecret)},
  };
  for (const auto& [what, file] : cases) {
    // An environment value is supplied on purpose: the failure shows that it does not stand in for
    // a bad file.
    const auto token = whatsapp_token(file, "from-env");
    ASSERT_FALSE(token.ok()) << what;
    // The message has to name the file, so the reader knows which one to mend, without repeating
    // the token.
    EXPECT_NE(token.failure().message.find(file.string()), std::string::npos) << what;
    EXPECT_EQ(token.failure().message.find(kSecret), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace tessaly::standin
