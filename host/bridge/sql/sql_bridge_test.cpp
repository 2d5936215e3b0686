// The SQL bridge through the dispatcher, on real database files in a temporary folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "dispatcher.h"
#include "tessaly/test_folder.h"
#include "test_support.h"

namespace tessaly::bridge {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::call;

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened reads as
// an empty string, so two missing files would compare equal; the tests that compare contents know
// from earlier steps that the file exists.
std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Gives each test its own temporary folder and its own dispatcher. The members depend on their
// order: folder is built from temp and dispatcher from folder, and destruction runs the other way,
// so the dispatcher is gone before temp is destroyed.
class SqlBridgeTest : public ::testing::Test {
 protected:
  TestFolder temp;
  // Two levels that the fixture itself does not create, so tests can see whether a load made them.
  // A name such as "../escape.db" would land one level up, in "config".
  const fs::path folder = temp.path() / "config" / "com.tessaly.app";
  Dispatcher dispatcher{DispatcherOptions{folder}};

  testing::Answer load(const std::string& db) {
    return call(dispatcher, "plugin:sql|load", {{"db", db}});
  }
  // Sends one query, which may hold several statements. Without values an empty array is passed,
  // so the key is present in the arguments even when nothing is bound.
  testing::Answer execute(const std::string& db, const std::string& query,
                          json values = json::array()) {
    return call(dispatcher, "plugin:sql|execute",
                {{"db", db}, {"query", query}, {"values", values}});
  }
  testing::Answer select(const std::string& db, const std::string& query,
                         json values = json::array()) {
    return call(dispatcher, "plugin:sql|select",
                {{"db", db}, {"query", query}, {"values", values}});
  }
  // Loads db and runs the statements, expecting each to succeed.
  void prepare(const std::string& db, std::initializer_list<std::string> statements) {
    // A failed ASSERT leaves only prepare, not the test that called it: the remaining statements
    // are skipped and the test goes on with a half-made database, so the first failure reported is
    // the one to read.
    ASSERT_TRUE(load(db).ok);
    for (const auto& statement : statements) ASSERT_TRUE(execute(db, statement).ok) << statement;
  }
  // The table name is pasted into the SQL text, so a name that is also a keyword must arrive
  // already quoted, as in count(db, "\"Select\"").
  std::int64_t count(const std::string& db, const std::string& table) {
    return select(db, "SELECT COUNT(*) AS n FROM " + table).json()[0]["n"].get<std::int64_t>();
  }
};

TEST_F(SqlBridgeTest, LoadCreatesTheFolderAndAnEmptyDatabaseInWalMode) {
  // Without this check the test would still pass if something other than the load had made the
  // folder.
  ASSERT_FALSE(fs::exists(folder));
  const auto answer = load("sqlite:acme.db");
  ASSERT_TRUE(answer.ok) << answer.body;
  EXPECT_EQ(answer.json(), "sqlite:acme.db");
  EXPECT_TRUE(fs::is_regular_file(folder / "acme.db"));
  EXPECT_EQ(select("sqlite:acme.db", "PRAGMA journal_mode").json(),
            json::parse(R"([{"journal_mode":"wal"}])"));
}

// Compares the file byte for byte and by its modification time around three loads and a close. The
// first load opens the file, the other two find the name already open.
TEST_F(SqlBridgeTest, LoadingAgainDoesNotReopenOrAlterTheFile) {
  prepare("sqlite:acme.db", {"CREATE TABLE t(a)", "INSERT INTO t VALUES (1)"});
  // Closing first matters: in write-ahead-log mode the newest pages may still be in the separate
  // log, and SQLite moves them into the main file when the last connection closes. Bytes read
  // before that would differ from those read at the end for a reason unrelated to loading.
  ASSERT_TRUE(call(dispatcher, "plugin:sql|close", json::object()).ok);
  const auto bytes = read_bytes(folder / "acme.db");
  const auto modified = fs::last_write_time(folder / "acme.db");

  for (int i = 0; i < 3; ++i) EXPECT_TRUE(load("sqlite:acme.db").ok);
  EXPECT_EQ(count("sqlite:acme.db", "t"), 1);
  ASSERT_TRUE(call(dispatcher, "plugin:sql|close", {{"db", "sqlite:acme.db"}}).ok);
  EXPECT_EQ(read_bytes(folder / "acme.db"), bytes);
  EXPECT_EQ(fs::last_write_time(folder / "acme.db"), modified);
}

// Follows JSON values into columns of different declared types and back. What comes out depends on
// both the way the bridge binds a value and SQLite's conversion to the column's type.
TEST_F(SqlBridgeTest, ValuesBindAndRowsReadBackByColumnType) {
  const std::string db = "sqlite:types.db";
  prepare(db, {"CREATE TABLE t(txt TEXT, num INTEGER, r REAL, b BLOB, anything)"});
  // The same number 1 goes into three column types. It is bound as a floating-point value: the
  // TEXT column turns it into "1.0", the INTEGER column into the integer 1, and the REAL column
  // gives a value that is written back as 1.
  const json values = json::array({1, 1, 1, nullptr, "plain"});
  EXPECT_EQ(execute(db, "INSERT INTO t VALUES (?, ?, ?, ?, ?)", values).json(),
            json::parse("[1,1]"));
  // Booleans arrive as the text "true" or "false", and arrays and objects as their JSON text. 12.5
  // stays as it is in the INTEGER column because it has no exact integer form, and the blob 0001FF
  // reads back as the array [0,1,255].
  execute(db, "INSERT INTO t VALUES (?, ?, ?, X'0001FF', ?)",
          json::array({true, 12.5, 2.25, json::array({1, "two"})}));
  execute(db, "INSERT INTO t (txt, anything) VALUES (?, ?)",
          json::array({false, {{"key", "value"}}}));

  const auto rows = select(db, "SELECT txt, num, r, b, anything FROM t ORDER BY rowid");
  ASSERT_TRUE(rows.ok) << rows.body;
  // The raw text is compared, not parsed JSON, so the check also covers column order and the way
  // numbers are written, such as 1 and not 1.0.
  EXPECT_EQ(rows.body,
            R"([{"txt":"1.0","num":1,"r":1,"b":null,"anything":"plain"},)"
            R"({"txt":"true","num":12.5,"r":2.25,"b":[0,1,255],"anything":"[1,\"two\"]"},)"
            R"({"txt":"false","num":null,"r":null,"b":null,"anything":"{\"key\":\"value\"}"}])");

  const auto total = select(db, "SELECT COUNT(*) AS total FROM t");
  EXPECT_EQ(total.body, R"([{"total":3}])");
  // An integer result must remain an integer in the answer. The parsed type is checked because 3
  // and 3.0 would compare equal as JSON values.
  EXPECT_TRUE(total.json()[0]["total"].is_number_integer());
}

