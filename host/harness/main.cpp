// tessaly-harness --port N [--answer-wait S]: the product's asset table and bridge on
// http://127.0.0.1:N for browser tests (N = 0 picks a free port). Prints {"url":...,"token":...}
// once ready. A bridge call's request waits S seconds at most for the call's answer (default 60).
#include <chrono>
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
#include "bridge/testing/recorders.h"
#include "harness/harness_server.h"
#include "harness/queued_dialogs.h"
#include "harness/random_token.h"

namespace {

constexpr char kUsage[] =
    "usage: tessaly-harness --port N [--answer-wait SECONDS]   (N = 0 for any free port)";

struct CommandLine {
  int port = -1;
  std::chrono::seconds answer_wait{60};
};

std::optional<int> whole_number(const std::string& text, int lowest, int highest) {
  try {
    std::size_t used = 0;
    const int number = std::stoi(text, &used);
    if (used != text.size() || number < lowest || number > highest) return std::nullopt;
    return number;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<CommandLine> parse_command_line(int argc, char** argv) {
  CommandLine line;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--port") {
      const auto port = whole_number(argv[i + 1], 0, 65535);
      if (!port) return std::nullopt;
      line.port = *port;
    } else if (option == "--answer-wait") {
      const auto seconds = whole_number(argv[i + 1], 1, 24 * 60 * 60);
      if (!seconds) return std::nullopt;
      line.answer_wait = std::chrono::seconds(*seconds);
    } else {
      return std::nullopt;
    }
  }
  if (argc % 2 == 0 || line.port < 0) return std::nullopt;
  return line;
}

int fail(const std::string& message) {
  std::cerr << "tessaly-harness: " << message << std::endl;
  return tessaly::app::kExitStartupFailure;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tessaly;
  const auto command_line = parse_command_line(argc, argv);
  if (!command_line) {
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

  auto startup = app::build_startup_context(app::platform_folder_lookup());
  if (!startup.context) return fail(startup.error);
  const auto token = harness::random_token();
  if (!token) return fail("cannot read /dev/urandom for the session token");

  bridge::RecordingWindow window;
  bridge::RecordingOpener opener;
  harness::QueuedDialogs dialogs;
  bridge::Dispatcher dispatcher(
      bridge::DispatcherOptions{startup.context->folders.config, &window, &opener, &dialogs});
  harness::HarnessServer server(harness::HarnessOptions{startup.context->settings.json_text(),
                                                        *token, &dispatcher, &window, &opener,
                                                        &dialogs, command_line->answer_wait});

  const int bound = server.bind(command_line->port);
  if (bound < 0) return fail("cannot listen on 127.0.0.1:" + std::to_string(command_line->port));

  std::thread stopper([&server, &dispatcher, stop_signals] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    dispatcher.stop_statements();
    server.stop();
  });

  const std::string url = "http://127.0.0.1:" + std::to_string(bound);
  std::cout << nlohmann::ordered_json{{"url", url}, {"token", *token}}.dump() << std::endl;
  server.listen();
  // The stopper uses the server and the dispatcher: it must end before they are destroyed.
  // Should listen() have ended without a signal, one wakes it (a second one is harmless): SIGINT,
  // blocked and waited for like SIGTERM, without reading as a request to end the thread.
  pthread_kill(stopper.native_handle(), SIGINT);
  stopper.join();
  return 0;
}
