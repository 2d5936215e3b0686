#include "dispatcher.h"

#include <gtest/gtest.h>

#include "opener_operations.h"
#include "operation_registry.h"
#include "responder.h"
#include "test_support.h"

namespace tessaly::bridge {
namespace {

using nlohmann::json;
using testing::call;

class DispatcherTest : public ::testing::Test {
 protected:
  testing::TempFolder folder;
  testing::RecordingWindow window;
  testing::RecordingOpener opener;
  Dispatcher dispatcher{DispatcherOptions{folder.path() / "com.tessaly.app", &window, &opener}};
};

TEST_F(DispatcherTest, AllowListAdmitsTheMainWindowsOperationsOnly) {
  struct Case {
    const char* label;
    const char* operation;
    const char* answer;  // "ok", "acl" or "missing"
  };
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
  EXPECT_EQ(call(dispatcher, "plugin:window|is_maximized", {{"label", "main"}}).body, "false");
  call(dispatcher, "plugin:window|center", {{"label", "main"}});
  call(dispatcher, "plugin:window|minimize", {{"label", "main"}});
  call(dispatcher, "plugin:window|close", {{"label", "main"}});

  using Op = WindowCall::Op;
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
  EXPECT_EQ(call(dispatcher, "plugin:window|set_size", largest).body, "null");
}

TEST_F(DispatcherTest, WindowArgumentsAreCheckedBeforeTheWindowSeesThem) {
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
  std::string beyond_int64;
  dispatcher.call(
      "main", "plugin:window|set_size",
      R"({"label":"main","value":{"Logical":{"width":27729999999999999999999,"height":600}}})",
      [&](Reply reply) { beyond_int64 = reply.body; });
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
  std::vector<std::string> expected_opened;
  for (const auto& c : cases) {
    const auto answer = call(dispatcher, "plugin:opener|open_url", {{"url", c.url}});
    EXPECT_EQ(answer.ok, c.opens) << c.url;
    if (c.opens) {
      EXPECT_EQ(answer.body, "null");
      expected_opened.push_back(c.url);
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

// Arguments holding a value nested `levels` deep: {"name": "x", "deep": [[...]]}.
std::string nested_arguments(int levels) {
  return R"({"name":"x","deep":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') +
         "}";
}

TEST_F(DispatcherTest, ArgumentsMustBeAJsonObjectOfBoundedDepth) {
  struct Case {
    std::string args;
    std::string message;  // empty when the call is answered
  };
  std::string deep_object;
  for (int i = 0; i < 100'000; ++i) deep_object += R"({"a":)";
  deep_object += "1" + std::string(100'000, '}');
  const std::string too_deep = "invalid args for command greet: nested more than 128 levels deep";
  const Case cases[] = {
      {"[1,2]", "invalid args for command greet: expected a JSON object"},
      {"{not json", "invalid args for command greet: not JSON"},
      {R"({"name": 1e999})", "invalid args for command greet: not JSON"},
      {"", "invalid args `name` for command greet: missing required key name"},  // none at all
      {nested_arguments(128), ""},
      {nested_arguments(129), too_deep},
      // Deep enough to overflow a thread's stack if it were ever built, copied or written.
      {std::string(100'000, '[') + std::string(100'000, ']'), too_deep},
      {deep_object, too_deep},
  };
  testing::AnswerLog log;
  log.expect(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    dispatcher.call("main", "greet", cases[i].args, log.reply_for(i));
  }
  const auto answers = log.wait();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(answers[i].ok, cases[i].message.empty()) << answers[i].body;
    if (!cases[i].message.empty()) {
      EXPECT_EQ(answers[i].body, cases[i].message) << cases[i].args.substr(0, 40);
    }
  }
  EXPECT_EQ(log.extra_answers(), 0);
}

TEST(DispatcherWithoutCollaborators, WindowAndOpenerOperationsAreNotFound) {
  testing::TempFolder folder;
  Dispatcher dispatcher{DispatcherOptions{folder.path(), nullptr, nullptr}};
  EXPECT_EQ(call(dispatcher, "plugin:window|maximize", {{"label", "main"}}).body,
            "Command plugin:window|maximize not found");
  EXPECT_EQ(call(dispatcher, "plugin:opener|open_url", {{"url", "https://a.example"}}).body,
            "Command plugin:opener|open_url not found");
}

TEST(OperationRegistry, RefusesADuplicateName) {
  OperationRegistry registry;
  int which = 0;
  EXPECT_TRUE(registry.add("op", [&](const OperationCall&) { which = 1; }));
  EXPECT_FALSE(registry.add("op", [&](const OperationCall&) { which = 2; }));
  const json args = json::object();
  (*registry.find("op"))(OperationCall{"op", "main", args, Responder([](Reply) {}, "op")});
  EXPECT_EQ(which, 1);
  EXPECT_EQ(registry.find("other"), nullptr);
}

TEST(Responder, AnswersExactlyOnceEvenWhenDropped) {
  std::vector<Reply> replies;
  {
    Responder responder([&](Reply reply) { replies.push_back(std::move(reply)); }, "op");
    const Responder copy = responder;
    copy.value("1");
    responder.error("late");
  }
  {
    Responder dropped([&](Reply reply) { replies.push_back(std::move(reply)); }, "lost");
  }
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_TRUE(replies[0].ok);
  EXPECT_EQ(replies[0].body, "1");
  EXPECT_FALSE(replies[1].ok);
  EXPECT_EQ(replies[1].body, "Command lost ended without an answer");
}

}  // namespace
}  // namespace tessaly::bridge
