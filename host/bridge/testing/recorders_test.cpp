/*
 * Checks the recorders' answers and recorded JSON against exact texts, then checks that the table
 * of window operations and its lookup agree. The recorders reply before perform() returns, so the
 * tests compare results without waiting.
 */
#include "recorders.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tessaly::bridge {
namespace {

TEST(RecordingWindow, RecordsInOrderWithAPretendMaximizedState) {
  RecordingWindow window;
  std::vector<std::string> answers;
  auto record = [&](const Reply& r) { answers.push_back(r.body); };
  window.perform({WindowOp::kIsMaximized, "main"}, record);
  window.perform({WindowOp::kMaximize, "main"}, record);
  window.perform({WindowOp::kIsMaximized, "main"}, record);
  window.perform({WindowOp::kSetSize, "main", 1024, 600.5}, record);
  window.perform({WindowOp::kIsMaximized, "main"}, record);
  window.perform({WindowOp::kSetPaperSize, "main", 0, 0, PaperSize{210, 297.5}}, record);
  window.perform({WindowOp::kClose, "main"}, record);

  // One answer per call: the second query sees the maximize before it and gets true, the third
  // comes after set_size and gets false.
  EXPECT_EQ(answers,
            (std::vector<std::string>{"false", "null", "true", "null", "false", "null", "null"}));
  // The keys stand in alphabetical order because nlohmann::json sorts them. The double 1024 is
  // written as an integer, while 600.5 keeps its fraction.
  EXPECT_EQ(window.recorded_json(),
            R"([{"label":"main","op":"is_maximized"},{"label":"main","op":"maximize"},)"
            R"({"label":"main","op":"is_maximized"},)"
            R"({"height":600.5,"label":"main","op":"set_size","width":1024},)"
            R"({"label":"main","op":"is_maximized"},)"
            R"({"heightMm":297.5,"label":"main","op":"set_paper_size","widthMm":210},)"
            R"({"label":"main","op":"close"}])");
  EXPECT_EQ(window.calls().size(), 7u);
}

TEST(RecordingOpener, RecordsAddresses) {
  RecordingOpener opener;
  EXPECT_EQ(opener.open("https://example.com/a"), "");
  EXPECT_EQ(opener.open("mailto:a@b.c"), "");
  EXPECT_EQ(opener.recorded_json(), R"(["https://example.com/a","mailto:a@b.c"])");
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://example.com/a", "mailto:a@b.c"}));
}

// The table names each operation once, and every WindowOp has its row.
TEST(WindowOperationTable, NamesEachOperationOnce) {
  std::set<std::string> names;
  std::set<WindowOp> ops;
  for (const auto& row : kWindowOperations) {
    // insert() reports false in its second member when the value was already there, which is how a
    // repeated name shows.
    EXPECT_TRUE(names.insert(std::string(row.command)).second) << row.command;
    EXPECT_TRUE(ops.insert(row.op).second) << row.command;
    EXPECT_EQ(window_operation(row.op).command, row.command);
  }
  // The enumerators count from 0, so the last one's value plus 1 is their number: 8 + 1 = 9. This
  // holds only while kSavePdf stays last in WindowOp.
  EXPECT_EQ(ops.size(), static_cast<std::size_t>(WindowOp::kSavePdf) + 1);
}

}  // namespace
}  // namespace tessaly::bridge
