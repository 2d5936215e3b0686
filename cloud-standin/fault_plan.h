// Faults a test can order through POST /__standin/faults (only when the stand-in was started
// with --allow-faults), to see a client through a failing service:
//   {"failCommits": N}             the next N commits answer 503 UNAVAILABLE, nothing applied
//   {"dropAnswers": N}             the next N commits are applied, then the connection is
//                                  closed without an answer
//   {"delayVisibility": {"commits": N, "ms": M}}
//                                  the next N commits are applied and answered, but queries
//                                  see the documents as they were before for M ms (batchGet
//                                  sees them at once)
// A POST sets the members it names and keeps the others; GET answers the plan as it stands.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json.h"
#include "result.h"
#include "standin_store.h"
#include "tessaly/mutex.h"

namespace tessaly::standin {

class FaultPlan {
 public:
  using Clock = std::chrono::steady_clock;

  Status update(const Json& order);
  Json state();

  // What happens to the commit about to run: it fails, its answer is dropped, or it is hidden
  // from queries for a while (zero: none). Each counts down the fault it takes.
  bool take_failed_commit();
  bool take_dropped_answer();
  std::chrono::milliseconds take_visibility_delay();

  // Records a commit hidden from queries until `until`: the documents it wrote, each with its
  // version before the commit (none where the commit created it).
  void hide(const std::vector<std::pair<std::string, std::optional<StoredDocument>>>& written,
            Clock::time_point until);
  // The documents of a collection as queries see them now: hidden writes replaced by the
  // version before them.
  std::vector<StoredDocument> visible(const std::string& collection_path,
                                      std::vector<StoredDocument> documents);

 private:
  struct Hidden {
    Clock::time_point until;
    std::optional<StoredDocument> previous;
  };
  Mutex mutex_;
  int fail_commits_ GUARDED_BY(mutex_) = 0;
  int drop_answers_ GUARDED_BY(mutex_) = 0;
  int delayed_commits_ GUARDED_BY(mutex_) = 0;
  std::chrono::milliseconds delay_ GUARDED_BY(mutex_){0};
  // By document path; a later hidden write of a document keeps the earliest previous version.
  std::map<std::string, Hidden> hidden_ GUARDED_BY(mutex_);
};

}  // namespace tessaly::standin
