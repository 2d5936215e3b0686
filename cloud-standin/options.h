// The command line of tessaly-standin:
//   tessaly-standin --port N --data FILE [--seed FILE] [--project ID] [--allow-origin ORIGIN]...
//                   [--whatsapp-token-file FILE] [--require-auth] [--allow-faults]
// The WhatsApp token never travels on the command line, where every user of the machine can
// read it: it comes from a file or from the environment (whatsapp_token_source.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace tessaly::standin {

inline constexpr char kDefaultProject[] = "demo-tessaly";

struct Options {
  int port = -1;  // 0 = any free port
  std::filesystem::path data_file;
  std::optional<std::filesystem::path> seed_file;
  std::string project = kDefaultProject;     // the Firestore project it answers for
  std::vector<std::string> allowed_origins;  // as origin_option() writes them
  std::optional<std::filesystem::path> whatsapp_token_file;
  bool require_auth = false;  // TESSALY/{c}/SYNC_* only for signed-in members (sync_access.h)
  bool allow_faults = false;  // serve /__standin/faults (fault_plan.h), for tests only
  bool help = false;
};

inline constexpr const char* kUsage =
    "usage: tessaly-standin --port N --data FILE [--seed FILE] [--project ID]\n"
    "                       [--allow-origin ORIGIN]... [--whatsapp-token-file FILE]\n"
    "                       [--require-auth] [--allow-faults]\n"
    "  --port N                    port on 127.0.0.1 (0 for any free port)\n"
    "  --data FILE                 SQLite data file, created when missing\n"
    "  --seed FILE                 seed data applied when the data file is new\n"
    "  --project ID                Firestore project id answered (default demo-tessaly)\n"
    "  --allow-origin ORIGIN       a further web origin whose pages may call it, e.g.\n"
    "                              http://192.168.1.5:8080 (the window's origin and pages on\n"
    "                              127.0.0.1 or localhost are always allowed)\n"
    "  --whatsapp-token-file FILE  file holding the bearer token WhatsApp sends must carry\n"
    "  --require-auth              the shared collections TESSALY/{company}/SYNC_* answer only\n"
    "                              signed-in members of the company (seeded syncAccounts)\n"
    "  --allow-faults              serve /__standin/faults, which makes commits fail, lose\n"
    "                              their answers or show late (for tests only)\n"
    "environment:\n"
    "  TESSALY_STANDIN_WHATSAPP_TOKEN  the token, when no --whatsapp-token-file is given\n"
    "Without a token every WhatsApp send is refused.\n";

// Reads the arguments after the program name. Failure messages never repeat a token value.
Result<Options> parse_options(const std::vector<std::string>& args);

}  // namespace tessaly::standin
