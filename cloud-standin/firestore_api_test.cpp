#include "firestore_api.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "standin_store.h"
#include "tessaly/test_folder.h"

namespace tessaly::standin {
namespace {

const DatabaseRoot kRoot{"demo-tessaly", "(default)"};
const std::string kPrefix = "projects/demo-tessaly/databases/(default)/documents/";

class FirestoreApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = StandinStore::open(folder_.file("standin.db"), nullptr);
    ASSERT_TRUE(opened.ok());
    store_ = std::move(opened).value();
  }

  Result<Json> commit(const Json& writes) {
    return firestore_commit(*store_, kRoot, Json{{"writes", writes}});
  }
  Json update(const std::string& path, const char* fields) {
    return Json{{"update", Json{{"name", kPrefix + path}, {"fields", Json::parse(fields)}}}};
  }
  Json get(const std::string& path) {
    auto answer = firestore_batch_get(*store_, kRoot, Json{{"documents", {kPrefix + path}}});
    EXPECT_TRUE(answer.ok());
    return answer.ok() ? answer.value()[0] : Json();
  }

  TestFolder folder_;
  std::unique_ptr<StandinStore> store_;
};

TEST_F(FirestoreApiTest, BatchGetAnswersFoundAndMissingInRequestOrder) {
  ASSERT_TRUE(commit(Json::array({update("T/C1/L/a", R"({"n":{"integerValue":"1"}})")})).ok());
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
  ASSERT_TRUE(commit(Json::array({update("T/C1/L/a", R"({"y":{"stringValue":"2"}})")})).ok());
  EXPECT_EQ(get("T/C1/L/a")["found"]["fields"], Json::parse(R"({"y":{"stringValue":"2"}})"));
  auto deleted = commit(Json::array({Json{{"delete", kPrefix + "T/C1/L/a"}}}));
  ASSERT_TRUE(deleted.ok());
  EXPECT_EQ(deleted.value()["writeResults"].size(), 1u);
  EXPECT_TRUE(get("T/C1/L/a").contains("missing"));
}

TEST_F(FirestoreApiTest, ACommitIsAppliedWhollyOrNotAtAll) {
  Json writes = Json::array({update("T/C1/L/a", R"({"x":{"integerValue":"1"}})"),
                             update("T/C1/L/b", R"({"x":{"integerValue":"2"}})")});
  writes[1]["currentDocument"] = Json{{"exists", true}};  // b does not exist
  auto answer = commit(writes);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.failure().http_status, 404);
  EXPECT_TRUE(get("T/C1/L/a").contains("missing"));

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
  const Case cases[] = {
      {Json::array({Json{{"delete", "projects/other/databases/(default)/documents/T/C1"}}}), 400},
      {Json::array({Json{{"delete", kPrefix + "T"}}}), 400},
      {Json::array(
           {Json{{"update", Json{{"name", kPrefix + "T/C1"}}}, {"delete", kPrefix + "T/C1"}}}),
       400},
      {Json::array({Json{{"transform", Json::object()}}}), 501},
      {Json::array({Json{{"update", Json{{"name", kPrefix + "T/C1"}}},
                         {"updateTransforms", Json::array({Json::object()})}}}),
       501},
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
  const Json utc = Json::parse(R"({"at":{"timestampValue":"2024-12-19T00:24:50.500Z"}})");
  EXPECT_EQ(store_->document("T/C1/L/a").value()->fields, utc);
  EXPECT_EQ(get("T/C1/L/a")["found"]["fields"], utc);

  // A document that an earlier build stored with its offset is answered in UTC as well.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(folder_.file("standin.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         R"(UPDATE documents SET fields =
                              '{"at":{"timestampValue":"2024-12-18T19:24:50-05:00"}}')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(get("T/C1/L/a")["found"]["fields"],
            Json::parse(R"({"at":{"timestampValue":"2024-12-19T00:24:50Z"}})"));

  // A filter on the instant finds it whichever offset it is written with.
  const Json query = Json::parse(R"({"structuredQuery":{"from":[{"collectionId":"L"}],
    "where":{"fieldFilter":{"field":{"fieldPath":"at"},"op":"EQUAL",
             "value":{"timestampValue":"2024-12-19T01:24:50+01:00"}}}}})");
  auto found = firestore_run_query(*store_, kRoot, "T/C1", query);
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value()[0]["document"]["fields"]["at"]["timestampValue"], "2024-12-19T00:24:50Z");
}

TEST_F(FirestoreApiTest, RunQueryAnswersMatchingChildrenOrAReadTimeOnly) {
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
  EXPECT_EQ(answer.value()[0]["document"]["name"], kPrefix + "T/C1/L/a");
  EXPECT_EQ(answer.value()[1]["document"]["name"], kPrefix + "T/C1/L/b");

  auto none = firestore_run_query(*store_, kRoot, "T/C3", query);
  ASSERT_TRUE(none.ok());
  ASSERT_EQ(none.value().size(), 1u);
  EXPECT_FALSE(none.value()[0].contains("document"));
  EXPECT_TRUE(none.value()[0].contains("readTime"));

  EXPECT_EQ(firestore_run_query(*store_, kRoot, "T", query).failure().http_status, 400);
}

}  // namespace
}  // namespace tessaly::standin
