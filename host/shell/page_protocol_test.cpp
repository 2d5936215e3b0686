/*
 * Runs page messages through a real dispatcher and compares the answer texts. The fixture's window
 * records the operations that reach it, so a test can tell a call that was carried out from one
 * that was refused earlier. The last two tests go through a shell's message handler instead of
 * calling serve_page_message directly.
 */
#include "shell/page_protocol.h"

#include <gtest/gtest.h>

#include <string>

#include "bridge/testing/recorders.h"
#include "shell/shell_window_operations.h"
#include "shell/stub_window_shell.h"
#include "tessaly/test_folder.h"

namespace tessaly::shell {
namespace {

class PageProtocolTest : public ::testing::Test {
 protected:
  // Serves one message and answers the answer text (every call here answers at once).
  std::string serve(std::string_view text, std::string_view label = "main") {
    std::string answer;
    int answers = 0;
    // The callback writes to this function's locals by reference, which holds only because the
    // answer comes before serve returns. A call answered later would write to variables that no
    // longer exist.
    serve_page_message(dispatcher_, label, text, [&](std::string a) {
      answer = std::move(a);
      ++answers;
    });
    // Counting catches both a call left unanswered and one answered twice; the text alone would
    // not show the second.
    EXPECT_EQ(answers, 1) << text;
    return answer;
  }

  TestFolder folder_;
  bridge::RecordingWindow window_;
  bridge::RecordingOpener opener_;
  // Declared last because it takes the folder's path and the addresses of the window and the
  // opener; it is also destroyed first, while they still exist.
  bridge::Dispatcher dispatcher_{bridge::DispatcherOptions{folder_.path(), &window_, &opener_}};
};

TEST_F(PageProtocolTest, AnswersEachMessageWithItsAnswerText) {
  EXPECT_EQ(serve(R"({"operation":"plugin:window|maximize","args":{"label":"main"}})"),
            R"({"ok":true,"value":null})");
  EXPECT_EQ(serve(R"({"id":4,"operation":"plugin:window|is_maximized","args":{"label":"main"}})"),
            R"({"id":4,"ok":true,"value":true})");
  EXPECT_EQ(serve(R"({"id":5,"operation":"plugin:print|set_paper_size",)"
                  R"("args":{"widthMm":210,"heightMm":297}})"),
            R"({"id":5,"ok":true,"value":null})");
  // The record keeps the order of the calls, and queries such as is_maximized are in it too. Keys
  // stand in alphabetical order: heightMm comes first although the page wrote widthMm first.
  EXPECT_EQ(window_.recorded_json(),
            R"([{"label":"main","op":"maximize"},{"label":"main","op":"is_maximized"},)"
            R"({"heightMm":297,"label":"main","op":"set_paper_size","widthMm":210}])");
}

TEST_F(PageProtocolTest, RefusalsCarryTheHostsMessageAndTheCallsNumber) {
  // The refusals come from different stages: the first and third from reading the message, the
  // others from the dispatcher. The answer has the same form either way, with an id only where the
  // message had one.
  EXPECT_EQ(serve("not json"), R"({"ok":false,"message":"invalid bridge call: not JSON"})");
  EXPECT_EQ(serve(R"({"id":9,"operation":"plugin:fs|read_file"})"),
            R"({"id":9,"ok":false,"message":"Command plugin:fs|read_file not allowed by ACL"})");
  EXPECT_EQ(
      serve(R"({"id":10,"args":{}})"),
      R"({"id":10,"ok":false,"message":"invalid bridge call: \"operation\" must be a text"})");
  EXPECT_EQ(serve(R"({"operation":"plugin:print|set_paper_size","args":{"widthMm":210}})"),
            R"({"ok":false,"message":"invalid args for command plugin:print|set_paper_size: )"
            R"(expected {\"widthMm\": number, \"heightMm\": number} with sizes above 0 and at )"
            R"(most 10000 millimetres"})");
  // These are the arguments that succeed for "main" in the test above, so the window label alone
  // causes this refusal.
  EXPECT_EQ(serve(R"({"operation":"plugin:print|set_paper_size",)"
                  R"("args":{"widthMm":210,"heightMm":297}})",
                  "other"),
            R"({"ok":false,"message":"Command plugin:print|set_paper_size not allowed by ACL"})");
  // None of the refused calls may have touched the window.
  EXPECT_EQ(window_.recorded_json(), "[]");
}

TEST_F(PageProtocolTest, ServesTheShellsMessages) {
  StubWindowShell shell;
  serve_page_messages(shell, dispatcher_, "main");
  std::string answer;
  shell.message_handler()(R"({"operation":"greet","args":{"name":"Ana"}})",
                          [&](std::string a) { answer = std::move(a); });
  // The search text stops after the exclamation mark, without a closing quote, so the greeting may
  // go on after the name.
  EXPECT_NE(answer.find(R"("ok":true,"value":"Hello, Ana!)"), std::string::npos) << answer;
}

// A window operation the window cannot do rejects the page's call with the window's message.
TEST(PageProtocol, AWindowsFailureReachesThePage) {
  // Only maximize is replaced; it reports the failure that a closed window gives.
  struct ClosedShell final : StubWindowShell {
    WindowStatus maximize() override { return window_gone(); }
  } shell;
  // The declaration order matters: the operations refer to the shell and the dispatcher to the
  // operations, so each is destroyed before what it refers to.
  ShellWindowOperations window(shell);
  TestFolder folder;
  bridge::Dispatcher dispatcher(bridge::DispatcherOptions{folder.path(), &window, nullptr});
  serve_page_messages(shell, dispatcher, "main");
  std::string answer;
  shell.message_handler()(
      R"({"id":1,"operation":"plugin:window|maximize","args":{"label":"main"}})",
      [&](std::string a) { answer = std::move(a); });
  EXPECT_EQ(answer, R"({"id":1,"ok":false,"message":"the window has been closed"})");
}

}  // namespace
}  // namespace tessaly::shell
