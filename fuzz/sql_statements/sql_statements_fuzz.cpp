// SQL statements through the bridge's execute, select and batch, against a small database set
// back to the same rows before each input. Input: a mode byte (mode % 3: 0 execute, 1 select,
// 2 batch), then NUL-separated parts taken in pairs, a statement text and its values as a JSON
// array (absent or not an array: no values); execute and select use the first pair only.
// What must hold: a refused call changes nothing in the database, and no transaction outlives
// its call (a row the next call inserts is at once in the file, for another connection to see).
#include <sqlite3.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bridge_under_test.h"
#include "confined_files.h"
#include "fuzz_input.h"
#include "work_folder.h"

using namespace tessaly;
using nlohmann::json;

namespace {

constexpr char kDatabase[] = "sqlite:input.db";

constexpr char kFixture[] =
    "CREATE TABLE t(a INTEGER, b TEXT);"
    "INSERT INTO t VALUES(1, 'x'), (2, 'y');"
    "CREATE TABLE v(a);"
    "INSERT INTO v VALUES(7);";

// Everything a statement could change that the checks look at: rows and schema.
constexpr char kFingerprint[] =
    "SELECT (SELECT group_concat(quote(a) || ':' || quote(b), ',') FROM t) || ' | ' || "
    "(SELECT group_concat(quote(a), ',') FROM v) || ' | ' || "
    "(SELECT group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), ';') FROM sqlite_schema)";

constexpr std::int64_t kProbe = 424242;

// A connection of the target's own to the bridge's database file: it sees what is committed.
class Observer {
 public:
  explicit Observer(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) fuzz::fail("cannot open " + file.string());
    sqlite3_busy_timeout(db_, 10000);
    exec("PRAGMA synchronous=OFF");
  }

  // Drops whatever the last input made and writes the fixture again.
  void reset() {
    std::vector<std::string> drops;
    query_each(
        "SELECT 'DROP ' || type || ' IF EXISTS ' || quote(name) FROM sqlite_schema "
        "WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite_%' ORDER BY type = 'table'",
        [&](sqlite3_stmt* row) { drops.emplace_back(text(row)); });
    std::string script = "BEGIN IMMEDIATE;";
    for (const std::string& drop : drops) script += drop + ";";
    exec(script + kFixture + "COMMIT;");
  }

  std::string fingerprint() {
    std::string out = "(none)";
    const int rc = query_each(kFingerprint, [&](sqlite3_stmt* row) { out = text(row); });
    return rc == SQLITE_OK ? out : std::string("failed: ") + sqlite3_errmsg(db_);
  }

  bool sees_probe() {
    bool seen = false;
    const std::string sql = "SELECT 1 FROM v WHERE a = " + std::to_string(kProbe);
    query_each(sql.c_str(), [&](sqlite3_stmt*) { seen = true; });
    return seen;
  }

 private:
  static std::string text(sqlite3_stmt* row) {
    const auto* bytes = sqlite3_column_text(row, 0);
    return bytes ? reinterpret_cast<const char*>(bytes) : "NULL";
  }

  void exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string why = message ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      fuzz::fail("the fixture could not be written (" + why +
                 "): did the last call leave a transaction open?");
    }
  }

  template <class RowFn>
  int query_each(const char* sql, RowFn&& row) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      row(stmt);
      rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  sqlite3* db_ = nullptr;
};

json values_of(const std::string& text) {
  json values = json::parse(text, nullptr, false);
  return values.is_array() ? values : json::array();
}

void load(fuzz::BridgeUnderTest& bridge) {
  const bridge::Reply reply = bridge.call("plugin:sql|load", json{{"db", kDatabase}});
  if (!reply.ok) fuzz::fail(std::string("load failed: ") + reply.body);
}

bridge::Reply run_input(fuzz::BridgeUnderTest& bridge, const fuzz::FuzzInput& input) {
  const auto statement = [&](std::size_t i) {
    return json{{"db", kDatabase},
                {"query", input.parts[i]},
                {"values", values_of(i + 1 < input.parts.size() ? input.parts[i + 1] : "")}};
  };
  switch (input.mode % 3) {
    case 0:
      return bridge.call("plugin:sql|execute", statement(0));
    case 1:
      return bridge.call("plugin:sql|select", statement(0));
    default: {
      json statements = json::array();
      for (std::size_t i = 0; i < input.parts.size(); i += 2) {
        json one = statement(i);
        one.erase("db");
        statements.push_back(std::move(one));
      }
      return bridge.call("plugin:sql|batch", json{{"db", kDatabase}, {"statements", statements}});
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::BridgeUnderTest* bridge = [] {
    fuzz::confine_sqlite_files_to(fuzz::work_folder());
    return new fuzz::BridgeUnderTest();
  }();
  static Observer* observer = [] {
    load(*bridge);
    return new Observer(fuzz::work_folder() / "databases" / "input.db");
  }();

  observer->reset();
  const std::string before = observer->fingerprint();
  const int generation = bridge->generation();
  const bridge::Reply reply = run_input(*bridge, fuzz::read_fuzz_input(data, size));
  // A stopped statement closed the databases with the dispatcher.
  if (bridge->generation() != generation) load(*bridge);

  if (!reply.ok && observer->fingerprint() != before) {
    fuzz::fail("a refused call (" + reply.body + ") changed the database:\n  before: " + before +
               "\n  after:  " + observer->fingerprint());
  }
  const bridge::Reply probe = bridge->call(
      "plugin:sql|execute", json{{"db", kDatabase},
                                 {"query", "INSERT INTO v VALUES(" + std::to_string(kProbe) + ")"},
                                 {"values", json::array()}});
  if (probe.ok && !observer->sees_probe()) {
    fuzz::fail(std::string("a row inserted after the call is not in the file: the call (") +
               (reply.ok ? "answered" : "refused") + ") left a transaction open");
  }
  return 0;
}
