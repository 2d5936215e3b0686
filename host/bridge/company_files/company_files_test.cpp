// Backups, restores and the daily copies on real database files in a temporary folder.
#include "company_files/company_files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "company_files/backup_checks.h"
#include "sql/sqlite_handle.h"
#include "tessaly/test_folder.h"
#include "test_support.h"
#include "utf8_path.h"

namespace tessaly::bridge::company_files {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps Windows from translating line ends. Only the named file is read, so rows still
// in a write-ahead log beside it do not show.
std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the bytes
  // are in the file when the function returns. An existing file is replaced.
  std::ofstream(file, std::ios::binary) << bytes;
}

// A connection of the test's own to a database file.
class Db {
 public:
  // Opening creates a missing file, so a check through Db does not prove that the file was there;
  // the tests ask fs::exists for that.
  explicit Db(const fs::path& file) {
    sqlite3_open_v2(sql::sqlite_file_name(file).c_str(), &db_,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  }
  ~Db() { sqlite3_close_v2(db_); }
  // ASSERT_EQ needs a function that returns void, and it leaves only this one: after a failed
  // statement the calling test goes on, already marked as failed.
  void exec(const std::string& sql) {
    char* error = nullptr;
    const int done = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    // Copied before the free, because SQLite allocated the text; freeing a null pointer does
    // nothing.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(done, SQLITE_OK) << sql << ": " << message;
  }
  // The first column of the first row. A statement that does not compile or gives no row answers
  // "(error)", and NULL answers an empty text, so a missing table cannot pass for an empty value.
  std::string text(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
    std::string value = "(error)";
    if (statement && sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(statement, 0);
      value = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(statement);
    return value;
  }

 private:
  sqlite3* db_ = nullptr;
};

// A company database as the interface makes one: write-ahead log, the base tables, designs and
// a record table.
void make_company(const fs::path& file, const std::string& design_name, int records) {
  // The connection closes when the function returns, and as the last one it moves the log into the
  // main file. The database is then one file, which read_bytes can compare whole.
  Db db(file);
  db.exec("PRAGMA journal_mode=WAL");
  for (const auto& statement : testing::company_base_tables()) db.exec(statement);
  // The name goes into the SQL as it is, so it must not contain a single quote.
  db.exec("INSERT INTO PRINT_CONFIG (id, configName) VALUES ('c1', '" + design_name + "')");
  db.exec("INSERT INTO PRINT_CONFIG_COMPONENTS (id, confId, label) VALUES ('p1', 'c1', 'name')");
  db.exec("CREATE TABLE tbl_c1 (id INTEGER PRIMARY KEY, name TEXT)");
  for (int i = 1; i <= records; ++i) {
    // The names carry text outside ASCII and a number, "रमेश ₹1" for the first, so that copies are
    // made of rows with multibyte characters.
    db.exec("INSERT INTO tbl_c1 (name) VALUES ('रमेश ₹" + std::to_string(i) + "')");
  }
}

// Stands in for the SQL bridge: it notes the name it was asked to close and runs the task at once
// on the same thread, as the interface demands. It closes nothing, so connections a test holds
// stay open during a swap.
class RecordingGate final : public DatabaseFileGate {
 public:
  void with_database_closed(std::string_view name, const std::function<void()>& task) override {
    closed.emplace_back(name);
    task();
  }
  std::vector<std::string> closed;
};

class CompanyFilesTest : public ::testing::Test {
 protected:
  // The order of these members matters: the paths are built from `temp`, and `files` needs
  // `folder` and `gate`. `files` is also built before SetUp makes the folder, so each test starts
  // the constructor's cleanup on a folder that does not exist yet.
  TestFolder temp;
  const fs::path folder = temp.path() / "com.tessaly.app";
  const fs::path elsewhere = temp.path() / "usb stick";
  const fs::path company = folder / "Acme_01.db";
  RecordingGate gate;
  CompanyFiles files{folder, gate};
  // A fixed time, so that the names of copies can be written out in full: 2026-12-16 and 090507.
  const LocalTime now{2026, 12, 16, 9, 5, 7};

  void SetUp() override {
    fs::create_directories(folder);
    fs::create_directories(elsewhere);
    make_company(company, "Current SELECT design", 3);
  }
};

// The writer commits batches of 50 rows without a pause while the backup runs; a copy that caught
// half a batch would show in the row count.
TEST_F(CompanyFilesTest, BackupIsOneConsistentSnapshotWhileTransactionsCommit) {
  std::atomic<bool> writing{true};
  std::atomic<int> committed{0};
  std::thread writer([&] {
    Db db(company);
    while (writing) {
      db.exec("BEGIN");
      for (int i = 0; i < 50; ++i) db.exec("INSERT INTO tbl_c1 (name) VALUES ('batch row')");
      db.exec("COMMIT");
      ++committed;
    }
  });
  while (committed < 5) std::this_thread::yield();
  // Counted after each COMMIT, so all of these batches were complete before the backup began and
  // must be in it; later ones may be.
  const int committed_before = committed;
  const auto size = files.back_up("sqlite:Acme_01.db", elsewhere / "acme copy.db");
  writing = false;
  writer.join();

  ASSERT_TRUE(size) << size.message();
  Db copy(elsewhere / "acme copy.db");
  EXPECT_EQ(copy.text("PRAGMA integrity_check"), "ok");
  // The copy is not in write-ahead mode, so it is complete as one file and can be carried away
  // without a log.
  EXPECT_EQ(copy.text("PRAGMA journal_mode"), "delete");
  // Takes off the 3 rows of SetUp. With 5 batches committed before, at least 250 rows must be
  // left, and always a multiple of 50.
  const int rows = std::stoi(copy.text("SELECT COUNT(*) FROM tbl_c1")) - 3;
  EXPECT_EQ(rows % 50, 0) << "a transaction was copied in part";
  EXPECT_GE(rows / 50, committed_before);
  EXPECT_EQ(size.value(), fs::file_size(elsewhere / "acme copy.db"));
}

TEST_F(CompanyFilesTest, BackupRefusesTheDatabaseFolderAndACompanyWithoutDatabase) {
  const auto into_folder = files.back_up("sqlite:Acme_01.db", folder / "copy.db");
  EXPECT_EQ(into_folder.message(), messages::target_in_database_folder());
  EXPECT_FALSE(fs::exists(folder / "copy.db"));
  // A well-formed name without a file gets past the name check and fails at the search for the
  // database.
  const auto missing = files.back_up("sqlite:Nobody.db", elsewhere / "n.db");
  EXPECT_EQ(missing.message(), messages::no_database_yet());
  const auto no_folder = files.back_up("sqlite:Acme_01.db", elsewhere / "gone" / "n.db");
  EXPECT_EQ(no_folder.message(), messages::no_target_folder());
  // A name that leads out of the folder is refused when it is resolved; only the refusal is
  // tested, not its words.
  EXPECT_FALSE(files.back_up("sqlite:../x.db", elsewhere / "x.db"));
}

// The whole path of a restore: the current database is kept, with what only its log holds, and the
// backup takes its place.
TEST_F(CompanyFilesTest, RestoreKeepsTheCurrentDatabaseThenSwapsTheBackupIn) {
  const fs::path backup = elsewhere / "backup.db";
  make_company(backup, "Restored design", 7);
  {
    Db open_meanwhile(company);  // the current database's log holds uncheckpointed rows
    open_meanwhile.exec("INSERT INTO tbl_c1 (name) VALUES ('only in the log')");
    // The other connection is still open, so its row has not been moved into the main file. A
    // plain copy of that file would miss the row; the kept copy has to hold 3 + 1 = 4.
    const auto restored = files.restore("sqlite:Acme_01.db", backup, now);
#ifdef _WIN32
    // Windows does not replace a file another connection holds open: the restore is refused
    // and the current database stays as it was.
    ASSERT_FALSE(restored);
    EXPECT_NE(restored.message().find("could not be replaced"), std::string::npos);
    EXPECT_EQ(open_meanwhile.text("SELECT COUNT(*) FROM tbl_c1"), "4");
    return;
#endif
    ASSERT_TRUE(restored) << restored.message();
    ASSERT_TRUE(restored.value().kept_as);
    EXPECT_EQ(*restored.value().kept_as, "Acme_01.2026-12-16-090507.before-restore.db");
  }
  // One call to the gate, under the bridge's name and not a path.
  EXPECT_EQ(gate.closed, std::vector<std::string>{"sqlite:Acme_01.db"});

  Db restored(company);
  EXPECT_EQ(restored.text("SELECT configName FROM PRINT_CONFIG"), "Restored design");
  EXPECT_EQ(restored.text("SELECT COUNT(*) FROM tbl_c1"), "7");
  // The restored database must be in write-ahead mode again, although copies are written without
  // it.
  EXPECT_EQ(restored.text("PRAGMA journal_mode"), "wal");
  Db kept(folder / "backups" / "Acme_01.2026-12-16-090507.before-restore.db");
  EXPECT_EQ(kept.text("SELECT configName FROM PRINT_CONFIG"), "Current SELECT design");
  EXPECT_EQ(kept.text("SELECT COUNT(*) FROM tbl_c1"), "4");
  // The staging copy became the database by the rename, so nothing may be left under its old name.
  EXPECT_FALSE(fs::exists(folder / "Acme_01.restoring"));
}

// Neither the folder nor its parent exists: the constructor has to cope with that, and restore has
// to make both.
TEST_F(CompanyFilesTest, RestoreIntoAFreshInstallationMakesItsFolder) {
  const fs::path backup = elsewhere / "backup.db";
  make_company(backup, "Moved here", 2);
  const fs::path fresh_folder = temp.path() / "new computer" / "com.tessaly.app";
  CompanyFiles fresh{fresh_folder, gate};
  const auto restored = fresh.restore("sqlite:Acme_01.db", backup, now);
  ASSERT_TRUE(restored) << restored.message();
  // There was no database to replace, so no copy was kept, and the answer says so by having no
  // name.
  EXPECT_FALSE(restored.value().kept_as);
  Db db(fresh_folder / "Acme_01.db");
  EXPECT_EQ(db.text("SELECT configName FROM PRINT_CONFIG"), "Moved here");
}

// Each file fails at a different check, and after each one the current database must be the same
// byte for byte, with nothing new beside it.
TEST_F(CompanyFilesTest, RestoreRefusesABadFileAndLeavesTheDatabaseByteForByte) {
  const fs::path good = elsewhere / "good.db";
  // 400 records make the file large enough to overwrite a stretch in its middle and to cut it in
  // half.
  make_company(good, "Good", 400);
  const std::string good_bytes = read_bytes(good);
  const fs::path without_designs = elsewhere / "other program.db";
  {
    Db other(without_designs);
    other.exec("CREATE TABLE invoices (id INTEGER PRIMARY KEY)");
  }
  // A page in the middle of the file overwritten: the header is fine, the tree is not.
  std::string damaged = good_bytes;
  // Bytes 12288 to 12487 are overwritten, well past the header at the start of the file. The
  // header check therefore passes, and the damage has to be found by a later step.
  constexpr std::size_t kThirdPage = std::size_t{4096} * 3;
  for (std::size_t i = kThirdPage; i < kThirdPage + 200; ++i) damaged[i] = '\x5a';

  const struct Case {
    std::string name;
    std::string bytes;  // empty: a folder in place of a file
    std::string message;
  } cases[] = {
      {"notes.txt", "Customer list\nरमेश, ₹ 500\n", messages::not_a_database()},
      {"truncated.db", good_bytes.substr(0, good_bytes.size() / 2),
       messages::truncated(good_bytes.size() / 2, good_bytes.size())},
      {"other program.db", "", messages::no_designs()},
      {"damaged.db", damaged, "The chosen backup is damaged"},
      {"a folder.db", "", messages::not_a_regular_file()},
  };
  const std::string before = read_bytes(company);
  for (const auto& each : cases) {
    const fs::path file = elsewhere / each.name;
    // An empty `bytes` alone writes nothing: "other program.db" was already made by SQLite above
    // and is used as it is, while "a folder.db" becomes a folder here.
    if (each.name == "a folder.db") {
      fs::create_directories(file);
    } else if (!each.bytes.empty()) {
      write_bytes(file, each.bytes);
    }
    const auto refused = files.restore("sqlite:Acme_01.db", file, now);
    ASSERT_FALSE(refused) << each.name;
    // Only the beginning is compared, because the message for damage goes on with details that
    // depend on SQLite.
    EXPECT_EQ(refused.message().substr(0, each.message.size()), each.message) << each.name;
    EXPECT_EQ(read_bytes(company), before) << each.name;
  }
  // The gate was not asked even once: a bad file is refused before the bridge's connection is
  // closed, so the program goes on working undisturbed.
  EXPECT_TRUE(gate.closed.empty());
  EXPECT_FALSE(fs::exists(folder / "backups"));
  // Neither a staging copy nor one of its companions may remain; the company's file is the only
  // entry.
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_TRUE(entry.path().filename() == "Acme_01.db") << entry.path();
  }
  EXPECT_EQ(files.restore("sqlite:Acme_01.db", company, now).message(), messages::own_database());
}

// Pruning has to count only the daily copies of this very company and leave everything else in the
// folder alone.
TEST_F(CompanyFilesTest, DailyBackupOncePerDayKeepsTheNewestFourteenOfThatCompany) {
  const fs::path backups = folder / "backups";
  fs::create_directories(backups);
  for (int day = 1; day <= 20; ++day) {
    // The content is no database at all: listing and pruning go by the names and do not open the
    // files.
    write_bytes(backups / daily_backup_name("Acme_01", LocalTime{2026, 11, day}), "old");
  }
  // "Acme_01_2" begins with the same letters as "Acme_01", and its copy is older than all the
  // others. A match by the beginning of the name would remove it.
  write_bytes(backups / daily_backup_name("Acme_01_2", LocalTime{2026, 1, 1}), "other company");
  write_bytes(backups / before_restore_name("Acme_01", LocalTime{2025, 1, 1}), "kept");
  write_bytes(backups / "Acme_01.notes.txt", "not a backup");

  const auto made = files.daily_backup("sqlite:Acme_01.db", now);
  ASSERT_TRUE(made) << made.message();
  EXPECT_TRUE(made.value().made);
  EXPECT_EQ(made.value().file_name, "Acme_01.2026-12-16.db");
  const auto again = files.daily_backup("sqlite:Acme_01.db", now);
  ASSERT_TRUE(again);
  // The second call on the same day finds the name taken and makes nothing.
  EXPECT_FALSE(again.value().made);

  const auto listed = files.backups("sqlite:Acme_01.db");
  ASSERT_TRUE(listed);
  std::vector<std::string> dailies;
  for (const auto& entry : listed.value()) {
    if (entry.kind == BackupKind::kDaily) dailies.push_back(entry.date);
  }
  ASSERT_EQ(dailies.size(), kKeptBackups);
  EXPECT_EQ(dailies.front(), "2026-12-16");
  // Of 20 November copies and the new one, 14 stay: 16 December and the 13 days from 20 back to 8
  // November.
  EXPECT_EQ(dailies.back(), "2026-11-08");
  EXPECT_TRUE(fs::exists(backups / daily_backup_name("Acme_01_2", LocalTime{2026, 1, 1})));
  EXPECT_TRUE(fs::exists(backups / "Acme_01.2025-01-01-000000.before-restore.db"));
  EXPECT_TRUE(fs::exists(backups / "Acme_01.notes.txt"));
  // The 14 daily copies and the one made before a restore; the notes and the other company's copy
  // are not listed.
  EXPECT_EQ(listed.value().size(), kKeptBackups + 1);

  const auto none = files.daily_backup("sqlite:Nobody.db", now);
  ASSERT_TRUE(none);
  // A company without a database is an answer and no failure, and it names no file.
  EXPECT_FALSE(none.value().made);
  EXPECT_FALSE(none.value().file_name);
}

// Hostile or foreign schemas are refused by name, while those the program can produce are
// accepted, even when their names look like SQL keywords.
TEST_F(CompanyFilesTest, RestoreAcceptsOnlyWhatTheProgramCreates) {
  const std::string printer_table =
      "CREATE TABLE \"PRINT_CONFIG_PRINTER\" (\"confId\" TEXT PRIMARY KEY NOT NULL, "
      "\"offsetXMm\" REAL NOT NULL, \"offsetYMm\" REAL NOT NULL, \"scalePercent\" REAL NOT NULL, "
      "\"printFill\" INTEGER NOT NULL)";
  const std::string backdrop_table =
      "CREATE TABLE \"PRINT_CONFIG_BACKDROP\" (\"id\" TEXT PRIMARY KEY NOT NULL, \"confId\" "
      "TEXT, \"contentType\" TEXT, \"imageBase64\" TEXT)";
  // Quoted column names such as "check", "AS" and "नाम DEFAULT (x)" are plain names. A check that
  // merely searched the text for CHECK or DEFAULT would refuse this table, which must be
  // restorable.
  const std::string keyword_record_table =
      "CREATE TABLE \"tbl_Q2x\" (\"id\" TEXT PRIMARY KEY NOT NULL, \"cid\" TEXT, \"updateOn\" "
      "INTEGER, \"check\" TEXT, \"AS\" INTEGER, \"नाम DEFAULT (x)\" TEXT)";
  // This query has no end. The cases that use it finish only if the refusal comes from reading the
  // schema and not from running what it holds.
  const std::string recursive =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n";
  const struct Case {
    std::string name;
    std::vector<std::string> statements;  // on top of a good company database
    std::string message;                  // a part of the refusal; empty: restorable
  } cases[] = {
      {"trigger that deletes",
       {"CREATE TRIGGER wipe AFTER INSERT ON PRINT_CONFIG_COMPONENTS BEGIN DELETE FROM tbl_c1; "
        "END"},
       "holds a trigger \"wipe\""},
      {"trigger that grows",
       {"CREATE TRIGGER \"grow 2\" AFTER INSERT ON tbl_c1 BEGIN INSERT INTO tbl_c1 (name) "
        "SELECT zeroblob(1000000) FROM tbl_c1; END"},
       "holds a trigger \"grow 2\""},
      {"endless trigger",
       {"CREATE TRIGGER forever BEFORE UPDATE ON PRINT_CONFIG BEGIN SELECT count(*) FROM (" +
        recursive + "); END"},
       "holds a trigger \"forever\""},
      {"recursive view named like a program table",
       {"CREATE VIEW PRINT_CONFIG_PRINTER AS " + recursive},
       "holds a view \"PRINT_CONFIG_PRINTER\""},
      {"generated column",
       {"CREATE TABLE tbl_c2 (id TEXT PRIMARY KEY, total INTEGER GENERATED ALWAYS AS (length(id) * "
        "2))"},
       "holds a table \"tbl_c2\" with a CHECK constraint, a generated column"},
      {"CHECK calling a function",
       {"CREATE TABLE tbl_c3 (id TEXT PRIMARY KEY, n TEXT CHECK (length(n) < 5))"},
       "holds a table \"tbl_c3\" with a CHECK constraint"},
      {"DEFAULT calling a function",
       {"CREATE TABLE tbl_c4 (id TEXT PRIMARY KEY, at INTEGER DEFAULT (strftime('%s', 'now')))"},
       "holds a table \"tbl_c4\" with a CHECK constraint, a generated column, a foreign key or a "
       "computed default"},
      {"virtual table",
       {"CREATE VIRTUAL TABLE PRINT_CONFIG_BACKDROP USING fts5(id, confId)"},
       "holds a virtual table \"PRINT_CONFIG_BACKDROP\""},
      {"index on an expression",
       {"CREATE INDEX by_length ON tbl_c1 (length(name))"},
       "holds an index \"by_length\" on an expression"},
      {"partial index",
       {"CREATE INDEX named ON tbl_c1 (name) WHERE name IS NOT NULL"},
       "holds a partial index \"named\""},
      {"table of another program",
       {"CREATE TABLE \"Select\" (x)"},
       "holds a table \"Select\", which this program never creates"},
      {"future version without components",
       {"DROP TABLE PRINT_CONFIG_COMPONENTS", "PRAGMA user_version = 20990101"},
       "has no PRINT_CONFIG_COMPONENTS table"},
      {"designs without a column",
       {"ALTER TABLE PRINT_CONFIG DROP COLUMN bg"},
       "table \"PRINT_CONFIG\" lacks the column \"bg\""},
      // What the program makes, with names that read like SQL, stays restorable.
      {"earlier build with every table of the program",
       {printer_table, backdrop_table, keyword_record_table,
        "ALTER TABLE \"tbl_Q2x\" add column \"generated\" TEXT ",
        "CREATE INDEX plain ON tbl_c1 (name)", "PRAGMA user_version = 0"},
       ""},
      // Large but plain: restorable, and the screens list such a company in bounded pages.
      {"a million designs",
       {"INSERT INTO PRINT_CONFIG (id, configName) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
        "SELECT i + 1 FROM n WHERE i < 1000000) SELECT 'D' || i, 'बिल ' || i FROM n"},
       ""},
  };
  // Compared after each refusal, which works only while the refused cases come before the
  // restorable ones: a successful restore changes the file, and putting `good` back does not bring
  // these bytes back. New refused cases belong above those with an empty message.
  const std::string before = read_bytes(company);
  const fs::path good = elsewhere / "good.db";
  make_company(good, "Good ₹ design", 5);
  for (const auto& each : cases) {
    const fs::path file = elsewhere / (each.name + ".db");
    // Every case starts from a good company database, so the added statements are the only reason
    // for a refusal.
    make_company(file, "Hostile", 2);
    {
      Db db(file);
      for (const auto& statement : each.statements) db.exec(statement);
    }
    const auto restored = files.restore("sqlite:Acme_01.db", file, now);
    if (each.message.empty()) {
      EXPECT_TRUE(restored) << each.name << ": " << restored.message();
      // Put the current database back for the next case.
      ASSERT_TRUE(files.restore("sqlite:Acme_01.db", good, now)) << each.name;
      continue;
    }
    ASSERT_FALSE(restored) << each.name;
    // Looks for a part of the message only, because the text around it is the same for several
    // cases.
    EXPECT_NE(restored.message().find(each.message), std::string::npos)
        << each.name << ": " << restored.message();
    EXPECT_EQ(read_bytes(company), before) << each.name;
    // These files fail after the staging copy was made, so the failed restore itself has to remove
    // it.
    EXPECT_FALSE(fs::exists(folder / "Acme_01.restoring")) << each.name;
  }
  // A good backup goes in right after.
  const auto restored = files.restore("sqlite:Acme_01.db", good, now);
  ASSERT_TRUE(restored) << restored.message();
  EXPECT_EQ(Db(company).text("SELECT configName FROM PRINT_CONFIG"), "Good ₹ design");
}

// Covers two ways in which a kept copy could be lost: a second copy in the same second, and
// pruning by date after the clock was set back.
TEST_F(CompanyFilesTest, CopiesKeptInOneSecondGetNamesOfTheirOwnAndPruningSparesTheNewest) {
  const fs::path backups = folder / "backups";
  const fs::path first = elsewhere / "first.db";
  const fs::path second = elsewhere / "second.db";
  make_company(first, "First", 1);
  make_company(second, "Second", 2);
  // Two restores within the same second: the database each replaced is in a copy of its own.
  const auto one = files.restore("sqlite:Acme_01.db", first, now);
  // Same `now` as the call before, so the first name is taken and this copy gets -2. It holds
  // "First", the database the earlier restore put in.
  const auto two = files.restore("sqlite:Acme_01.db", second, now);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(*one.value().kept_as, "Acme_01.2026-12-16-090507.before-restore.db");
  EXPECT_EQ(*two.value().kept_as, "Acme_01.2026-12-16-090507-2.before-restore.db");
  EXPECT_EQ(Db(backups / *one.value().kept_as).text("SELECT configName FROM PRINT_CONFIG"),
            "Current SELECT design");
  EXPECT_EQ(Db(backups / *two.value().kept_as).text("SELECT configName FROM PRINT_CONFIG"),
            "First");
  const auto listed = files.backups("sqlite:Acme_01.db");
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed.value().size(), 2u);
  EXPECT_EQ(listed.value()[0].file_name, *two.value().kept_as);  // the later copy first