TEST_F(SqlBridgeTest, TextIsWrittenAsValidJson) {
  const std::string db = "sqlite:text.db";
  prepare(db, {"CREATE TABLE t(s TEXT)"});
  // Covers what JSON requires to be escaped (newline, quote, backslash, tab and the control
  // character 1) together with a two-byte UTF-8 letter that must come through unchanged.
  execute(db, "INSERT INTO t VALUES (?)",
          json::array({"line\none \"quoted\" \\ tab\t\x01 caf\xC3\xA9"}));
  // The byte FF never occurs in valid UTF-8, and the cast makes SQLite treat the bytes as text
  // without checking them. The answer still has to be valid JSON, so the byte is expected back as
  // the replacement character U+FFFD, in UTF-8 EF BF BD.
  execute(db, "INSERT INTO t VALUES (CAST(X'61FF62' AS TEXT))");
  // The doubled quotes inside the SQL identifier name the column odd "name". Column names become
  // JSON keys, so they need the same escaping as the values.
  const auto rows = select(db, "SELECT s AS \"odd \"\"name\"\"\" FROM t ORDER BY rowid");
  ASSERT_TRUE(rows.ok);
  const auto parsed = rows.json();
  EXPECT_EQ(parsed[0]["odd \"name\""], "line\none \"quoted\" \\ tab\t\x01 caf\xC3\xA9");
  // The expected text is split into two literals because a hex escape takes every hex digit that
  // follows: written together, the letter b would be read as part of the escape before it.
  EXPECT_EQ(parsed[1]["odd \"name\""],
            "a\xEF\xBF\xBD"
            "b");
}

TEST_F(SqlBridgeTest, RowsKeepColumnOrderAndEmptyResultsAreEmptyArrays) {
  const std::string db = "sqlite:order.db";
  prepare(db, {"CREATE TABLE t(zeta, alpha, mid)", "INSERT INTO t VALUES (1, 2, 3)"});
  // Comparing the raw text is essential here. A parsed json object sorts its keys, so alpha would
  // come before zeta and a wrong order in the answer would go unnoticed.
  EXPECT_EQ(select(db, "SELECT * FROM t").body, R"([{"zeta":1,"alpha":2,"mid":3}])");
  EXPECT_EQ(select(db, "SELECT * FROM t WHERE zeta = ?", json::array({9})).body, "[]");
}

