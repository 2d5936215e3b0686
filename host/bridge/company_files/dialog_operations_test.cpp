// The dialog group over a stand-in for the system's file dialogs: the path a dialog chose goes
// to the page as UTF-8 text and back, and only that path may then be written or read.
#include "company_files/dialog_operations.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "company_files/company_files.h"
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
  // Answers at once on the calling thread. A test must queue an answer for each dialog it opens,
  // because front() on an empty deque is undefined.
  void choose(const FileDialogRequest& request, FileChosenFn chosen) override {
    asked.push_back(request);
    auto answer = answers.front();
    answers.pop_front();
    chosen(std::move(answer));
  }
  std::vector<FileDialogRequest> asked;
  std::deque<std::optional<fs::path>> answers;
};

// Drives the operations through a real Dispatcher, as the page would, with only the dialogs
// replaced. Members are built in the order written and destroyed in reverse: the dispatcher keeps
// a pointer to `dialogs`, so it must come after it.
class DialogOperationsTest : public ::testing::Test {
 protected:
  TestFolder folder;
  const fs::path database_folder = folder.path() / "com.tessaly.app";
  QueuedDialogs dialogs;
  // The second option is the window, which these tests do without.
  Dispatcher dispatcher{DispatcherOptions{database_folder, nullptr, nullptr, &dialogs}};

  // The path the operator "chooses" in the next dialog of that kind, as the page receives it.
  std::string choose(const fs::path& file, const char* operation) {
    // For real choices only: a cancelled dialog answers null, and get<std::string>() would throw
    // on it.
    dialogs.answers.emplace_back(file);
    return call(dispatcher, operation, json::object()).json().get<std::string>();
  }
  testing::Answer write(const std::string& path, const std::string& text) {
    return call(dispatcher, "plugin:dialog|write_chosen", {{"path", path}, {"text", text}});
  }
  // Loads the database before each statement, so a test can begin with any statement.
  testing::Answer sql(const std::string& operation, const std::string& query) {
    call(dispatcher, "plugin:sql|load", {{"db", "sqlite:Acme01.db"}});
    return call(dispatcher, "plugin:sql|" + operation,
                {{"db", "sqlite:Acme01.db"}, {"query", query}, {"values", json::array()}});
  }
};

// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an empty
// text.
std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Names outside ASCII are where Windows' narrow paths and UTF-8 part ways.
TEST_F(DialogOperationsTest, AChosenFileInAFolderNamedInDevanagariIsWrittenAndReadBack) {
  const fs::path chosen_folder = folder.path() / path_from_utf8("Büro 2 कार्यालय");
  fs::create_directories(chosen_folder);
  const fs::path chosen = chosen_folder / path_from_utf8("SELECT बिल 2024.json");
  const std::string text = R"({"name":"बिल DROP TABLE","pages":2})";

  // The first answer goes to the save dialog, the second to the open dialog further down.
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
  // Counts bytes: the text has 35 code points but 41 bytes, as the three of बिल take three bytes
  // each in UTF-8.
  EXPECT_EQ(written.json()["size"], text.size());
  EXPECT_EQ(read_bytes(chosen), text);

  // Reading has its own dialog, so the file is chosen a second time before it is read back.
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
  // The open call gave no title, so this is the default.
  EXPECT_EQ(dialogs.asked[1].title, "Open");
}

// A table to import arrives as its bytes, whatever their encoding, up to 50 MiB.
TEST_F(DialogOperationsTest, AChosenTableFileArrivesAsBase64UpTo50MiB) {
  const fs::path table = folder.path() / path_from_utf8("Party ₹ 2024.csv");
  // A byte order mark, then 0x80 and 0xA0 standing alone, which is not valid UTF-8: read_chosen
  // would refuse this file.
  std::string bytes = "\xEF\xBB\xBFname;amount\r\n\x80 \xA0;0042\r\n";
  // Adds each byte value once, zero included, to show that none is changed or ends the text early.
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  // 26 bytes of table, 256 values and this one make 283, one more than a multiple of three, so the
  // base64 must end in padding.
  bytes += '!';
  // The unnamed stream closes at the end of the statement, so the bytes are in the file before it
  // is read.
  std::ofstream(table, std::ios::binary) << bytes;
  const std::string path = choose(table, "plugin:dialog|open");
  const auto read = call(dispatcher, "plugin:dialog|read_chosen_bytes", {{"path", path}});
  ASSERT_TRUE(read.ok) << read.body;
  const std::string text = read.json().get<std::string>();
  // 24 characters stand for the first 18 bytes: the mark, the header line, 0x80 and the space
  // after it.
  EXPECT_EQ(text.substr(0, 24), "77u/bmFtZTthbW91bnQNCoAg");
  // Base64 length rounded up to whole groups: (283 + 2) / 3 * 4 = 95 * 4 = 380.
  EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
  // The group FD FE FF gives "/f7/", and the lone '!' gives "IQ==".
  EXPECT_EQ(text.substr(text.size() - 8), "/f7/IQ==");

  // One byte over the limit. The earlier choice still admits the path, so the refusal comes from
  // the size.
  fs::resize_file(table, 50ull * 1024 * 1024 + 1);
  EXPECT_EQ(call(dispatcher, "plugin:dialog|read_chosen_bytes", {{"path", path}}).body,
            messages::table_file_too_large());
  // This file was not chosen and does not exist; the answer shows that admission is checked before
  // the disk.
  const std::string other = utf8_text(folder.path() / "other.csv");
  EXPECT_EQ(call(dispatcher, "plugin:dialog|read_chosen_bytes", {{"path", other}}).body,
            messages::not_chosen_for_reading());
}

