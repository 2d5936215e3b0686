/*
 * Runs batchGet, runQuery and commit against a store opened on an empty database in a test folder,
 * mostly through the fixture's short helpers. Tests commit writes, then read the documents back to
 * see what was really stored. All-or-nothing behaviour is tested by putting a good write ahead of
 * a bad one and checking that the good one left nothing behind. Times are parsed to an Instant
 * where their value matters, because the same moment can be written with different digits.
 */
#include "firestore_api.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "firestore_writes.h"
#include "standin_store.h"
#include "timestamps.h"
#include "tessaly/test_folder.h"

namespace tessaly::standin {
namespace {

// kPrefix below repeats these two ids. They must agree, since a name outside this database is
// refused.
const DatabaseRoot kRoot{"demo-tessaly", "(default)"};
const std::string kPrefix = "projects/demo-tessaly/databases/(default)/documents/";

class FirestoreApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = StandinStore::open(folder_.file("standin.db"), nullptr);
    ASSERT_TRUE(opened.ok());
    store_ = std::move(opened).value();
  }

  // Takes any Json, not just a list, so that a test can send a malformed "writes". No hooks are
  // passed, so nothing is refused for access.
  Result<Json> commit(const Json& writes) {
    return firestore_commit(*store_, kRoot, Json{{"writes", writes}});
  }
  // Has no updateMask or precondition; tests add those members to the returned object.
  Json update(const std::string& path, const char* fields) {
    return Json{{"update", Json{{"name", kPrefix + path}, {"fields", Json::parse(fields)}}}};
  }
  // Gives the single entry of the answer, which holds either "found" or "missing", so a test can
  // check for both existence and content.
  Json get(const std::string& path) {
    auto answer = firestore_batch_get(*store_, kRoot, Json{{"documents", {kPrefix + path}}});
    EXPECT_TRUE(answer.ok());
    return answer.ok() ? answer.value()[0] : Json();
  }

  // Declared ahead of store_ so that it is destroyed after the store that has its file open.
  TestFolder folder_;
  std::unique_ptr<StandinStore> store_;
};

TEST_F(FirestoreApiTest, BatchGetAnswersFoundAndMissingInRequestOrder) {
  ASSERT_TRUE(commit(Json::array({update("T/C1/L/a", R"({"n":{"integerValue":"1"}})")})).ok());
  // The missing name is asked for first, so an answer that listed found documents ahead of missing
  // ones would fail.
  auto answer = firestore_batch_get(
      *store_, kRoot, Json{{"documents", {kPrefix + "T/C1/L/zz", kPrefix + "T/C1/L/a"}}});
  ASSERT_TRUE(answer.ok());
  ASSERT_EQ(answer.value().size(), 2u);
  EXPECT_EQ(answer.value()[0]["missing"], kPrefix + "T/C1/L/zz");
  EXPECT_TRUE(answer.value()[0].contains("readTime"));
  const Json& found = answer.value()[1]["found"];
  EXPECT_EQ(found["name"], kPrefix + "T/C1/L/a");
  EXPECT_EQ(found["fields"], Json::parse(R"({"n":{"integerValue":"1"}})"));
  EXPECT_TRUE(found.contains("updateTime"));
}

TEST_F(FirestoreApiTest, UpdateReplacesTheWholeDocumentAndDeleteRemovesIt) {
  ASSERT_TRUE(commit(Json::array({update("T/C1/L/a", R"({"x":{"integerValue":"1"}})")})).ok());
  // Without an updateMask the new fields take the place of the old ones, so x must be gone
  // afterwards.
  ASSERT_TRUE(commit(Json::array({update("T/C1/L/a", R"({"y":{"stringValue":"2"}})")})).ok());
  EXPECT_EQ(get("T/C1/L/a")["found"]["fields"], Json::parse(R"({"y":{"stringValue":"2"}})"));
  auto deleted = commit(Json::array({Json{{"delete", kPrefix + "T/C1/L/a"}}}));
  ASSERT_TRUE(deleted.ok());
  // A delete gets an entry in writeResults as well, which keeps the results lined up with the
  // writes.
  EXPECT_EQ(deleted.value()["writeResults"].size(), 1u);
  EXPECT_TRUE(get("T/C1/L/a").contains("missing"));
}

