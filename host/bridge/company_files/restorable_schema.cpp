/*
 * Decides whether a backup's schema is one this program could have made, and returns the first
 * objection as a message, or nothing. It reads the whole schema list first, then judges tables by
 * name, text and columns, and indexes by what they cover; other kinds of entry are refused. Last
 * it looks for the required tables. Names outside the known patterns are refused, so a new kind of
 * table has to be added here before its backups can be restored.
 */
#include "company_files/restorable_schema.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

#include "sql/sqlite_handle.h"

namespace tessaly::bridge::company_files {
namespace {

// The columns the program reads and writes in each of its fixed tables, as the interface
// creates them (ui/storage/base-schema.ts, ui/designer/backdrop-store.ts,
// ui/records/printer-settings.ts). The base tables must be there; the other two are created on
// demand and checked when present.
struct ProgramTable {
  std::string_view name;
  // If false, the table may be absent, but when present it must still have the columns below.
  bool required;
  std::vector<std::string_view> columns;
};

// Built on the first call and kept until the program ends, so the pointers program_table() hands
// out stay valid.
const std::array<ProgramTable, 4>& program_tables() {
  static const std::array<ProgramTable, 4> tables{{
      {"PRINT_CONFIG",
       true,
       {"id", "cid", "configName", "configType", "w", "h", "bg", "createOn", "modifyOn", "updateOn",
        "isActive"}},
      {"PRINT_CONFIG_COMPONENTS",
       true,
       {"id", "cid", "confId", "type", "cname", "content", "x", "y", "w", "size", "color", "font",
        "show", "label", "createOn", "modifyOn", "updateOn", "isActive"}},
      {"PRINT_CONFIG_BACKDROP", false, {"id", "confId", "contentType", "imageBase64"}},
      {"PRINT_CONFIG_PRINTER",
       false,
       {"confId", "offsetXMm", "offsetYMm", "scalePercent", "printFill"}},
  }};
  return tables;
}

// SQLite's own tables, which hold statistics and counters but never code.
constexpr std::array<std::string_view, 4> kSqliteTables = {"sqlite_sequence", "sqlite_stat1",
                                                           "sqlite_stat3", "sqlite_stat4"};

// Ignores the case of ASCII letters, as SQLite does for names. The casts matter: std::tolower is
// undefined for a negative char.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Needs at least one letter or digit after the prefix and nothing else: "TBL_Bill7" passes, while
// "tbl_" and "tbl_a_b" do not.
bool is_record_table(std::string_view name) {
  constexpr std::string_view kPrefix = "tbl_";
  if (name.size() <= kPrefix.size() || !same_name(name.substr(0, kPrefix.size()), kPrefix)) {
    return false;
  }
  return std::all_of(name.begin() + kPrefix.size(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Null when the name is not one of the fixed tables.
const ProgramTable* program_table(std::string_view name) {
  for (const auto& table : program_tables()) {
    if (same_name(table.name, name)) return &table;
  }
  return nullptr;
}

bool is_sqlite_table(std::string_view name) {
  return std::any_of(kSqliteTables.begin(), kSqliteTables.end(),
                     [name](std::string_view own) { return same_name(own, name); });
}

// For messages only; a quote inside the name is not doubled. Queries take names as bound
// parameters instead.
std::string in_quotes(std::string_view name) { return "\"" + std::string(name) + "\""; }

std::string not_created(const std::string& what) {
  return "The chosen backup holds " + what +
         ", which this program never creates; it was not restored.";
}

// The bare words and punctuation of a statement, with quoted names, strings and comments left
// out: what decides whether a table definition holds an expression.
std::vector<std::string> bare_tokens(std::string_view sql) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  // Moves `i` just past the next `end`, or to the end of the text when it is missing, so an
  // unclosed quote or comment ends the scan.
  const auto skip_to = [&](std::string_view end) {
    const auto found = sql.find(end, i);
    i = found == std::string_view::npos ? sql.size() : found + end.size();
  };
  // For example, CREATE TABLE "CHECK" (n DEFAULT (1)) gives CREATE, TABLE, (, N, DEFAULT, (, 1, ),
  // ) and the quoted name leaves no token.
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '`') {
      ++i;
      skip_to(std::string_view(&c, 1));  // a doubled quote reads as two quoted runs
    } else if (c == '[') {
      ++i;
      skip_to("]");
    } else if (sql.substr(i, 2) == "--") {
      skip_to("\n");
    } else if (sql.substr(i, 2) == "/*") {
      i += 2;
      skip_to("*/");
    } else if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80) {
      std::string word;
      while (i < sql.size() &&
             (std::isalnum(static_cast<unsigned char>(sql[i])) != 0 || sql[i] == '_' ||
              sql[i] == '$' || static_cast<unsigned char>(sql[i]) >= 0x80)) {
        // Upper case, so that callers can compare with keywords however the statement was typed.
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
      }
      tokens.push_back(std::move(word));
    } else {
      if (std::isspace(static_cast<unsigned char>(c)) == 0) tokens.emplace_back(1, c);
      ++i;
    }
  }
  return tokens;
}

// Whether a table definition holds an expression: a CHECK constraint, a generated column
// ("AS", "GENERATED"), a foreign key's actions, or a default computed in parentheses.
bool defines_expressions(std::string_view sql) {
  const auto tokens = bare_tokens(sql);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& word = tokens[i];
    if (word == "CHECK" || word == "AS" || word == "GENERATED" || word == "REFERENCES") return true;
    // A plain default such as DEFAULT 5 passes; DEFAULT (5) is refused, as parentheses may hold
    // any expression.
    if (word == "DEFAULT" && i + 1 < tokens.size() && tokens[i + 1] == "(") return true;
  }
  return false;
}

