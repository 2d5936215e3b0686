/*
 * Starts from one valid message and checks both directions: the full message gives the exact
 * record and answer, and copies with a single value changed or removed are refused. The bearer
 * comparison has its own table of headers and tokens.
 */
#include "whatsapp_message.h"

#include <gtest/gtest.h>

namespace tessaly::standin {
namespace {

// The request body the interface sends with a one-time code.
Json code_message() {
  // The same code stands in the body and in the button, so the record must show it once under each
  // type.
  return Json::parse(R"({"messaging_product":"whatsapp","recipient_type":"individual",
    "to":"919000000001","type":"template","category":"UTILITY",
    "template":{"name":"crm_authentication","language":{"code":"en_US"},"components":[
      {"type":"body","parameters":[{"type":"text","text":"12345"}]},
      {"type":"button","sub_type":"url","index":0,"parameters":[{"type":"text","text":"12345"}]}]}})");
}

TEST(WhatsappMessage, RecordsRecipientTemplateAndParameters) {
  auto recorded = check_template_message(code_message());
  ASSERT_TRUE(recorded.ok()) << recorded.failure().message;
  // Comparing dumped text makes the order of keys part of the check, not just their values.
  EXPECT_EQ(recorded.value().dump(),
            R"({"to":"919000000001","template":"crm_authentication","language":"en_US",)"
            R"("parameters":{"body":["12345"],"button":["12345"]}})");
  const Json answer = cloud_api_answer(recorded.value(), "wamid.X");
  EXPECT_EQ(answer.dump(), R"({"messaging_product":"whatsapp","contacts":[{"input":"919000000001",)"
                           R"("wa_id":"919000000001"}],"messages":[{"id":"wamid.X"}]})");
}

TEST(WhatsappMessage, RefusesBodiesOfTheWrongShape) {
  struct Case {
    const char* pointer;  // JSON pointer of the value to change
    Json value;           // replacement; null removes it
  };
  // Each case alters one place in an otherwise valid body, so a refusal can be put down to that
  // place. The number 919000000001 has the right digits but is not a string, and index -1 is an
  // integer below the first position.
  const Case cases[] = {
      {"/messaging_product", "sms"},
      {"/messaging_product", nullptr},
      {"/recipient_type", "group"},
      {"/to", "91-900"},
      {"/to", 919000000001},
      {"/to", nullptr},
      {"/type", "text"},
      {"/template", "crm_authentication"},
      {"/template/name", ""},
      {"/template/language", nullptr},
      {"/template/language/code", 1},
      {"/template/components", nullptr},
      {"/template/components", Json::array()},
      {"/template/components/0/type", "footer"},
      {"/template/components/0/parameters", Json::array()},
      {"/template/components/0/parameters/0/type", "image"},
      {"/template/components/0/parameters/0/text", 12345},
      {"/template/components/1/sub_type", nullptr},
      {"/template/components/1/index", -1},
      {"/template/components/1/index", nullptr},
  };
  for (const Case& c : cases) {
    Json body = code_message();
    const Json::json_pointer pointer(c.pointer);
    if (c.value.is_null()) {
      // Erasing through the parent makes the key absent; assigning null would leave it present,
      // which is a different input.
      body[pointer.parent_pointer()].erase(pointer.back());
    } else {
      body[pointer] = c.value;
    }
    EXPECT_FALSE(check_template_message(body).ok()) << c.pointer << " = " << c.value.dump();
  }
  // The table changes values inside an object, so a body that is itself a list is tried
  // separately.
  EXPECT_FALSE(check_template_message(Json::array()).ok());
}

TEST(WhatsappMessage, AcceptsOnlyTheExactBearerToken) {
  struct Case {
    const char* header;
    const char* token;
    bool accepted;
  };
  // The near misses differ by a trailing blank, one character fewer, one more, or the case of the
  // scheme. In the last case the header would equal "Bearer " plus the empty token, and must still
  // be refused.
  const Case cases[] = {
      {"Bearer secret-token", "secret-token", true},
      {"Bearer secret-token ", "secret-token", false},
      {"Bearer secret-toke", "secret-token", false},
      {"Bearer secret-tokenX", "secret-token", false},
      {"bearer secret-token", "secret-token", false},
      {"secret-token", "secret-token", false},
      {"", "secret-token", false},
      {"Bearer ", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bearer_token_matches(c.header, c.token), c.accepted) << '"' << c.header << '"';
  }
}

}  // namespace
}  // namespace tessaly::standin
