/*
 * Turns the argument list into Options in one pass from left to right, stopping at the first bad
 * argument. Flags without a value are handled first, then takes_value decides whether the next
 * argument is consumed as a value. Whether the port and data file were given is checked only after
 * the loop, so their order on the command line does not matter.
 */
#include "options.h"

#include "request_guard.h"

namespace tessaly::standin {

namespace {

// The limit of five characters keeps the sum at 99999 or less, so the int cannot overflow before
// the range check. Signs and spaces are refused, while leading zeros pass: "00080" is 80.
std::optional<int> parse_port(const std::string& text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port > 65535) return std::nullopt;
  return port;
}

// Project ids are lower-case letters, digits and hyphens.
bool is_project_id(const std::string& text) {
  if (text.empty() || text.size() > 63) return false;
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

// Keep this list in step with the branches in parse_options: a flag added here without its own
// branch would end in the last else and be stored as the token file.
bool takes_value(const std::string& flag) {
  return flag == "--port" || flag == "--data" || flag == "--seed" || flag == "--project" ||
         flag == "--allow-origin" || flag == "--whatsapp-token-file";
}

}  // namespace

Result<Options> parse_options(const std::vector<std::string>& args) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Returns at once, so later arguments are not looked at and the required ones may be missing;
    // a bad argument before it still fails.
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      return options;
    }
    // rfind from position 0 is a prefix test. The "=" keeps --whatsapp-token-file from matching.
    if (flag == "--whatsapp-token" || flag.rfind("--whatsapp-token=", 0) == 0) {
      return Failure::invalid(
          "--whatsapp-token is not taken: the command line is visible to every user of the "
          "machine. Put the token in a file named by --whatsapp-token-file, or in "
          "TESSALY_STANDIN_WHATSAPP_TOKEN");
    }
    if (flag == "--require-auth") {
      options.require_auth = true;
      continue;
    }
    if (flag == "--allow-faults") {
      options.allow_faults = true;
      continue;
    }
    if (!takes_value(flag)) return Failure::invalid("unknown argument \"" + flag + "\"");
    if (i + 1 >= args.size()) return Failure::invalid(flag + " needs a value");
    // The value is taken as it stands, even when it looks like a flag: "--data --seed" names a
    // file "--seed". A repeated flag overwrites the earlier value, except for origins, which add
    // up.
    const std::string& value = args[++i];
    if (flag == "--port") {
      const auto port = parse_port(value);
      if (!port) return Failure::invalid("--port must be a number from 0 to 65535");
      options.port = *port;
    } else if (flag == "--data") {
      if (value.empty()) return Failure::invalid("--data needs a file name");
      options.data_file = value;
    } else if (flag == "--seed") {
      if (value.empty()) return Failure::invalid("--seed needs a file name");
      options.seed_file = value;
    } else if (flag == "--project") {
      if (!is_project_id(value)) {
        return Failure::invalid("--project must be a project id: lower-case letters, digits, -");
      }
      options.project = value;
    } else if (flag == "--allow-origin") {
      // Stores the form that origin_option returns, not the text as typed.
      const auto origin = origin_option(value);
      if (!origin) {
        return Failure::invalid(
            "--allow-origin must be an origin such as http://host:port, not \"" + value + "\"");
      }
      options.allowed_origins.push_back(*origin);
    } else {
      if (value.empty()) return Failure::invalid("--whatsapp-token-file needs a file name");
      options.whatsapp_token_file = value;
    }
  }
  // parse_port never yields a negative number, so the default -1 can only mean that the flag was
  // absent; 0 is a valid choice.
  if (options.port < 0) return Failure::invalid("--port is required");
  if (options.data_file.empty()) return Failure::invalid("--data is required");
  return options;
}

}  // namespace tessaly::standin
