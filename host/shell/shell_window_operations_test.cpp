/*
 * Tests how window calls reach a shell and how they are answered, with a fake shell instead of a
 * window. Calls made through ShellWindowOperations wait in the fake's queue until run_queued plays
 * the part of the window thread; the other tests call apply_window_call directly and skip the
 * queue. The fake keeps the completion function of a print or PDF, so the test decides when and
 * how it ends. Replies are collected as text, failures with "error " in front, and compared in
 * order.
 */
#include "shell/shell_window_operations.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "bridge/utf8_path.h"
#include "shell/stub_window_shell.h"
#include "tessaly/test_folder.h"

namespace tessaly::shell {
namespace {

// A shell that queues dispatched tasks and logs what is done to it. An operation named in
// `refuse` fails with a message.
class FakeShell final : public StubWindowShell {
 public:
  std::vector<std::string> log;
  std::deque<std::function<void()>> queued;
  bool maximized = false;
  std::string refuse;

  // Each task is moved out and popped before it runs, so a task may dispatch another: the new one
  // joins the back and runs in this same call.
  void run_queued() {
    while (!queued.empty()) {
      auto task = std::move(queued.front());
      queued.pop_front();
      task();
    }
  }

  void dispatch(std::function<void()> task) override { queued.push_back(std::move(task)); }
  WindowStatus maximize() override {
    maximized = true;
    return did("maximize");
  }
  WindowStatus minimize() override { return did("minimize"); }
  // Being const, this cannot go through did(), which writes the log. It checks `refuse` itself, by
  // the exact name, and leaves no log entry.
  bridge::Result<bool> is_maximized() const override {
    if (refuse == "is_maximized") return bridge::Result<bool>::fail("no state");
    return bridge::Result<bool>::ok(maximized);
  }
  // A resize ends the maximized state, so a later is_maximized answers false.
  WindowStatus set_size(int w, int h) override {
    maximized = false;
    return did("set_size " + std::to_string(w) + "x" + std::to_string(h));
  }
  WindowStatus center() override { return did("center"); }
  WindowStatus close() override { return did("close"); }
  WindowStatus set_print_paper(const bridge::PaperSize& paper) override {
    return did("paper " + std::to_string(paper.width_mm) + "x" + std::to_string(paper.height_mm));
  }
  // Neither print operation calls `done` or goes through did(): nothing is logged, `refuse` has no
  // effect, and no answer comes until the test calls `printing`.
  void print_page(PrintDoneFn done) override { printing = std::move(done); }
  void save_pdf(const std::filesystem::path& file, const bridge::PaperSize&,
                PrintDoneFn done) override {
    pdf_file = file;
    printing = std::move(done);
  }

  PrintDoneFn printing;  // the print in progress: its dialog and job are the test's to end
  std::filesystem::path pdf_file;  // where save_pdf was asked to print

