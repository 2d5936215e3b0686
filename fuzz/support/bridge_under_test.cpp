#include "bridge_under_test.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "fuzz_input.h"
#include "work_folder.h"

namespace tessaly::fuzz {

namespace {

using namespace std::chrono_literals;

// Long enough for any statement a small input makes, short enough to keep the run moving.
constexpr auto kPatience = 3s;
// After a stop, statements end "after a short while"; far longer than that means they do not.
constexpr auto kStopDeadline = 60s;
constexpr sqlite3_int64 kSqliteHeapLimit = sqlite3_int64{512} * 1024 * 1024;

struct Mailbox {
  std::mutex mutex;
  std::condition_variable arrived;
  int answers = 0;
  bridge::Reply reply;
};

}  // namespace

BridgeUnderTest::BridgeUnderTest() {
  // A page may ask SQLite for a gigabyte (randomblob(1e9)): that is the page's own doing, not a
  // fault of the host, so SQLite refuses such statements here instead of the run ending on the
  // fuzzer's memory limit.
  sqlite3_hard_heap_limit64(kSqliteHeapLimit);
  start();
}

BridgeUnderTest::~BridgeUnderTest() = default;

void BridgeUnderTest::start() {
  dispatcher_.reset();
  dispatcher_ = std::make_unique<bridge::Dispatcher>(
      bridge::DispatcherOptions{work_folder() / "databases", &window_, &opener_});
  ++generation_;
}

bridge::Reply BridgeUnderTest::call(std::string_view operation, nlohmann::json args) {
  auto box = std::make_shared<Mailbox>();
  dispatcher_->call("main", operation, std::move(args), [box](bridge::Reply reply) {
    std::lock_guard lock(box->mutex);
    if (++box->answers > 1) fail("a bridge call was answered more than once");
    box->reply = std::move(reply);
    box->arrived.notify_all();
  });
  std::unique_lock lock(box->mutex);
  if (!box->arrived.wait_for(lock, kPatience, [&] { return box->answers > 0; })) {
    dispatcher_->stop_statements();
    if (!box->arrived.wait_for(lock, kStopDeadline, [&] { return box->answers > 0; })) {
      fail("a bridge call was not answered after its statements were stopped: " +
           std::string(operation));
    }
    bridge::Reply reply = box->reply;
    lock.unlock();
    start();
    return reply;
  }
  return box->reply;
}

}  // namespace tessaly::fuzz