// An execute answers a pair: rows changed by the call, then the connection's last inserted rowid.
// The second number belongs to the connection and not to the call, so it stays at 2 through the
// UPDATE, CREATE and DELETE below.
TEST_F(SqlBridgeTest, ExecuteAnswersRowsAffectedAndLastInsertId) {
  const std::string db = "sqlite:exec.db";
  ASSERT_TRUE(load(db).ok);
  EXPECT_EQ(execute(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, v)").json(), json::parse("[0,0]"));
  EXPECT_EQ(execute(db, "INSERT INTO t(v) VALUES (?), (?)", json::array({"a", "b"})).json(),
            json::parse("[2,2]"));
  EXPECT_EQ(execute(db, "UPDATE t SET v = 'c'").json(), json::parse("[2,2]"));
  // A statement that changes no rows counts none, even after one that did.
  EXPECT_EQ(execute(db, "CREATE TABLE u(x)").json(), json::parse("[0,2]"));
  EXPECT_EQ(execute(db, "DELETE FROM t WHERE v = 'none'").json(), json::parse("[0,2]"));
  // Values are taken in order by several statements of one query.
  EXPECT_EQ(execute(db, "INSERT INTO u VALUES (?); INSERT INTO u VALUES (?);", json::array({1, 2}))
                .json(),
            json::parse("[2,2]"));
  // Shows that the second INSERT took the second value. Had both started again at the first value,
  // the rows would be 1 and 1 while the pair above would look the same.
  EXPECT_EQ(select(db, "SELECT x FROM u ORDER BY x").body, R"([{"x":1},{"x":2}])");
}

TEST_F(SqlBridgeTest, FailuresAnswerTheirMessage) {
  const std::string db = "sqlite:fail.db";
  prepare(db, {"CREATE TABLE t(id INTEGER PRIMARY KEY)"});
  struct Case {
    const char* operation;
    json args;
    std::string message;
  };
  // Four groups: names without the "sqlite:" prefix, databases that were never loaded, errors
  // passed on from SQLite, and arguments that are missing or of the wrong type. The quoted "nope"
  // matters because SQLite by default takes an unknown double-quoted name for a string; here it
  // must be reported as a missing column instead.
  const Case cases[] = {
      {"plugin:sql|load", {{"db", "acme.db"}}, "invalid connection url: acme.db"},
      {"plugin:sql|load", {{"db", "postgres://x"}}, "invalid connection url: postgres://x"},
      {"plugin:sql|execute",
       {{"db", "sqlite:never.db"}, {"query", "SELECT 1"}, {"values", json::array()}},
       "database sqlite:never.db not loaded"},
      {"plugin:sql|select",
       {{"db", "sqlite:never.db"}, {"query", "SELECT 1"}, {"values", json::array()}},
       "database sqlite:never.db not loaded"},
      {"plugin:sql|batch",
       {{"db", "sqlite:never.db"}, {"statements", json::array()}},
       "database sqlite:never.db not loaded"},
      {"plugin:sql|close", {{"db", "sqlite:never.db"}}, "database sqlite:never.db not loaded"},
      {"plugin:sql|select",
       {{"db", db}, {"query", "SELECT * FROM nope"}, {"values", json::array()}},
       "no such table: nope"},
      {"plugin:sql|execute",
       {{"db", db}, {"query", "INSERT INTO t VALUES (1), (1)"}, {"values", json::array()}},
       "UNIQUE constraint failed: t.id"},
      {"plugin:sql|execute",
       {{"db", db}, {"query", "SELEC 1"}, {"values", json::array()}},
       "near \"SELEC\": syntax error"},
      {"plugin:sql|select",
       {{"db", db},
        {"query", "SELECT * FROM t WHERE \"nope\" LIKE '%'"},
        {"values", json::array()}},
       "no such column: nope"},
      {"plugin:sql|execute",
       {{"db", db}, {"values", json::array()}},
       "invalid args `query` for command plugin:sql|execute: missing required key query"},
      {"plugin:sql|select",
       {{"db", db}, {"query", "SELECT 1"}, {"values", "1"}},
       "invalid args `values` for command plugin:sql|select: expected an array"},
  };
  for (const auto& c : cases) {
    const auto answer = call(dispatcher, c.operation, c.args);
    EXPECT_FALSE(answer.ok) << c.operation << " " << c.args;
    EXPECT_EQ(answer.body, c.message) << c.operation << " " << c.args;
  }
  EXPECT_EQ(count(db, "t"), 0);  // the refused INSERT left nothing behind

  // An empty batch succeeds on a loaded database, while the table above expects the same empty
  // batch to fail for one that is not: the name is checked even when there is nothing to run.
  EXPECT_TRUE(call(dispatcher, "plugin:sql|batch", {{"db", db}, {"statements", json::array()}}).ok);
  // Only a load may create a file; the four calls that named this database must not have done so.
  EXPECT_FALSE(fs::exists(folder / "never.db"));
}

TEST_F(SqlBridgeTest, FileNamesThatLeaveTheFolderAreRefusedAndCreateNothing) {
  // The name holding a NUL is built with an explicit length, 7 characters for "sqlite:" and 6 for
  // the rest, because a plain literal would end at the NUL and test a different name. For Windows
  // the part before the first dot decides whether a name is a device, in either case and with
  // trailing spaces ignored, hence Com1.backup.db and "AUX .db".
  const std::string names[] = {
      "sqlite:../escape.db", "sqlite:/tmp/escape.db", "sqlite:a/b.db", "sqlite:a\\b.db",
      "sqlite:..", "sqlite:.", "sqlite:", std::string("sqlite:a\0b.db", 13),
      // only files ending in ".db" are databases
      "sqlite:settings.json", "sqlite:acme.db-wal", "sqlite:Acme01", "sqlite:acme.DB",
      // names Windows takes for a drive, a stream or a device
      "sqlite:c:escape.db", "sqlite:Acme01:stream.db", "sqlite:what?.db", "sqlite:nul.db",
      "sqlite:Com1.backup.db", "sqlite:AUX .db", "sqlite:tab\there.db"};
  for (const auto& name : names) {
    const auto answer = load(name);
    EXPECT_FALSE(answer.ok) << name;
    // Searches for the common part of the message, since the rest depends on the name and on the
    // rule it breaks.
    EXPECT_NE(answer.body.find("invalid database file name"), std::string::npos) << answer.body;
  }
  // A refused name must not even create the database folder, so the name has to be checked before
  // load touches the disk.
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(fs::exists(temp.path() / "config" / "escape.db"));
}

TEST_F(SqlBridgeTest, TheSettingsFileBesideTheDatabasesIsNoDatabase) {
  fs::create_directories(folder);
  const std::string settings = R"({"defaultCompanyId": "Acme01"})";
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before the load below.
  std::ofstream(folder / "settings.json", std::ios::binary) << settings;
  EXPECT_EQ(load("sqlite:settings.json").body,
            "invalid database file name \"settings.json\": it must end in \".db\"");
  EXPECT_EQ(execute("sqlite:settings.json", "CREATE TABLE t(x)").body,
            "database sqlite:settings.json not loaded");
  EXPECT_EQ(read_bytes(folder / "settings.json"), settings);
}

// SQLite stops reading a statement's text at the first NUL, so whatever followed would be dropped
// without an error. The bridge is expected to refuse the whole text instead, before the part in
// front of the NUL runs.
TEST_F(SqlBridgeTest, ANulInAStatementIsRefusedBeforeAnythingRuns) {
  using namespace std::string_literals;
  const std::string db = "sqlite:nul-text.db";
  prepare(db, {"CREATE TABLE \"Order\"(id INTEGER PRIMARY KEY, naam TEXT)"});
  // The s suffix keeps the NUL and the text behind it in the string. Without it the string would
  // end after the first statement and there would be nothing to refuse.
  const std::string nul_tail = "INSERT INTO \"Order\" VALUES (1, 'नमस्ते');\0DROP TABLE \"Order\""s;
  const std::string message = "The statement text contains a NUL character";

  EXPECT_EQ(execute(db, nul_tail).body, message);
  EXPECT_EQ(select(db, "SELECT\0 1"s).body, message);
  EXPECT_EQ(select(db, "\0"s).body, message);
  // The NUL is in the second statement. The first one is valid by itself, so row 2 would be stored
  // if the batch ran or kept statements before looking at all of them.
  const json batch = {
      {"db", db},
      {"statements",
       {{{"query", "INSERT INTO \"Order\" VALUES (2, 'Q2')"}}, {{"query", nul_tail}}}}};
  EXPECT_EQ(call(dispatcher, "plugin:sql|batch", batch).body, message);

  // Nothing ran, and the same database still answers.
  EXPECT_EQ(select(db, "SELECT COUNT(*) AS n FROM \"Order\"").body, R"([{"n":0}])");
  // The braces make a JSON array of two values. The id 3 goes into an INTEGER PRIMARY KEY and is
  // answered as the last rowid in [1,3].
  EXPECT_EQ(execute(db, "INSERT INTO \"Order\" VALUES (?, ?)", {3, "नमस्ते"}).json(),
            json::parse("[1,3]"));
}

TEST_F(SqlBridgeTest, TextsEndingInNothingToRunEndAfterTheirStatements) {
  const std::string db = "sqlite:tail.db";
  prepare(db, {"CREATE TABLE t(id INTEGER PRIMARY KEY)", "INSERT INTO t VALUES (7)"});
  // A text with nothing to run answers as an empty statement: no rows, nothing changed.
  const std::pair<std::string, std::string> selects[] = {
      {"SELECT 1 AS one; -- note", R"([{"one":1}])"},
      {"SELECT 1 AS one;   \n\t", R"([{"one":1}])"},
      {"SELECT 1 AS one; /* note */", R"([{"one":1}])"},
      {"SELECT 1 AS one;;", R"([{"one":1}])"},
      {"-- only a note", "[]"},
      {"/* only a note */", "[]"},
      {"   ", "[]"},
      {";", "[]"},
      {"", "[]"},
  };
  // Compares whole answers: a remainder of blanks, comments or semicolons must neither fail nor
  // replace the rows of the statement before it.
  for (const auto& [query, rows] : selects) EXPECT_EQ(select(db, query).body, rows) << query;

  EXPECT_EQ(execute(db, "INSERT INTO t VALUES (8); -- the last one").json(), json::parse("[1,8]"));
  // Nothing runs, so no row is counted, but the last rowid is still the 8 from the INSERT before.
  EXPECT_EQ(execute(db, "  -- nothing\n").json(), json::parse("[0,8]"));
  EXPECT_EQ(call(dispatcher, "plugin:sql|batch",
                 {{"db", db},
                  {"statements", {{{"query", "DELETE FROM t WHERE id = 7; "}}, {{"query", "--"}}}}})
                .json(),
            json::parse("[[1,8],[0,8]]"));
  // Row 7 was deleted by the batch, row 8 remains.
  EXPECT_EQ(count(db, "t"), 1);
}

// Runs a batch that succeeds, one that fails midway and one that creates a trigger, all on the
// same connection, so each part also shows that the one before left the connection usable. The
// expected numbers build on one another; keep the order when adding steps.
TEST_F(SqlBridgeTest, BatchRunsAllStatementsInOneTransaction) {
  const std::string db = "sqlite:batch.db";
  prepare(db,
          {"CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)", "INSERT INTO t VALUES (1, 'kept')"});

  // Each entry has its own values, and the third leaves them out. The answer has one pair per
  // statement in order: the INSERT gives [1,2], the UPDATE changes one row and the DELETE none,
  // both with the last rowid still 2.
  const json good = {{"db", db},
                     {"statements",
                      {{{"query", "INSERT INTO t VALUES (?, ?)"}, {"values", {2, "b"}}},
                       {{"query", "UPDATE t SET v = ? WHERE id = 1"}, {"values", {"new"}}},
                       {{"query", "DELETE FROM t WHERE id = 99"}}}}};
  const auto answer = call(dispatcher, "plugin:sql|batch", good);
  ASSERT_TRUE(answer.ok) << answer.body;
  EXPECT_EQ(answer.json(), json::parse("[[1,2],[1,2],[0,2]]"));

  // The third statement repeats id 1. The two before it have already changed the table and must be
  // undone, and the fourth must leave nothing either, so neither 'gone' nor the ids 3 and 4 show
  // up afterwards.
  const json failing = {{"db", db},
                        {"statements",
                         {{{"query", "INSERT INTO t VALUES (3, 'c')"}},
                          {{"query", "UPDATE t SET v = 'gone'"}},
                          {{"query", "INSERT INTO t VALUES (1, 'duplicate')"}},
                          {{"query", "INSERT INTO t VALUES (4, 'd')"}}}}};
  const auto refused = call(dispatcher, "plugin:sql|batch", failing);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.body, "UNIQUE constraint failed: t.id");
  EXPECT_EQ(select(db, "SELECT id, v FROM t ORDER BY id").body,
            R"([{"id":1,"v":"new"},{"id":2,"v":"b"}])");

  // A trigger's BEGIN ... END is part of CREATE TRIGGER, not a transaction of its own.
  const json trigger = {{"db", db},
                        {"statements",
                         {{{"query", "CREATE TABLE \"Select\"(n)"}},
                          {{"query",
                            "CREATE TRIGGER \"Select_count\" AFTER INSERT ON t BEGIN "
                            "INSERT INTO \"Select\" VALUES (new.id); END"}},
                          {{"query", "INSERT INTO t VALUES (3, 'नमस्ते')"}}}}};
  // The 3 in the first two pairs comes from the failed batch: undoing its INSERT of id 3 does not
  // reset SQLite's last rowid. In the last pair the row written by the trigger is not counted, and
  // its rowid 1 does not replace the 3 of the outer INSERT.
  EXPECT_EQ(call(dispatcher, "plugin:sql|batch", trigger).body, "[[0,3],[0,3],[1,3]]");
  EXPECT_EQ(count(db, "\"Select\""), 1);
  EXPECT_EQ(count(db, "t"), 3);

  // The connection is usable again, outside any transaction.
  EXPECT_EQ(execute(db, "INSERT INTO t VALUES (5, 'e')").json(), json::parse("[1,5]"));
  // The ids are now 1, 2, 3 and 5.
  EXPECT_EQ(count(db, "t"), 4);
  EXPECT_EQ(call(dispatcher, "plugin:sql|batch", {{"db", db}, {"statements", json::array()}}).body,
            "[]");
  // An entry may leave out its values, but not its query.
  EXPECT_FALSE(
      call(dispatcher, "plugin:sql|batch", {{"db", db}, {"statements", {{{"values", {1}}}}}}).ok);
}