 private:
  // `refuse` is matched as a prefix, so "set_size" refuses "set_size 10x10" whatever the size. An
  // empty `refuse` must be excluded, because an empty text matches at position 0 and would refuse
  // every operation. A refused operation is not logged.
  WindowStatus did(std::string what) {
    if (what.rfind(refuse, 0) == 0 && !refuse.empty()) {
      return WindowStatus::failed("cannot " + what);
    }
    log.push_back(std::move(what));
    return WindowStatus::done();
  }
};

using Op = bridge::WindowOp;

TEST(ShellWindowOperations, ActsOnTheWindowThreadInOrderAndAnswers) {
  FakeShell shell;
  ShellWindowOperations operations(shell);
  std::vector<std::string> answers;
  auto record = [&](const bridge::Reply& r) { answers.push_back((r.ok ? "" : "error ") + r.body); };

  operations.perform({Op::kMaximize, "main"}, record);
  operations.perform({Op::kIsMaximized, "main"}, record);
  // Fractions show the rounding: 800.4 becomes 800 and 500.6 becomes 501, where cutting off the
  // fraction would give 500.
  operations.perform({Op::kSetSize, "main", 800.4, 500.6}, record);
  operations.perform({Op::kIsMaximized, "main"}, record);
  operations.perform({Op::kCenter, "main"}, record);
  operations.perform({Op::kSetPaperSize, "main", 0, 0, {210, 297}}, record);
  EXPECT_TRUE(shell.log.empty()) << "nothing may happen off the window thread";
  EXPECT_TRUE(answers.empty());

  shell.run_queued();
  // Six calls leave four entries, since the two is_maximized questions are not logged.
  // std::to_string writes a double with six decimals, hence 210.000000.
  EXPECT_EQ(shell.log, (std::vector<std::string>{"maximize", "set_size 800x501", "center",
                                                 "paper 210.000000x297.000000"}));
  // The two questions get "true" after maximize and "false" after set_size, which holds only if
  // the calls ran in the order they were made.
  EXPECT_EQ(answers, (std::vector<std::string>{"null", "true", "null", "false", "null", "null"}));
}

TEST(ShellWindowOperations, AFailureIsAnsweredWithTheWindowsMessage) {
  FakeShell shell;
  std::vector<std::string> answers;
  auto record = [&](const bridge::Reply& r) { answers.push_back((r.ok ? "" : "error ") + r.body); };
  shell.refuse = "set_size";
  apply_window_call(shell, {Op::kSetSize, "main", 10, 10}, record);
  shell.refuse = "is_maximized";
  apply_window_call(shell, {Op::kIsMaximized, "main"}, record);
  shell.refuse = "close";
  apply_window_call(shell, {Op::kClose, "main"}, record);
  EXPECT_EQ(answers, (std::vector<std::string>{"error cannot set_size 10x10", "error no state",
                                               "error cannot close"}));
  EXPECT_TRUE(shell.log.empty());
}

// The print's dialog and job outlast the task that started them: the answer waits for them.
TEST(ShellWindowOperations, APrintIsAnsweredWhenItHasEnded) {
  FakeShell shell;
  std::vector<std::string> answers;
  auto record = [&](const bridge::Reply& r) { answers.push_back((r.ok ? "" : "error ") + r.body); };
  const bridge::Result<bool> endings[] = {bridge::Result<bool>::ok(true),
                                          bridge::Result<bool>::ok(false),
                                          bridge::Result<bool>::fail("The printer is offline.")};
  // A result of false is a normal answer, "false"; only a failed result becomes an error reply.
  for (const auto& ending : endings) {
    apply_window_call(shell, {Op::kPrintPage, "main"}, record);
    ASSERT_TRUE(shell.printing);
    // The index of the ending (0, 1, 2) equals the number of prints already ended, so an answer
    // given before this print ends would make the count one too high.
    EXPECT_EQ(answers.size(), static_cast<std::size_t>(&ending - endings));
    // The exchange empties `printing` before the call, so the ASSERT_TRUE of the next round sees a
    // newly started print and not this one left over.
    std::exchange(shell.printing, nullptr)(ending);
  }
  EXPECT_EQ(answers, (std::vector<std::string>{"true", "false", "error The printer is offline."}));
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as empty
// text.
std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The PDF is printed to a temporary file beside the chosen one, which it replaces only once
// complete; a failed print leaves the chosen file as it was and no temporary file behind.
TEST(ShellWindowOperations, APdfReplacesTheChosenFileOnlyOnceComplete) {
  TestFolder folder;
  const auto chosen = folder.path() / bridge::path_from_utf8("बिल 2024.pdf");
  // The unnamed stream closes at the end of the statement, so the content is on disk before the
  // next step. The other writes in this test rely on the same.
  std::ofstream(chosen) << "earlier";
  FakeShell shell;
  std::vector<std::string> answers;
  auto record = [&](const bridge::Reply& r) { answers.push_back((r.ok ? "" : "error ") + r.body); };
  bridge::WindowCall call{Op::kSavePdf, "main"};
  call.file = chosen;

  apply_window_call(shell, call, record);
  ASSERT_TRUE(shell.printing);
  EXPECT_EQ(shell.pdf_file.parent_path(), chosen.parent_path());
  EXPECT_NE(shell.pdf_file, chosen);
  // Plays a print that breaks off after writing part of its output, so there is a temporary file
  // to clean up.
  std::ofstream(shell.pdf_file) << "%PDF-half";
  std::exchange(shell.printing, nullptr)(bridge::Result<bool>::fail("the printer backend failed"));
  EXPECT_EQ(read_bytes(chosen), "earlier");
  // `pdf_file` still names the first print's temporary file, as the second save has not started.
  EXPECT_FALSE(std::filesystem::exists(shell.pdf_file));

  apply_window_call(shell, call, record);
  // The one answer is the first print's error; the second print is still open.
  EXPECT_TRUE(answers.size() == 1) << "answered before the print ended";
  std::ofstream(shell.pdf_file) << "%PDF-1.5 whole";
  std::exchange(shell.printing, nullptr)(bridge::Result<bool>::ok(true));
  // The bytes arrive unchanged although the exact-size step ran in between: this short text has no
  // page structure for it to adjust.
  EXPECT_EQ(read_bytes(chosen), "%PDF-1.5 whole");
  // Counts the folder's entries: only the chosen file may remain, so the temporary file of the
  // successful save must be gone too.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_EQ(answers, (std::vector<std::string>{"error the printer backend failed", "null"}));
}

TEST(ShellWindowOperations, CloseIsAnsweredOnceTheWindowIsClosing) {
  FakeShell shell;
  std::vector<std::string> order;
  // The callback reads the log at the moment of the answer. Had the reply come before close(), the
  // text would say "after 0 ops".
  apply_window_call(shell, {Op::kClose, "main"}, [&](const bridge::Reply& r) {
    order.push_back("answer " + r.body + " after " + std::to_string(shell.log.size()) + " ops");
  });
  EXPECT_EQ(order, (std::vector<std::string>{"answer null after 1 ops"}));
  EXPECT_EQ(shell.log, (std::vector<std::string>{"close"}));
}

}  // namespace
}  // namespace tessaly::shell
