// tessaly-harness --port N: the product's asset table and bridge on http://127.0.0.1:N for
// browser tests (N = 0 picks a free port). Prints {"url":...,"token":...} once ready.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "app/app_config.h"
#include "app/startup.h"
#include "bridge/dispatcher.h"
#include "harness/harness_server.h"
#include "harness/random_token.h"
#include "harness/recorder.h"

namespace {

constexpr char kUsage[] = "usage: tessaly-harness --port N   (N = 0 for any free port)";

std::optional<int> parse_port(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--port") return std::nullopt;
  try {
    std::size_t used = 0;
    const int port = std::stoi(argv[2], &used);
    if (used != std::string(argv[2]).size() || port < 0 || port > 65535) return std::nullopt;
    return port;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

int fail(const std::string& message) {
  std::cerr << "tessaly-harness: " << message << std::endl;
  return tessaly::app::kExitStartupFailure;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tessaly;
  const auto port = parse_port(argc, argv);
  if (!port) {
    std::cerr << kUsage << std::endl;
    return 2;
  }

  // SIGINT and SIGTERM are taken by one thread, which stops the server so that the bridge
  // closes its databases on the way out. Long statements are stopped first: the server's stop
  // waits for the requests in progress, each waiting on its statement's answer. Blocked here,
  // before any other thread exists.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  auto startup = app::build_startup_context(app::process_environment());
  if (!startup.context) return fail(startup.error);
  const auto token = harness::random_token();
  if (!token) return fail("cannot read /dev/urandom for the session token");

  harness::RecordingWindow window;
  harness::RecordingOpener opener;
  bridge::Dispatcher dispatcher(
      bridge::DispatcherOptions{startup.context->folders.config, &window, &opener});
  harness::HarnessServer server(harness::HarnessOptions{
      startup.context->settings.json_text(), *token, &dispatcher, &window, &opener});

  const int bound = server.bind(*port);
  if (bound < 0) return fail("cannot listen on 127.0.0.1:" + std::to_string(*port));

  std::thread stopper([&server, &dispatcher, stop_signals] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    dispatcher.stop_statements();
    server.stop();
  });
  stopper.detach();

  const std::string url = "http://127.0.0.1:" + std::to_string(bound);
  std::cout << nlohmann::ordered_json{{"url", url}, {"token", *token}}.dump() << std::endl;
  server.listen();
  return 0;
}