// One prepared statement, read row by row. Call next() until it is false, then failure(): a false
// next() alone does not tell the end of the rows from an error.
class Query {
 public:
  Query(sqlite3* db, const char* sql, std::string_view parameter = {}) : db_(db) {
    sqlite3_stmt* raw = nullptr;
    // If preparing fails the statement stays empty; next() then gives no rows and failure()
    // reports it.
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) == SQLITE_OK) statement_.reset(raw);
    if (statement_ && !parameter.empty()) {
      // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the constructor.
      sqlite3_bind_text(statement_.get(), 1, parameter.data(), static_cast<int>(parameter.size()),
                        SQLITE_TRANSIENT);
    }
  }
  // The next row, if any; false at the end or on a failure (see failure()).
  bool next() {
    if (!statement_) return false;
    const int step = sqlite3_step(statement_.get());
    if (step == SQLITE_ROW) return true;
    if (step != SQLITE_DONE) failed_ = true;
    return false;
  }
  std::string text(int column) const {
    const auto* value = sqlite3_column_text(statement_.get(), column);
    // NULL reads as an empty text, so a caller that must tell them apart asks is_null().
    return value != nullptr ? reinterpret_cast<const char*>(value) : "";
  }
  bool is_null(int column) const {
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
  }
  std::int64_t number(int column) const { return sqlite3_column_int64(statement_.get(), column); }
  std::optional<std::string> failure() const {
    if (statement_ && !failed_) return std::nullopt;
    // sqlite3_errmsg describes the connection's latest call, so ask before running anything else
    // on it.
    return "The chosen backup's schema cannot be read (" + std::string(sqlite3_errmsg(db_)) +
           "); it was not restored.";
  }

 private:
  sqlite3* db_;
  sql::StatementHandle statement_;
  bool failed_ = false;
};

struct SchemaEntry {
  std::string type, name, table, sql;
  // Kept apart because `sql` is empty for a NULL too.
  bool has_sql = false;
};

