#include "http_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>

#include "auth_api.h"
#include "directory_api.h"
#include "dropped_answer.h"
#include "fault_plan.h"
#include "harness/head_deadline_server.h"
#include "firestore_api.h"
#include "json.h"
#include "operator_page.h"
#include "request_guard.h"
#include "request_json.h"
#include "result.h"
#include "standin_store.h"
#include "timestamps.h"
#include "whatsapp_message.h"

namespace tessaly::standin {

namespace {

// A request's line and headers must arrive within this time, so slow clients cannot hold every
// serving thread (see HeadDeadlineServer).
constexpr std::chrono::seconds kHeadDeadline{5};

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kAllowedHeaders =
    "content-type, authorization, google-cloud-resource-prefix, x-firebase-gmpid, "
    "x-goog-api-client, x-goog-request-params, x-firebase-appcheck, x-goog-api-key";

std::string dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void send_json(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(dump(body), kJsonType);
}

// For an answer given while the request's body, if any, is still unread: the connection
// closes once the answer is written, so the body is never read as the next request.
void close_after_answer(httplib::Response& res) {
  res.set_header("Connection", "close");
  harness::HeadDeadlineServer::close_after_answer();
}

void send_failure(httplib::Response& res, const Failure& failure) {
  Json error = Json::object();
  error["code"] = failure.http_status;
  error["message"] = failure.message;
  error["status"] = failure.status;
  send_json(res, failure.http_status, Json{{"error", std::move(error)}});
}

void send_result(httplib::Response& res, const Result<Json>& result) {
  if (result.ok()) {
    send_json(res, 200, result.value());
  } else {
    send_failure(res, result.failure());
  }
}

// Parses the request body as JSON whatever its content type (the Firestore client sends
// text/plain).
Result<Json> body_json(const std::string& body) { return parse_json_text(body, "the body"); }

// The body of a POST, read through the route's reader whatever its framing (a length or
// chunks) and never beyond max_bytes plus one piece: nullopt, with the refusal in res, when it
// is longer or cannot be read. The connection is then closed, since the rest of the body is
// left unread.
std::optional<std::string> read_body(const httplib::ContentReader& reader, std::size_t max_bytes,
                                     httplib::Response& res) {
  std::string body;
  bool too_large = false;
  const bool read = reader([&](const char* data, std::size_t length) {
    if (length > max_bytes - body.size()) {
      too_large = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  if (read && !too_large) return body;
  send_failure(res, too_large || res.status == 413
                        ? Failure::too_large("the request body is too large")
                        : Failure::invalid("the request body could not be read"));
  close_after_answer(res);
  return std::nullopt;
}

bool is_served_method(const std::string& method) {
  return method == "GET" || method == "HEAD" || method == "POST" || method == "OPTIONS";
}

// A failure for a status that httplib produced itself (no route, body too large, ...).
Failure failure_for_status(int status) {
  switch (status) {
    case 404:
      return Failure::not_found("no such endpoint");
    case 405:
      return Failure{405, "METHOD_NOT_ALLOWED", "method not allowed here"};
    case 413:
      return Failure::too_large("the request body is too large");
    case 400:
      return Failure::invalid("malformed request");
    default:
      return Failure{status, "ERROR", "the request failed"};
  }
}

// A request's text for the log, with control characters replaced so a line stays one line.
std::string printable(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

std::string new_message_id() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string id = "wamid.";
  for (int i = 0; i < 32; ++i) id += kHex[random() % 16];
  return id;
}

// Refuses, before anything of the body is read: a Host that does not name the loopback address,
// an Origin other than the interface's, and methods it has no route for. Allowed origins get
// their CORS answer header on every answer, errors included.
httplib::Server::HandlerResponse guard(const ServerConfig& config, const httplib::Request& req,
                                       httplib::Response& res) {
  using Handled = httplib::Server::HandlerResponse;
  res.set_header("Vary", "Origin");
  if (!is_loopback_host(req.get_header_value("Host"))) {
    send_failure(
        res, Failure::permission_denied("requests must be addressed to 127.0.0.1 or localhost"));
    close_after_answer(res);
    return Handled::Handled;
  }
  if (req.has_header("Origin")) {
    const std::string origin = req.get_header_value("Origin");
    if (!is_interface_origin(origin, config.allowed_origins)) {
      send_failure(res, Failure::permission_denied("requests from this web origin are refused"));
      close_after_answer(res);
      return Handled::Handled;
    }
    res.set_header("Access-Control-Allow-Origin", origin);
  }
  if (!is_served_method(req.method)) {
    send_failure(res, failure_for_status(405));
    close_after_answer(res);
    return Handled::Handled;
  }
  return Handled::Unhandled;
}

}  // namespace

StandinServer::StandinServer(StandinStore& store, ServerConfig config)
    : store_(store),
      config_(std::move(config)),
      auth_(std::make_unique<AuthService>(store_, config_.project)),
      faults_(std::make_unique<FaultPlan>()),
      server_(std::make_unique<harness::HeadDeadlineServer>(kHeadDeadline)) {
  const size_t threads = config_.threads;
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // Each route reads its body within its own limit (read_body).
  server_->set_payload_max_length(
      std::max(config_.max_body_bytes, config_.max_firestore_body_bytes));
  server_->set_keep_alive_max_count(1000);
  // Small request-answer exchanges: without TCP_NODELAY each answer waits on Nagle's algorithm.
  server_->set_tcp_nodelay(true);
  // The library's default also sets SO_REUSEPORT, which would let a second stand-in share a
  // port already taken; only SO_REUSEADDR is wanted (quick restarts on a fixed port).
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  add_routes();
}

StandinServer::~StandinServer() = default;

int StandinServer::bind(int port) {
  if (port == 0) return server_->bind_to_any_port("127.0.0.1");
  return server_->bind_to_port("127.0.0.1", port) ? port : -1;
}

bool StandinServer::run() { return server_->listen_after_bind(); }

void StandinServer::stop() { server_->stop(); }

void StandinServer::add_routes() {
  httplib::Server& s = *server_;

  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    return guard(config_, req, res);
  });
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) send_failure(res, failure_for_status(res.status));
  });
  s.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) {
        send_failure(res, Failure::internal("the stand-in failed to answer"));
      });
  s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    if (res.status >= 400) {
      std::fprintf(stderr, "tessaly-standin: %s %s -> %d\n", printable(req.method).c_str(),
                   printable(req.path).c_str(), res.status);
    }
  });

  s.Options(".*", [](const httplib::Request& req, httplib::Response& res) {
    res.status = 204;
    // Only an origin the guard let through gets here; a page of a public address may call this
    // loopback server only with this consent.
    if (req.has_header("Origin") &&
        req.get_header_value("Access-Control-Request-Private-Network") == "true") {
      res.set_header("Access-Control-Allow-Private-Network", "true");
    }
    res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
    res.set_header("Access-Control-Allow-Headers", kAllowedHeaders);
    res.set_header("Access-Control-Max-Age", "600");
  });

  // Every POST route reads its body through read_body, so no body is ever held beyond its
  // route's limit.
  const auto post_within = [&s](const char* pattern, std::size_t max_bytes, BodyHandler handler) {
    s.Post(pattern, [max_bytes, handler = std::move(handler)](
                        const httplib::Request& req, httplib::Response& res,
                        const httplib::ContentReader& reader) {
      if (auto body = read_body(reader, max_bytes, res)) handler(req, *body, res);
    });
  };
  const auto post = [this, &post_within](const char* pattern, BodyHandler handler) {
    post_within(pattern, config_.max_body_bytes, std::move(handler));
  };

  using DirectoryFn = Result<Json> (*)(StandinStore&, const Json&);
  const std::pair<const char*, DirectoryFn> directory[] = {
      {"/norvik/fsdb/update", directory_update},
      {"/norvik/fsdb/get/id", directory_get_by_id},
      {"/norvik/fsdb/get/rows", directory_get_rows},
  };
  for (const auto& [path, fn] : directory) {
    post(path,
         [this, fn = fn](const httplib::Request&, const std::string& text, httplib::Response& res) {
           auto body = body_json(text);
           send_result(res, body.ok() ? fn(store_, body.value()) : Result<Json>(body.failure()));
         });
  }

  post_within(
      R"(/v1/projects/([^/]+)/databases/([^/]+)/documents(/.+)?:(batchGet|runQuery|commit))",
      config_.max_firestore_body_bytes,
      [this](const httplib::Request& req, const std::string& body, httplib::Response& res) {
        answer_firestore(req, body, res);
      });
  add_sync_routes(post_within);

  // The token is checked before the body is read.
  s.Post(R"(/v15\.0/([0-9]+)/messages)", [this](const httplib::Request& req, httplib::Response& res,
                                                const httplib::ContentReader& reader) {
    if (!bearer_token_matches(req.get_header_value("Authorization"), config_.whatsapp_token)) {
      send_failure(res, Failure::unauthenticated("invalid or missing access token"));
      close_after_answer(res);
      return;
    }
    if (auto body = read_body(reader, config_.max_body_bytes, res)) {
      answer_whatsapp(req, *body, res);
    }
  });

  // Any other POST is answered without reading its body.
  s.Post(".*", [](const httplib::Request&, httplib::Response& res, const httplib::ContentReader&) {
    send_failure(res, Failure::not_found("no such endpoint"));
    close_after_answer(res);
  });

  s.Get("/__standin/whatsapp/messages", [this](const httplib::Request&, httplib::Response& res) {
    auto messages = store_.messages();
    if (!messages.ok()) return send_failure(res, messages.failure());
    send_json(res, 200, Json(messages.value()));
  });

  s.Get("/__standin/?", [this](const httplib::Request&, httplib::Response& res) {
    auto messages = store_.messages();
    if (!messages.ok()) return send_failure(res, messages.failure());
    res.set_content(render_operator_page(messages.value()), "text/html; charset=utf-8");
  });
}