TEST_F(SqlBridgeTest, ARefusedCallChangesNothingAndNoTransactionOutlivesACall) {
  const std::string db = "sqlite:Acme01.db";
  prepare(db, {"CREATE TABLE \"Order\"(id INTEGER PRIMARY KEY, naam TEXT)",
               "INSERT INTO \"Order\" VALUES (1, 'नमस्ते')"});
  const std::string transaction_control =
      "a call to the SQL bridge is one transaction of its own: BEGIN, COMMIT, END, ROLLBACK, "
      "SAVEPOINT and RELEASE cannot be part of it";
  struct Case {
    const char* operation;
    std::string query;
    std::string message;
  };
  // Every case but the plain BEGIN and ";ROLLBACK" also holds a statement that would change the
  // table or try to, so a missing undo would show. The empty statements, comments and lower-case
  // spelling check that transaction statements are recognised wherever and however they occur in
  // the text.
  const Case cases[] = {
      // A later statement fails: the earlier ones of the call are undone.
      {"plugin:sql|execute",
       "INSERT INTO \"Order\" VALUES (2, 'Q2'); INSERT INTO nosuch VALUES (1)",
       "no such table: nosuch"},
      {"plugin:sql|select", "DELETE FROM \"Order\"; SELECT * FROM nosuch", "no such table: nosuch"},
      {"plugin:sql|execute",
       "UPDATE \"Order\" SET naam = 'Select'; INSERT INTO \"Order\" VALUES (1, 'again')",
       "UNIQUE constraint failed: Order.id"},
      // Transaction statements, however written, are refused and undo the call.
      {"plugin:sql|execute", "BEGIN", transaction_control},
      {"plugin:sql|execute", "BEGIN; INSERT INTO \"Order\" VALUES (3, 'c')", transaction_control},
      {"plugin:sql|execute",
       "INSERT INTO \"Order\" VALUES (4, 'd'); COMMIT; INSERT INTO \"Order\" VALUES (5, 'e')",
       transaction_control},
      {"plugin:sql|execute", "DELETE FROM \"Order\";;;END", transaction_control},
      {"plugin:sql|execute", "DELETE FROM \"Order\"; /* done */ ; end transaction",
       transaction_control},
      {"plugin:sql|select", ";ROLLBACK", transaction_control},
      {"plugin:sql|select", "SAVEPOINT s1; DELETE FROM \"Order\"; SELECT 1", transaction_control},
      {"plugin:sql|execute", "DELETE FROM \"Order\"; RELEASE s1", transaction_control},
  };
  for (const Case& c : cases) {
    const auto answer =
        call(dispatcher, c.operation, {{"db", db}, {"query", c.query}, {"values", json::array()}});
    EXPECT_FALSE(answer.ok) << c.query;
    EXPECT_EQ(answer.body, c.message) << c.query;
    // Checked after every case, not once at the end, so a change that slipped through is reported
    // with the query that made it and each case starts from the same single row.
    EXPECT_EQ(select(db, "SELECT * FROM \"Order\"").body, R"([{"id":1,"naam":"नमस्ते"}])") << c.query;
  }

  // No transaction was left open: what the next calls write is stored for good, and survives
  // the databases being closed and loaded again.
  EXPECT_EQ(
      execute(db, "INSERT INTO \"Order\" VALUES (6, 'f'); INSERT INTO \"Order\" VALUES (7, 'g')")
          .body,
      "[2,7]");
  // Reading back through the same connection would also show rows of a transaction still open.
  // After closing and loading again the rows can only come from the file.
  ASSERT_EQ(call(dispatcher, "plugin:sql|close", json::object()).body, "true");
  ASSERT_TRUE(load(db).ok);
  EXPECT_EQ(select(db, "SELECT id FROM \"Order\" ORDER BY id").body,
            R"([{"id":1},{"id":6},{"id":7}])");
}

