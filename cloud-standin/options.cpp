#include "options.h"

namespace tessaly::standin {

namespace {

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

}  // namespace

Result<Options> parse_options(const std::vector<std::string>& args) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      return options;
    }
    if (flag != "--port" && flag != "--data" && flag != "--seed" && flag != "--whatsapp-token") {
      return Failure::invalid("unknown argument \"" + flag + "\"");
    }
    if (i + 1 >= args.size()) return Failure::invalid(flag + " needs a value");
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
    } else {
      if (value.empty()) return Failure::invalid("--whatsapp-token must not be empty");
      options.whatsapp_token = value;
    }
  }
  if (options.port < 0) return Failure::invalid("--port is required");
  if (options.data_file.empty()) return Failure::invalid("--data is required");
  return options;
}

}  // namespace tessaly::standin