TEST_F(FirestoreApiTest, ACommitIsAppliedWhollyOrNotAtAll) {
  Json writes = Json::array({update("T/C1/L/a", R"({"x":{"integerValue":"1"}})"),
                             update("T/C1/L/b", R"({"x":{"integerValue":"2"}})")});
  // The precondition is on the second write, so the first has already been applied inside the
  // transaction when the commit fails.
  writes[1]["currentDocument"] = Json{{"exists", true}};  // b does not exist
  auto answer = commit(writes);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.failure().http_status, 404);
  EXPECT_TRUE(get("T/C1/L/a").contains("missing"));

  // Here the second write has an untyped value. Parsing refuses it before the transaction starts,
  // whereas the case above fails within it.
  Json malformed = Json::array({update("T/C1/L/a", R"({"x":{"integerValue":"1"}})"),
                                update("T/C1/L/b", R"({"x":"plain"})")});
  EXPECT_EQ(commit(malformed).failure().http_status, 400);
  EXPECT_TRUE(get("T/C1/L/a").contains("missing"));
}

TEST_F(FirestoreApiTest, UpdateMaskSetsAndRemovesOnlyTheNamedFields) {
  ASSERT_TRUE(
      commit(
          Json::array({update(
              "T/C1/L/a",
              R"({"keep":{"integerValue":"1"},"drop":{"integerValue":"2"},"m":{"mapValue":{"fields":{"k":{"integerValue":"3"}}}}})")}))
          .ok());
  Json write = update(
      "T/C1/L/a",
      R"({"set":{"stringValue":"s"},"m":{"mapValue":{"fields":{"j":{"integerValue":"4"}}}}})");
  // Each path shows one rule: "set" is in the fields and is stored, "drop" is masked but has no
  // value and is removed, and "m.j" reaches into the map and leaves its sibling k alone. "keep" is
  // not masked and stays.
  write["updateMask"] = Json{{"fieldPaths", {"set", "drop", "m.j"}}};
  ASSERT_TRUE(commit(Json::array({write})).ok());
  EXPECT_EQ(
      get("T/C1/L/a")["found"]["fields"],
      Json::parse(
          R"({"keep":{"integerValue":"1"},"m":{"mapValue":{"fields":{"k":{"integerValue":"3"},"j":{"integerValue":"4"}}}},"set":{"stringValue":"s"}})"));
}

TEST_F(FirestoreApiTest, RefusesNamesOfOtherDatabasesAndUnsupportedWrites) {
  struct Case {
    Json writes;
    int status;
  };
  // Malformed requests give 400: a name of another project, a collection name where a document is
  // needed, update and delete in one write, an empty transform, an unknown server value, a time
  // that cannot be parsed, and writes that are no list. Well-formed writes of a kind that is not
  // supported, "transform" and "increment", give 501 instead.
  const Case cases[] = {
      {Json::array({Json{{"delete", "projects/other/databases/(default)/documents/T/C1"}}}), 400},
      {Json::array({Json{{"delete", kPrefix + "T"}}}), 400},
      {Json::array(
           {Json{{"update", Json{{"name", kPrefix + "T/C1"}}}, {"delete", kPrefix + "T/C1"}}}),
       400},
      {Json::array({Json{{"transform", Json::object()}}}), 501},
      {Json::array({Json{
           {"update", Json{{"name", kPrefix + "T/C1"}}},
           {"updateTransforms",
            Json::array({Json{{"fieldPath", "n"}, {"increment", {{"integerValue", "1"}}}}})}}}),
       501},
      {Json::array({Json{{"update", Json{{"name", kPrefix + "T/C1"}}},
                         {"updateTransforms", Json::array({Json::object()})}}}),
       400},
      {Json::array({Json{{"update", Json{{"name", kPrefix + "T/C1"}}},
                         {"updateTransforms",
                          Json::array({Json{{"fieldPath", "t"}, {"setToServerValue", "NOW"}}})}}}),
       400},
      {Json::array({Json{{"update", Json{{"name", kPrefix + "T/C1"}}},
                         {"currentDocument", {{"updateTime", "yesterday"}}}}}),
       400},
      {Json("not a list"), 400},
  };
  for (const Case& c : cases) {
    auto answer = commit(c.writes);
    ASSERT_FALSE(answer.ok()) << c.writes.dump();
    EXPECT_EQ(answer.failure().http_status, c.status) << c.writes.dump();
  }
}

