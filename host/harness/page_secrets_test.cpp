/*
 * Checks both halves of the secret handling: the split of the settings text, and the script that
 * fetches the withheld keys. Neither test runs the script; the second only inspects its text.
 */
#include "harness/page_secrets.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tessaly::harness {
namespace {

TEST(PageSecrets, TakesTheAccessTokenOutOfThePageSettingsAndKeepsTheRest) {
  const std::string settings =
      R"({"directoryBaseUrl":"http://127.0.0.1:47810","whatsappAccessToken":"EAAG-secret-9",)"
      R"("defaultCompanyId":"Company मुख्य 2"})";
  const PageSettings split = split_page_settings(settings);
  // Searches the raw text, so the token would be caught under any key. The comparisons below parse
  // both sides, which makes spacing and key order irrelevant.
  EXPECT_EQ(split.public_json.find("EAAG-secret-9"), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(split.public_json),
            nlohmann::json::parse(R"({"directoryBaseUrl":"http://127.0.0.1:47810",)"
                                  R"("defaultCompanyId":"Company मुख्य 2"})"));
  EXPECT_EQ(nlohmann::json::parse(split.secret_json),
            nlohmann::json::parse(R"({"whatsappAccessToken":"EAAG-secret-9"})"));
}

TEST(PageSecrets, GetterScriptNamesThePathTokenAndKeysOnly) {
  const std::string source = secret_settings_source("0123abcd");
  // Pins the exact call at the end of the script, including argument order.
  EXPECT_NE(source.find(R"(("/__tessaly/secret-settings", "0123abcd", ["whatsappAccessToken"]);)"),
            std::string::npos);
  // The script is placed inside a script element, which a closing tag in its text could end early.
  EXPECT_EQ(source.find("</"), std::string::npos);
}

}  // namespace
}  // namespace tessaly::harness
