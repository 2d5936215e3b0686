/*
 * Feeds sequences of failure kinds to the policy and compares its responses, then checks both
 * closing messages word for word.
 */
#include "shell/win32/process_failure.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessaly::shell::win32 {
namespace {

// Plain ints, as respond() takes them; 6 and 9 have no FailedProcess enumerator.
constexpr int kBrowser = 0, kRender = 1, kUnresponsive = 2, kFrame = 3, kGpu = 6, kUnknown = 9;

TEST(ProcessFailure, TheInterfaceIsReloadedOnceThenTheProgramEnds) {
  ProcessFailurePolicy policy;
  std::vector<FailureResponse> responses;
  // The order matters: the ignored kinds before the first kRender must not use up the one reload,
  // and those after it must not give it back.
  for (const int kind : {kUnresponsive, kFrame, kGpu, kRender, kUnknown, kUnresponsive, kRender}) {
    responses.push_back(policy.respond(kind));
  }
  using R = FailureResponse;
  EXPECT_EQ(responses, (std::vector<R>{R::kIgnore, R::kIgnore, R::kIgnore, R::kReload, R::kIgnore,
                                       R::kIgnore, R::kQuit}));
}

TEST(ProcessFailure, TheBrowserProcessEndsTheProgramAtOnce) {
  // A fresh policy, so the quit does not depend on an earlier reload.
  ProcessFailurePolicy policy;
  EXPECT_EQ(policy.respond(kBrowser), FailureResponse::kQuit);
  EXPECT_EQ(process_failure_message(kBrowser),
            "The WebView2 browser process that shows the interface stopped unexpectedly, so "
            "tessaly has to close. Start tessaly again; every record saved before is kept.");
  EXPECT_EQ(process_failure_message(kRender),
            "The interface stopped unexpectedly again after it was reloaded, so tessaly has to "
            "close. Start tessaly again; every record saved before is kept.");
}

}  // namespace
}  // namespace tessaly::shell::win32
