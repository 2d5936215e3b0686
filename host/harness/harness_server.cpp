#include "harness/harness_server.h"

#include <httplib.h>

#include <algorithm>
#include <future>
#include <memory>
#include <vector>
#include <nlohmann/json.hpp>

#include "assets/asset_table.h"
#include "harness/html_injection.h"
#include "harness/random_token.h"
#include "harness/recorder.h"
#include "shell/invoke_message.h"
#include "shell/script_api.h"

namespace tessaly::harness {
namespace {

constexpr char kTokenHeader[] = "X-Tessaly-Token";
constexpr char kInvokePath[] = "/__tessaly/invoke";
constexpr char kReservedPrefix[] = "/__tessaly/";

// The request's path as sent (still percent-encoded), without query or fragment.
std::string raw_path(const httplib::Request& request) {
  const std::string& target = request.target;
  return target.substr(0, target.find_first_of("?#"));
}

std::string answer_json(const bridge::Reply& reply) {
  if (reply.ok) return R"({"ok":true,"value":)" + reply.body + "}";
  // A message may quote the page's own text; ill-formed UTF-8 in it becomes U+FFFD.
  return nlohmann::json{{"ok", false}, {"message", reply.body}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Hands the body over with its length, so the server writes it as it is. Given the body itself,
// the server compresses text, scripts and JSON for any client that accepts brotli, at brotli's
// slowest setting: over loopback that only costs time (about 50 ms for a 300-row answer, seconds
// for the script bundle), paid again at every request since nothing is cached.
void send_uncompressed(httplib::Response& response, std::string body, const std::string& content_type) {
  auto shared = std::make_shared<const std::string>(std::move(body));
  response.set_content_provider(
      shared->size(), content_type.c_str(),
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
  httplib::Server server;
  std::vector<std::string> own_hosts;  // the Host header values that name this server

  // Answers only requests addressed to the loopback address by name or number, so a web page
  // whose host name was made to resolve to 127.0.0.1 cannot read the token from a document.
  bool addressed_to_us(const httplib::Request& request) const {
    const std::string host = request.get_header_value("Host");
    return std::find(own_hosts.begin(), own_hosts.end(), host) != own_hosts.end();
  }

  bool authorised(const httplib::Request& request, httplib::Response& response) const {
    if (token_matches(request.get_header_value(kTokenHeader), options.token)) return true;
    response.status = 403;
    response.set_content("forbidden", "text/plain");
    return false;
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
    if (!authorised(request, response)) return;
    const auto message = shell::parse_invoke_message(request.body);
    if (!message.ok) {
      send_json(response, answer_json(bridge::Reply::error(message.error)));
      return;
    }
    std::promise<bridge::Reply> answered;
    auto reply = answered.get_future();
    options.dispatcher->call("main", message.operation, message.args_json,
                             [&answered](bridge::Reply r) { answered.set_value(std::move(r)); });
    send_json(response, answer_json(reply.get()));
  }

  void routes() {
    // Small request-answer exchanges: without TCP_NODELAY each answer waits on Nagle's algorithm.
    server.set_tcp_nodelay(true);
    // SO_REUSEADDR alone: a port that another server holds must fail to bind, not be shared.
    server.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_pre_routing_handler([this](const httplib::Request& q, httplib::Response& r) {
      if (addressed_to_us(q)) return httplib::Server::HandlerResponse::Unhandled;
      r.status = 403;
      r.set_content("forbidden", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    });
    server.Post(kInvokePath, [this](const httplib::Request& q, httplib::Response& r) { invoke(q, r); });
    server.Get("/__tessaly/window-ops", [this](const httplib::Request& q, httplib::Response& r) {
      if (authorised(q, r)) send_json(r, options.window->recorded_json());
    });
    server.Get("/__tessaly/opened-urls", [this](const httplib::Request& q, httplib::Response& r) {
      if (authorised(q, r)) send_json(r, options.opener->recorded_json());
    });
    server.Get(".*", [this](const httplib::Request& q, httplib::Response& r) { serve_asset(q, r); });
  }
};

HarnessServer::HarnessServer(HarnessOptions options) : impl_(std::make_unique<Impl>()) {
  shell::Transport transport{shell::Transport::Kind::kHttp, kInvokePath, options.token};
  impl_->page_script = shell::script_api_source("main", options.settings_json, transport);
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