  // The clock was set back: every copy already there carries a later date. The copies just
  // made are kept all the same, and a name taken stays as it was.
  for (int day = 1; day <= 20; ++day) {
    const LocalTime later{2027, 3, day, 12, 0, 0};
    write_bytes(backups / daily_backup_name("Acme_01", later), "future daily");
    write_bytes(backups / before_restore_name("Acme_01", later), "future kept");
  }
  // Earlier than every copy in the folder, so by date alone the new copies would be the first to
  // be pruned.
  const LocalTime set_back{2026, 1, 2, 8, 0, 0};
  write_bytes(backups / before_restore_name("Acme_01", set_back), "taken name");
  const auto daily = files.daily_backup("sqlite:Acme_01.db", set_back);
  ASSERT_TRUE(daily && daily.value().made) << daily.message();
  EXPECT_TRUE(fs::exists(backups / *daily.value().file_name));
  const auto third = files.restore("sqlite:Acme_01.db", first, set_back);
  ASSERT_TRUE(third) << third.message();
  // The name without a number belongs to the file written above, so the search goes on to -2 and
  // does not overwrite it.
  EXPECT_EQ(*third.value().kept_as, "Acme_01.2026-01-02-080000-2.before-restore.db");
  EXPECT_TRUE(fs::exists(backups / *third.value().kept_as));
  std::size_t dailies = 0, kept = 0;
  const auto all_copies = files.backups("sqlite:Acme_01.db");  // outlives the loop over its value
  ASSERT_TRUE(all_copies) << all_copies.message();
  for (const auto& entry : all_copies.value()) {
    ++(entry.kind == BackupKind::kDaily ? dailies : kept);
  }
  // 20 future copies and the new one make 21; pruning leaves 14, with the new one among them
  // although it is the oldest.
  EXPECT_EQ(dailies, kKeptBackups);
  // Here it is 24: the two from the first restores, 20 future ones, the taken name and the third
  // restore's copy.
  EXPECT_EQ(kept, kKeptBackups);
}