TEST_F(DialogOperationsTest, ACancelledDialogAnswersNullAndAdmitsNoFile) {
  dialogs.answers = {std::nullopt, std::nullopt};
  EXPECT_EQ(call(dispatcher, "plugin:dialog|save", json::object()).body, "null");
  EXPECT_EQ(call(dispatcher, "plugin:dialog|open", json::object()).body, "null");
  // No dialog returned this path, so the cancelled ones must not have opened the way to it.
  const std::string elsewhere = utf8_text(folder.path() / path_from_utf8("कार्यालय.json"));
  EXPECT_EQ(
      call(dispatcher, "plugin:dialog|write_chosen", {{"path", elsewhere}, {"text", "{}"}}).body,
      messages::not_chosen_for_writing());
  EXPECT_EQ(call(dispatcher, "plugin:dialog|read_chosen", {{"path", elsewhere}}).body,
            messages::not_chosen_for_reading());
  // The refused write must not have left an empty file behind.
  EXPECT_FALSE(fs::exists(path_from_utf8(elsewhere)));
}

TEST_F(DialogOperationsTest, AChoiceAllowsOneWriteThatKeepsTheReplacedFilesPermissions) {
  const fs::path report = folder.path() / path_from_utf8("Büro 2 कार्यालय.csv");
  std::ofstream(report) << "old";
  // 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement that
  // merely took the defaults would show.
  const fs::perms permissions =
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(report, permissions);
  // Where the file system keeps no such bits (Windows), there are none to keep.
  const bool kept_by_file_system =
      (fs::status(report).permissions() & fs::perms::all) == permissions;
  const std::string path = choose(report, "plugin:dialog|save");
  ASSERT_TRUE(write(path, "name\nरमेश\n").ok);
  EXPECT_EQ(read_bytes(report), "name\nरमेश\n");
  if (kept_by_file_system) {
    EXPECT_EQ(fs::status(report).permissions() & fs::perms::all, permissions);
  }
  // The same path again needs a new choice.
  EXPECT_EQ(write(path, "later").body, messages::not_chosen_for_writing());
  // The refused write left the first one's content in place.
  EXPECT_EQ(read_bytes(report), "name\nरमेश\n");
  ASSERT_TRUE(write(choose(report, "plugin:dialog|save"), "chosen again").ok);
  EXPECT_EQ(read_bytes(report), "chosen again");
}

// Both files are really chosen in a dialog first, so the refusals come from where the files lie
// and not from a missing choice.
TEST_F(DialogOperationsTest, TheBackupsAndTheLiveDatabasesAreNeitherWrittenNorRead) {
  ASSERT_TRUE(sql("execute", "CREATE TABLE t (n)").ok);
  ASSERT_TRUE(sql("execute", "INSERT INTO t VALUES (1)").ok);
  ASSERT_TRUE(
      call(dispatcher, "plugin:company_files|daily_backup", {{"db", "sqlite:Acme01.db"}}).ok);
  const fs::path backups = database_folder / "backups";
  // Takes the first entry of the folder, so the backup just made has to be the only file there.
  const fs::path daily = backups / fs::directory_iterator(backups)->path().filename();
  const std::string daily_bytes = read_bytes(daily);
  EXPECT_EQ(write(choose(daily, "plugin:dialog|save"), "not a database").body,
            messages::write_into_backup_folder());
  // The backup operation writes a chosen file too, and has its own message for this folder.
  EXPECT_EQ(call(dispatcher, "plugin:company_files|backup",
                 {{"db", "sqlite:Acme01.db"}, {"path", choose(daily, "plugin:dialog|save")}})
                .body,
            company_files::messages::target_in_backup_folder());
  // Neither refused write may have touched the automatic copy.
  EXPECT_EQ(read_bytes(daily), daily_bytes);

  // Reading the live database with a file stream would drop SQLite's locks on it.
  const std::string live = choose(database_folder / "Acme01.db", "plugin:dialog|open");
  EXPECT_EQ(call(dispatcher, "plugin:dialog|read_chosen", {{"path", live}}).body,
            messages::database_folder_file());
  EXPECT_EQ(call(dispatcher, "plugin:company_files|describe_backup", {{"path", live}}).body,
            company_files::messages::database_folder_file());
  // The live database still answers with its one row after the refused reads.
  EXPECT_EQ(sql("select", "SELECT n FROM t").body, R"([{"n":1}])");
}

