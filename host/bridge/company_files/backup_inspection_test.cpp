// Whose company a chosen backup is: by its file name and by the company ids of its rows.
#include "company_files/backup_inspection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "sql/sqlite_handle.h"
#include "tessaly/test_folder.h"

namespace tessaly::bridge::company_files {
namespace {

// A database file made by running `script`.
void make_database(const std::filesystem::path& file, const char* script) {
  sqlite3* db = nullptr;
  // A failed ASSERT_EQ returns from this helper only; the calling test carries on.
  ASSERT_EQ(sqlite3_open(sql::sqlite_file_name(file).c_str(), &db), SQLITE_OK);
  const sql::DatabaseHandle closer(db);
  ASSERT_EQ(sqlite3_exec(db, script, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

// The refused names have a space for the first dot, no date, letters outside ASCII, or an empty
// company.
TEST(BackupInspection, TheCompanyAFileNameGives) {
  const struct {
    const char* file_name;
    std::optional<std::string> company;
  } cases[] = {
      {"TessalyDemoCompany01.2026-03-31.db", "TessalyDemoCompany01"},
      {"Second_Co-2.2026-03-31-101500.before-restore.db", "Second_Co-2"},
      {"TessalyDemoCompany01 2026-03-31.db", std::nullopt},
      {"TessalyDemoCompany01.db", std::nullopt},
      {"backup.db", std::nullopt},
      {"बही खाता.2026-03-31.db", std::nullopt},
      {".2026-03-31.db", std::nullopt},
  };
  // EXPECT_EQ lets the remaining cases run after a failure, and the file name tells which one
  // failed.
  for (const auto& c : cases) EXPECT_EQ(company_named_by(c.file_name), c.company) << c.file_name;
}

// Each row or table tests one rule: the empty and NULL ids and the blob x'41' are left out,
// CompanyA appears twice but is listed once, the quote in a table name must be escaped, and a
// table without cid is passed over. OTHER and the view hold ids that must not appear.
TEST(BackupInspection, ListsTheCompaniesOfDesignsAndRecordTablesOnly) {
  const TestFolder folder;
  // The space and the Devanagari letters check that such a path reaches SQLite intact.
  const auto file = folder.path() / "बही खाता.2026-03-31.db";
  make_database(file, R"(
    CREATE TABLE PRINT_CONFIG (id TEXT PRIMARY KEY, cid TEXT, configName TEXT);
    INSERT INTO PRINT_CONFIG VALUES ('c1', 'CompanyA', 'SELECT'), ('c2', '', 'x'), ('c3', NULL, 'y');
    CREATE TABLE "tbl_c1" (id TEXT PRIMARY KEY, cid TEXT, "select" TEXT);
    INSERT INTO "tbl_c1" VALUES ('r1', 'CompanyA', 'a'), ('r2', 'CompanyB', 'b'), ('r3', x'41', 'c');
    CREATE TABLE "tbl_q""uote" (id TEXT, cid TEXT);
    INSERT INTO "tbl_q""uote" VALUES ('r4', 'कंपनी');
    CREATE TABLE "tbl_nocid" (id TEXT);
    INSERT INTO "tbl_nocid" VALUES ('r5');
    CREATE TABLE OTHER (cid TEXT);
    INSERT INTO OTHER VALUES ('NotListed1');
    CREATE VIEW "tbl_view" AS SELECT 'NotListed2' AS cid;
  )");

  auto companies = companies_in_backup(file);
  ASSERT_TRUE(companies) << companies.message();
  // The order is by bytes, so the ASCII names come before the Devanagari one.
  EXPECT_EQ(companies.value(), (std::vector<std::string>{"CompanyA", "CompanyB", "कंपनी"}));
}

// The recursive query makes 50 distinct ids, Company1 to Company50, well above the limit of 8.
TEST(BackupInspection, ListsAtMostAFewCompanies) {
  const TestFolder folder;
  const auto file = folder.path() / "many.db";
  make_database(file, R"(
    CREATE TABLE PRINT_CONFIG (id TEXT, cid TEXT);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)
    INSERT INTO PRINT_CONFIG SELECT i, 'Company' || i FROM n;
  )");

  auto companies = companies_in_backup(file);
  ASSERT_TRUE(companies) << companies.message();
  // Just the count is checked, since which eight are found depends on the order in which SQLite
  // returns rows.
  EXPECT_EQ(companies.value().size(), kMaxCompaniesListed);
}

}  // namespace
}  // namespace tessaly::bridge::company_files
