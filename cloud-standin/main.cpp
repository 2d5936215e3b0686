// tessaly-standin: the account directory, the Firestore REST subset and a WhatsApp sink on
// 127.0.0.1, for running and testing Tessaly without the remote services. Prints
// {"url":"http://127.0.0.1:PORT"} on standard output once it accepts requests; stops on
// SIGTERM or SIGINT. Exit statuses: 0 after a stop, 1 when it cannot serve, 2 for bad arguments
// or seed data.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "http_server.h"
#include "options.h"
#include "seed.h"
#include "standin_store.h"
#include "whatsapp_token_source.h"

using namespace tessaly::standin;

namespace {

int fail(int status, const std::string& message) {
  std::cerr << "tessaly-standin: " << message << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Signals are blocked from the start and taken by one waiting thread, which stops the server;
  // one that comes during start-up waits for it.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  auto options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.ok()) return fail(2, options.failure().message + "\n" + kUsage);
  if (options.value().help) {
    std::cout << kUsage;
    return 0;
  }
  const Options& opts = options.value();

  std::optional<Seed> seed;
  if (opts.seed_file) {
    auto loaded = load_seed_file(*opts.seed_file);
    if (!loaded.ok()) return fail(2, loaded.failure().message);
    seed = std::move(loaded).value();
  }
  auto store = StandinStore::open(opts.data_file, seed ? &*seed : nullptr);
  if (!store.ok()) return fail(1, store.failure().message);

  auto token = whatsapp_token(opts.whatsapp_token_file, std::getenv(kWhatsappTokenVariable));
  if (!token.ok()) return fail(2, token.failure().message);

  ServerConfig config;
  config.whatsapp_token = std::move(token).value();
  config.project = opts.project;
  config.allowed_origins = opts.allowed_origins;
  config.require_auth = opts.require_auth;
  config.allow_faults = opts.allow_faults;
  StandinServer server(*store.value(), std::move(config));
  const int port = server.bind(opts.port);
  if (port <= 0) return fail(1, "cannot listen on 127.0.0.1:" + std::to_string(opts.port));

  // A signal may come before the server has started accepting, when stop() has no effect yet:
  // the waiter keeps asking until run() has returned.
  std::atomic<bool> finished{false};
  std::thread signal_waiter([&server, &finished, stop_signals] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    while (!finished.load()) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  std::cout << "{\"url\":\"http://127.0.0.1:" << port << "\"}" << std::endl;
  const bool served = server.run();
  finished.store(true);
  // Wakes the waiter when no signal came (it stays blocked, so nothing else sees it); SIGINT
  // wakes it as SIGTERM would, without reading as a request to end the thread.
  pthread_kill(signal_waiter.native_handle(), SIGINT);
  signal_waiter.join();
  return served ? 0 : fail(1, "the server stopped unexpectedly");
}