TEST_F(SqlBridgeTest, StatementsCannotReachOtherDatabaseFiles) {
  const std::string db = "sqlite:Company2.db";
  prepare(db, {"CREATE TABLE t(n)", "INSERT INTO t VALUES (1)"});
  // Puts a second real database into the same folder, so the ATTACH of Other.db below is refused
  // although its file exists and is itself loaded.
  ASSERT_TRUE(load("sqlite:Other.db").ok);
  const fs::path outside = temp.path() / "elsewhere.db";
  const std::string message =
      "ATTACH, DETACH and VACUUM cannot be used through the SQL bridge: a database is one file in "
      "the database folder";
  const std::string vacuum_into = "VACUUM INTO '" + outside.string() + "'";
  const std::string statements[] = {
      "ATTACH DATABASE '" + outside.string() + "' AS elsewhere",
      "ATTACH '" + (folder / "Other.db").string() + "' AS other",
      "ATTACH '' AS scratch",
      "DETACH DATABASE main",
      vacuum_into,
      "VACUUM",
  };
  // Each statement goes through both execute and select, since either operation can run any kind
  // of SQL.
  for (const auto& query : statements) {
    for (const char* operation : {"plugin:sql|execute", "plugin:sql|select"}) {
      const auto answer =
          call(dispatcher, operation, {{"db", db}, {"query", query}, {"values", json::array()}});
      EXPECT_EQ(answer.body, message) << operation << " " << query;
    }
  }
  // Inside a transaction SQLite refuses VACUUM by itself, with its own message.
  EXPECT_EQ(execute(db, "DELETE FROM t; " + vacuum_into).body,
            "cannot VACUUM from within a transaction");
  const auto batch = call(
      dispatcher, "plugin:sql|batch",
      {{"db", db},
       {"statements",
        {{{"query", "DELETE FROM t"}}, {{"query", "ATTACH '" + outside.string() + "' AS x"}}}}});
  EXPECT_EQ(batch.body, message);
  EXPECT_FALSE(fs::exists(outside));
  // Both the execute and the batch above began by deleting this row, so it is there only if both
  // were undone.
  EXPECT_EQ(count(db, "t"), 1);
}

