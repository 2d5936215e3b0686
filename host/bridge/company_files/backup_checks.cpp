/*
 * Decides in two separate stages whether a file can serve as a backup, each stopping at its first
 * failure. The header stage compares the file's size with what its first 100 bytes claim; the
 * content stage opens the database and asks for the designs table, then the schema, then
 * integrity. The query helper returns answers and errors through one string, and the content stage
 * strips the "!" that marks an error.
 */
#include "company_files/backup_checks.h"

#include <sqlite3.h>

#include <array>
#include <cstring>
#include <fstream>

#include "company_files/foreign_database.h"
#include "company_files/restorable_schema.h"

namespace tessaly::bridge::company_files {
namespace {

namespace fs = std::filesystem;
using R = Result<Passed>;

constexpr std::size_t kHeaderSize = 100;
constexpr char kMagic[] = "SQLite format 3";  // followed by NUL: 16 bytes

// Most significant byte first: 0x10 0x00 gives 4096. A count above 4 would shift the leading bytes
// out of the result.
std::uint32_t big_endian(const unsigned char* bytes, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

// The size the header gives the database, or 0 when the header's page count is not valid
// (it is valid only while its "version valid for" equals the change counter).
std::uintmax_t size_in_header(const std::array<unsigned char, kHeaderSize>& header) {
  const std::uint32_t page_size_field = big_endian(&header[16], 2);
  // 65536 does not fit the two-byte field, so the format stores it as 1.
  const std::uintmax_t page_size = page_size_field == 1 ? 65536 : page_size_field;
  const std::uint32_t change_counter = big_endian(&header[24], 4);
  const std::uint32_t page_count = big_endian(&header[28], 4);
  const std::uint32_t valid_for = big_endian(&header[92], 4);
  // With 0 as the needed size the caller's comparison passes for any file, so an outdated page
  // count refuses nothing.
  if (page_count == 0 || valid_for != change_counter) return 0;
  // The product is computed in the wider type: 4096 times 2097152 pages is 8589934592, beyond 32
  // bits.
  return page_size * page_count;
}

// The first row's first column of a statement, or SQLite's message prefixed with "!".
std::string first_value(sqlite3* db, const char* query) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, query, -1, &raw, nullptr) != SQLITE_OK) {
    return std::string("!") + sqlite3_errmsg(db);
  }
  sql::StatementHandle statement(raw);
  const int step = sqlite3_step(statement.get());
  if (step == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(statement.get(), 0);
    // A NULL value reads as empty text, like a result without rows; neither equals the "1" or "ok"
    // the checks look for.
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
  }
  if (step == SQLITE_DONE) return "";
  return std::string("!") + sqlite3_errmsg(db);
}

}  // namespace

namespace messages {
std::string not_a_regular_file() { return "The chosen file is not a regular file."; }
std::string not_a_database() {
  return "The chosen file is not a backup: it is not an SQLite database.";
}
std::string truncated(std::uintmax_t has, std::uintmax_t needs) {
  return "The chosen backup is incomplete: it has " + std::to_string(has) +
         " bytes where its header counts " + std::to_string(needs) + ".";
}
std::string damaged(std::string_view detail) {
  return "The chosen backup is damaged (integrity check: " + std::string(detail) + ").";
}
std::string no_designs() {
  return "The chosen file is not a company backup: it has no PRINT_CONFIG table of designs.";
}
}  // namespace messages

R check_backup_header(const fs::path& file) {
  std::error_code error;
  // This overload answers false instead of throwing, so a missing path gets the same refusal as a
  // folder.
  if (!fs::is_regular_file(file, error)) return R::fail(messages::not_a_regular_file());
  const std::uintmax_t size = fs::file_size(file, error);
  if (error) return R::fail(error.message());

  std::array<unsigned char, kHeaderSize> header{};
  std::ifstream in(file, std::ios::binary);
  // The size is tested first, so a 40-byte file is refused without a read. A file that cannot be
  // opened fails the read and gets the same message.
  if (size < kHeaderSize || !in.read(reinterpret_cast<char*>(header.data()), kHeaderSize) ||
      std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) {
    return R::fail(messages::not_a_database());
  }
  const std::uintmax_t needs = size_in_header(header);
  // Ten pages of 4096 bytes need 40960, so 40959 bytes are refused; a longer file passes.
  if (size < needs) return R::fail(messages::truncated(size, needs));
  return R::ok({});
}

R check_backup_content(const fs::path& file) {
  auto db = open_foreign_database(file);
  if (!db) return R::fail(messages::damaged(db.message()));
  const std::string tables = first_value(
      db.value().get(),
      "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name = 'PRINT_CONFIG'");
  if (tables.starts_with('!')) return R::fail(messages::damaged(tables.substr(1)));
  if (tables != "1") return R::fail(messages::no_designs());
  // Before the integrity check, which would evaluate the file's CHECK constraints.
  if (auto problem = restorable_schema_problem(db.value().get())) return R::fail(*problem);
  // The argument 1 ends the check at the first problem, so the first row is enough to report.
  const std::string integrity = first_value(db.value().get(), "PRAGMA integrity_check(1)");
  if (integrity != "ok") {
    return R::fail(messages::damaged(integrity.starts_with('!') ? integrity.substr(1) : integrity));
  }
  return R::ok({});
}

}  // namespace tessaly::bridge::company_files