// Matches of the route: project, database, "/parent/document" (optional), method.
void StandinServer::answer_firestore(const httplib::Request& req, const std::string& text,
                                     httplib::Response& res) {
  const DatabaseRoot root{req.matches[1].str(), req.matches[2].str()};
  if (auto refused = check_served_database(root, config_.project)) {
    return send_failure(res, *refused);
  }
  const std::string parent = req.matches[3].matched ? req.matches[3].str().substr(1) : "";
  const std::string method = req.matches[4].str();
  if (!parent.empty() && method != "runQuery") {
    return send_failure(res, Failure::not_found("no such endpoint"));
  }
  auto body = body_json(text);
  if (!body.ok()) return send_failure(res, body.failure());
  FirestoreHooks hooks;
  hooks.faults = faults_.get();
  if (config_.require_auth) {
    const SyncCaller caller = auth_->caller_of(req.get_header_value("Authorization"));
    hooks.may_read = [this, caller](const std::string& collection) {
      return check_sync_read(collection, caller, [this](const std::string& member) -> Result<bool> {
        auto doc = store_.document(member);
        if (!doc.ok()) return doc.failure();
        return doc.value().has_value();
      });
    };
    hooks.may_write = [caller](const DocumentWrite& write,
                               const std::optional<StoredDocument>& existing,
                               DocumentWriter& writer) {
      return check_sync_write(write, existing.has_value(), caller,
                              [&writer](const std::string& member) -> Result<bool> {
                                auto doc = writer.get(member);
                                if (!doc.ok()) return doc.failure();
                                return doc.value().has_value();
                              });
    };
  }
  if (method == "batchGet") {
    return send_result(res, firestore_batch_get(store_, root, body.value(), hooks));
  }
  if (method == "runQuery") {
    return send_result(res, firestore_run_query(store_, root, parent, body.value(), hooks));
  }
  if (config_.allow_faults && faults_->take_failed_commit()) {
    return send_failure(res, Failure{503, "UNAVAILABLE", "the service is unavailable (fault)"});
  }
  const bool drop_answer = config_.allow_faults && faults_->take_dropped_answer();
  if (config_.allow_faults) hooks.hide_for = faults_->take_visibility_delay();
  auto answer = firestore_commit(store_, root, body.value(), hooks);
  if (drop_answer && answer.ok()) {
    drop_connection(req);
    close_after_answer(res);
  }
  send_result(res, answer);
}

