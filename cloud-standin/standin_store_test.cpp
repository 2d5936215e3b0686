/*
 * Exercises the store through its public methods against real SQLite files, a fresh folder for
 * each test. Tests about what survives a restart close one store and open a second on the same
 * path, and some go around the store with the raw SQLite API to plant a foreign table or read
 * stored bytes. A Status holds a failure or nothing, so ASSERT_FALSE on write_documents means the
 * transaction committed. Lookups answer on two levels: the Result tells whether the query worked,
 * the optional inside it whether something was found.
 */
#include "standin_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "password_hash.h"
#include "tessaly/test_folder.h"

namespace tessaly::standin {
namespace {

// ASSERT macros need a void function, so a bad seed is recorded with EXPECT and an empty Seed
// keeps the test running to its own checks.
Seed seed_of(const char* text) {
  auto seed = parse_seed(Json::parse(text));
  EXPECT_TRUE(seed.ok());
  return seed.ok() ? seed.value() : Seed{};
}

TEST(StandinStore, AppliesTheSeedOnlyToANewFile) {
  TestFolder folder;
  const Seed first = seed_of(R"({"directory":{"CRM_COMPANY":[{"id":"C1"}]},
      "documents":[{"path":"TESSALY/C1/APP_COMPANY_DETAIL/C1","fields":{"n":{"integerValue":"1"}}}]})");
  {
    // The store lives in this inner block so that it is destroyed, and its connection with it,
    // before the file is opened again.
    auto store = StandinStore::open(folder.file("standin.db"), &first);
    ASSERT_TRUE(store.ok()) << store.failure().message;
    // This edit separates kept data from reseeded data: applying the first seed again would give
    // C1 without k.
    ASSERT_TRUE(store.value()->update_directory_row("CRM_COMPANY", "C1", Json{{"k", 2}}).ok());
  }
  // A different id makes a wrongly applied second seed visible as a row C2, which the size check
  // below would catch.
  const Seed second = seed_of(R"({"directory":{"CRM_COMPANY":[{"id":"C2"}]}})");
  auto reopened = StandinStore::open(folder.file("standin.db"), &second);
  ASSERT_TRUE(reopened.ok()) << reopened.failure().message;
  auto rows = reopened.value()->directory_rows("CRM_COMPANY");
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows.value().size(), 1u);
  EXPECT_EQ(rows.value()[0].dump(), R"({"id":"C1","k":2})");
  auto doc = reopened.value()->document("TESSALY/C1/APP_COMPANY_DETAIL/C1");
  ASSERT_TRUE(doc.ok() && doc.value());
  EXPECT_EQ(doc.value()->fields.dump(), R"({"n":{"integerValue":"1"}})");
}

TEST(StandinStore, KeepsSyncAccountsHashedAndCommitTimesIncreasingAcrossARestart) {
  TestFolder folder;
  const Seed seed = seed_of(R"({"syncAccounts":[
      {"uid":"SyncUserA1","email":"desk.a@x.test","password":"Desk-A pass 1"}]})");
  std::string last_commit;
  {
    auto store = StandinStore::open(folder.file("standin.db"), &seed);
    ASSERT_TRUE(store.ok()) << store.failure().message;
    auto account = store.value()->sync_account_by_email("desk.a@x.test");
    ASSERT_TRUE(account.ok() && account.value());
    EXPECT_EQ(account.value()->uid, "SyncUserA1");
    EXPECT_TRUE(password_matches("Desk-A pass 1", account.value()->password_hash));
    // An unknown uid is a successful lookup holding nullopt, so value() is read on the Result and
    // the optional inside must be empty.
    EXPECT_FALSE(store.value()->sync_account_by_uid("SyncUserB2").value());
    // A commit time far ahead of the clock (a clock set back since): the next one still follows.
    ASSERT_FALSE(store.value()->write_documents([](DocumentWriter& w) {
      // put takes its time as an argument, so the test can store one that differs from the
      // transaction's own commit_time().
      return w.put("T/C1/S/a", Json::object(), "2999-01-01T00:00:00.000000Z");
    }));
  }
  // The store is closed by now; a plain connection reads the column as it lies in the file.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(folder.file("standin.db").c_str(), &db), SQLITE_OK);
  std::string stored;
  // group_concat folds all hashes into one row, so the callback runs once; with no accounts the
  // value is NULL, which the callback turns into an empty string.
  sqlite3_exec(
      db, "SELECT group_concat(password_hash) FROM sync_accounts",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        // Any other return value would make sqlite3_exec abort the query.
        return 0;
      },
      &stored, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(stored.find("Desk-A pass 1"), std::string::npos);

  auto reopened = StandinStore::open(folder.file("standin.db"), nullptr);
  ASSERT_TRUE(reopened.ok());
  std::string next;
  ASSERT_FALSE(reopened.value()->write_documents([&](DocumentWriter& w) {
    // The commit time exists only inside the transaction, so it is copied out for the check below.
    next = w.commit_time();
    return Status{};
  }));
  // Compared as parsed times, because text order misleads when fraction digits differ:
  // "00:00:00.000001Z" sorts before "00:00:00Z", since '.' comes before 'Z'.
  EXPECT_LT(parse_rfc3339("2999-01-01T00:00:00Z"), parse_rfc3339(next));
}

