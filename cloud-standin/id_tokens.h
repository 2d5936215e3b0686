// ID tokens of the stand-in's sign-in, in the unsigned form a local emulator of the
// authentication service issues: base64url(header) "." base64url(claims) "." (no signature),
// header {"alg":"none","typ":"JWT"}, claims {iss: "https://securetoken.google.com/{project}",
// aud: project, auth_time, user_id, sub, iat, exp, email, email_verified, firebase:
// {identities: {email: [...]}, sign_in_provider: "password"}}. Anyone on the machine can write
// one, as with the emulator; the stand-in also wants the uid to be one of its sync accounts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

namespace tessaly::standin {

struct TokenClaims {
  std::string uid;
  std::string email;
  std::int64_t expires = 0;  // seconds since 1970
};

std::string mint_id_token(std::string_view project, const TokenClaims& claims,
                          std::int64_t issued_at);

// The claims of a token for this project that has not expired at `now`; UNAUTHENTICATED
// otherwise (malformed, another project, expired).
Result<TokenClaims> read_id_token(std::string_view token, std::string_view project,
                                  std::int64_t now);

// The token of an "Authorization: Bearer <token>" header; empty when there is none.
std::string bearer_token_of(std::string_view header);

}  // namespace tessaly::standin
