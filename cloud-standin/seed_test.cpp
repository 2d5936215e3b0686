/*
 * Runs the seed reader on the demo file, on inline JSON and on files that are absent or cut short.
 * The refusal cases look for a fragment of the message, which ties a failure to the right entry
 * without fixing the full wording.
 */
#include "seed.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tessaly/test_folder.h"

namespace tessaly::standin {
namespace {

TEST(Seed, TheDemoSeedLoads) {
  auto seed = load_seed_file(TESSALY_DEMO_SEED);
  // An ASSERT ends the test on failure, as the lines below need a seed to read.
  ASSERT_TRUE(seed.ok()) << seed.failure().message;
  EXPECT_FALSE(seed.value().rows.empty());
  EXPECT_FALSE(seed.value().documents.empty());
  bool demo_company = false;
  for (const SeedRow& row : seed.value().rows) {
    if (row.table == "CRM_COMPANY" && row.row["id"] == "TessalyDemoCompany01") demo_company = true;
  }
  EXPECT_TRUE(demo_company);
}

TEST(Seed, KeepsRowsAndDocumentsAsWritten) {
  auto seed = parse_seed(Json::parse(R"({"directory":{"CRM_SOFT_USER":[{"id":"U1","z":1,"a":2}]},
      "documents":[{"path":"TESSALY/C1/APP_COMPANY_DETAIL/C1"}]})"));
  ASSERT_TRUE(seed.ok());
  // "z" stands before "a" so that a reader which sorted the keys would fail here.
  EXPECT_EQ(seed.value().rows[0].row.dump(), R"({"id":"U1","z":1,"a":2})");
  EXPECT_EQ(seed.value().documents[0].fields, Json::object());
}

TEST(Seed, RefusesMalformedSeedsNamingTheEntry) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // The account cases carry the password "secret-pw" for the last check in the loop.
  const Case cases[] = {
      {R"([])", "JSON object"},
      {R"({"rows":[]})", "unknown key \"rows\""},
      {R"({"directory":{"USERS":[]}})", "unknown directory table \"USERS\""},
      {R"({"directory":{"CRM_SOFT_USER":{}}})", "list of rows"},
      {R"({"directory":{"CRM_SOFT_USER":[{"phoneNo":"1"}]}})", "CRM_SOFT_USER[0]"},
      {R"({"directory":{"CRM_SOFT_USER":[{"id":""}]}})", "CRM_SOFT_USER[0]"},
      {R"({"directory":{"CRM_COMPANY":[{"id":"C"},{"id":"C"}]}})", "repeats the id"},
      {R"({"documents":[{"path":"TESSALY"}]})", "documents[0]"},
      {R"({"documents":[{"path":"A/B","fields":{"x":1}}]})", "documents[0].fields.x"},
      {R"({"documents":[{"path":"A/B"},{"path":"A/B"}]})", "repeats the path"},
      {R"({"syncAccounts":{}})", "\"syncAccounts\" must be a list"},
      {R"({"syncAccounts":[{"uid":"u","email":"no-at","password":"secret-pw"}]})",
       "syncAccounts[0]"},
      {R"({"syncAccounts":[{"uid":"a/b","email":"a@x","password":"secret-pw"}]})",
       "syncAccounts[0]"},
      {R"({"syncAccounts":[{"uid":"u","email":"a@x","password":"secret-pw"},
                          {"uid":"u","email":"b@x","password":"secret-pw"}]})",
       "syncAccounts[1] repeats"},
  };
  for (const Case& c : cases) {
    // The texts are all well-formed JSON, so a failure comes from the seed checks and not from
    // parsing.
    auto seed = parse_seed(Json::parse(c.text));
    ASSERT_FALSE(seed.ok()) << c.text;
    EXPECT_NE(seed.failure().message.find(c.mentions), std::string::npos)
        << c.text << " -> " << seed.failure().message;
    // Guards the rule that no message repeats a password, whichever part of the account was
    // refused.
    EXPECT_EQ(seed.failure().message.find("secret-pw"), std::string::npos);
  }
}

TEST(Seed, ReportsUnreadableAndInvalidFiles) {
  TestFolder folder;
  EXPECT_FALSE(load_seed_file(folder.path() / "absent.json").ok());
  const auto broken = folder.path() / "broken.json";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(broken) << "{\"directory\":";
  auto seed = load_seed_file(broken);
  ASSERT_FALSE(seed.ok());
  EXPECT_NE(seed.failure().message.find("not valid JSON"), std::string::npos);
}

}  // namespace
}  // namespace tessaly::standin
