/*
 * Checks the text that script_api_source returns by searching it for fragments; the script is
 * never run. The cases cover the escaping of settings, the arguments and code each transport
 * brings, and the closing argument that names who prints. The fragments fix spacing and argument
 * order, so a new layout of the generated calls fails here even if the script would still work.
 */
#include "shell/script_api.h"

#include <gtest/gtest.h>

namespace tessaly::shell {
namespace {

TEST(ScriptApi, SettingsCannotCloseTheScriptElement) {
  const auto source =
      script_api_source("main", R"({"defaultCompanyId":"</script><script>alert(1)</script>"})",
                        Transport{Transport::Kind::kHttp, "/__tessaly/invoke", "tok"});
  EXPECT_EQ(source.find("</script"), std::string::npos);
  EXPECT_NE(source.find(R"(\u003c/script>)"), std::string::npos);
}

TEST(ScriptApi, CarriesLabelAndTransportArguments) {
  const auto http = script_api_source(
      "main", "{}", Transport{Transport::Kind::kHttp, "/__tessaly/invoke", "abc123"});
  EXPECT_NE(http.find(R"(("/__tessaly/invoke", "abc123"))"), std::string::npos);
  // The settings stand in the call as an object literal, not as a quoted string.
  EXPECT_NE(http.find(R"(("main", {}, )"), std::string::npos);

  const auto native = script_api_source("main", "{}", Transport{});
  EXPECT_NE(native.find(std::string("(\"") + kInvokeHandlerName + "\")"), std::string::npos);
  // The header name belongs to the HTTP transport, so finding it here would mean that transport's
  // code had leaked into the native script.
  EXPECT_EQ(native.find("X-Tessaly-Token"), std::string::npos);

  const auto web_message =
      script_api_source("main", "{}", Transport{Transport::Kind::kWebMessage, "", ""});
  EXPECT_NE(web_message.find("window.chrome.webview"), std::string::npos);
  EXPECT_EQ(web_message.find("messageHandlers"), std::string::npos);
}

TEST(ScriptApi, TellsThePageWhoPrintsIt) {
  const auto page = script_api_source("main", "{}", Transport{});
  const auto host = script_api_source("main", "{}", Transport{Transport::Kind::kWebMessage, "", ""},
                                      PagePrinting::kHost);
  EXPECT_TRUE(page.ends_with(", \"page\");\n")) << page.substr(page.size() - 40);
  EXPECT_TRUE(host.ends_with(", \"host\");\n")) << host.substr(host.size() - 40);
}

TEST(ScriptApi, NoPrintPromptAnyMore) {
  // The paper size travels as the bridge operation plugin:print|set_paper_size.
  const auto source = script_api_source("main", "{}", Transport{});
  EXPECT_EQ(source.find("prompt"), std::string::npos);
  EXPECT_EQ(source.find("__tessalyPrintPage"), std::string::npos);
}

}  // namespace
}  // namespace tessaly::shell
