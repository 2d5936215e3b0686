/*
 * Checks the reading of page messages and the writing of answers by passing literal texts through
 * parse_invoke_message and answer_text. Errors and answers are compared as whole texts, so a
 * change of wording, key order or spacing fails here. The later tests cover size and depth: a long
 * value framed in buffers of differing room, and nesting on both sides of the limit.
 */
#include "shell/invoke_message.h"

#include <gtest/gtest.h>

namespace tessaly::shell {
namespace {

TEST(InvokeMessage, ReadsOperationAndArgs) {
  auto message =
      parse_invoke_message(R"({"operation":"plugin:sql|load","args":{"db":"sqlite:a.db"}})");
  ASSERT_TRUE(message.ok) << message.error;
  EXPECT_EQ(message.operation, "plugin:sql|load");
  EXPECT_EQ(message.args, nlohmann::json::parse(R"({"db":"sqlite:a.db"})"));
}

TEST(InvokeMessage, MissingOrNullArgsAreAnEmptyObject) {
  // One text leaves "args" out and the other sets it to null; both must give an object, not a null
  // value.
  for (const char* text : {R"({"operation":"greet"})", R"({"operation":"greet","args":null})"}) {
    auto message = parse_invoke_message(text);
    ASSERT_TRUE(message.ok) << text;
    EXPECT_EQ(message.args, nlohmann::json::object());
  }
}

TEST(InvokeMessage, RefusesWhatIsNotACall) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The number 1e400 is beyond the range of a double, so the reader refuses the whole text as not
  // JSON instead of passing on an infinity.
  const Case cases[] = {
      {"", "invalid bridge call: not JSON"},
      {"{\"operation\":", "invalid bridge call: not JSON"},
      {"[1]", "invalid bridge call: not a JSON object"},
      {R"({"args":{}})", "invalid bridge call: \"operation\" must be a text"},
      {R"({"operation":7})", "invalid bridge call: \"operation\" must be a text"},
      {R"({"operation":"greet","args":[1]})", "invalid bridge call: \"args\" must be an object"},
      {R"({"operation":"greet","args":"x"})", "invalid bridge call: \"args\" must be an object"},
      {R"({"operation":"greet","args":{"n":1e400}})", "invalid bridge call: not JSON"},
  };
  for (const Case& c : cases) {
    auto message = parse_invoke_message(c.text);
    EXPECT_FALSE(message.ok) << c.text;
    EXPECT_EQ(message.error, c.error) << c.text;
  }
}

TEST(InvokeMessage, ReadsTheNumberOfANumberedCall) {
  auto message = parse_invoke_message(R"({"id":7,"operation":"greet","args":{"name":"x"}})");
  ASSERT_TRUE(message.ok) << message.error;
  EXPECT_EQ(message.id, 7u);
  // A missing "id" is no error: the message is read and its id stays empty.
  EXPECT_FALSE(parse_invoke_message(R"({"operation":"greet"})").id);

  // A numbered message that is not a call still has its number, so its refusal reaches the call.
  auto refused = parse_invoke_message(R"({"id":8,"operation":3})");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.id, 8u);
  // The JSON library holds -1 as a signed integer, 1.5 as a float and "1" as a string, and the
  // reader accepts only its unsigned integer kind.
  for (const char* text : {R"({"id":-1,"operation":"greet"})", R"({"id":1.5,"operation":"greet"})",
                           R"({"id":"1","operation":"greet"})"}) {
    auto bad = parse_invoke_message(text);
    EXPECT_FALSE(bad.ok) << text;
    EXPECT_EQ(bad.error, "invalid bridge call: \"id\" must be a whole number") << text;
  }
}

TEST(InvokeMessage, WritesTheAnswerTexts) {
  using bridge::Reply;
  EXPECT_EQ(answer_text(Reply::value(R"([1,2])")), R"({"ok":true,"value":[1,2]})");
  EXPECT_EQ(answer_text(Reply::value("null"), 12), R"({"id":12,"ok":true,"value":null})");
  EXPECT_EQ(answer_text(Reply::error("no such table: \"T\"")),
            R"({"ok":false,"message":"no such table: \"T\""})");
  // The byte 0xFF cannot occur in UTF-8; it comes out as EF BF BD, the encoding of U+FFFD. The
  // expected text is not a raw string, so that these escapes are read as bytes.
  EXPECT_EQ(answer_text(Reply::error("bad \xff byte"), 3),
            "{\"id\":3,\"ok\":false,\"message\":\"bad \xEF\xBF\xBD byte\"}");
}

TEST(InvokeMessage, FramesALongValueTheSameWhateverRoomItsTextHas) {
  // The x's are not JSON, which is no matter: answer_text frames a value's text without parsing
  // it.
  const std::string rows = "[" + std::string(70000, 'x') + "]";
  const std::string expected = R"({"id":7,"ok":true,"value":)" + rows + "}";
  // The framing here takes 27 bytes, 26 in front and the closing brace. Reserving 0 or 10 extra
  // bytes asks for less than that, so the buffer may have to grow, and the answer must not depend
  // on it.
  for (const std::size_t room : {std::size_t{0}, std::size_t{10}, bridge::kReplyFramingRoom}) {
    std::string value;
    value.reserve(rows.size() + room);
    value = rows;
    EXPECT_EQ(answer_text(bridge::Reply::value(std::move(value)), 7), expected) << room;
  }
}

TEST(InvokeMessage, ReadsArgumentsNestedUpTo128LevelsDeep) {
  const auto nested = [](int levels) {  // {"args": {"deep": [[...]]}}: levels counts every one
    // The message object and the args object are two of the levels, so 128 levels leave 126
    // brackets. The count must be at least 2, or the subtraction gives a negative length.
    return R"({"operation":"greet","args":{"deep":)" + std::string(levels - 2, '[') +
           std::string(levels - 2, ']') + "}}";
  };
  EXPECT_TRUE(parse_invoke_message(nested(128)).ok);
  EXPECT_EQ(parse_invoke_message(nested(129)).error,
            "invalid bridge call: nested more than 128 levels deep");
}

// Deep enough to overflow the main thread's stack if the value were built and written out again.
TEST(InvokeMessage, RefusesArgumentsNestedTooDeeply) {
  // With the two objects around them, the brackets make 100,002 levels; the error must be the same
  // as for 129.
  constexpr std::size_t kLevels = 100'000;
  const std::string deep =
      R"({"operation":"plugin:sql|execute","args":{"db":"sqlite:a.db","values":)" +
      std::string(kLevels, '[') + std::string(kLevels, ']') + "}}";
  auto message = parse_invoke_message(deep);
  EXPECT_FALSE(message.ok);
  EXPECT_EQ(message.error, "invalid bridge call: nested more than 128 levels deep");
}

}  // namespace
}  // namespace tessaly::shell