// The checks on name and text come first, and the column query runs only for a table that passed
// them.
std::optional<std::string> table_problem(sqlite3* db, const SchemaEntry& table) {
  const ProgramTable* fixed = program_table(table.name);
  const auto words = bare_tokens(table.sql);
  // The second word of CREATE VIRTUAL TABLE. Tested before the name, so a virtual table called
  // tbl_x is refused too.
  if (words.size() > 1 && words[1] == "VIRTUAL") {
    return not_created("a virtual table " + in_quotes(table.name));
  }
  // SQLite's own tables pass by name but still go through the checks below.
  if (fixed == nullptr && !is_record_table(table.name) && !is_sqlite_table(table.name)) {
    return not_created("a table " + in_quotes(table.name));
  }
  if (defines_expressions(table.sql)) {
    return not_created("a table " + in_quotes(table.name) +
                       " with a CHECK constraint, a generated column, a foreign key or a computed "
                       "default");
  }
  std::vector<std::string> columns;
  Query info(db, "SELECT name, hidden FROM pragma_table_xinfo(?)", table.name);
  while (info.next()) {
    // `hidden` is 0 for an ordinary column and something else for a generated one, which is thus
    // caught by SQLite's own reading as well as by the text.
    if (info.number(1) != 0) {
      return not_created("a generated or hidden column " + in_quotes(info.text(0)) + " in table " +
                         in_quotes(table.name));
    }
    columns.push_back(info.text(0));
  }
  if (auto failure = info.failure()) return failure;
  // Record tables and SQLite's own have no fixed columns to compare with.
  if (fixed == nullptr) return std::nullopt;
  // Extra columns are accepted; only missing ones are a problem.
  for (const auto needed : fixed->columns) {
    const bool present =
        std::any_of(columns.begin(), columns.end(),
                    [needed](const std::string& c) { return same_name(c, needed); });
    if (!present) {
      return "The chosen backup's table " + in_quotes(table.name) + " lacks the column " +
             in_quotes(needed) + " this program needs; it was not restored.";
    }
  }
  return std::nullopt;
}

std::optional<std::string> index_problem(sqlite3* db, const SchemaEntry& index) {
  // An index SQLite made for a key has no text; one made by CREATE INDEX must cover plain columns.
  if (!index.has_sql) return std::nullopt;
  // `key` leaves out the columns SQLite adds to an index by itself, such as the rowid with cid -1,
  // which the test below would mistake for an expression (cid -2).
  Query parts(db, "SELECT cid FROM pragma_index_xinfo(?) WHERE key", index.name);
  while (parts.next()) {
    if (parts.number(0) < 0) {
      return not_created("an index " + in_quotes(index.name) + " on an expression");
    }
  }
  if (auto failure = parts.failure()) return failure;
  // Whether an index is partial is listed with its table, not with its columns, so it takes a
  // second query and a search by name.
  Query list(db, "SELECT name FROM pragma_index_list(?) WHERE partial", index.table);
  while (list.next()) {
    if (same_name(list.text(0), index.name)) {
      return not_created("a partial index " + in_quotes(index.name));
    }
  }
  return list.failure();
}

}  // namespace

std::optional<std::string> restorable_schema_problem(sqlite3* db) {
  std::vector<SchemaEntry> entries;
  {
    // The block ends this statement before the checks run their own queries on the connection.
    Query schema(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY rowid");
    while (schema.next()) {
      entries.push_back(
          {schema.text(0), schema.text(1), schema.text(2), schema.text(3), !schema.is_null(3)});
    }
    if (auto failure = schema.failure()) return failure;
  }
  for (const auto& entry : entries) {
    std::optional<std::string> problem;
    if (entry.type == "table") {
      problem = table_problem(db, entry);
    } else if (entry.type == "index") {
      problem = index_problem(db, entry);
    } else {
      // Views and triggers end here, as both carry SQL of their own.
      problem = not_created("a " + entry.type + " " + in_quotes(entry.name));
    }
    if (problem) return problem;
  }
  for (const auto& table : program_tables()) {
    const bool present =
        std::any_of(entries.begin(), entries.end(), [&table](const SchemaEntry& e) {
          return e.type == "table" && same_name(e.name, table.name);
        });
    // Checked last because an absent table has no entry for the loop above to object to.
    if (table.required && !present) {
      return "The chosen backup has no " + std::string(table.name) +
             " table, which every company database of this program has; it was not restored.";
    }
  }
  return std::nullopt;
}

}  // namespace tessaly::bridge::company_files
