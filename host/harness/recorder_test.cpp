/*
 * Checks that the recording window and opener answer at once and give back what they were asked as
 * JSON, in call order.
 */
#include "harness/recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessaly::harness {
namespace {

using Op = bridge::WindowCall::Op;

TEST(RecordingWindow, RecordsInOrderWithAPretendMaximizedState) {
  RecordingWindow window;
  std::vector<std::string> answers;
  auto record = [&](bridge::Reply r) { answers.push_back(r.body); };
  window.perform({Op::kIsMaximized, "main"}, record);
  window.perform({Op::kMaximize, "main"}, record);
  window.perform({Op::kIsMaximized, "main"}, record);
  // Setting a size ends the pretend maximized state: the query before it answers "true" and the
  // one after it "false". Commands without a result answer "null".
  window.perform({Op::kSetSize, "main", 1024, 600.5}, record);
  window.perform({Op::kIsMaximized, "main"}, record);
  window.perform({Op::kClose, "main"}, record);

  EXPECT_EQ(answers, (std::vector<std::string>{"false", "null", "true", "null", "false", "null"}));
  // The whole text is compared, so key order matters: keys come out alphabetically, with "height"
  // first and "width" last, and 1024 is written without a decimal point.
  EXPECT_EQ(window.recorded_json(),
            R"([{"label":"main","op":"is_maximized"},{"label":"main","op":"maximize"},)"
            R"({"label":"main","op":"is_maximized"},)"
            R"({"height":600.5,"label":"main","op":"set_size","width":1024},)"
            R"({"label":"main","op":"is_maximized"},{"label":"main","op":"close"}])");
}

TEST(RecordingOpener, RecordsAddresses) {
  RecordingOpener opener;
  EXPECT_EQ(opener.open("https://example.com/a"), "");
  EXPECT_EQ(opener.open("mailto:a@b.c"), "");
  EXPECT_EQ(opener.recorded_json(), R"(["https://example.com/a","mailto:a@b.c"])");
}

}  // namespace
}  // namespace tessaly::harness