TEST_F(SqlBridgeTest, StatementsCannotCallNativeCodeOrWriteTheSchema) {
  const std::string db = "sqlite:Acme01.db";
  prepare(db, {"CREATE TABLE \"Select\"(id INTEGER PRIMARY KEY, naam TEXT)",
               "INSERT INTO \"Select\" VALUES (1, 'नमस्ते')"});
  const std::string pointer_function =
      "fts3_tokenizer cannot be used through the SQL bridge: it would have the host call native "
      "code at an address the statement gives";
  // A SQLite built without full-text search (as on Windows) knows neither the function nor the
  // module: the statement is refused all the same, with SQLite's own message.
  const bool full_text_search = sqlite3_compileoption_used("ENABLE_FTS3") != 0 ||
                                sqlite3_compileoption_used("ENABLE_FTS4") != 0;
  const std::string no_function = "no such function: fts3_tokenizer";
  struct Case {
    const char* operation;
    std::string query;
    std::string message;
    std::string message_without_full_text_search;  // empty: the same message
  };
  // The view case creates its view successfully and fails only when the view is read, so undoing
  // the call must remove the view too. The schema cases store deliberately cut-off SQL, and
  // SQLite's message says sqlite_master even where the statement wrote sqlite_schema, because both
  // name the same table.
  const Case cases[] = {
      // The one-argument form would answer a library address, the two-argument form would
      // register one for a later CREATE VIRTUAL TABLE to call.
      {"plugin:sql|select", "SELECT fts3_tokenizer('simple')", pointer_function, no_function},
      {"plugin:sql|select", "SELECT hex(FTS3_TOKENIZER('porter')) AS p", pointer_function,
       "no such function: FTS3_TOKENIZER"},
      {"plugin:sql|execute", "SELECT fts3_tokenizer('evil', x'4141414141414141')", pointer_function,
       no_function},
      {"plugin:sql|select",
       "CREATE VIEW w AS SELECT fts3_tokenizer('simple') AS p; SELECT * FROM w",
       "unsafe use of fts3_tokenizer()", no_function},
      // Without the registration above, the tokenizer name is simply unknown.
      {"plugin:sql|execute", "CREATE VIRTUAL TABLE v USING fts3(a, tokenize=evil)",
       "unknown tokenizer: evil", "no such module: fts3"},
      // The schema is SQLite's to write: a hand-made entry would make the file unopenable.
      {"plugin:sql|execute",
       "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = 'CREATE TABLE x(' "
       "WHERE name = 'Select'",
       "table sqlite_master may not be modified", ""},
      {"plugin:sql|execute",
       "PRAGMA writable_schema=ON; INSERT INTO sqlite_master VALUES "
       "('table', 'y', 'y', 99, 'CREATE TABLE y(')",
       "table sqlite_master may not be modified", ""},
  };
  for (const Case& c : cases) {
    const auto answer =
        call(dispatcher, c.operation, {{"db", db}, {"query", c.query}, {"values", json::array()}});
    EXPECT_FALSE(answer.ok) << c.query;
    const bool same = full_text_search || c.message_without_full_text_search.empty();
    EXPECT_EQ(answer.body, same ? c.message : c.message_without_full_text_search) << c.query;
  }
  const auto batch = call(dispatcher, "plugin:sql|batch",
                          {{"db", db},
                           {"statements",
                            {{{"query", "SELECT fts3_tokenizer('evil', x'4141414141414141')"}},
                             {{"query", "CREATE VIRTUAL TABLE v USING fts3(a, tokenize=evil)"}}}}});
  // The batch ends at its first failing statement, so the answer is the one about the function and
  // not "unknown tokenizer: evil" from the second.
  EXPECT_EQ(batch.body, full_text_search ? pointer_function : no_function);

  // Nothing of it stayed, and the file still opens.
  ASSERT_EQ(call(dispatcher, "plugin:sql|close", json::object()).body, "true");
  // SQLite reads the schema anew from the file on a new connection, so a damaged entry would make
  // this load or the queries after it fail. The old connection could still answer from the schema
  // it had in memory.
  ASSERT_TRUE(load(db).ok);
  EXPECT_EQ(select(db, "SELECT name FROM sqlite_schema ORDER BY name").body,
            R"([{"name":"Select"}])");
  EXPECT_EQ(select(db, "SELECT naam FROM \"Select\"").body, R"([{"naam":"नमस्ते"}])");
}