TEST_F(FirestoreApiTest, StoresAndAnswersTimestampsInUtc) {
  ASSERT_TRUE(
      commit(Json::array({update("T/C1/L/a",
                                 R"({"at":{"timestampValue":"2024-12-19T05:54:50.5+05:30"}})")}))
          .ok());
  // 05:54:50.5 at +05:30 is 00:24:50.5 in UTC, written with three decimals.
  const Json utc = Json::parse(R"({"at":{"timestampValue":"2024-12-19T00:24:50.500Z"}})");
  // Looks into the store itself, as the answer alone would not show whether the conversion came on
  // writing or on reading.
  EXPECT_EQ(store_->document("T/C1/L/a").value()->fields, utc);
  EXPECT_EQ(get("T/C1/L/a")["found"]["fields"], utc);

  // A document that an earlier build stored with its offset is answered in UTC as well.
  sqlite3* db = nullptr;
  // A second connection writes the row directly, because a commit would have converted the
  // timestamp. The UPDATE needs no WHERE, as the database holds just this document.
  ASSERT_EQ(sqlite3_open(folder_.file("standin.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         R"(UPDATE documents SET fields =
                              '{"at":{"timestampValue":"2024-12-18T19:24:50-05:00"}}')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // 19:24:50 at -05:00 is five hours later in UTC, which falls on the next day. Whole seconds get
  // no decimals.
  EXPECT_EQ(get("T/C1/L/a")["found"]["fields"],
            Json::parse(R"({"at":{"timestampValue":"2024-12-19T00:24:50Z"}})"));

  // A filter on the instant finds it whichever offset it is written with.
  const Json query = Json::parse(R"({"structuredQuery":{"from":[{"collectionId":"L"}],
    "where":{"fieldFilter":{"field":{"fieldPath":"at"},"op":"EQUAL",
             "value":{"timestampValue":"2024-12-19T01:24:50+01:00"}}}}})");
  // 01:24:50 at +01:00 is the same instant as the stored 19:24:50 at -05:00, so the filter has to
  // compare moments and not text.
  auto found = firestore_run_query(*store_, kRoot, "T/C1", query);
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value()[0]["document"]["fields"]["at"]["timestampValue"], "2024-12-19T00:24:50Z");
}

TEST_F(FirestoreApiTest, RunQueryAnswersMatchingChildrenOrAReadTimeOnly) {
  // b is written before a, so the order in the answer cannot come from the order of writing. The
  // document d has the same value under another parent and must not appear.
  ASSERT_TRUE(commit(Json::array({update("T/C1/L/b", R"({"iid":{"stringValue":"X1"}})"),
                                  update("T/C1/L/a", R"({"iid":{"stringValue":"X1"}})"),
                                  update("T/C1/L/c", R"({"iid":{"stringValue":"X2"}})"),
                                  update("T/C2/L/d", R"({"iid":{"stringValue":"X1"}})")}))
                  .ok());
  const Json query = Json::parse(R"({"structuredQuery":{"from":[{"collectionId":"L"}],
    "where":{"fieldFilter":{"field":{"fieldPath":"iid"},"op":"EQUAL","value":{"stringValue":"X1"}}}}})");
  auto answer = firestore_run_query(*store_, kRoot, "T/C1", query);
  ASSERT_TRUE(answer.ok());
  ASSERT_EQ(answer.value().size(), 2u);
  // Without an orderBy, matches come in order of name.
  EXPECT_EQ(answer.value()[0]["document"]["name"], kPrefix + "T/C1/L/a");
  EXPECT_EQ(answer.value()[1]["document"]["name"], kPrefix + "T/C1/L/b");

  auto none = firestore_run_query(*store_, kRoot, "T/C3", query);
  ASSERT_TRUE(none.ok());
  // No match gives one entry and not an empty list; a client looks for "document" to tell the two
  // apart.
  ASSERT_EQ(none.value().size(), 1u);
  EXPECT_FALSE(none.value()[0].contains("document"));
  EXPECT_TRUE(none.value()[0].contains("readTime"));

  // "T" is a collection path, and the parent has to be a document.
  EXPECT_EQ(firestore_run_query(*store_, kRoot, "T", query).failure().http_status, 400);
}

// Like update(), with a transform that sets syncTime to the server's time. That field is not among
// the fields sent.
Json server_time_write(const std::string& path, const char* fields) {
  Json write = Json{{"update", Json{{"name", kPrefix + path}, {"fields", Json::parse(fields)}}}};
  write["updateTransforms"] =
      Json::array({Json{{"fieldPath", "syncTime"}, {"setToServerValue", "REQUEST_TIME"}}});
  return write;
}

Json with_precondition(Json write, Json current) {
  write["currentDocument"] = std::move(current);
  return write;
}

// Makes times comparable by value, whatever number of decimals they carry. The text must be a
// valid time, as the result is not checked.
Instant instant(const Json& text) { return parse_rfc3339(text.get<std::string>()).value(); }

