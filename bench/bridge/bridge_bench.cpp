// Each case runs the same statement through the bridge (the page's message text to the answer
// text, as the window serves it: shell::serve_page_message reads the message once and the
// Dispatcher answers; loading the database first as the interface does) and directly through the
// sqlite3 C API (prepare, bind, step every row, read every column, no JSON).
//
//   (a) SelectById   one row of ten text columns by its id
//   (b) Insert       one row of two values
//   (c) Select300    300 rows of ten text columns (about 60 KB of JSON)
//
// bench/bridge/run.sh prints the medians and the bridge/direct ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "dispatcher.h"
#include "sql/sqlite_handle.h"
#include "shell/page_protocol.h"
#include "tessaly/test_folder.h"

namespace {

using nlohmann::json;
using tessaly::bridge::Dispatcher;
using tessaly::bridge::DispatcherOptions;
using tessaly::bridge::Reply;

constexpr int kRows = 300;
constexpr int kColumns = 10;
const std::string kDbName = "sqlite:bench.db";
const std::string kSelectById = "SELECT * FROM items WHERE id = ?";
const std::string kSelectAll = "SELECT c0, c1, c2, c3, c4, c5, c6, c7, c8, c9 FROM items";
const std::string kInsert = "INSERT INTO log(a, b) VALUES (?, ?)";

// A database folder with the items table, shared by every case, removed at exit.
struct Fixture {
  tessaly::TestFolder folder;
  Fixture() {
    Dispatcher dispatcher{DispatcherOptions{folder.path()}};
    std::string setup = "CREATE TABLE items(id INTEGER PRIMARY KEY";
    for (int c = 0; c < kColumns; ++c) setup += ", c" + std::to_string(c) + " TEXT";
    setup += "); CREATE TABLE log(id INTEGER PRIMARY KEY, a TEXT, b INTEGER);";
    json statements = json::array({{{"query", setup}}});
    for (int r = 1; r <= kRows; ++r) {
      json values = json::array({r});
      for (int c = 0; c < kColumns; ++c)
        values.push_back("row " + std::to_string(r) + " column " + std::to_string(c));
      statements.push_back(
          {{"query", "INSERT INTO items VALUES (?,?,?,?,?,?,?,?,?,?,?)"}, {"values", values}});
    }
    call(dispatcher, "plugin:sql|load", {{"db", kDbName}});
    const auto answer =
        call(dispatcher, "plugin:sql|batch", {{"db", kDbName}, {"statements", statements}});
    if (!answer.ok) throw std::runtime_error(answer.body);
  }

  static Reply call(Dispatcher& dispatcher, const std::string& operation, const json& args) {
    return call_text(dispatcher, message(operation, args));
  }

  // The page's message text of a call.
  static std::string message(const std::string& operation, const json& args) {
    return json{{"operation", operation}, {"args", args}}.dump();
  }

