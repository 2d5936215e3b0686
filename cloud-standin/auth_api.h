// The sign-in of the auth mode, spoken as the authentication service's REST interface (at the
// paths its local emulator serves):
//   POST /identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=K
//        {"email", "password", "returnSecureToken": true}
//     -> {"kind": "identitytoolkit#VerifyPasswordResponse", "localId", "email", "displayName",
//         "idToken", "registered": true, "refreshToken", "expiresIn": "3600"}
//        400 {"error": {"code": 400, "message": "INVALID_LOGIN_CREDENTIALS" | "INVALID_EMAIL" |
//             "MISSING_PASSWORD"}}
//   POST /securetoken.googleapis.com/v1/token?key=K
//        grant_type=refresh_token&refresh_token=R (form-encoded, or the same as JSON)
//     -> {"access_token", "expires_in": "3600", "token_type": "Bearer", "refresh_token",
//         "id_token", "user_id", "project_id"}
//        400 "INVALID_REFRESH_TOKEN" | "MISSING_REFRESH_TOKEN" | "INVALID_GRANT_TYPE"
// for the seeded sync accounts. ID tokens are id_tokens.h's; refresh tokens are random and
// live as long as the process. Passwords and tokens are never logged.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "json.h"
#include "result.h"
#include "sync_access.h"
#include "tessaly/mutex.h"

namespace tessaly::standin {

class StandinStore;

class AuthService {
 public:
  static constexpr std::int64_t kTokenSeconds = 3600;

  AuthService(StandinStore& store, std::string project)
      : store_(store), project_(std::move(project)) {}

  Result<Json> sign_in_with_password(const Json& body);
  // body: the request's text; form-encoded unless it starts with "{".
  Result<Json> refresh(const std::string& body);
  // The caller named by an Authorization header: a valid, unexpired token of a sync account.
  SyncCaller caller_of(const std::string& authorization);

 private:
  Result<Json> tokens_for(const std::string& uid, const std::string& email);

  StandinStore& store_;
  const std::string project_;
  Mutex mutex_;
  std::map<std::string, std::string> refresh_tokens_ GUARDED_BY(mutex_);  // token -> uid
};

}  // namespace tessaly::standin