// Uses its own dispatcher instead of the fixture's, because it needs a limit of 200 milliseconds
// to finish quickly. The last option is that limit.
TEST(SqlBridgeTimeLimit, AnEndlessCallIsStoppedAndUndoneAndTheDatabaseServesOn) {
  TestFolder temp;
  Dispatcher limited{DispatcherOptions{temp.path() / "com.tessaly.app", nullptr, nullptr, nullptr,
                                       std::chrono::milliseconds(200)}};
  const std::string db = "sqlite:Acme01.db";
  const auto run = [&](const char* operation, const std::string& query) {
    return call(limited, operation, {{"db", db}, {"query", query}, {"values", json::array()}});
  };
  ASSERT_TRUE(call(limited, "plugin:sql|load", {{"db", db}}).ok);
  // Creating the view only stores the recursive query without running it, so this call ends well
  // within the limit. Reading from the view later has no end.
  ASSERT_TRUE(run("plugin:sql|execute",
                  "CREATE TABLE \"Order\" (n); "
                  "CREATE VIEW forever AS WITH RECURSIVE n(i) AS "
                  "(SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n")
                  .ok);
  const std::string stopped =
      "The statement ran longer than 0.2 seconds and was stopped; nothing of the call was kept";
  // The limit appears in the message in seconds: 200 milliseconds become 0.2.
  EXPECT_EQ(run("plugin:sql|select", "SELECT count(*) FROM forever").body, stopped);
  // The first INSERT finishes and the second never would. Stopping the call must also undo the
  // finished one, which the count at the end confirms.
  EXPECT_EQ(
      run("plugin:sql|execute",
          "INSERT INTO \"Order\" VALUES ('नमस्ते'); INSERT INTO \"Order\" SELECT i FROM forever")
          .body,
      stopped);
  const auto batch = call(limited, "plugin:sql|batch",
                          {{"db", db},
                           {"statements",
                            {{{"query", "INSERT INTO \"Order\" VALUES (1)"}},
                             {{"query", "SELECT max(i) FROM forever"}}}}});
  EXPECT_EQ(batch.body, stopped);
  // One check for two calls: both the execute and the batch had inserted a row before being
  // stopped. That it is answered at all shows the connection still works after three stopped
  // calls.
  EXPECT_EQ(run("plugin:sql|select", "SELECT count(*) AS n FROM \"Order\"").body, R"([{"n":0}])");
}

TEST_F(SqlBridgeTest, CloseForgetsTheNameAndCloseWithoutNameClosesAll) {
  prepare("sqlite:a.db", {"CREATE TABLE t(x)"});
  prepare("sqlite:b.db", {"CREATE TABLE t(x)"});
  EXPECT_EQ(call(dispatcher, "plugin:sql|close", {{"db", "sqlite:a.db"}}).body, "true");
  EXPECT_EQ(execute("sqlite:a.db", "INSERT INTO t VALUES (1)").body,
            "database sqlite:a.db not loaded");
  EXPECT_TRUE(execute("sqlite:b.db", "INSERT INTO t VALUES (1)").ok);
  // The first close already removed the name, so closing it again is an error.
  EXPECT_EQ(call(dispatcher, "plugin:sql|close", {{"db", "sqlite:a.db"}}).body,
            "database sqlite:a.db not loaded");

  EXPECT_EQ(call(dispatcher, "plugin:sql|close", json::object()).body, "true");
  EXPECT_EQ(select("sqlite:b.db", "SELECT 1").body, "database sqlite:b.db not loaded");
  // Closing everything succeeds even when nothing is open, unlike closing a single unknown name. A
  // db of null, in the next call, counts as no name given.
  EXPECT_EQ(call(dispatcher, "plugin:sql|close", json::object()).body, "true");
  EXPECT_EQ(call(dispatcher, "plugin:sql|close", {{"db", nullptr}}).body, "true");

  ASSERT_TRUE(load("sqlite:b.db").ok);  // reopened with what was written
  EXPECT_EQ(count("sqlite:b.db", "t"), 1);
}

// Three threads call one dispatcher at the same time, each on its own database. It checks that
// every call gets exactly one answer and that no write is lost or repeated.
TEST_F(SqlBridgeTest, ManyCallsInFlightOnSeveralNamesAreEachAnsweredOnce) {
  const std::vector<std::string> names = {"sqlite:c1.db", "sqlite:c2.db", "sqlite:c3.db"};
  for (const auto& name : names) prepare(name, {"CREATE TABLE t(n INTEGER)"});

  constexpr std::size_t kCallsPerName = 150;
  testing::AnswerLog log;
  log.expect(kCallsPerName * names.size());
  std::vector<std::thread> callers;
  for (std::size_t which = 0; which < names.size(); ++which) {
    // The index is captured by value because the loop changes it while the threads run. Everything
    // else is shared by reference, which holds because all threads are joined before those objects
    // go away.
    callers.emplace_back([&, which] {
      for (std::size_t i = 0; i < kCallsPerName; ++i) {
        // Every third call reads: of the 150 calls per name, i = 0, 3, ..., 147 makes 50 reads and
        // leaves 100 writes, the count expected at the end.
        const bool write = i % 3 != 0;
        const json args = {
            {"db", names[which]},
            {"query", write ? "INSERT INTO t VALUES (?)" : "SELECT COUNT(*) AS n FROM t"},
            {"values", write ? json::array({i}) : json::array()}};
        // Every caller also loads again now and then, as the interface does.
        if (i % 10 == 0) dispatcher.call("main", "plugin:sql|load", args, [](const Reply&) {});
        // Gives each call its own slot in the log: the last call of the third name gets 2 * 150 +
        // 149 = 449.
        dispatcher.call("main", write ? "plugin:sql|execute" : "plugin:sql|select", args,
                        log.reply_for(which * kCallsPerName + i));
      }
    });
  }
  for (auto& caller : callers) caller.join();
  const auto answers = log.wait();
  for (const auto& answer : answers) EXPECT_TRUE(answer.ok) << answer.body;
  EXPECT_EQ(log.extra_answers(), 0);
  for (const auto& name : names) EXPECT_EQ(count(name, "t"), 100);
}