TEST(StandinStore, RefusesAFileThatHoldsOtherData) {
  TestFolder folder;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(folder.file("standin.db").c_str(), &db), SQLITE_OK);
  // One table unknown to the store is enough to make the file foreign, even with no rows in it.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE PRINT_CONFIG(id TEXT)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto store = StandinStore::open(folder.file("standin.db"), nullptr);
  ASSERT_FALSE(store.ok());
  EXPECT_NE(store.failure().message.find("not a stand-in data file"), std::string::npos);
}

TEST(StandinStore, ListsOnlyDirectChildrenSortedByPath) {
  TestFolder folder;
  auto store = StandinStore::open(folder.file("standin.db"), nullptr);
  ASSERT_TRUE(store.ok());
  const Json empty = Json::object();
  // The return type is spelled out because the two returns, a Status and std::nullopt, have
  // different types and could not be deduced.
  ASSERT_FALSE(store.value()->write_documents([&](DocumentWriter& w) -> Status {
    // b is written before a, so the expected order must come from sorting. The other three each
    // miss in their own way: a/SUB/x lies deeper, C2 has another parent, and L2 merely begins with
    // the same text as L.
    for (const char* path : {"T/C1/L/b", "T/C1/L/a", "T/C1/L/a/SUB/x", "T/C2/L/c", "T/C1/L2/d"}) {
      if (auto failed = w.put(path, empty, "2026-01-01T00:00:00Z")) return failed;
    }
    return std::nullopt;
  }));
  auto children = store.value()->collection("T/C1/L");
  ASSERT_TRUE(children.ok());
  ASSERT_EQ(children.value().size(), 2u);
  EXPECT_EQ(children.value()[0].path, "T/C1/L/a");
  EXPECT_EQ(children.value()[1].path, "T/C1/L/b");
}

TEST(StandinStore, AFailedDocumentChangeLeavesNothingBehind) {
  TestFolder folder;
  auto store = StandinStore::open(folder.file("standin.db"), nullptr);
  ASSERT_TRUE(store.ok());
  // The first put succeeds and only then is a failure returned, so the document must vanish
  // through the rollback and not because it was never written.
  const auto failed = store.value()->write_documents([](DocumentWriter& w) -> Status {
    if (auto failed = w.put("T/C1/L/a", Json::object(), "2026-01-01T00:00:00Z")) return failed;
    return Failure::invalid("second write refused");
  });
  ASSERT_TRUE(failed);
  auto doc = store.value()->document("T/C1/L/a");
  // A missing document is no error: the Result is ok and its optional is empty.
  ASSERT_TRUE(doc.ok());
  EXPECT_FALSE(doc.value());
}

TEST(StandinStore, KeepsTheCreateTimeWhenADocumentIsReplaced) {
  TestFolder folder;
  auto store = StandinStore::open(folder.file("standin.db"), nullptr);
  ASSERT_TRUE(store.ok());
  // Each pass is its own transaction, so the second put meets a document that is already
  // committed.
  for (const char* time : {"2026-01-01T00:00:00Z", "2026-02-01T00:00:00Z"}) {
    ASSERT_FALSE(store.value()->write_documents(
        [&](DocumentWriter& w) { return w.put("T/C1/L/a", Json::object(), time); }));
  }
  auto doc = store.value()->document("T/C1/L/a");
  ASSERT_TRUE(doc.ok() && doc.value());
  // The first time stays as create time while the second replaces only the update time.
  EXPECT_EQ(doc.value()->create_time, "2026-01-01T00:00:00Z");
  EXPECT_EQ(doc.value()->update_time, "2026-02-01T00:00:00Z");
}

TEST(StandinStore, CreatesTheDataFilesFolderWhenMissing) {
  TestFolder folder;
  // Two folder levels are missing here, so creating just the last one would not be enough.
  const auto nested = folder.path() / "runs" / "today" / "standin.db";
  auto store = StandinStore::open(nested, nullptr);
  ASSERT_TRUE(store.ok()) << store.failure().message;
  EXPECT_TRUE(std::filesystem::exists(nested));
}

}  // namespace
}  // namespace tessaly::standin
