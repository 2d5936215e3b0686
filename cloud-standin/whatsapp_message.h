// Template messages in the shape the WhatsApp Cloud API accepts at
// POST /v15.0/{phone-number-id}/messages, checked and reduced to what the stand-in records.
#pragma once

#include <string>
#include <string_view>

#include "json.h"
#include "result.h"

namespace tessaly::standin {

// Checks the body of a send request: messaging_product "whatsapp", recipient_type "individual"
// when present, a "to" of digits (optionally after "+"), type "template", and a template with a
// name, language.code and components (body/header/button, each with text parameters; buttons
// with sub_type and index). Answers the recorded form of the message:
//   {"to", "template", "language", "parameters": {"body": [texts], "button": [texts], ...}}
Result<Json> check_template_message(const Json& body);

// True when the Authorization header is exactly "Bearer " + token. A configured token must be
// non-empty; an empty one matches nothing. Compares in time independent of where they differ.
bool bearer_token_matches(std::string_view authorization, std::string_view token);

// The answer of the Cloud API to an accepted message with the given message id.
Json cloud_api_answer(const Json& recorded, const std::string& message_id);

}  // namespace tessaly::standin