TEST_F(CompanyFilesTest, WhatInterruptedOperationsLeftIsRemovedAtStartAndByTheNextOperation) {
  const fs::path backups = folder / "backups";
  fs::create_directories(backups);
  // What may be left: partial copies with a number at the end, their journals, and a restore's
  // staging copy with its log, in both folders.
  const std::vector<fs::path> litter = {
      folder / ".Acme_01.restoring.partial-123456",
      folder / ".Acme_01.restoring.partial-123456-journal",
      folder / "Acme_01.restoring",
      folder / "Acme_01.restoring-wal",
      backups / ".Acme_01.2026-12-15.db.partial-42",
      backups / ".Acme_01.2026-12-15-101010.before-restore.db.partial-7-journal",
  };
  // Files that only resemble leftovers: ".hidden notes.partial-x" has no number after "partial-",
  // and the last one is a finished backup.
  const std::vector<fs::path> kept = {
      folder / "settings.json",
      folder / ".hidden notes.partial-x",
      backups / "Acme_01.2026-12-15.db",
  };
  for (const auto& file : litter) write_bytes(file, "half a copy");
  for (const auto& file : kept) write_bytes(file, "keep");
  // The fixture's own object was built before these files existed, so a second one stands for the
  // next start of the program.
  CompanyFiles restarted{folder, gate};
  for (const auto& file : litter) EXPECT_FALSE(fs::exists(file)) << file;
  for (const auto& file : kept) EXPECT_TRUE(fs::exists(file)) << file;

  // A backup into a chosen folder removes what an interrupted backup to the same file left.
  const fs::path target = elsewhere / path_from_utf8("Acme नकल.db");
  const fs::path left = elsewhere / path_from_utf8(".Acme नकल.db.partial-99");
  const fs::path other = elsewhere / ".report.csv.partial-99";
  write_bytes(left, "half");
  write_bytes(other, "another file's");
  // The partial copy of this target goes, name outside ASCII included, while that of another file
  // in the same folder stays.
  ASSERT_TRUE(restarted.back_up("sqlite:Acme_01.db", target));
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(other));
}

