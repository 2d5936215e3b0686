/*
 * Writes and reads unsigned three-part tokens. mint_id_token encodes a header and the claims as
 * base64url JSON, and read_id_token takes the same layout apart and checks shape, algorithm,
 * project, expiry and subject in that order. The first check that does not hold ends the read with
 * an unauthenticated failure, so claims are handed out only after all of them pass. Time and
 * project come in as arguments; the code reads no clock and keeps no state between calls.
 */
#include "id_tokens.h"

#include <optional>

#include "base64.h"
#include "json.h"

namespace tessaly::standin {

namespace {

// Shared by minting and reading, so both sides agree on the issuer text.
std::string issuer_of(std::string_view project) {
  return "https://securetoken.google.com/" + std::string(project);
}

Failure bad_token(const std::string& why) {
  return Failure::unauthenticated("Request had invalid authentication credentials: " + why);
}

// A text claim, or "" when it is missing or not a text.
std::string text_claim(const Json& claims, const char* key) {
  const auto it = claims.find(key);
  return it != claims.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Parsing runs with exceptions off, so malformed text comes back as a discarded value. Arrays and
// scalars are turned away as well, because the callers look claims up by key.
std::optional<Json> json_part(std::string_view part) {
  const auto text = base64_decode(part);
  if (!text) return std::nullopt;
  Json json = Json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

}  // namespace

std::string mint_id_token(std::string_view project, const TokenClaims& claims,
                          std::int64_t issued_at) {
  const Json header = {{"alg", "none"}, {"typ", "JWT"}};
  Json body = Json::object();
  body["iss"] = issuer_of(project);
  body["aud"] = project;
  body["auth_time"] = issued_at;
  body["user_id"] = claims.uid;
  body["sub"] = claims.uid;
  body["iat"] = issued_at;
  body["exp"] = claims.expires;
  body["email"] = claims.email;
  body["email_verified"] = false;
  body["firebase"] = {{"identities", {{"email", Json::array({claims.email})}}},
                      {"sign_in_provider", "password"}};
  return base64url_encode(header.dump()) + "." + base64url_encode(body.dump()) + ".";
}

Result<TokenClaims> read_id_token(std::string_view token, std::string_view project,
                                  std::int64_t now) {
  const size_t first = token.find('.');
  const size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
  if (second == std::string_view::npos) return bad_token("not a JWT");
  const auto header = json_part(token.substr(0, first));
  const auto body = json_part(token.substr(first + 1, second - first - 1));
  if (!header || !body) return bad_token("not a JWT");
  // The second dot must be the last character, which means an empty signature: in "a.b." it sits
  // at 3 and the size is 4. A third dot is refused here too.
  if (text_claim(*header, "alg") != "none" || second + 1 != token.size()) {
    return bad_token("not a token of this service");
  }
  // A missing or non-text claim reads as "", which can never equal the issuer.
  if (text_claim(*body, "aud") != project || text_claim(*body, "iss") != issuer_of(project)) {
    return bad_token("issued for another project");
  }
  const auto exp = body->find("exp");
  if (exp == body->end() || !exp->is_number_integer()) return bad_token("no expiry");
  // The expiry second itself already counts as expired.
  if (exp->get<std::int64_t>() <= now) return bad_token("the token has expired");
  const std::string uid = text_claim(*body, "sub");
  if (uid.empty() || uid.size() > 128) return bad_token("no subject");
  // A missing email is let through as ""; the subject is what a token must have.
  return TokenClaims{uid, text_claim(*body, "email"), exp->get<std::int64_t>()};
}

std::string bearer_token_of(std::string_view header) {
  constexpr std::string_view kPrefix = "Bearer ";
  // The prefix is matched case-sensitively, and "Bearer " with nothing after it gives an empty
  // result.
  if (header.size() <= kPrefix.size() || header.substr(0, kPrefix.size()) != kPrefix) return {};
  return std::string(header.substr(kPrefix.size()));
}

}  // namespace tessaly::standin
