// The command line of tessaly-standin:
//   tessaly-standin --port N --data FILE [--seed FILE] [--whatsapp-token T]
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace tessaly::standin {

struct Options {
  int port = -1;  // 0 = any free port
  std::filesystem::path data_file;
  std::optional<std::filesystem::path> seed_file;
  std::string whatsapp_token;
  bool help = false;
};

inline constexpr const char* kUsage =
    "usage: tessaly-standin --port N --data FILE [--seed FILE] [--whatsapp-token T]\n"
    "  --port N            port on 127.0.0.1 (0 for any free port)\n"
    "  --data FILE         SQLite data file, created when missing\n"
    "  --seed FILE         seed data applied when the data file is new\n"
    "  --whatsapp-token T  bearer token that WhatsApp sends must carry\n";

// Reads the arguments after the program name. Failure messages never repeat a token value.
Result<Options> parse_options(const std::vector<std::string>& args);

}  // namespace tessaly::standin