// The backups folder may be read for a restore but not written by a chosen backup; the database
// folder itself allows neither.
TEST_F(CompanyFilesTest, NothingIsWrittenIntoTheBackupsFolderOrReadFromTheDatabaseFolder) {
  const fs::path backups = folder / "backups";
  ASSERT_TRUE(files.daily_backup("sqlite:Acme_01.db", now));
  const fs::path daily = backups / "Acme_01.2026-12-16.db";
  const std::string daily_bytes = read_bytes(daily);
  EXPECT_EQ(files.back_up("sqlite:Acme_01.db", daily).message(),
            messages::target_in_backup_folder());
  EXPECT_EQ(read_bytes(daily), daily_bytes);

  // The live files of the folder, under their own names or another link, are refused before
  // anything opens them.
  make_company(folder / "Second_2.db", "Other company", 1);
  // settings.json is not created in this test: its place in the folder is enough for the refusal,
  // before anything tries to open it.
  std::vector<fs::path> live_files = {folder / "Second_2.db", folder / "settings.json"};
  // A system without such links (Windows without the right to make them) skips that case.
  std::error_code unsupported;
  // The links lie outside the folder, so their paths look harmless; the refusal has to follow the
  // file they lead to.
  fs::create_hard_link(folder / "Second_2.db", elsewhere / "linked.db", unsupported);
  if (!unsupported) live_files.push_back(elsewhere / "linked.db");
  fs::create_symlink(folder / "Second_2.db", elsewhere / "symlinked.db", unsupported);
  if (!unsupported) live_files.push_back(elsewhere / "symlinked.db");
  for (const fs::path& live : live_files) {
    EXPECT_EQ(files.restore("sqlite:Acme_01.db", live, now).message(),
              messages::database_folder_file())
        << live;
    EXPECT_EQ(files.describe(live).message(), messages::database_folder_file()) << live;
  }
  // A copy in the backups folder is what a restore is for.
  EXPECT_TRUE(files.describe(daily));
  EXPECT_TRUE(files.restore("sqlite:Acme_01.db", daily, now));
}

