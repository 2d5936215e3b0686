#include "statements.h"

#include <algorithm>
#include <cctype>

#include "call_transaction.h"
#include "json_text.h"
#include "reply.h"
#include "sqlite_handle.h"
#include "statement_guard.h"

namespace tessaly::bridge::sql {
namespace {

using Answer = Result<std::string>;

struct Outcome {
  std::int64_t rows_affected = 0;
  std::int64_t last_insert_id = 0;
};

int bind_value(sqlite3_stmt* statement, int index, const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return sqlite3_bind_null(statement, index);
    case nlohmann::json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC,
                                 SQLITE_UTF8);
    }
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return sqlite3_bind_double(statement, index, value.get<double>());
    case nlohmann::json::value_t::boolean:
      return sqlite3_bind_text(statement, index, value.get<bool>() ? "true" : "false", -1,
                               SQLITE_STATIC);
    default: {
      const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
  }
}

// Column keys of a result, written once per statement: "\"name\":".
std::vector<std::string> column_keys(sqlite3_stmt* statement) {
  const int count = sqlite3_column_count(statement);
  std::vector<std::string> keys(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(statement, i);
    append_json_string(keys[static_cast<std::size_t>(i)], name != nullptr ? name : "");
    keys[static_cast<std::size_t>(i)] += ':';
  }
  return keys;
}

void append_cell(std::string& out, sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      append_json_integer(out, sqlite3_column_int64(statement, column));
      return;
    case SQLITE_FLOAT:
      append_json_real(out, sqlite3_column_double(statement, column));
      return;
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      const int size = sqlite3_column_bytes(statement, column);
      append_json_string(out, std::string_view(text, static_cast<std::size_t>(size)));
      return;
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
      const int size = sqlite3_column_bytes(statement, column);
      append_json_bytes(out, bytes, static_cast<std::size_t>(size));
      return;
    }
    default:
      out += "null";
  }
}

// Receives each result row while a statement steps; may be null when rows are not wanted.
class RowWriter {
 public:
  explicit RowWriter(std::string& out) : out_(out) {}

  void begin_statement(sqlite3_stmt* statement) { keys_ = column_keys(statement); }

  void row(sqlite3_stmt* statement) {
    if (rows_++ > 0) out_ += ',';
    out_ += '{';
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      if (i > 0) out_ += ',';
      out_ += keys_[i];
      append_cell(out_, statement, static_cast<int>(i));
    }
    out_ += '}';
  }

 private:
  std::string& out_;
  std::vector<std::string> keys_;
  std::size_t rows_ = 0;
};

// Whether text holds anything to run: anything but blanks, semicolons and comments. An
// unterminated block comment runs to the end, as SQLite reads it.
bool holds_a_statement(std::string_view text) {
  while (!text.empty()) {
    if (std::isspace(static_cast<unsigned char>(text.front())) || text.front() == ';') {
      text.remove_prefix(1);
    } else if (text.starts_with("--")) {
      const auto end = text.find('\n');
      text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    } else if (text.starts_with("/*")) {
      const auto end = text.find("*/", 2);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
    } else {
      return true;
    }
  }
  return false;
}

