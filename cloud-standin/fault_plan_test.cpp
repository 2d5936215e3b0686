/*
 * Drives a FaultPlan on its own, without a store or server. The first test orders faults and
 * spends them through the take_ methods; the second passes hand-made documents through hide() and
 * visible().
 */
#include "fault_plan.h"

#include <gtest/gtest.h>

namespace tessaly::standin {
namespace {

// The field v labels the version, so a test can tell before from after.
StoredDocument doc(const std::string& path, const char* version) {
  return StoredDocument{path, Json{{"v", {{"stringValue", version}}}}, "", ""};
}

TEST(FaultPlan, CountsEachFaultDownAndKeepsWhatAnOrderDoesNotName) {
  FaultPlan plan;
  // A Status holds a failure or nothing, so false means the order was accepted.
  ASSERT_FALSE(plan.update(Json::parse(R"({"failCommits":2,"dropAnswers":1})")));
  ASSERT_FALSE(plan.update(Json::parse(R"({"delayVisibility":{"commits":1,"ms":500}})")));
  EXPECT_TRUE(plan.take_failed_commit());
  EXPECT_TRUE(plan.take_failed_commit());
  EXPECT_FALSE(plan.take_failed_commit());
  EXPECT_TRUE(plan.take_dropped_answer());
  EXPECT_FALSE(plan.take_dropped_answer());
  EXPECT_EQ(plan.take_visibility_delay().count(), 500);
  // The stored 500 ms no longer counts once the single delayed commit is spent.
  EXPECT_EQ(plan.take_visibility_delay().count(), 0);

  for (const char* bad : {R"({"failCommits":-1})", R"({"failCommits":"2"})", R"({"other":1})",
                          R"({"delayVisibility":5})", R"([])"}) {
    const Status refused = plan.update(Json::parse(bad));
    ASSERT_TRUE(refused) << bad;
    EXPECT_EQ(refused->http_status, 400) << bad;
  }
}

TEST(FaultPlan, QueriesSeeTheVersionBeforeAHiddenCommitUntilItShows) {
  FaultPlan plan;
  const auto later = FaultPlan::Clock::now() + std::chrono::hours(1);
  // Three kinds of write: changed has both versions, created has none before, and deleted has only
  // the earlier one and is absent from the documents passed in.
  plan.hide({{"T/C1/S/changed", doc("T/C1/S/changed", "before")},
             {"T/C1/S/created", std::nullopt},
             {"T/C1/S/deleted", doc("T/C1/S/deleted", "before")}},
            later);
  const auto seen =
      plan.visible("T/C1/S", {doc("T/C1/S/changed", "after"), doc("T/C1/S/created", "after"),
                              doc("T/C1/S/other", "after")});
  // Keyed by path because visible() appends the earlier versions last.
  std::map<std::string, std::string> versions;
  for (const StoredDocument& d : seen) versions[d.path] = d.fields["v"]["stringValue"];
  EXPECT_EQ(versions, (std::map<std::string, std::string>{{"T/C1/S/changed", "before"},
                                                          {"T/C1/S/deleted", "before"},
                                                          {"T/C1/S/other", "after"}}));
  EXPECT_EQ(plan.visible("T/C1/OTHER", {doc("T/C1/OTHER/x", "after")}).size(), 1u);

  FaultPlan shown;
  // An end time already past shows the expiry without a wait.
  shown.hide({{"T/C1/S/changed", doc("T/C1/S/changed", "before")}},
             FaultPlan::Clock::now() - std::chrono::milliseconds(1));
  const auto now_seen = shown.visible("T/C1/S", {doc("T/C1/S/changed", "after")});
  ASSERT_EQ(now_seen.size(), 1u);
  EXPECT_EQ(now_seen[0].fields["v"]["stringValue"], "after");
}

}  // namespace
}  // namespace tessaly::standin