// The reader must accept only names the program itself writes, because pruning and listing rely on
// them.
TEST(BackupNames, ReadOnlyTheCompanysOwnNames) {
  EXPECT_EQ(read_backup_name("A", "A.2026-12-16.db")->date, "2026-12-16");
  EXPECT_EQ(read_backup_name("A", "A.2026-12-16-235959.before-restore.db")->date,
            "2026-12-16 23:59:59");
  // "A_2" is another company, a letter instead of a digit breaks the date, a log beside a backup
  // is no backup, and without a company there is nothing to match.
  EXPECT_FALSE(read_backup_name("A", "A_2.2026-12-16.db"));
  EXPECT_FALSE(read_backup_name("A", "A.2026-12-1x.db"));
  EXPECT_FALSE(read_backup_name("A", "A.2026-12-16.db-wal"));
  EXPECT_FALSE(read_backup_name("", ".2026-12-16.db"));
  const auto second = read_backup_name("A", "A.2026-12-16-235959-12.before-restore.db");
  ASSERT_TRUE(second);
  // The number counts copies of one second and is kept apart from the date, which stays the same
  // with or without it.
  EXPECT_EQ(second->sequence, 12);
  EXPECT_EQ(second->date, "2026-12-16 23:59:59");
  // A number is valid from 2 on and without leading zeros, since the first copy of a second
  // carries none; an empty number or another separator is refused too.
  for (const char* odd :
       {"A.2026-12-16-235959-1.before-restore.db", "A.2026-12-16-235959-02.before-restore.db",
        "A.2026-12-16-235959-.before-restore.db", "A.2026-12-16-235959x2.before-restore.db"}) {
    EXPECT_FALSE(read_backup_name("A", odd)) << odd;
  }
}

}  // namespace
}  // namespace tessaly::bridge::company_files
