/*
 * Runs the loader on real files in temporary folders and parses the JSON text it answers to look
 * at single keys. The cases go from no file, through a file that sets some of the keys, to
 * contents and file kinds that must be refused. Refused contents are also checked for silence: the
 * error names the file and the problem but repeats no value.
 */
#include "app/interface_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tessaly/test_folder.h"

namespace tessaly::app {
namespace {

using nlohmann::json;

// The stream is a temporary, destroyed at the end of the statement, so the text is flushed and the
// file closed before the loader opens it.
void write_settings(const std::filesystem::path& folder, const std::string& text) {
  std::ofstream(folder / kSettingsFileName, std::ios::binary) << text;
}

TEST(InterfaceSettings, AbsentFileGivesTheDefaults) {
  TestFolder folder;
  // The folder itself does not exist, so this covers a first start, where nothing has made the
  // config folder yet.
  auto result = load_interface_settings(folder.path() / "not-created");
  ASSERT_TRUE(result.settings) << result.error;
  const auto settings = json::parse(result.settings->json_text());
  EXPECT_EQ(settings["directoryBaseUrl"], "http://127.0.0.1:47810");
  EXPECT_EQ(settings["firestoreEmulatorHost"], "127.0.0.1:47810");
  EXPECT_EQ(settings["firebase"]["projectId"], "demo-tessaly");
  // The count fails when a key is added to or dropped from the group, including the keys not
  // compared here.
  EXPECT_EQ(settings["firebase"].size(), 7u);
  EXPECT_EQ(settings["whatsappPhoneNumberId"], "100000000000001");
  EXPECT_EQ(settings["whatsappAccessToken"], "local-standin-token");
  EXPECT_EQ(settings["defaultCompanyId"], "TessalyDemoCompany01");
}

TEST(InterfaceSettings, FileValuesOverDefaultsAndUnknownKeysIgnored) {
  TestFolder folder;
  write_settings(folder.path(), R"({
    "directoryBaseUrl": "https://dir.example",
    "firebase": {"apiKey": "k", "projectId": "p"},
    "firestoreEmulatorHost": "",
    "somethingElse": 5
  })");
  auto result = load_interface_settings(folder.path());
  ASSERT_TRUE(result.settings) << result.error;
  const auto settings = json::parse(result.settings->json_text());
  EXPECT_EQ(settings["directoryBaseUrl"], "https://dir.example");
  EXPECT_EQ(settings["firebase"]["apiKey"], "k");
  EXPECT_EQ(settings["firebase"]["projectId"], "p");
  // The file's "firebase" object has two keys; the others must still be there, which shows the
  // group is merged key by key and not replaced whole.
  EXPECT_EQ(settings["firebase"]["appId"], "");
  EXPECT_EQ(settings["firestoreEmulatorHost"], "");
  EXPECT_EQ(settings["whatsappBaseUrl"], "http://127.0.0.1:47810");
  EXPECT_FALSE(settings.contains("somethingElse"));
}

TEST(InterfaceSettings, BadFilesAreRefusedNamingFileAndProblemButNoValue) {
  struct Case {
    std::string text;
    std::string problem;
  };
  // A marker placed in most of the files below as if it were a real value; finding it in an error
  // means the loader leaked the file's content. The number 12345 plays the same part where the
  // value is not a text.
  const std::string secret = "SECRET-TOKEN-VALUE";
  // The cases follow the loader's order: text that does not parse, a wrong top level, a wrong
  // type, then a wrong form. Each problem is looked for as a part of the error, so it may stop
  // short of the full sentence. Port 0 after the marker shows that having a colon and a number is
  // not enough for "host:port".
  const Case cases[] = {
      {"", "is not valid JSON"},
      {"{\"whatsappAccessToken\": \"" + secret, "is not valid JSON"},
      {"{\"whatsappAccessToken\": " + secret + "}", "is not valid JSON"},
      // Read as JSON but out of a double's range: the reader throws another kind of exception.
      {"{\"directoryBaseUrl\": 12345e99999}", "is not valid JSON"},
      {"[\"" + secret + "\"]", "the top level must be a JSON object"},
      {"\"" + secret + "\"", "the top level must be a JSON object"},
      {"{\"whatsappAccessToken\": 12345}", "\"whatsappAccessToken\" must be a text"},
      {"{\"defaultCompanyId\": null}", "\"defaultCompanyId\" must be a text"},
      {"{\"firebase\": \"" + secret + "\"}", "\"firebase\" must be an object"},
      {"{\"firebase\": {\"apiKey\": [\"" + secret + "\"]}}", "\"firebase.apiKey\" must be a text"},
      {"{\"firestoreEmulatorHost\": \"" + secret + "\"}",
       "\"firestoreEmulatorHost\" must be \"host:port\", or empty for the real service"},
      {"{\"firestoreEmulatorHost\": \"" + secret + ":0\"}",
       "\"firestoreEmulatorHost\" must be \"host:port\""},
      {"{\"directoryBaseUrl\": \"ftp://" + secret + "\"}",
       "\"directoryBaseUrl\" must be an absolute http or https address"},
      {"{\"directoryBaseUrl\": \"\"}", "\"directoryBaseUrl\" must be an absolute http or https"},
      {"{\"whatsappBaseUrl\": \"" + secret + ".example/v15.0\"}",
       "\"whatsappBaseUrl\" must be an absolute http or https address"},
  };
  // Each case gets a folder of its own, so no settings.json is carried over from the case before.
  for (const Case& c : cases) {
    TestFolder folder;
    write_settings(folder.path(), c.text);
    auto result = load_interface_settings(folder.path());
    EXPECT_FALSE(result.settings) << c.text;
    // The whole path is wanted, not just the file's name, so that the user can find the file.
    EXPECT_NE(result.error.find((folder.path() / kSettingsFileName).string()), std::string::npos)
        << result.error;
    EXPECT_NE(result.error.find(c.problem), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find(secret), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find("12345"), std::string::npos) << result.error;
  }
}

// Something exists under the file's name, so the answer must be an error and not the defaults an
// absent file gives.
TEST(InterfaceSettings, AFolderInPlaceOfTheFileCannotBeRead) {
  TestFolder folder;
  std::filesystem::create_directory(folder.path() / kSettingsFileName);
  auto result = load_interface_settings(folder.path());
  EXPECT_FALSE(result.settings);
  EXPECT_NE(result.error.find("cannot be read"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace tessaly::app