// Runs every statement of the query as the page's, under the statement guard. When the query
// holds more than one statement and `several` is given, begins that transaction before the
// first one runs, so the statements stand or fall together.
Result<Outcome> run(sqlite3* db, const Statement& statement, RowWriter* rows,
                    CallTransaction* several = nullptr) {
  Outcome outcome;
  const char* sql = statement.query.data();
  const char* const end = sql + statement.query.size();
  std::size_t next_value = 0;
  const PageStatements page;
  const auto fail = [db, &page] {
    return Result<Outcome>::fail(page.refusal().empty() ? std::string(sqlite3_errmsg(db))
                                                        : page.refusal());
  };

  while (sql < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql, static_cast<int>(end - sql), &raw, &tail) != SQLITE_OK) {
      return fail();
    }
    const StatementHandle prepared(raw);
    // Nothing read: SQLite sees no more text here (a NUL ends its reading), so preparing the
    // same place again would never end.
    if (raw == nullptr && tail <= sql) break;
    sql = tail;
    if (raw == nullptr) continue;  // only blanks, comments or a lone ";"
    if (several != nullptr && !several->begun() &&
        holds_a_statement(std::string_view(tail, static_cast<std::size_t>(end - tail))) &&
        !several->begin()) {
      return fail();
    }

    const int parameters = sqlite3_bind_parameter_count(raw);
    for (int index = 1; index <= parameters && next_value < statement.values.size(); ++index) {
      if (bind_value(raw, index, statement.values[next_value++]) != SQLITE_OK) return fail();
    }

    if (rows != nullptr) rows->begin_statement(raw);
    const auto changes_before = sqlite3_total_changes64(db);
    int step;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
      if (rows != nullptr) rows->row(raw);
    }
    if (step != SQLITE_DONE) return fail();
    // sqlite3_changes64 keeps the count of the last INSERT, UPDATE or DELETE, even across
    // statements that change nothing (such as CREATE TABLE); only count it when this statement
    // changed rows.
    if (sqlite3_total_changes64(db) != changes_before)
      outcome.rows_affected += sqlite3_changes64(db);
  }
  outcome.last_insert_id = sqlite3_last_insert_rowid(db);
  return Result<Outcome>::ok(outcome);
}

void append_outcome(std::string& out, const Outcome& outcome) {
  out += '[';
  append_json_integer(out, outcome.rows_affected);
  out += ',';
  append_json_integer(out, outcome.last_insert_id);
  out += ']';
}

// Runs an execute or select call: a single statement commits by itself, several run in one
// transaction. Either way a failure leaves nothing behind, and no transaction outlives the call.
Result<Outcome> run_call(sqlite3* db, const Statement& statement, RowWriter* rows) {
  CallTransaction transaction(db);
  auto outcome = run(db, statement, rows, &transaction);
  if (!outcome) return outcome;
  if (auto failure = transaction.commit()) return Result<Outcome>::fail(std::move(*failure));
  return outcome;
}

}  // namespace

Answer execute_statement(sqlite3* db, const Statement& statement) {
  const auto outcome = run_call(db, statement, nullptr);
  if (!outcome) return Answer::fail(outcome.message());
  std::string out;
  append_outcome(out, outcome.value());
  return Answer::ok(std::move(out));
}

Answer select_rows(sqlite3* db, const Statement& statement) {
  // The answer grows in one buffer sized like the last one this thread wrote (a screen asks for
  // the same list again and again), so a long list is neither moved while it grows nor copied
  // again for the transport's framing (kReplyFramingRoom).
  constexpr std::size_t kLeastCapacity = 4096;
  constexpr std::size_t kMostGuessedCapacity = std::size_t{1} << 20;
  thread_local std::size_t last_answer_size = 0;
  std::string out;
  out.reserve(std::clamp(last_answer_size, kLeastCapacity, kMostGuessedCapacity) +
              kReplyFramingRoom);
  out += '[';
  RowWriter rows(out);
  const auto outcome = run_call(db, statement, &rows);
  if (!outcome) return Answer::fail(outcome.message());
  out += ']';
  last_answer_size = out.size();
  if (out.capacity() - out.size() < kReplyFramingRoom) out.reserve(out.size() + kReplyFramingRoom);
  return Answer::ok(std::move(out));
}

Answer execute_batch(sqlite3* db, const std::vector<Statement>& statements) {
  CallTransaction transaction(db);
  if (!transaction.begin()) return Answer::fail(sqlite3_errmsg(db));
  std::string out = "[";
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const auto outcome = run(db, statements[i], nullptr);
    if (!outcome) return Answer::fail(outcome.message());
    if (i > 0) out += ',';
    append_outcome(out, outcome.value());
  }
  out += ']';
  if (auto failure = transaction.commit()) return Answer::fail(std::move(*failure));
  return Answer::ok(std::move(out));
}

}  // namespace tessaly::bridge::sql
