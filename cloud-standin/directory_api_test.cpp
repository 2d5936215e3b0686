/*
 * Calls the three endpoint functions directly on a store opened in a test folder, with no HTTP
 * server between. SetUp fills the store from a seed of three users and one company, and the tests
 * read the SUCCESS and CONTENTS members of each answer. Updates and refusals are checked by
 * reading the directory again through get/rows, so those tests also lean on the field matching
 * that the first test covers.
 */
#include "directory_api.h"

#include <gtest/gtest.h>

#include "standin_store.h"
#include "tessaly/test_folder.h"

namespace tessaly::standin {
namespace {

class DirectoryApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // U1 and U2 share phoneNo but differ in appName, while U2 and U3 share lastActive 9. One field
    // can therefore select two rows and a second field narrows them to one.
    auto seed = parse_seed(Json::parse(R"({"directory":{
      "CRM_SOFT_USER":[
        {"id":"U1","phoneNo":"900","appName":"TESSALY","companyId":"C1","lastActive":5},
        {"id":"U2","phoneNo":"900","appName":"OTHER","companyId":"C1","lastActive":9},
        {"id":"U3","phoneNo":"901","appName":"TESSALY","companyId":"C2","lastActive":9}],
      "CRM_COMPANY":[{"id":"C1","companyName":"One"}]}})"));
    // A fatal failure in SetUp keeps the test body from running, so the tests can use store_
    // without a null check.
    ASSERT_TRUE(seed.ok());
    auto opened = StandinStore::open(folder_.file("standin.db"), &seed.value());
    ASSERT_TRUE(opened.ok()) << opened.failure().message;
    store_ = std::move(opened).value();
  }

  // Uses EXPECT_TRUE because the ASSERT_ macros return without a value and cannot stand in a
  // function that returns Json.
  Json rows(const char* params) {
    auto answer = directory_get_rows(
        *store_, Json{{"tableName", "CRM_SOFT_USER"}, {"params", Json::parse(params)}});
    EXPECT_TRUE(answer.ok());
    return answer.ok() ? answer.value() : Json();
  }

  // Declared before store_ and so destroyed after it: the folder object outlives the store whose
  // database file lies in it.
  TestFolder folder_;
  std::unique_ptr<StandinStore> store_;
};

TEST_F(DirectoryApiTest, GetRowsMatchesEveryGivenFieldInDirectoryOrder) {
  const Json both = rows(R"({"phoneNo":"900"})");
  EXPECT_EQ(both["SUCCESS"], 2);
  ASSERT_EQ(both["CONTENTS"].size(), 2u);
  EXPECT_EQ(both["CONTENTS"][0]["id"], "U1");
  EXPECT_EQ(both["CONTENTS"][1]["id"], "U2");

  const Json one = rows(R"({"phoneNo":"900","appName":"OTHER"})");
  EXPECT_EQ(one["SUCCESS"], 1);
  EXPECT_EQ(one["CONTENTS"][0]["id"], "U2");

  const Json none = rows(R"({"phoneNo":"999"})");
  EXPECT_EQ(none["SUCCESS"], 0);
  // No match is still an ok answer, with an empty list where get/id has null.
  EXPECT_EQ(none["CONTENTS"], Json::array());

  // Equality is by JSON value and type: a number does not match text digits.
  EXPECT_EQ(rows(R"({"phoneNo":900})")["SUCCESS"], 0);
  // The number 9 matches U2 and U3; U1 has 5.
  EXPECT_EQ(rows(R"({"lastActive":9})")["SUCCESS"], 2);
}

TEST_F(DirectoryApiTest, GetByIdAnswersTheRowAsStored) {
  auto found = directory_get_by_id(
      *store_, Json::parse(R"({"tableName":"CRM_COMPANY","params":{"id":"C1"}})"));
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value()["SUCCESS"], 1);
  // Comparing the dumped text pins the member order too: id stays ahead of companyName as seeded,
  // where sorted keys would swap them.
  EXPECT_EQ(found.value()["CONTENTS"].dump(), R"({"id":"C1","companyName":"One"})");

  auto missing = directory_get_by_id(
      *store_, Json::parse(R"({"tableName":"CRM_COMPANY","params":{"id":"C9"}})"));
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(missing.value()["SUCCESS"], 0);
}

