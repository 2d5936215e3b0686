#include "harness/harness_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "assets/asset_table.h"
#include "harness/head_deadline_server.h"
#include "harness/html_injection.h"
#include "harness/page_secrets.h"
#include "harness/queued_dialogs.h"
#include "harness/random_token.h"
#include "shell/invoke_message.h"
#include "shell/script_api.h"

namespace tessaly::harness {
namespace {

constexpr char kTokenHeader[] = "X-Tessaly-Token";
constexpr char kInvokePath[] = "/__tessaly/invoke";
constexpr char kReservedPrefix[] = "/__tessaly/";
constexpr char kDialogAnswersPath[] = "/__tessaly/dialog-answers";

// A request's line and headers must arrive within this time (see HeadDeadlineServer).
constexpr std::chrono::seconds kHeadDeadline{5};
// The largest body of a bridge call. A design's backdrop image (up to 20 MiB) travels in one,
// as base64 text.
constexpr std::size_t kMaxBodyBytes = std::size_t{64} * 1024 * 1024;
std::string no_answer_in_time(std::string_view operation, std::chrono::seconds waited) {
  return "Command " + std::string(operation) + " has not answered within " +
         std::to_string(waited.count()) + " s; it may still complete";
}

// [{"operation": NAME, "group": GROUP}, ...]: every operation the host offers, GROUP as in the
// name ("sql" for "plugin:sql|load"), null for the application's own commands.
std::string offered_operations_json(const bridge::Dispatcher& dispatcher) {
  auto list = nlohmann::ordered_json::array();
  for (const auto& offered : dispatcher.offered_operations()) {
    const auto group = bridge::group_name(offered.group);
    list.push_back(
        {{"operation", offered.name},
         {"group", group.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(group)}});
  }
  return list.dump();
}

// A request answered on its head alone, before any of its body is read.
struct Refusal {
  int status;
  const char* text;
};

// The Content-Length header's value, when it is a plain decimal number.
std::optional<std::uint64_t> content_length(const httplib::Request& request) {
  const std::string text = request.get_header_value("Content-Length");
  if (text.empty() || text.size() > 19 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoull(text);
}

// What a request may carry as its body: only a bridge call has one, sized by Content-Length
// (the library would read a body without one until the client hangs up) and at most
// kMaxBodyBytes.
std::optional<Refusal> body_refusal(const httplib::Request& request, bool takes_body) {
  if (request.has_header("Transfer-Encoding")) {
    return Refusal{411, "a request body must be sent with a Content-Length"};
  }
  if (!request.has_header("Content-Length")) {
    const bool has_no_body =
        request.method == "GET" || request.method == "HEAD" || request.method == "OPTIONS";
    if (has_no_body) return std::nullopt;
    return Refusal{411, "a request body must be sent with a Content-Length"};
  }
  const auto length = content_length(request);
  if (!length) return Refusal{400, "invalid Content-Length"};
  if (*length > 0 && !takes_body) {
    return Refusal{413, "only POST /__tessaly/invoke and /__tessaly/dialog-answers take a body"};
  }
  if (*length > kMaxBodyBytes) return Refusal{413, "a bridge call is limited to 64 MiB"};
  return std::nullopt;
}

// The request's path as sent (still percent-encoded), without query or fragment.
std::string raw_path(const httplib::Request& request) {
  const std::string& target = request.target;
  return target.substr(0, target.find_first_of("?#"));
}

// Hands the body over with its length, so the server writes it as it is. Given the body itself,
// the server compresses text, scripts and JSON for any client that accepts brotli, at brotli's
// slowest setting: over loopback that only costs time (about 50 ms for a 300-row answer, seconds
// for the script bundle), paid again at every request since nothing is cached.
void send_uncompressed(httplib::Response& response, std::string body,
                       const std::string& content_type) {
  auto shared = std::make_shared<const std::string>(std::move(body));
  response.set_content_provider(
      shared->size(), content_type,
      [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(shared->data() + offset, std::min(length, shared->size() - offset));
      });
}

void send_json(httplib::Response& response, std::string body) {
  response.set_header("Cache-Control", "no-store");
  send_uncompressed(response, std::move(body), "application/json");
}

}  // namespace

struct HarnessServer::Impl {
  HarnessOptions options;
  std::string page_script;
  std::string secret_settings_json;  // answered at kSecretSettingsPath, never put in a page
  HeadDeadlineServer server{kHeadDeadline};
  std::vector<std::string> own_hosts;  // the Host header values that name this server

  // Answers only requests addressed to the loopback address by name or number, so a web page
  // whose host name was made to resolve to 127.0.0.1 cannot read the token from a document.
  bool addressed_to_us(const httplib::Request& request) const {
    const std::string host = request.get_header_value("Host");
    return std::find(own_hosts.begin(), own_hosts.end(), host) != own_hosts.end();
  }