TEST_F(FirestoreApiTest, ServerTimeTransformsStoreAndAnswerTheCommitTime) {
  // Only the first write has a transform, so one commit shows both kinds of result.
  auto first = commit(Json::array({server_time_write("T/C1/S/a", R"({"n":{"integerValue":"1"}})"),
                                   update("T/C1/S/b", R"({"n":{"integerValue":"2"}})")}));
  ASSERT_TRUE(first.ok()) << first.failure().message;
  const Json& results = first.value()["writeResults"];
  ASSERT_EQ(results.size(), 2u);
  const Json commit_time = first.value()["commitTime"];
  EXPECT_EQ(instant(results[0]["updateTime"]), instant(commit_time));
  EXPECT_EQ(instant(results[1]["updateTime"]), instant(commit_time));
  // One result for each transform of the write, here the single syncTime.
  ASSERT_EQ(results[0]["transformResults"].size(), 1u);
  EXPECT_EQ(instant(results[0]["transformResults"][0]["timestampValue"]), instant(commit_time));
  EXPECT_FALSE(results[1].contains("transformResults"));
  const Json stored = get("T/C1/S/a")["found"];
  // The stored field, the transform's result and the commit time must be one moment, so a client
  // can trust the answer without reading again.
  EXPECT_EQ(instant(stored["fields"]["syncTime"]["timestampValue"]), instant(commit_time));
  EXPECT_EQ(stored["fields"]["n"], Json::parse(R"({"integerValue":"1"})"));

  // Every later commit is later, however quickly it follows.
  Instant last = instant(commit_time);
  // Twenty commits in a tight loop may fall within one tick of a clock, yet each commit time must
  // be strictly greater than the last.
  for (int i = 0; i < 20; ++i) {
    auto next = commit(Json::array({server_time_write("T/C1/S/a", R"({})")}));
    ASSERT_TRUE(next.ok());
    const Instant time = instant(next.value()["commitTime"]);
    EXPECT_LT(last, time);
    last = time;
  }
}

TEST_F(FirestoreApiTest, UpdateTimePreconditionsFailTheWholeCommit) {
  auto created = commit(Json::array({update("T/C1/S/a", R"({"v":{"stringValue":"base"}})")}));
  ASSERT_TRUE(created.ok());
  // The version both writers start from; the next commit makes it stale.
  const Json base = created.value()["writeResults"][0]["updateTime"];

  // Another desk's version lands first.
  auto theirs = commit(Json::array(
      {with_precondition(server_time_write("T/C1/S/a", R"({"v":{"stringValue":"theirs"}})"),
                         Json{{"updateTime", base}})}));
  ASSERT_TRUE(theirs.ok()) << theirs.failure().message;

  struct Case {
    Json current;
    int status;
    const char* word;
  };
  // The stale base time fails because the other commit moved the update time, and exists:false
  // fails because the document is there. The two have different codes, so a client can tell a lost
  // race from a name already taken.
  const Case cases[] = {
      {{{"updateTime", base}}, 400, "FAILED_PRECONDITION"},
      {{{"exists", false}}, 409, "ALREADY_EXISTS"},
  };
  for (const Case& c : cases) {
    // The new document comes first and is valid by itself, so its absence below shows that the
    // failing second write undid it.
    auto mine = commit(Json::array(
        {update("T/C1/S/new", R"({"v":{"stringValue":"not applied"}})"),
         with_precondition(update("T/C1/S/a", R"({"v":{"stringValue":"mine"}})"), c.current)}));
    ASSERT_FALSE(mine.ok()) << c.current.dump();
    EXPECT_EQ(mine.failure().http_status, c.status);
    EXPECT_EQ(mine.failure().status, c.word);
    EXPECT_TRUE(get("T/C1/S/new").contains("missing")) << "nothing of a failed commit applies";
    EXPECT_EQ(get("T/C1/S/a")["found"]["fields"]["v"]["stringValue"], "theirs");
  }
  // A base time on a document that does not exist fails as well; exists:true there is NOT_FOUND.
  auto missing = commit(
      Json::array({with_precondition(update("T/C1/S/none", R"({})"), Json{{"updateTime", base}})}));
  EXPECT_EQ(missing.failure().status, "FAILED_PRECONDITION");
  auto must_exist = commit(
      Json::array({with_precondition(update("T/C1/S/none", R"({})"), Json{{"exists", true}})}));
  EXPECT_EQ(must_exist.failure().status, "NOT_FOUND");

  // The stored update time, written with other digits, matches.
  const Json stored = get("T/C1/S/a")["found"]["updateTime"];
  const Instant at = instant(stored);
  // The first 19 characters are the date and time up to the seconds. Adding 1,000,000,000 and
  // cutting the first digit keeps leading zeros: 5,000,000 nanoseconds become 1005000000 and then
  // "005000000".
  const std::string nine_digits = stored.get<std::string>().substr(0, 19) + "." +
                                  std::to_string(1'000'000'000 + at.nanos).substr(1) + "Z";
  EXPECT_TRUE(
      commit(Json::array({with_precondition(update("T/C1/S/a", R"({"v":{"stringValue":"mine"}})"),
                                            Json{{"updateTime", nine_digits}})}))
          .ok());
}

TEST_F(FirestoreApiTest, AWriteThatChangesNothingKeepsItsUpdateTimeAndADeleteHasNone) {
  auto first = commit(Json::array({update("T/C1/S/a", R"({"v":{"integerValue":"1"}})")}));
  ASSERT_TRUE(first.ok());
  // Same content as before, so the document keeps its first update time although the commit itself
  // gets a new time.
  auto same = commit(Json::array({update("T/C1/S/a", R"({"v":{"integerValue":"1"}})")}));
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(same.value()["writeResults"][0]["updateTime"],
            first.value()["writeResults"][0]["updateTime"]);
  EXPECT_NE(same.value()["commitTime"], first.value()["commitTime"]);
  auto erased = commit(Json::array({Json{{"delete", kPrefix + "T/C1/S/a"}}}));
  ASSERT_TRUE(erased.ok());
  // After a delete there is no document left to have an update time, so the member is absent.
  EXPECT_FALSE(erased.value()["writeResults"][0].contains("updateTime"));
}

TEST_F(FirestoreApiTest, RefusesADocumentOverOneMebibyteAndTheCommitWithIt) {
  // The dumped text is a temporary, but it lives until the full expression ends, so update() can
  // still parse the pointer.
  const auto record = [&](size_t bytes) {
    return update("T/C1/S/big",
                  Json{{"v", {{"stringValue", std::string(bytes, 'x')}}}}.dump().c_str());
  };
  // The name takes 2 + 3 + 2 + 4 + 16 bytes, the field 2 + text + 1, the document 32.
  const size_t largest = kMaxDocumentBytes - 27 - 2 - 1 - 32;
  // The fixed parts add up to 62 bytes (27 + 2 + 1 + 32), so a text of kMaxDocumentBytes - 62
  // fills the limit exactly and is accepted.
  ASSERT_TRUE(commit(Json::array({record(largest)})).ok());
  // One byte more is refused, and the small document ahead of it in the same commit must go with
  // it.
  auto refused = commit(Json::array({update("T/C1/S/other", "{}"), record(largest + 1)}));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure().status, "INVALID_ARGUMENT");
  EXPECT_NE(refused.failure().message.find("maximum allowed size"), std::string::npos);
  EXPECT_TRUE(get("T/C1/S/other").contains("missing"));
}

