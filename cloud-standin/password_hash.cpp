/*
 * Turns a password into one self-describing text and checks a password against such a text. Both
 * directions run the same key derivation: hashing draws a fresh salt and writes the iteration
 * count, salt and result side by side, and checking reads count and salt back to repeat the
 * derivation. A stored text stays checkable after kIterations changes, because the count used is
 * its own.
 */
#include "password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <optional>
#include <string>

#include "base64.h"

namespace tessaly::standin {

namespace {

constexpr int kIterations = 20'000;
constexpr std::size_t kHashBytes = 32;

std::optional<std::string> derive(std::string_view password, std::string_view salt,
                                  int iterations) {
  std::array<unsigned char, kHashBytes> out{};
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(out.size()), out.data()) != 1) {
    return std::nullopt;
  }
  return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

}  // namespace

std::string hash_password(std::string_view password) {
  std::array<unsigned char, 16> salt{};
  RAND_bytes(salt.data(), static_cast<int>(salt.size()));
  const std::string salt_text(reinterpret_cast<const char*>(salt.data()), salt.size());
  const auto hash = derive(password, salt_text, kIterations);
  return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + base64url_encode(salt_text) + "$" +
         base64url_encode(hash.value_or(""));
}

bool password_matches(std::string_view password, std::string_view stored) {
  constexpr std::string_view kScheme = "pbkdf2-sha256$";
  if (stored.substr(0, kScheme.size()) != kScheme) return false;
  stored.remove_prefix(kScheme.size());
  // For "20000$AAA$BBB" a is 5 and b is 9, so the salt is the 3 characters from 6 on and the hash
  // starts at 10.
  const size_t a = stored.find('$');
  const size_t b = a == std::string_view::npos ? a : stored.find('$', a + 1);
  if (b == std::string_view::npos) return false;
  int iterations = 0;
  for (const char c : stored.substr(0, a)) {
    // The limit is tested before the multiplication, so the largest value reached is 10,000,000 *
    // 10 + 9 = 100,000,009, which fits an int.
    if (c < '0' || c > '9' || iterations > 10'000'000) return false;
    iterations = iterations * 10 + (c - '0');
  }
  const auto salt = base64_decode(stored.substr(a + 1, b - a - 1));
  const auto expected = base64_decode(stored.substr(b + 1));
  // The length must be kHashBytes because the comparison below reads that many bytes from both
  // sides.
  if (iterations <= 0 || !salt || !expected || expected->size() != kHashBytes) return false;
  const auto actual = derive(password, *salt, iterations);
  return actual && CRYPTO_memcmp(actual->data(), expected->data(), kHashBytes) == 0;
}

}  // namespace tessaly::standin