  // Decided on the head, so that nobody without the token gets a byte of a body read.
  std::optional<Refusal> refusal(const httplib::Request& request) const {
    if (!addressed_to_us(request)) return Refusal{403, "forbidden"};
    const std::string path = raw_path(request);
    if (path.rfind(kReservedPrefix, 0) == 0 &&
        !token_matches(request.get_header_value(kTokenHeader), options.token)) {
      return Refusal{403, "forbidden"};
    }
    return body_refusal(
        request, request.method == "POST" && (path == kInvokePath || path == kDialogAnswersPath));
  }

  void serve_asset(const httplib::Request& request, httplib::Response& response) const {
    const std::string path = raw_path(request);
    if (path.rfind(kReservedPrefix, 0) == 0) {
      response.status = 404;
      response.set_content("not found", "text/plain");
      return;
    }
    auto file = assets::serve(path);
    response.set_header("Cache-Control", "no-store");
    if (file.content_type == "text/html") {
      send_uncompressed(response, inject_script(file.body, page_script), file.content_type);
    } else {
      send_uncompressed(response, std::move(file.body), file.content_type);
    }
  }

  void invoke(const httplib::Request& request, httplib::Response& response) const {
    auto message = shell::parse_invoke_message(request.body);
    if (!message.ok) {
      send_json(response, shell::answer_text(bridge::Reply::error(message.error)));
      return;
    }
    // Shared with the reply function, which may run after this request gave up waiting.
    auto answered = std::make_shared<std::promise<bridge::Reply>>();
    auto reply = answered->get_future();
    options.dispatcher->call("main", message.operation, std::move(message.args),
                             [answered](bridge::Reply r) { answered->set_value(std::move(r)); });
    if (reply.wait_for(options.answer_wait) != std::future_status::ready) {
      send_json(response, shell::answer_text(bridge::Reply::error(
                              no_answer_in_time(message.operation, options.answer_wait))));
      return;
    }
    send_json(response, shell::answer_text(reply.get()));
  }

  void routes() {
    // Small request-answer exchanges: without TCP_NODELAY each answer waits on Nagle's algorithm.
    server.set_tcp_nodelay(true);
    // SO_REUSEADDR alone: a port that another server holds must fail to bind, not be shared.
    server.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_payload_max_length(kMaxBodyBytes);
    server.set_pre_routing_handler([this](const httplib::Request& q, httplib::Response& r) {
      const auto refused = refusal(q);
      if (!refused) return httplib::Server::HandlerResponse::Unhandled;
      r.status = refused->status;
      r.set_header("Connection", "close");
      r.set_content(refused->text, "text/plain");
      HeadDeadlineServer::close_after_answer();  // the body, if any, stays unread
      return httplib::Server::HandlerResponse::Handled;
    });
    server.Post(kInvokePath,
                [this](const httplib::Request& q, httplib::Response& r) { invoke(q, r); });
    server.Get("/__tessaly/window-ops", [this](const httplib::Request&, httplib::Response& r) {
      send_json(r, options.window->recorded_json());
    });
    server.Get("/__tessaly/operations", [this](const httplib::Request&, httplib::Response& r) {
      send_json(r, offered_operations_json(*options.dispatcher));
    });
    server.Get("/__tessaly/opened-urls", [this](const httplib::Request&, httplib::Response& r) {
      send_json(r, options.opener->recorded_json());
    });
    server.Post(kDialogAnswersPath, [this](const httplib::Request& q, httplib::Response& r) {
      if (!options.dialogs->queue_json(q.body)) {
        r.status = 400;
        r.set_content("expected a JSON array of paths and nulls", "text/plain");
        return;
      }
      send_json(r, "true");
    });
    server.Get("/__tessaly/dialogs", [this](const httplib::Request&, httplib::Response& r) {
      send_json(r, options.dialogs->recorded_json());
    });
    server.Get(kSecretSettingsPath, [this](const httplib::Request&, httplib::Response& r) {
      send_json(r, secret_settings_json);
    });
    server.Get(".*",
               [this](const httplib::Request& q, httplib::Response& r) { serve_asset(q, r); });
  }
};

HarnessServer::HarnessServer(HarnessOptions options) : impl_(std::make_unique<Impl>()) {
  shell::Transport transport{shell::Transport::Kind::kHttp, kInvokePath, options.token};
  PageSettings settings = split_page_settings(options.settings_json);
  impl_->page_script = shell::script_api_source("main", settings.public_json, transport) +
                       secret_settings_source(options.token);
  impl_->secret_settings_json = std::move(settings.secret_json);
  impl_->options = std::move(options);
  impl_->routes();
}

HarnessServer::~HarnessServer() = default;

int HarnessServer::bind(int port) {
  int bound = -1;
  if (port == 0) {
    bound = impl_->server.bind_to_any_port("127.0.0.1");
  } else if (impl_->server.bind_to_port("127.0.0.1", port)) {
    bound = port;
  }
  if (bound > 0) {
    impl_->own_hosts = {"127.0.0.1:" + std::to_string(bound), "localhost:" + std::to_string(bound)};
  }
  return bound;
}

void HarnessServer::listen() { impl_->server.listen_after_bind(); }

void HarnessServer::stop() { impl_->server.stop(); }

}  // namespace tessaly::harness
