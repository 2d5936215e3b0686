// Where the stand-in's WhatsApp bearer token comes from: the file named by
// --whatsapp-token-file when there is one, else the environment variable
// TESSALY_STANDIN_WHATSAPP_TOKEN. Never the command line, which every user of the machine can
// read. No message repeats the token.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "result.h"

namespace tessaly::standin {

inline constexpr char kWhatsappTokenVariable[] = "TESSALY_STANDIN_WHATSAPP_TOKEN";

// The token; empty when neither a file nor the variable gives one (every send is then
// refused). environment_value: the variable's value, nullptr when it is not set. A file that
// cannot be read, or that holds no token, fails; a line break at the end of the file is not part
// of the token.
Result<std::string> whatsapp_token(const std::optional<std::filesystem::path>& file,
                                   const char* environment_value);

}  // namespace tessaly::standin