// Sends everything from one thread, so the order is known: inserts 0 to 99, the close, then
// inserts 100 to 199. The close must let the first half finish and the second half be refused.
TEST_F(SqlBridgeTest, CloseWithStatementsQueuedAnswersEveryCall) {
  const std::string db = "sqlite:queued.db";
  prepare(db, {"CREATE TABLE t(n INTEGER)"});

  constexpr std::size_t kInserts = 200;
  testing::AnswerLog log;
  // One slot per insert and one more, the last, for the close.
  log.expect(kInserts + 1);
  for (std::size_t i = 0; i < kInserts; ++i) {
    if (i == kInserts / 2)
      dispatcher.call("main", "plugin:sql|close", json({{"db", db}}), log.reply_for(kInserts));
    const json args = {{"db", db}, {"query", "INSERT INTO t VALUES (?)"}, {"values", {i}}};
    dispatcher.call("main", "plugin:sql|execute", args, log.reply_for(i));
  }
  const auto answers = log.wait();
  EXPECT_EQ(answers[kInserts].body, "true");
  std::int64_t written = 0;
  for (std::size_t i = 0; i < kInserts; ++i) {
    if (answers[i].ok) {
      ++written;
      EXPECT_LT(i, kInserts / 2);  // accepted before the close, so run before the file closed
    } else {
      EXPECT_EQ(answers[i].body, "database " + db + " not loaded");
    }
  }
  // Together with the bound checked in the loop this means that exactly the inserts 0 to 99
  // succeeded.
  EXPECT_EQ(written, static_cast<std::int64_t>(kInserts / 2));
  // The close has answered by now, so the file is closed and this load opens it again. The count
  // comes from the file and must match the answers given.
  ASSERT_TRUE(load(db).ok);
  EXPECT_EQ(count(db, "t"), written);
}

// The log is declared outside the inner block because answers still arrive while the dispatcher is
// being destroyed. Every queued insert must end with success, not merely with some answer.
TEST(SqlBridgeShutdown, DestroyingTheDispatcherAnswersQueuedCalls) {
  TestFolder temp;
  testing::AnswerLog log;
  constexpr std::size_t kCalls = 100;
  log.expect(kCalls);
  {
    Dispatcher dispatcher{DispatcherOptions{temp.path()}};
    ASSERT_TRUE(call(dispatcher, "plugin:sql|load", {{"db", "sqlite:s.db"}}).ok);
    ASSERT_TRUE(
        call(dispatcher, "plugin:sql|execute",
             {{"db", "sqlite:s.db"}, {"query", "CREATE TABLE t(n)"}, {"values", json::array()}})
            .ok);
    for (std::size_t i = 0; i < kCalls; ++i) {
      dispatcher.call("main", "plugin:sql|execute",
                      json({{"db", "sqlite:s.db"}, {"query", "INSERT INTO t VALUES (1)"}}),
                      log.reply_for(i));
    }
  }
  const auto answers = log.wait();
  for (const auto& answer : answers) EXPECT_TRUE(answer.ok) << answer.body;
  EXPECT_EQ(log.extra_answers(), 0);
}

// Never returns a row: counts an endless recursive sequence.
constexpr char kNeverEnding[] =
    "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT COUNT(*) AS n FROM r";

// Leaves endless and short statements queued on two connections and then destroys the dispatcher.
// Without a stop the destructor would wait forever, since a connection runs what is queued to it
// before it closes.
TEST(SqlBridgeShutdown, StatementsThatNeverEndAreStoppedAndShortOnesStillComplete) {
  TestFolder temp;
  const std::string db = "sqlite:Company2.db";
  testing::AnswerLog log;
  log.expect(5);
  {
    Dispatcher dispatcher{DispatcherOptions{temp.path()}};
    for (const std::string& name : {db, std::string("sqlite:Other.db")}) {
      ASSERT_TRUE(call(dispatcher, "plugin:sql|load", {{"db", name}}).ok);
    }
    ASSERT_TRUE(call(dispatcher, "plugin:sql|execute",
                     {{"db", db}, {"query", "CREATE TABLE t(n)"}, {"values", json::array()}})
                    .ok);
    const auto send = [&](std::size_t index, const char* operation, const json& args) {
      dispatcher.call("main", operation, args, log.reply_for(index));
    };
    // Calls 0 to 3 share one connection and run in this order. Call 1 gets its turn only after
    // call 0 has been stopped, so the stop must also apply to statements that start later.
    send(0, "plugin:sql|select", {{"db", db}, {"query", kNeverEnding}});
    send(1, "plugin:sql|execute", {{"db", db}, {"query", kNeverEnding}});  // queued behind 0
    send(2, "plugin:sql|execute", {{"db", db}, {"query", "INSERT INTO t VALUES (1)"}});
    send(3, "plugin:sql|close", {{"db", db}});  // a worker waits for the statements above
    // Runs on the other connection's thread, so two endless statements are running at once and
    // both have to be stopped.
    send(4, "plugin:sql|select", {{"db", "sqlite:Other.db"}, {"query", kNeverEnding}});
  }  // the dispatcher is destroyed while the statements run

  const auto answers = log.wait();
  // This is SQLite's own message for an interrupted statement, which tells a shutdown apart from a
  // call that exceeded its time limit.
  EXPECT_EQ(answers[0].body, "interrupted");
  EXPECT_EQ(answers[1].body, "interrupted");
  // The short INSERT behind two endless statements still completes after the stop: one row, rowid
  // 1.
  EXPECT_EQ(answers[2].body, "[1,1]");
  EXPECT_EQ(answers[3].body, "true");
  EXPECT_EQ(answers[4].body, "interrupted");
  EXPECT_EQ(log.extra_answers(), 0);

  // A second dispatcher on the same folder reads the file afresh, which shows that the INSERT
  // answered during the shutdown was really stored.
  Dispatcher restarted{DispatcherOptions{temp.path()}};
  ASSERT_TRUE(call(restarted, "plugin:sql|load", {{"db", db}}).ok);
  EXPECT_EQ(call(restarted, "plugin:sql|select", {{"db", db}, {"query", "SELECT n FROM t"}}).body,
            R"([{"n":1}])");
}

}  // namespace
}  // namespace tessaly::bridge