void StandinServer::add_sync_routes(
    const std::function<void(const char*, std::size_t, BodyHandler)>& post) {
  post("/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword", config_.max_body_bytes,
       [this](const httplib::Request&, const std::string& text, httplib::Response& res) {
         auto body = body_json(text);
         send_result(res, body.ok() ? auth_->sign_in_with_password(body.value())
                                    : Result<Json>(body.failure()));
       });
  post("/securetoken.googleapis.com/v1/token", config_.max_body_bytes,
       [this](const httplib::Request&, const std::string& text, httplib::Response& res) {
         send_result(res, auth_->refresh(text));
       });
  if (!config_.allow_faults) return;
  post("/__standin/faults", config_.max_body_bytes,
       [this](const httplib::Request&, const std::string& text, httplib::Response& res) {
         auto body = body_json(text);
         if (!body.ok()) return send_failure(res, body.failure());
         if (auto failed = faults_->update(body.value())) return send_failure(res, *failed);
         send_json(res, 200, faults_->state());
       });
  server_->Get("/__standin/faults", [this](const httplib::Request&, httplib::Response& res) {
    send_json(res, 200, faults_->state());
  });
}

// Called once the token matched; the token never appears in an answer or log.
void StandinServer::answer_whatsapp(const httplib::Request& req, const std::string& text,
                                    httplib::Response& res) {
  auto body = body_json(text);
  if (!body.ok()) return send_failure(res, body.failure());
  auto checked = check_template_message(body.value());
  if (!checked.ok()) return send_failure(res, checked.failure());
  Json recorded = Json::object();
  recorded["id"] = new_message_id();
  recorded["phoneNumberId"] = req.matches[1].str();
  for (auto& [key, value] : checked.value().items()) recorded[key] = value;
  recorded["time"] = now_rfc3339();
  if (auto failed = store_.append_message(recorded)) return send_failure(res, *failed);
  send_json(res, 200, cloud_api_answer(recorded, recorded["id"].get<std::string>()));
}

}  // namespace tessaly::standin