  // Serves a message text and waits for the answer text: ok, with the whole answer text as the
  // body, or not ok.
  static Reply call_text(Dispatcher& dispatcher, const std::string& message_text) {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    std::string answer;
    tessaly::shell::serve_page_message(dispatcher, "main", message_text, [&](std::string a) {
      std::lock_guard lock(mutex);
      answer = std::move(a);
      done = true;
      answered.notify_one();
    });
    std::unique_lock lock(mutex);
    answered.wait(lock, [&] { return done; });
    const bool ok = answer.starts_with(R"({"ok":true,)");
    return ok ? Reply::value(std::move(answer)) : Reply::error(std::move(answer));
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// Whether each statement is preceded by a load, or sent alone as the interface sends it once it
// knows the answer of the database's load.
enum class Load { EachCall, Known };

// The bridge side: the statement as a call with JSON arguments, after a load of its own or not.
void run_through_bridge(benchmark::State& state, const std::string& operation,
                        const std::function<json(std::int64_t)>& args_for,
                        Load load = Load::EachCall) {
  Dispatcher dispatcher{DispatcherOptions{fixture().folder.path()}};
  const std::string load_message = Fixture::message("plugin:sql|load", {{"db", kDbName}});
  if (load == Load::Known) Fixture::call_text(dispatcher, load_message);
  std::int64_t i = 0;
  std::size_t answer_bytes = 0;
  for (auto _ : state) {
    const std::string message = Fixture::message(operation, args_for(i++));
    if (load == Load::EachCall) Fixture::call_text(dispatcher, load_message);
    const Reply reply = Fixture::call_text(dispatcher, message);
    if (!reply.ok) {
      state.SkipWithError(reply.body.c_str());
      break;
    }
    answer_bytes = reply.body.size();
    benchmark::DoNotOptimize(reply.body.data());
  }
  state.counters["answer_bytes"] = static_cast<double>(answer_bytes);
}

// The direct side: the same statement on a connection of its own.
struct DirectDatabase {
  sqlite3* db = nullptr;
  DirectDatabase() {
    sqlite3_open_v2(
        tessaly::bridge::sql::sqlite_file_name(fixture().folder.file("bench.db")).c_str(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  }
  ~DirectDatabase() { sqlite3_close_v2(db); }
};

// Prepares, binds, steps every row and reads every column, then finalizes.
template <typename Bind>
void run_direct_statement(sqlite3* db, const std::string& query, Bind bind,
                          benchmark::State& state) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), static_cast<int>(query.size()), &statement, nullptr) !=
      SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    return;
  }
  bind(statement);
  std::size_t bytes = 0;
  int step;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
      benchmark::DoNotOptimize(sqlite3_column_name(statement, c));
      switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER:
          benchmark::DoNotOptimize(sqlite3_column_int64(statement, c));
          break;
        case SQLITE_FLOAT:
          benchmark::DoNotOptimize(sqlite3_column_double(statement, c));
          break;
        case SQLITE_TEXT:
          benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
          bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, c));
          break;
        default:
          break;
      }
    }
  }
  if (step != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
  benchmark::DoNotOptimize(bytes);
  sqlite3_finalize(statement);
}

json select_by_id_args(std::int64_t i) {
  return {{"db", kDbName}, {"query", kSelectById}, {"values", {1 + i % kRows}}};
}
json insert_args(std::int64_t i) {
  return {{"db", kDbName}, {"query", kInsert}, {"values", {"entry " + std::to_string(i), i}}};
}
json select_all_args(std::int64_t) {
  return {{"db", kDbName}, {"query", kSelectAll}, {"values", json::array()}};
}

// Runs the statement directly once per iteration; bind_for(i) binds iteration i's values.
template <typename BindFor>
void run_directly(benchmark::State& state, const std::string& query, BindFor bind_for) {
  DirectDatabase direct;
  std::int64_t i = 0;
  for (auto _ : state) run_direct_statement(direct.db, query, bind_for(i++), state);
}

void BM_SelectById_Bridge(benchmark::State& state) {
  run_through_bridge(state, "plugin:sql|select", select_by_id_args);
}
void BM_SelectById_Direct(benchmark::State& state) {
  run_directly(state, kSelectById, [](std::int64_t i) {
    return [id = static_cast<double>(1 + i % kRows)](sqlite3_stmt* s) {
      sqlite3_bind_double(s, 1, id);
    };
  });
}

void BM_SelectByIdKnown_Bridge(benchmark::State& state) {
  run_through_bridge(state, "plugin:sql|select", select_by_id_args, Load::Known);
}

void BM_Insert_Bridge(benchmark::State& state) {
  run_through_bridge(state, "plugin:sql|execute", insert_args);
}
void BM_Insert_Direct(benchmark::State& state) {
  run_directly(state, kInsert, [](std::int64_t i) {
    return [text = "entry " + std::to_string(i), number = static_cast<double>(i)](sqlite3_stmt* s) {
      sqlite3_bind_text(s, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      sqlite3_bind_double(s, 2, number);
    };
  });
}

void BM_Select300_Bridge(benchmark::State& state) {
  run_through_bridge(state, "plugin:sql|select", select_all_args);
}
void BM_Select300Known_Bridge(benchmark::State& state) {
  run_through_bridge(state, "plugin:sql|select", select_all_args, Load::Known);
}
void BM_Select300_Direct(benchmark::State& state) {
  run_directly(state, kSelectAll, [](std::int64_t) { return [](sqlite3_stmt*) {}; });
}

BENCHMARK(BM_SelectById_Bridge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectById_Direct)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectByIdKnown_Bridge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Insert_Bridge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Insert_Direct)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Select300_Bridge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Select300_Direct)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Select300Known_Bridge)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
