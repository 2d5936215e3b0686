/*
 * Holds the counters of ordered faults and a map of documents whose latest writes queries must not
 * see yet. update() sets the counters and the take_ methods spend them one commit at a time.
 * hide() records what a delayed commit wrote, and visible() uses that record to rewrite a query's
 * documents. The counters and the map are touched only under mutex_.
 */
#include "fault_plan.h"

#include <algorithm>
#include <utility>

#include "firestore_names.h"

namespace tessaly::standin {

namespace {

// Fits an int, which the cast below relies on. The failure text spells the number out, so the two
// change together.
constexpr int kMaxCount = 1'000'000;

// An absent key yields current, which is how an order keeps the faults it does not name.
Result<int> count_member(const Json& object, const char* key, int current) {
  const auto member = object.find(key);
  if (member == object.end()) return current;
  if (!member->is_number_integer() || member->get<std::int64_t>() < 0 ||
      member->get<std::int64_t>() > kMaxCount) {
    return Failure::invalid(std::string(key) + " must be a whole number from 0 to 1000000");
  }
  return static_cast<int>(member->get<std::int64_t>());
}

}  // namespace

Status FaultPlan::update(const Json& order) {
  if (!order.is_object()) return Failure::invalid("the body must be a JSON object");
  for (const auto& [key, value] : order.items()) {
    if (key != "failCommits" && key != "dropAnswers" && key != "delayVisibility") {
      return Failure::invalid("unknown fault \"" + key + "\"");
    }
  }
  // Held from reading the old counts to storing the new ones; otherwise a take_ call in between
  // would be undone by the older count.
  const MutexLock lock(mutex_);
  auto fail = count_member(order, "failCommits", fail_commits_);
  if (!fail.ok()) return fail.failure();
  auto drop = count_member(order, "dropAnswers", drop_answers_);
  if (!drop.ok()) return drop.failure();
  // The new values wait in locals until all are checked, so a bad delayVisibility leaves
  // failCommits unchanged too.
  int delayed = delayed_commits_;
  std::int64_t delay_ms = delay_.count();
  if (const auto visibility = order.find("delayVisibility"); visibility != order.end()) {
    if (!visibility->is_object()) {
      return Failure::invalid("delayVisibility must be {\"commits\": N, \"ms\": M}");
    }
    // Inside delayVisibility a missing member means 0, not the current value: {"commits": 3} alone
    // sets the delay to 0 ms.
    auto commits = count_member(*visibility, "commits", 0);
    if (!commits.ok()) return commits.failure();
    auto ms = count_member(*visibility, "ms", 0);
    if (!ms.ok()) return ms.failure();
    delayed = commits.value();
    delay_ms = ms.value();
  }
  fail_commits_ = fail.value();
  drop_answers_ = drop.value();
  delayed_commits_ = delayed;
  delay_ = std::chrono::milliseconds(delay_ms);
  return std::nullopt;
}

Json FaultPlan::state() {
  const MutexLock lock(mutex_);
  Json out = Json::object();
  out["failCommits"] = fail_commits_;
  out["dropAnswers"] = drop_answers_;
  out["delayVisibility"] = Json{{"commits", delayed_commits_}, {"ms", delay_.count()}};
  out["hiddenDocuments"] = hidden_.size();
  return out;
}

bool FaultPlan::take_failed_commit() {
  const MutexLock lock(mutex_);
  if (fail_commits_ == 0) return false;
  --fail_commits_;
  return true;
}

bool FaultPlan::take_dropped_answer() {
  const MutexLock lock(mutex_);
  if (drop_answers_ == 0) return false;
  --drop_answers_;
  return true;
}

std::chrono::milliseconds FaultPlan::take_visibility_delay() {
  const MutexLock lock(mutex_);
  if (delayed_commits_ == 0) return std::chrono::milliseconds(0);
  --delayed_commits_;
  return delay_;
}

void FaultPlan::hide(
    const std::vector<std::pair<std::string, std::optional<StoredDocument>>>& written,
    Clock::time_point until) {
  const MutexLock lock(mutex_);
  for (const auto& [path, previous] : written) {
    const auto existing = hidden_.find(path);
    if (existing == hidden_.end()) {
      hidden_.emplace(path, Hidden{until, previous});
    } else {
      // The first previous version stays: after hidden commits from v1 to v2 and v2 to v3, queries
      // see v1 until the later of the two times.
      existing->second.until = std::max(existing->second.until, until);
    }
  }
}

std::vector<StoredDocument> FaultPlan::visible(const std::string& collection_path,
                                               std::vector<StoredDocument> documents) {
  const MutexLock lock(mutex_);
  const auto now = Clock::now();
  // Entries run out here, when a query asks; no timer removes them.
  std::erase_if(hidden_, [&](const auto& entry) { return entry.second.until <= now; });
  if (hidden_.empty()) return documents;
  std::vector<StoredDocument> out;
  for (StoredDocument& doc : documents) {
    if (!hidden_.contains(doc.path)) out.push_back(std::move(doc));
  }
  for (const auto& [path, hidden] : hidden_) {
    // The map spans all collections, hence the path check. This also brings back documents the
    // hidden commit deleted. They land at the end, so the result need not be in path order.
    if (hidden.previous && collection_of(path) == collection_path) {
      out.push_back(*hidden.previous);
    }
  }
  return out;
}

}  // namespace tessaly::standin