TEST_F(DirectoryApiTest, UpdateSetsColumnsAndKeepsTheRest) {
  // The columns mix one the row already has (lastActive, 5 in the seed) with two it lacks.
  auto updated = directory_update(*store_, Json::parse(R"({"tableName":"CRM_SOFT_USER",
      "columns":{"deviceId":"D1","lastActive":77,"extra":{"k":1}},"params":{"id":"U1"}})"));
  ASSERT_TRUE(updated.ok()) << updated.failure().message;
  EXPECT_EQ(updated.value()["SUCCESS"], 1);
  // Finding the row by its new deviceId shows that the change was stored and not just answered.
  const Json row = rows(R"({"deviceId":"D1"})")["CONTENTS"][0];
  // lastActive changes from 5 to 77 in its old place, and the new members follow at the end in the
  // order the request gave them.
  EXPECT_EQ(row.dump(),
            R"({"id":"U1","phoneNo":"900","appName":"TESSALY","companyId":"C1","lastActive":77,)"
            R"("deviceId":"D1","extra":{"k":1}})");

  auto missing = directory_update(
      *store_,
      Json::parse(
          R"({"tableName":"CRM_SOFT_USER","columns":{"deviceId":"D1"},"params":{"id":"U9"}})"));
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(missing.value()["SUCCESS"], 0);
  // An update of an unknown id must not create the row.
  EXPECT_EQ(rows(R"({"id":"U9"})")["SUCCESS"], 0);
}

TEST_F(DirectoryApiTest, RefusesBadRequestsAndChangesNothing) {
  using Fn = Result<Json> (*)(StandinStore&, const Json&);
  struct Case {
    Fn fn;
    const char* body;
    int status;
  };
  // An unknown table is 404, and the lower-case name shows that case counts. The 400 cases are
  // wrong shapes: no table, empty or non-object params, an id that is not text, a second member
  // beside id, no params, no columns, and an attempt to change the id itself.
  const Case cases[] = {
      {directory_get_rows, R"({"tableName":"CRM_USERS","params":{"phoneNo":"900"}})", 404},
      {directory_get_rows, R"({"tableName":"crm_soft_user","params":{"phoneNo":"900"}})", 404},
      {directory_get_rows, R"({"params":{"phoneNo":"900"}})", 400},
      {directory_get_rows, R"({"tableName":"CRM_SOFT_USER","params":{}})", 400},
      {directory_get_rows, R"({"tableName":"CRM_SOFT_USER","params":["900"]})", 400},
      {directory_get_rows, R"(["CRM_SOFT_USER"])", 400},
      {directory_get_by_id, R"({"tableName":"CRM_COMPANY","params":{"id":7}})", 400},
      {directory_get_by_id, R"({"tableName":"CRM_COMPANY","params":{"id":"C1","x":1}})", 400},
      {directory_update, R"({"tableName":"CRM_SOFT_USER","columns":{"deviceId":"X"}})", 400},
      {directory_update, R"({"tableName":"CRM_SOFT_USER","columns":{},"params":{"id":"U1"}})", 400},
      {directory_update,
       R"({"tableName":"CRM_SOFT_USER","columns":{"id":"U7","deviceId":"X"},"params":{"id":"U1"}})",
       400},
      {directory_update, R"({"tableName":"NOPE","columns":{"deviceId":"X"},"params":{"id":"U1"}})",
       404},
  };
  for (const Case& c : cases) {
    auto answer = c.fn(*store_, Json::parse(c.body));
    ASSERT_FALSE(answer.ok()) << c.body;
    EXPECT_EQ(answer.failure().http_status, c.status) << c.body;
  }
  // The refused updates carry deviceId X or id U7, so a search for both would find anything
  // applied in part.
  EXPECT_EQ(rows(R"({"deviceId":"X"})")["SUCCESS"], 0);
  EXPECT_EQ(rows(R"({"id":"U7"})")["SUCCESS"], 0);
}

}  // namespace
}  // namespace tessaly::standin
