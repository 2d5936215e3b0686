// The stand-in's HTTP front: routes the account directory, Firestore and WhatsApp endpoints to
// their handlers, answers only requests addressed to the loopback address and coming from the
// interface's origins (request_guard.h), answers CORS preflights, limits body sizes however the
// body is framed and turns every failure into a JSON error body {"error": {"code", "message",
// "status"}}. Binds 127.0.0.1 only. Also the sign-in of the auth mode (auth_api.h) and, when
// allowed, the test faults (fault_plan.h).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tessaly::standin {

class AuthService;
class FaultPlan;
class StandinStore;

struct ServerConfig {
  std::string whatsapp_token;                // empty: every WhatsApp send is refused
  std::string project = "demo-tessaly";      // the one Firestore project it answers for
  std::vector<std::string> allowed_origins;  // further origins, as origin_option() writes them
  std::size_t max_body_bytes = std::size_t{1024} * 1024;
  // The Firestore and sign-in routes: a commit of 500 writes may be 10 MiB.
  std::size_t max_firestore_body_bytes = std::size_t{10} * 1024 * 1024;
  std::size_t threads = 16;
  bool require_auth = false;  // SYNC_* paths for signed-in members only (sync_access.h)
  bool allow_faults = false;  // serve /__standin/faults (fault_plan.h)
};

class StandinServer {
 public:
  // store must outlive the server.
  StandinServer(StandinStore& store, ServerConfig config);
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;
  ~StandinServer();

  // Binds 127.0.0.1:port (0 = any free port). Returns the bound port, or -1 on failure.
  int bind(int port);
  // Serves until stop(); returns false when serving could not start.
  bool run();
  // Safe from any thread; run() returns once the current requests are done.
  void stop();

 private:
  using BodyHandler =
      std::function<void(const httplib::Request&, const std::string& body, httplib::Response&)>;
  void add_routes();
  void add_sync_routes(const std::function<void(const char*, std::size_t, BodyHandler)>& post);
  void answer_firestore(const httplib::Request& req, const std::string& text,
                        httplib::Response& res);
  void answer_whatsapp(const httplib::Request& req, const std::string& text,
                       httplib::Response& res);
  StandinStore& store_;
  ServerConfig config_;
  std::unique_ptr<AuthService> auth_;
  std::unique_ptr<FaultPlan> faults_;
  std::unique_ptr<httplib::Server> server_;
};

}  // namespace tessaly::standin
