/*
 * Picks the token's source and, for a file, cleans off the final line breaks and checks the text.
 * A file that fails is an error, with no return to the environment value.
 */
#include "whatsapp_token_source.h"

#include <fstream>
#include <sstream>

namespace tessaly::standin {

namespace {

constexpr std::size_t kMaxTokenBytes = 4096;

// The cast matters where char is signed: bytes from 0x80 up would be negative there and refused as
// control characters.
bool is_token_text(const std::string& token) {
  for (char c : token) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  return !token.empty();
}

}  // namespace

Result<std::string> whatsapp_token(const std::optional<std::filesystem::path>& file,
                                   const char* environment_value) {
  // The environment's value is passed on as it is, without the checks below.
  if (!file) return std::string(environment_value ? environment_value : "");
  std::ifstream in(*file, std::ios::binary);
  if (!in) return Failure::invalid("cannot read the WhatsApp token file " + file->string());
  std::ostringstream text;
  text << in.rdbuf();
  std::string token = text.str();
  // The size counts trailing line breaks, as they are removed only afterwards.
  if (token.size() > kMaxTokenBytes) {
    return Failure::invalid("the WhatsApp token file " + file->string() + " is too large");
  }
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
  if (!is_token_text(token)) {
    return Failure::invalid("the WhatsApp token file " + file->string() +
                            " must hold one token: no blanks or control characters");
  }
  return token;
}

}  // namespace tessaly::standin
