#include "shell/shell_window_operations.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace tessaly::shell {
namespace {

// A shell that queues dispatched tasks and logs what is done to it.
class FakeShell final : public WindowShell {
 public:
  std::vector<std::string> log;
  std::deque<std::function<void()>> queued;
  bool maximized = false;

  void run_queued() {
    while (!queued.empty()) {
      auto task = std::move(queued.front());
      queued.pop_front();
      task();
    }
  }

  void add_document_start_script(const std::string&) override {}
  void set_message_handler(MessageHandler) override {}
  void load_start_page() override {}
  int run() override { return 0; }
  void dispatch(std::function<void()> task) override { queued.push_back(std::move(task)); }
  void maximize() override {
    maximized = true;
    log.push_back("maximize");
  }
  void minimize() override { log.push_back("minimize"); }
  bool is_maximized() const override { return maximized; }
  void set_size(int w, int h) override {
    maximized = false;
    log.push_back("set_size " + std::to_string(w) + "x" + std::to_string(h));
  }
  void center() override { log.push_back("center"); }
  void close() override { log.push_back("close"); }
};

using Op = bridge::WindowCall::Op;

TEST(ShellWindowOperations, ActsOnTheWindowThreadInOrderAndAnswers) {
  FakeShell shell;
  ShellWindowOperations operations(shell);
  std::vector<std::string> answers;
  auto record = [&](bridge::Reply r) { answers.push_back((r.ok ? "" : "error ") + r.body); };

  operations.perform({Op::kMaximize, "main"}, record);
  operations.perform({Op::kIsMaximized, "main"}, record);
  operations.perform({Op::kSetSize, "main", 800.4, 500.6}, record);
  operations.perform({Op::kIsMaximized, "main"}, record);
  operations.perform({Op::kCenter, "main"}, record);
  EXPECT_TRUE(shell.log.empty()) << "nothing may happen off the window thread";
  EXPECT_TRUE(answers.empty());

  shell.run_queued();
  EXPECT_EQ(shell.log, (std::vector<std::string>{"maximize", "set_size 800x501", "center"}));
  EXPECT_EQ(answers, (std::vector<std::string>{"null", "true", "null", "false", "null"}));
}

TEST(ShellWindowOperations, CloseAnswersBeforeTheWindowGoes) {
  FakeShell shell;
  std::vector<std::string> order;
  apply_window_call(shell, {Op::kClose, "main"}, [&](bridge::Reply r) {
    order.push_back("answer " + r.body + " after " + std::to_string(shell.log.size()) + " ops");
  });
  EXPECT_EQ(order, (std::vector<std::string>{"answer null after 0 ops"}));
  EXPECT_EQ(shell.log, (std::vector<std::string>{"close"}));
}

}  // namespace
}  // namespace tessaly::shell
