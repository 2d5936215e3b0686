/*
 * Drives a real dispatcher with calls as a page would make them and compares the answers, mostly
 * word for word, and what reached a recording window and opener. The fixture gives each of its
 * tests fresh recordings, so counts start at zero. Several tests check a refusal from both sides:
 * by its answer and by the absence of a recorded call. The last tests use the registry and the
 * responder alone, without a dispatcher.
 */
#include "dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "opener_operations.h"
#include "operation_registry.h"
#include "responder.h"
#include "tessaly/test_folder.h"
#include "test_support.h"

namespace tessaly::bridge {
namespace {

using nlohmann::json;
using testing::call;

class DispatcherTest : public ::testing::Test {
 protected:
  TestFolder folder;
  testing::RecordingWindow window;
  testing::RecordingOpener opener;
  // Declared last, so it is destroyed first, while the window and opener it does not own still
  // exist. No dialogs are passed, so the dialog group stays unregistered here.
  Dispatcher dispatcher{DispatcherOptions{folder.path() / "com.tessaly.app", &window, &opener}};
};

TEST_F(DispatcherTest, AllowListAdmitsTheMainWindowsOperationsOnly) {
  struct Case {
    const char* label;
    const char* operation;
    const char* answer;  // "ok", "acl" or "missing"
  };
  // The label is the window the call comes from; acl means the allow-list refused the call,
  // missing that it let the name through but nothing is registered under it.
  const Case cases[] = {
      {"main", "plugin:window|is_maximized", "ok"},
      {"main", "greet", "ok"},
      {"other", "greet", "ok"},  // application commands are admitted for every window
      {"main", "plugin:window|set_title", "acl"},
      {"main", "plugin:window|set_position", "acl"},
      {"main", "plugin:window|hide", "acl"},
      {"main", "plugin:window|unmaximize", "acl"},
      {"main", "plugin:window|toggle_maximize", "acl"},
      {"main", "plugin:fs|read_file", "acl"},
      {"main", "plugin:sql|vacuum", "acl"},
      {"other", "plugin:window|maximize", "acl"},
      {"other", "plugin:sql|load", "acl"},
      {"", "plugin:sql|select", "acl"},
      // Admitted but not offered by this host.
      {"main", "plugin:window|start_dragging", "missing"},
      {"main", "plugin:window|inner_size", "missing"},
      {"main", "plugin:event|listen", "missing"},
      {"main", "plugin:opener|reveal_item_in_dir", "missing"},
      {"main", "plugin:http|fetch", "missing"},
      {"main", "plugin:app|version", "missing"},
      {"main", "unknown_command", "missing"},
  };
  for (const auto& c : cases) {
    // One set of arguments serves all rows: is_maximized takes label and greet takes name. The
    // label argument stays main even where the calling window is other, so a refusal there comes
    // from the caller and not from the argument.
    const auto answer = call(dispatcher, c.operation, {{"label", "main"}, {"name", "x"}}, c.label);
    const std::string op = c.operation;
    const std::string expected = c.answer;
    EXPECT_EQ(answer.ok, expected == "ok") << op << " from " << c.label << ": " << answer.body;
    if (expected == "acl") {
      EXPECT_EQ(answer.body, "Command " + op + " not allowed by ACL") << c.label;
    } else if (expected == "missing") {
      EXPECT_EQ(answer.body, "Command " + op + " not found") << c.label;
    }
  }
  // Nothing refused reached the window.
  EXPECT_EQ(window.calls().size(), 1u);
}

TEST_F(DispatcherTest, WindowOperationsReachTheWindowInOrder) {
  EXPECT_EQ(call(dispatcher, "plugin:window|maximize", {{"label", "main"}}).body, "null");
  EXPECT_EQ(call(dispatcher, "plugin:window|is_maximized", {{"label", "main"}}).body, "true");
  const json size = {{"label", "main"},
                     {"value", {{"Logical", {{"width", 1024}, {"height", 600}}}}}};
  EXPECT_EQ(call(dispatcher, "plugin:window|set_size", size).body, "null");
  // The window no longer reports itself maximized after set_size, and the list below shows that no
  // separate unmaximize was sent for it.
  EXPECT_EQ(call(dispatcher, "plugin:window|is_maximized", {{"label", "main"}}).body, "false");
  call(dispatcher, "plugin:window|center", {{"label", "main"}});
  call(dispatcher, "plugin:window|minimize", {{"label", "main"}});
  call(dispatcher, "plugin:window|close", {{"label", "main"}});

  using Op = WindowOp;
  const auto calls = window.calls();
  const std::vector<Op> expected = {Op::kMaximize, Op::kIsMaximized, Op::kSetSize, Op::kIsMaximized,
                                    Op::kCenter,   Op::kMinimize,    Op::kClose};
  ASSERT_EQ(calls.size(), expected.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].op, expected[i]) << i;
    EXPECT_EQ(calls[i].label, "main");
  }
  EXPECT_EQ(calls[2].width, 1024);
  EXPECT_EQ(calls[2].height, 600);
  // The largest size a page may ask for still reaches the window.
  const json largest = {{"label", "main"},
                        {"value", {{"Logical", {{"width", 100'000}, {"height", 0.5}}}}}};
  // Width sits exactly on the upper limit, which is allowed; height shows that fractions below 1
  // pass, as the lower limit is only above 0.
  EXPECT_EQ(call(dispatcher, "plugin:window|set_size", largest).body, "null");
}

TEST_F(DispatcherTest, WindowArgumentsAreCheckedBeforeTheWindowSeesThem) {
  // In order: no arguments, a label that is not text, an unknown window, Physical in place of
  // Logical, text as a width, a width of 0, a height one above the limit, a width far above it,
  // and a label without a value.
  const json cases[] = {
      json::object(),
      {{"label", 3}},
      {{"label", "settings"}},
      {{"label", "main"}, {"value", {{"Physical", {{"width", 10}, {"height", 10}}}}}},
      {{"label", "main"}, {"value", {{"Logical", {{"width", "wide"}, {"height", 10}}}}}},
      {{"label", "main"}, {"value", {{"Logical", {{"width", 0}, {"height", 10}}}}}},
      {{"label", "main"}, {"value", {{"Logical", {{"width", 1024}, {"height", 100'001}}}}}},
      {{"label", "main"}, {"value", {{"Logical", {{"width", 1e300}, {"height", 600}}}}}},
      {{"label", "main"}},
  };
  for (const auto& args : cases) {
    const auto answer = call(dispatcher, "plugin:window|set_size", args);
    EXPECT_FALSE(answer.ok) << args;
    EXPECT_FALSE(answer.body.empty());
  }
  // Beyond the range of a 64-bit integer: refused before anything converts it.
  const auto beyond_int64 = call(dispatcher, "plugin:window|set_size",
                                 json::parse(R"({"label":"main","value":{"Logical":)"
                                             R"({"width":27729999999999999999999,"height":600}}})"))
                                .body;
  // At about 2.8e22 the width is past the 64-bit limit of about 9.2e18, so it cannot be a C++
  // integer literal and is parsed from text; the JSON library then holds it as a double, and it
  // fails the ordinary limit of 100000.
  EXPECT_EQ(beyond_int64,
            "invalid args `value` for command plugin:window|set_size: expected {\"Logical\": "
            "{\"width\": number, \"height\": number}} with sizes above 0 and at most 100000 "
            "logical pixels");
  EXPECT_EQ(call(dispatcher, "plugin:window|maximize", json::object()).body,
            "invalid args `label` for command plugin:window|maximize: missing required key label");
  EXPECT_EQ(call(dispatcher, "plugin:window|center", {{"label", "settings"}}).body,
            "window not found: settings");
  EXPECT_TRUE(window.calls().empty());
}

TEST_F(DispatcherTest, OpenUrlOpensOnlyMailTelAndWebAddresses) {
  struct Case {
    const char* url;
    bool opens;
  };
  // The upper-case row shows that case is ignored, and httpx that the whole scheme must match, not
  // just its beginning. The relative path and the empty text have no colon, hence no scheme.
  const Case cases[] = {
      {"https://example.com/a?b=c", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:someone@example.com", true},
      {"tel:+15550100", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"/relative/path", false},
      {"", false},
      {"httpx://example.com", false},
      {"smb://host/share", false},
  };
  // Collects the accepted addresses in table order. The final comparison then proves that the
  // opener got each of them once and unaltered, upper case included, and none of the refused ones.
  std::vector<std::string> expected_opened;
  for (const auto& c : cases) {
    const auto answer = call(dispatcher, "plugin:opener|open_url", {{"url", c.url}});
    EXPECT_EQ(answer.ok, c.opens) << c.url;
    if (c.opens) {
      EXPECT_EQ(answer.body, "null");
      expected_opened.emplace_back(c.url);
    } else {
      EXPECT_EQ(answer.body,
                "open_url refused \"" + std::string(c.url) +
                    "\": only mailto:, tel:, http: and https: addresses can be opened");
    }
  }
  EXPECT_EQ(opener.opened(), expected_opened);
}

TEST_F(DispatcherTest, GreetAnswersASentenceWithTheName) {
  const auto answer = call(dispatcher, "greet", {{"name", "Ada"}});
  ASSERT_TRUE(answer.ok);
  const auto sentence = answer.json().get<std::string>();
  EXPECT_NE(sentence.find("Ada"), std::string::npos);
  EXPECT_FALSE(call(dispatcher, "greet", json::object()).ok);
}

TEST_F(DispatcherTest, ArgumentsMustBeAJsonObject) {
  // An array is stopped by the dispatcher itself, before greet runs, whereas null is turned into
  // an empty object and so reaches greet, which then misses its name.
  EXPECT_EQ(call(dispatcher, "greet", json::array({1, 2})).body,
            "invalid args for command greet: expected a JSON object");
  EXPECT_EQ(call(dispatcher, "greet", json()).body,  // null: no arguments at all
            "invalid args `name` for command greet: missing required key name");
  EXPECT_TRUE(call(dispatcher, "greet", {{"name", "x"}}).ok);
}

TEST_F(DispatcherTest, ThePaperSizeOfTheNextPrintReachesTheWindow) {
  EXPECT_EQ(
      call(dispatcher, "plugin:print|set_paper_size", {{"widthMm", 210}, {"heightMm", 297}}).body,
      "null");
  // Both sizes must be present, be numbers and lie above 0 and at most 10000; 1e9 breaks the upper
  // limit. A single message covers all these cases.
  const json refused[] = {
      json::object(),
      {{"widthMm", 210}},
      {{"widthMm", "210"}, {"heightMm", 297}},
      {{"widthMm", 0}, {"heightMm", 297}},
      {{"widthMm", -5}, {"heightMm", 297}},
      {{"widthMm", 210}, {"heightMm", 1e9}},
  };
  for (const auto& args : refused) {
    const auto answer = call(dispatcher, "plugin:print|set_paper_size", args);
    EXPECT_FALSE(answer.ok) << args;
    EXPECT_EQ(answer.body,
              "invalid args for command plugin:print|set_paper_size: expected {\"widthMm\": "
              "number, \"heightMm\": number} with sizes above 0 and at most 10000 millimetres");
  }
  EXPECT_EQ(call(dispatcher, "plugin:print|set_paper_size", {{"widthMm", 210}, {"heightMm", 297}},
                 "other")
                .body,
            "Command plugin:print|set_paper_size not allowed by ACL");
  const auto calls = window.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, WindowOp::kSetPaperSize);
  // The arguments carry no label, so main here is the window that made the call.
  EXPECT_EQ(calls[0].label, "main");
  EXPECT_EQ(calls[0].paper.width_mm, 210);
  EXPECT_EQ(calls[0].paper.height_mm, 297);
}

// What the groups' tables register is what the main window may call, and nothing else may.
TEST_F(DispatcherTest, EveryOperationTheHostOffersIsAdmittedForTheMainWindowOnly) {
  // Names written out by hand, to which the rows of the window table are added; a group that fails
  // to register one of them is noticed below.
  std::vector<std::string> offered = {"plugin:sql|load",
                                      "plugin:sql|execute",
                                      "plugin:sql|select",
                                      "plugin:sql|batch",
                                      "plugin:sql|close",
                                      "plugin:opener|open_url",
                                      "plugin:company_files|list_backups"};
  for (const auto& row : kWindowOperations)
    offered.push_back(operation_name(row.group, row.command));
  // The host's own list of what it offers (the harness answers it) holds each of them, and
  // everything in it is admitted like them.
  std::vector<std::string> listed;
  for (const auto& row : dispatcher.offered_operations()) {
    // The application's commands are admitted for every window.
    if (row.group != OperationGroup::kCommand) listed.push_back(row.name);
  }
  for (const auto& operation : offered) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), operation), listed.end()) << operation;
  }
  // Calls with empty arguments are enough: from main an operation may well fail on them, but its
  // message must differ from both refusals.
  for (const auto& operation : listed) {
    const auto from_other = call(dispatcher, operation, json::object(), "other");
    EXPECT_EQ(from_other.body, "Command " + operation + " not allowed by ACL");
    const auto from_main = call(dispatcher, operation, json::object(), "main");
    EXPECT_NE(from_main.body, "Command " + operation + " not allowed by ACL");
    EXPECT_NE(from_main.body, "Command " + operation + " not found");
  }
}

// What a host does not offer, its page may not call: the allow-list admits what is registered.
TEST(DispatcherWithoutCollaborators, WindowAndOpenerOperationsAreRefused) {
  TestFolder folder;
  // Both null pointers keep their groups from being registered, so even correct arguments from
  // main are answered by the allow-list.
  Dispatcher dispatcher{DispatcherOptions{folder.path(), nullptr, nullptr}};
  EXPECT_EQ(call(dispatcher, "plugin:window|maximize", {{"label", "main"}}).body,
            "Command plugin:window|maximize not allowed by ACL");
  EXPECT_EQ(call(dispatcher, "plugin:print|set_paper_size", {{"widthMm", 1}, {"heightMm", 1}}).body,
            "Command plugin:print|set_paper_size not allowed by ACL");
  EXPECT_EQ(call(dispatcher, "plugin:opener|open_url", {{"url", "https://a.example"}}).body,
            "Command plugin:opener|open_url not allowed by ACL");
}

TEST(OperationRegistry, NamesEachRowByItsGroupAndRefusesADuplicateName) {
  OperationRegistry registry;
  int which = 0;
  // Builds an operation that leaves its number in which, so the test can tell which registration
  // was kept.
  const auto mark = [&which](int value) {
    return [&which, value](const OperationCall&) { which = value; };
  };
  EXPECT_TRUE(registry.add_group(OperationGroup::kCommand, {{"op", mark(1)}}));
  EXPECT_FALSE(registry.add_group(OperationGroup::kCommand, {{"op", mark(2)}, {"next", mark(3)}}));
  EXPECT_FALSE(registry.add(OperationGroup::kCommand, "op", mark(4)));
  // The same command is free in another group, since the stored name there is plugin:dialog|op.
  EXPECT_TRUE(registry.add_group(OperationGroup::kDialog, {{"op", mark(5)}}));
  const json args = json::object();
  const auto run = [&](std::string_view name) {
    (*registry.find(name))(OperationCall{name, "main", args, Responder([](const Reply&) {}, "op")});
    return which;
  };
  // Still 1: neither the 2 nor the 4 offered later under the same name replaced the first
  // operation.
  EXPECT_EQ(run("op"), 1);
  EXPECT_EQ(run("next"), 3);  // the rows after a taken name are still added
  EXPECT_EQ(run("plugin:dialog|op"), 5);
  EXPECT_EQ(registry.find("other"), nullptr);
  EXPECT_EQ(registry.find("plugin:dialog|next"), nullptr);

  std::vector<std::pair<std::string, OperationGroup>> offered;
  for (const auto& row : registry.offered()) offered.emplace_back(row.name, row.group);
  // Sorted by full name: next, op, then the name with the plugin prefix, whatever the order of
  // registration.
  const std::vector<std::pair<std::string, OperationGroup>> expected = {
      {"next", OperationGroup::kCommand},
      {"op", OperationGroup::kCommand},
      {"plugin:dialog|op", OperationGroup::kDialog}};
  EXPECT_EQ(offered, expected);
}

TEST(Responder, AnswersExactlyOnceEvenWhenDropped) {
  std::vector<Reply> replies;
  {
    Responder responder([&](Reply reply) { replies.push_back(std::move(reply)); }, "op");
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is under test
    const Responder copy = responder;
    // The copy and the original share one answer: once the copy has given it, the original's late
    // error is dropped.
    copy.value("1");
    responder.error("late");
  }
  {
    // Never answered, so its end must produce the error; the inner block forces that end before
    // the checks.
    Responder dropped([&](Reply reply) { replies.push_back(std::move(reply)); }, "lost");
  }
  // Two, not three or more: the late error and the ends of both answered responders add nothing.
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_TRUE(replies[0].ok);
  EXPECT_EQ(replies[0].body, "1");
  EXPECT_FALSE(replies[1].ok);
  EXPECT_EQ(replies[1].body, "Command lost ended without an answer");
}

}  // namespace
}  // namespace tessaly::bridge
