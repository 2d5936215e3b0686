// Passwords of the stand-in's sync accounts, kept as salted PBKDF2-HMAC-SHA256 hashes:
// "pbkdf2-sha256$<iterations>$<salt base64url>$<hash base64url>".
#pragma once

#include <string>
#include <string_view>

namespace tessaly::standin {

std::string hash_password(std::string_view password);
// Compares in constant time; false for a stored text of another form.
bool password_matches(std::string_view password, std::string_view stored);

}  // namespace tessaly::standin
