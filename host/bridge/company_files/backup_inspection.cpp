#include "company_files/backup_inspection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
#include <set>

#include "company_files/backup_folder.h"
#include "company_files/foreign_database.h"
#include "sql/sqlite_handle.h"

namespace tessaly::bridge::company_files {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long reading the companies of a file may take, and how often SQLite asks (in steps of
// its virtual machine).
constexpr auto kReadLimit = std::chrono::seconds(5);
constexpr int kStepsPerCheck = 1000;

// The tables whose rows carry a company id: the designs and every record table. Views and
// virtual tables are left out, whatever they are named.
constexpr const char* kCompanyTables =
    "SELECT name FROM sqlite_schema WHERE type = 'table' "
    "AND (name = 'PRINT_CONFIG' OR name LIKE 'tbl\\_%' ESCAPE '\\') "
    "AND sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY name";

std::string quoted(const std::string& name) {
  std::string text = "\"";
  for (const char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
  return text + "\"";
}

int past_deadline(void* deadline) {
  return Clock::now() > *static_cast<const Clock::time_point*>(deadline) ? 1 : 0;
}

// Every row's first column of a statement as text (nulls and empty texts left out). Answers
// false when the statement cannot be prepared or stops on an error.
bool texts_of(sqlite3* db, const std::string& query, std::size_t limit,
              std::set<std::string>& out) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), -1, &raw, nullptr) != SQLITE_OK) return false;
  sql::StatementHandle statement(raw);
  int step = SQLITE_ROW;
  while (out.size() < limit && (step = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(statement.get(), 0);
    if (text != nullptr && *text != '\0') out.insert(reinterpret_cast<const char*>(text));
  }
  return step == SQLITE_ROW || step == SQLITE_DONE;
}

}  // namespace

namespace messages {
std::string inspection_too_slow() {
  return "The chosen backup could not be read within a few seconds; it is not restored.";
}
}  // namespace messages

std::optional<std::string> company_named_by(std::string_view file_name) {
  const std::string_view company = file_name.substr(0, file_name.find('.'));
  const bool company_like =
      !company.empty() && std::all_of(company.begin(), company.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
      });
  if (!company_like || !read_backup_name(company, file_name)) return std::nullopt;
  return std::string(company);
}

Result<std::vector<std::string>> companies_in_backup(const fs::path& file) {
  using R = Result<std::vector<std::string>>;
  auto db = open_foreign_database(file);
  if (!db) return R::fail(db.message());
  Clock::time_point deadline = Clock::now() + kReadLimit;
  // The handler stops any statement once the deadline has passed (it answers SQLITE_INTERRUPT).
  sqlite3_progress_handler(db.value().get(), kStepsPerCheck, past_deadline, &deadline);

  std::set<std::string> tables;
  const bool listed =
      texts_of(db.value().get(), kCompanyTables, std::numeric_limits<std::size_t>::max(), tables);
  const std::string list_error = listed ? "" : sqlite3_errmsg(db.value().get());
  std::set<std::string> companies;
  for (const std::string& table : tables) {
    if (companies.size() >= kMaxCompaniesListed || Clock::now() > deadline) break;
    texts_of(db.value().get(),
             "SELECT DISTINCT cid FROM " + quoted(table) + " WHERE typeof(cid) = 'text'",
             kMaxCompaniesListed, companies);
  }
  sqlite3_progress_handler(db.value().get(), 0, nullptr, nullptr);
  if (Clock::now() > deadline) return R::fail(messages::inspection_too_slow());
  if (!listed) return R::fail(list_error);
  return R::ok(std::vector<std::string>(companies.begin(), companies.end()));
}

}  // namespace tessaly::bridge::company_files