TEST_F(FirestoreApiTest, ReadTimesAreNotBeforeWhatTheyHoldNorAfterWhatComesNext) {
  auto written = commit(Json::array({update("T/C1/S/a", R"({})")}));
  ASSERT_TRUE(written.ok());
  // Has no filter, so it answers every document directly in the collection.
  const Json query = Json::parse(R"({"structuredQuery":{"from":[{"collectionId":"S"}]}})");
  auto read = firestore_run_query(*store_, kRoot, "T/C1", query);
  ASSERT_TRUE(read.ok());
  const Instant read_time = instant(read.value()[0]["readTime"]);
  // Equality is allowed here: a read may carry the very time of the commit it shows.
  EXPECT_FALSE(read_time < instant(written.value()["commitTime"]));
  auto next = commit(Json::array({update("T/C1/S/b", R"({})")}));
  ASSERT_TRUE(next.ok());
  // This side is strict. If a later commit could share the read time, a client could not tell
  // whether the read included it.
  EXPECT_LT(read_time, instant(next.value()["commitTime"]));
}

TEST_F(FirestoreApiTest, ARefusedWriteLeavesTheWholeCommitUnapplied) {
  FirestoreHooks hooks;
  // Refuses a single path and lets others through, so the first write is applied before the hook
  // turns down the second.
  hooks.may_write = [](const DocumentWrite& write, const std::optional<StoredDocument>&,
                       DocumentWriter&) -> Status {
    if (write.path == "T/C1/S/refused") return Failure::permission_denied("no");
    return std::nullopt;
  };
  auto answer = firestore_commit(*store_, kRoot,
                                 Json{{"writes", Json::array({update("T/C1/S/ok", R"({})"),
                                                              update("T/C1/S/refused", R"({})")})}},
                                 hooks);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.failure().http_status, 403);
  // The permitted write is rolled back too, since the refusal comes from inside the transaction.
  EXPECT_TRUE(get("T/C1/S/ok").contains("missing"));
}

}  // namespace
}  // namespace tessaly::standin
