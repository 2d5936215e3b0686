/*
 * Signs accounts in by password, trades refresh tokens for new ID tokens and resolves
 * Authorization headers to callers. Both ways of getting tokens end in tokens_for, which records
 * the new refresh token in the map that refresh later searches; the mutex guards that map alone.
 * Accounts come from the store on each call, so a token whose account is gone is refused even if
 * the token itself is still valid.
 */
#include "auth_api.h"

#include <openssl/rand.h>

#include <array>
#include <chrono>

#include "base64.h"
#include "id_tokens.h"
#include "password_hash.h"
#include "standin_store.h"

namespace tessaly::standin {

namespace {

// Wall-clock seconds since the Unix epoch, used both to mint ID tokens and to check them.
std::int64_t now_seconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A missing member and one of another type both read as empty, so callers report them with the
// same error.
std::string text_member(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string random_token() {
  std::array<unsigned char, 32> bytes{};
  RAND_bytes(bytes.data(), static_cast<int>(bytes.size()));
  // The length is passed explicitly because the bytes may contain zeros. 32 bytes become 43
  // characters.
  return base64url_encode(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes "%40" to 4 * 16 + 0 = 64, which is "@". An incomplete or non-hex escape such as "%4" or
// "%zz" is kept as it stands.
std::string url_decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 &&
               hex_digit(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A form-encoded body as an object of texts.
Json form_fields(std::string_view body) {
  Json out = Json::object();
  while (!body.empty()) {
    const size_t end = std::min(body.find('&'), body.size());
    const std::string_view pair = body.substr(0, end);
    const size_t eq = pair.find('=');
    if (eq != std::string_view::npos) {
      // Decoding comes after the split, so an encoded "&" or "=" stays inside its text. A repeated
      // name keeps its last value, and a pair without "=" is skipped.
      out[url_decode(pair.substr(0, eq))] = url_decode(pair.substr(eq + 1));
    }
    // The last pair has no "&" after it, so the step is clamped: removing more than the view holds
    // is undefined.
    body.remove_prefix(std::min(end + 1, body.size()));
  }
  return out;
}

}  // namespace

Result<Json> AuthService::tokens_for(const std::string& uid, const std::string& email) {
  const std::int64_t now = now_seconds();
  Json out = Json::object();
  // One clock reading gives both times: issued at 1000, the token expires at 4600.
  out["idToken"] = mint_id_token(project_, {uid, email, now + kTokenSeconds}, now);
  out["refreshToken"] = random_token();
  out["expiresIn"] = std::to_string(kTokenSeconds);
  // Taken only now, so minting the ID token does not hold up other callers.
  const MutexLock lock(mutex_);
  refresh_tokens_[out["refreshToken"].get<std::string>()] = uid;
  return out;
}

Result<Json> AuthService::sign_in_with_password(const Json& body) {
  if (!body.is_object()) return Failure::invalid("INVALID_JSON");
  const std::string email = text_member(body, "email");
  const std::string password = text_member(body, "password");
  if (email.empty() || email.find('@') == std::string::npos) {
    return Failure::invalid("INVALID_EMAIL");
  }
  if (password.empty()) return Failure::invalid("MISSING_PASSWORD");
  auto account = store_.sync_account_by_email(email);
  // A failure means the lookup itself failed; an unknown email is a success without a value,
  // handled below.
  if (!account.ok()) return account.failure();
  // An unknown email and a wrong password get the same answer.
  if (!account.value() || !password_matches(password, account.value()->password_hash)) {
    return Failure::invalid("INVALID_LOGIN_CREDENTIALS");
  }
  // Uses the email as the account stores it, not as the caller typed it.
  auto tokens = tokens_for(account.value()->uid, account.value()->email);
  if (!tokens.ok()) return tokens;
  Json out = Json::object();
  out["kind"] = "identitytoolkit#VerifyPasswordResponse";
  out["localId"] = account.value()->uid;
  out["email"] = account.value()->email;
  out["displayName"] = "";
  out["idToken"] = tokens.value()["idToken"];
  out["registered"] = true;
  out["refreshToken"] = tokens.value()["refreshToken"];
  out["expiresIn"] = tokens.value()["expiresIn"];
  return out;
}

Result<Json> AuthService::refresh(const std::string& body) {
  Json fields = Json::object();
  // Only the very first character decides, so JSON after a leading space is read as a form and
  // ends in INVALID_GRANT_TYPE.
  if (!body.empty() && body.front() == '{') {
    // With exceptions off, a syntax error gives a discarded value instead of a throw.
    fields = Json::parse(body, nullptr, false);
    if (fields.is_discarded() || !fields.is_object()) return Failure::invalid("INVALID_JSON");
  } else {
    fields = form_fields(body);
  }
  if (text_member(fields, "grant_type") != "refresh_token") {
    return Failure::invalid("INVALID_GRANT_TYPE");
  }
  const std::string refresh_token = text_member(fields, "refresh_token");
  if (refresh_token.empty()) return Failure::invalid("MISSING_REFRESH_TOKEN");
  std::string uid;
  {
    // Released before tokens_for, which locks the same mutex. The presented token stays in the
    // map, so it can be used again.
    const MutexLock lock(mutex_);
    const auto it = refresh_tokens_.find(refresh_token);
    if (it == refresh_tokens_.end()) return Failure::invalid("INVALID_REFRESH_TOKEN");
    uid = it->second;
  }
  auto account = store_.sync_account_by_uid(uid);
  if (!account.ok()) return account.failure();
  if (!account.value()) return Failure::invalid("USER_NOT_FOUND");
  auto tokens = tokens_for(uid, account.value()->email);
  if (!tokens.ok()) return tokens;
  Json out = Json::object();
  // The same ID token is given as access_token and as id_token, so either works in caller_of.
  out["access_token"] = tokens.value()["idToken"];
  out["expires_in"] = tokens.value()["expiresIn"];
  out["token_type"] = "Bearer";
  out["refresh_token"] = tokens.value()["refreshToken"];
  out["id_token"] = tokens.value()["idToken"];
  out["user_id"] = uid;
  out["project_id"] = project_;
  return out;
}

SyncCaller AuthService::caller_of(const std::string& authorization) {
  const std::string token = bearer_token_of(authorization);
  // No token gives a default SyncCaller without an error text from here; a rejected token carries
  // the reason.
  if (token.empty()) return {};
  auto claims = read_id_token(token, project_, now_seconds());
  if (!claims.ok()) return {std::nullopt, claims.failure().message};
  auto account = store_.sync_account_by_uid(claims.value().uid);
  // A failed lookup and a missing account get the same answer.
  if (!account.ok() || !account.value()) {
    return {std::nullopt, "Request had invalid authentication credentials: unknown user"};
  }
  return {claims.value().uid, ""};
}

}  // namespace tessaly::standin