TEST_F(DialogOperationsTest, ARestoreStopsTheStatementsOfTheDatabaseItReplaces) {
  // restorable_schema_problem refuses a backup without the required tables, so they are created
  // before the daily copy is made.
  for (const auto& statement : testing::company_base_tables()) {
    ASSERT_TRUE(sql("execute", statement).ok);
  }
  ASSERT_TRUE(
      call(dispatcher, "plugin:company_files|daily_backup", {{"db", "sqlite:Acme01.db"}}).ok);
  const fs::path backups = database_folder / "backups";
  const fs::path daily = backups / fs::directory_iterator(backups)->path().filename();
  // Never ending statements, one running and one queued behind it.
  testing::AnswerLog endless;
  // Two answers are due; wait() below collects them.
  endless.expect(2);
  for (std::size_t i = 0; i < 2; ++i) {
    // Sent without waiting for an answer: the recursion has no limit, so count(*) would never
    // finish by itself.
    dispatcher.call("main", "plugin:sql|select",
                    {{"db", "sqlite:Acme01.db"},
                     {"query",
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                      "SELECT count(*) FROM n"},
                     {"values", json::array()}},
                    endless.reply_for(i));
  }
  const auto restored =
      call(dispatcher, "plugin:company_files|restore",
           {{"db", "sqlite:Acme01.db"}, {"path", choose(daily, "plugin:dialog|open")}});
  EXPECT_TRUE(restored.ok) << restored.body;
  // The queued statement must be stopped as well as the running one.
  for (const auto& answer : endless.wait()) EXPECT_EQ(answer.body, "interrupted");
}

// A window's PDF goes where write_chosen may write, and only there: a file chosen in a save
// dialog, once per choice, never among the company databases or their backups.
TEST(DialogChosenPdf, TheWindowSavesAPdfOnlyToAFileChosenForItOnce) {
  TestFolder folder;
  const fs::path database_folder = folder.path() / "com.tessaly.app";
  QueuedDialogs dialogs;
  testing::RecordingWindow window;
  // Here a recording window takes the second option, so the test can see which saves reach it.
  Dispatcher dispatcher{DispatcherOptions{database_folder, &window, nullptr, &dialogs}};
  // One whole and one fractional size, both of which must appear unchanged in the recorded call.
  const auto save_pdf = [&](const std::string& path) {
    return call(dispatcher, "plugin:print|save_pdf",
                {{"path", path}, {"widthMm", 148}, {"heightMm", 105.5}});
  };
  const auto chosen = [&](const fs::path& file) {
    dialogs.answers.emplace_back(file);
    return call(dispatcher, "plugin:dialog|save", json::object()).json().get<std::string>();
  };
  const fs::path pdf = folder.path() / path_from_utf8("बिल SELECT 2024.pdf");
  // Makes both folders by hand, as no database is opened in this test.
  fs::create_directories(database_folder / "backups");

  // The file has not been chosen yet.
  EXPECT_EQ(save_pdf(utf8_text(pdf)).body, messages::not_chosen_for_writing());
  const std::string path = chosen(pdf);
  EXPECT_EQ(save_pdf(path).body, "null");
  // The save above used up the choice.
  EXPECT_EQ(save_pdf(path).body, messages::not_chosen_for_writing());
  EXPECT_EQ(save_pdf(chosen(database_folder / "Acme.pdf")).body,
            messages::write_into_database_folder());
  EXPECT_EQ(save_pdf(chosen(database_folder / "backups" / "Acme.pdf")).body,
            messages::write_into_backup_folder());
  EXPECT_EQ(call(dispatcher, "plugin:print|save_pdf", json::object()).body,
            "invalid args `path` for command plugin:print|save_pdf: missing required key path");
  // The paper is checked before the choice is used up.
  const std::string kept = chosen(pdf);
  // The width of 0 is out of range and the height is absent; either is enough for the refusal.
  EXPECT_EQ(call(dispatcher, "plugin:print|save_pdf", {{"path", kept}, {"widthMm", 0}}).body,
            "invalid args for command plugin:print|save_pdf: expected {\"widthMm\": number, "
            "\"heightMm\": number} with sizes above 0 and at most 10000 millimetres");
  // The path from before the refused call still works, so that call did not use up the choice.
  EXPECT_EQ(save_pdf(kept).body, "null");

  const auto calls = window.calls();
  // Of the calls above only the two that answered "null" reached the window; the refused ones
  // stopped earlier.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, WindowOp::kSavePdf);
  EXPECT_EQ(calls[0].file, pdf);
  // The path as JSON writes it: a Windows path's separators are escaped.
  const std::string recorded = R"({"heightMm":105.5,"label":"main","op":"save_pdf","path":)" +
                               json(utf8_text(pdf)).dump() + R"(,"widthMm":148})";
  // Both saves had the same file and paper, so the same text is expected twice. Its keys are in
  // alphabetical order, as nlohmann's json keeps them.
  EXPECT_EQ(window.recorded_json(), "[" + recorded + "," + recorded + "]");
}

}  // namespace
}  // namespace tessaly::bridge
