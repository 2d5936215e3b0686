// The dialog group over a stand-in for the system's file dialogs: the path a dialog chose goes
// to the page as UTF-8 text and back, and only that path may then be written or read.
#include "company_files/dialog_operations.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "tessaly/test_folder.h"
#include "test_support.h"
#include "utf8_path.h"

namespace tessaly::bridge {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::call;

// Answers each dialog with the next queued choice (nullopt: cancelled).
class QueuedDialogs final : public FileDialogs {
 public:
  void choose(const FileDialogRequest& request, FileChosenFn chosen) override {
    asked.push_back(request);
    auto answer = answers.front();
    answers.pop_front();
    chosen(std::move(answer));
  }
  std::vector<FileDialogRequest> asked;
  std::deque<std::optional<fs::path>> answers;
};

class DialogOperationsTest : public ::testing::Test {
 protected:
  TestFolder folder;
  QueuedDialogs dialogs;
  Dispatcher dispatcher{
      DispatcherOptions{folder.path() / "com.tessaly.app", nullptr, nullptr, &dialogs}};
};

// Names outside ASCII are where Windows' narrow paths and UTF-8 part ways.
TEST_F(DialogOperationsTest, AChosenFileInAFolderNamedInDevanagariIsWrittenAndReadBack) {
  const fs::path chosen_folder = folder.path() / path_from_utf8("Büro 2 कार्यालय");
  fs::create_directories(chosen_folder);
  const fs::path chosen = chosen_folder / path_from_utf8("SELECT बिल 2024.json");
  const std::string text = R"({"name":"बिल DROP TABLE","pages":2})";

  dialogs.answers = {chosen, chosen};
  const auto saved = call(dispatcher, "plugin:dialog|save",
                          {{"title", "Export design"},
                           {"suggestedName", "SELECT बिल 2024.json"},
                           {"filters", {{{"name", "Design files"}, {"extensions", {"json"}}}}}});
  ASSERT_TRUE(saved.ok) << saved.body;
  EXPECT_EQ(saved.json(), utf8_text(chosen));
  const auto written =
      call(dispatcher, "plugin:dialog|write_chosen", {{"path", saved.json()}, {"text", text}});
  ASSERT_TRUE(written.ok) << written.body;
  EXPECT_EQ(written.json()["size"], text.size());
  std::ifstream on_disk(chosen, std::ios::binary);
  std::ostringstream bytes;
  bytes << on_disk.rdbuf();
  EXPECT_EQ(bytes.str(), text);

  const auto opened = call(dispatcher, "plugin:dialog|open", json::object());
  ASSERT_TRUE(opened.ok) << opened.body;
  const auto read = call(dispatcher, "plugin:dialog|read_chosen", {{"path", opened.json()}});
  ASSERT_TRUE(read.ok) << read.body;
  EXPECT_EQ(read.json(), text);

  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].kind, FileDialogRequest::Kind::kSave);
  EXPECT_EQ(dialogs.asked[0].suggested_name, "SELECT बिल 2024.json");
  ASSERT_EQ(dialogs.asked[0].filters.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].filters[0].endings, std::vector<std::string>{"json"});
  EXPECT_EQ(dialogs.asked[1].kind, FileDialogRequest::Kind::kOpen);
  EXPECT_EQ(dialogs.asked[1].title, "Open");
}

TEST_F(DialogOperationsTest, ACancelledDialogAnswersNullAndAdmitsNoFile) {
  dialogs.answers = {std::nullopt, std::nullopt};
  EXPECT_EQ(call(dispatcher, "plugin:dialog|save", json::object()).body, "null");
  EXPECT_EQ(call(dispatcher, "plugin:dialog|open", json::object()).body, "null");
  const std::string elsewhere = utf8_text(folder.path() / path_from_utf8("कार्यालय.json"));
  EXPECT_EQ(
      call(dispatcher, "plugin:dialog|write_chosen", {{"path", elsewhere}, {"text", "{}"}}).body,
      messages::not_chosen_for_writing());
  EXPECT_EQ(call(dispatcher, "plugin:dialog|read_chosen", {{"path", elsewhere}}).body,
            messages::not_chosen_for_reading());
  EXPECT_FALSE(fs::exists(path_from_utf8(elsewhere)));
}

}  // namespace
}  // namespace tessaly::bridge
