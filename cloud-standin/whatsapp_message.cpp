/*
 * Checks a template message from the outside in and stops at the first fault with a Failure that
 * names the field. check_template_message looks at the envelope, the template's name and its
 * language, then hands the components to component_parameters, which gathers their texts by
 * component type. The reduced record that results is what cloud_api_answer builds its reply from.
 * bearer_token_matches stands apart and compares the request's credentials.
 */
#include "whatsapp_message.h"

namespace tessaly::standin {

namespace {

// An absent field read with value(..., Json()) arrives as null and fails here, so one test covers
// missing, empty and wrongly typed.
bool is_text(const Json& j) { return j.is_string() && !j.get<std::string>().empty(); }

// The 5 to 20 digits do not include a leading '+', so "+" alone counts as zero digits and is
// refused.
bool is_phone_number(const std::string& to) {
  const size_t start = !to.empty() && to[0] == '+' ? 1 : 0;
  const size_t digits = to.size() - start;
  if (digits < 5 || digits > 20) return false;
  for (size_t i = start; i < to.size(); ++i) {
    if (to[i] < '0' || to[i] > '9') return false;
  }
  return true;
}

// Returns the texts in their given order; where is the component's path, put in front of each
// message.
Result<Json> text_parameters(const Json& component, const std::string& where) {
  const auto params = component.find("parameters");
  if (params == component.end() || !params->is_array() || params->empty()) {
    return Failure::invalid(where + ".parameters must be a non-empty list");
  }
  Json texts = Json::array();
  for (size_t i = 0; i < params->size(); ++i) {
    const Json& p = (*params)[i];
    // The object test comes first because the lookups after it need an object. An empty text is
    // accepted, unlike an empty name or language code.
    if (!p.is_object() || p.value("type", "") != "text" || !p.contains("text") ||
        !p["text"].is_string()) {
      return Failure::invalid(where + ".parameters[" + std::to_string(i) +
                              "] must be {\"type\": \"text\", \"text\": ...}");
    }
    texts.push_back(p["text"]);
  }
  return texts;
}

// The position may be a number or a string of digits, 0 or "0"; no upper limit is set.
bool is_button_index(const Json& index) {
  if (index.is_number_integer()) return index.get<std::int64_t>() >= 0;
  if (!index.is_string() || index.get<std::string>().empty()) return false;
  for (char c : index.get<std::string>()) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

Result<Json> component_parameters(const Json& components) {
  if (!components.is_array() || components.empty()) {
    return Failure::invalid("template.components must be a non-empty list");
  }
  Json parameters = Json::object();
  for (size_t i = 0; i < components.size(); ++i) {
    const Json& component = components[i];
    const std::string where = "template.components[" + std::to_string(i) + "]";
    if (!component.is_object()) return Failure::invalid(where + " must be an object");
    const std::string type = component.value("type", "");
    if (type != "body" && type != "header" && type != "button") {
      return Failure::invalid(where + ".type must be body, header or button");
    }
    if (type == "button") {
      if (!is_text(component.value("sub_type", Json()))) {
        return Failure::invalid(where + ".sub_type is missing");
      }
      if (!component.contains("index") || !is_button_index(component["index"])) {
        return Failure::invalid(where + ".index must be a button position");
      }
    }
    auto texts = text_parameters(component, where);
    if (!texts.ok()) return texts.failure();
    // Components of one type share a list: two buttons with texts A and B give "button": ["A",
    // "B"]. Their sub_type and index are checked but not recorded.
    Json& list = parameters[type];
    // A type met for the first time starts as null and becomes a list before texts are added.
    if (list.is_null()) list = Json::array();
    for (const Json& text : texts.value()) list.push_back(text);
  }
  return parameters;
}

}  // namespace

Result<Json> check_template_message(const Json& body) {
  if (!body.is_object()) return Failure::invalid("the body must be a JSON object");
  if (body.value("messaging_product", "") != "whatsapp") {
    return Failure::invalid("messaging_product must be \"whatsapp\"");
  }
  // The field may be left out, but a null counts as present and is refused.
  if (body.contains("recipient_type") && body["recipient_type"] != "individual") {
    return Failure::invalid("recipient_type must be \"individual\"");
  }
  if (!body.contains("to") || !body["to"].is_string() ||
      !is_phone_number(body["to"].get<std::string>())) {
    return Failure::invalid("to must be a phone number in digits");
  }
  if (body.value("type", "") != "template") return Failure::invalid("type must be \"template\"");
  const auto tmpl = body.find("template");
  if (tmpl == body.end() || !tmpl->is_object()) {
    return Failure::invalid("template must be an object");
  }
  if (!is_text(tmpl->value("name", Json()))) return Failure::invalid("template.name is missing");
  const auto language = tmpl->find("language");
  if (language == tmpl->end() || !language->is_object() ||
      !is_text(language->value("code", Json()))) {
    return Failure::invalid("template.language.code is missing");
  }
  const auto components = tmpl->find("components");
  if (components == tmpl->end()) return Failure::invalid("template.components is missing");
  auto parameters = component_parameters(*components);
  if (!parameters.ok()) return parameters.failure();

  // The keys are set in the order the test expects in the dumped text. "to" keeps its '+' if it
  // had one.
  Json recorded = Json::object();
  recorded["to"] = body["to"];
  recorded["template"] = (*tmpl)["name"];
  recorded["language"] = (*language)["code"];
  recorded["parameters"] = std::move(parameters).value();
  return recorded;
}

bool bearer_token_matches(std::string_view authorization, std::string_view token) {
  constexpr std::string_view kScheme = "Bearer ";
  // Refusing an empty token here also keeps the remainder by token.size() below from dividing by
  // zero.
  if (token.empty() || authorization.substr(0, kScheme.size()) != kScheme) return false;
  const std::string_view given = authorization.substr(kScheme.size());
  // A wrong length is noted rather than returned at once, so the loop runs over the whole given
  // text either way.
  unsigned char difference = given.size() == token.size() ? 0 : 1;
  for (size_t i = 0; i < given.size(); ++i) {
    // Differences are gathered with OR, so a later match cannot clear an earlier mismatch. The
    // remainder keeps the index inside token when given is longer: the 13th character is compared
    // with the first of a 12-character token.
    difference |= static_cast<unsigned char>(given[i] ^ token[i % token.size()]);
  }
  return difference == 0;
}

// recorded must hold a string "to", as check_template_message leaves it. For "+919000000001" the
// input keeps the '+' and wa_id drops it.
Json cloud_api_answer(const Json& recorded, const std::string& message_id) {
  std::string wa_id = recorded["to"].get<std::string>();
  if (!wa_id.empty() && wa_id[0] == '+') wa_id.erase(0, 1);
  Json out = Json::object();
  out["messaging_product"] = "whatsapp";
  out["contacts"] = Json::array({Json{{"input", recorded["to"]}, {"wa_id", wa_id}}});
  out["messages"] = Json::array({Json{{"id", message_id}}});
  return out;
}

}  // namespace tessaly::standin
