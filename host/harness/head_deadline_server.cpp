#include "harness/head_deadline_server.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace tessaly::harness {
namespace {

using Clock = std::chrono::steady_clock;

// The longest a serving thread waits on its client before it looks whether the server stops.
constexpr auto kStopCheckInterval = std::chrono::milliseconds(100);

Clock::duration seconds_and_micros(time_t seconds, time_t micros) {
  return std::chrono::seconds(seconds) + std::chrono::microseconds(micros);
}

// The connection served on this thread; set while process_and_close_socket runs.
thread_local bool* close_requested_on_this_thread = nullptr;

// One connection's socket as the library reads and writes it. A read waits at most the read
// timeout and, while a request head is due, never past its deadline; a write waits at most the
// write timeout. Every wait ends early when the server stops.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(socket_t sock, const std::atomic<socket_t>& server_socket,
                 Clock::duration read_timeout, Clock::duration write_timeout)
      : sock_(sock),
        server_socket_(server_socket),
        read_timeout_(read_timeout),
        write_timeout_(write_timeout) {}

  void set_head_deadline(std::optional<Clock::time_point> deadline) { head_deadline_ = deadline; }

  bool is_readable() const override { return buffered() > 0 || wait_until(POLLIN, read_limit()); }

  bool is_writable() const override { return wait_until(POLLOUT, Clock::now() + write_timeout_); }

  ssize_t read(char* ptr, size_t size) override {
    if (buffered() == 0) {
      if (!wait_until(POLLIN, read_limit())) return -1;
      // Large reads (request bodies) go straight to the caller; small ones (the head, read a
      // byte at a time) through the buffer.
      if (size >= buffer_.size()) return receive(ptr, size);
      const ssize_t received = receive(buffer_.data(), buffer_.size());
      if (received <= 0) return received;
      begin_ = 0;
      end_ = static_cast<std::size_t>(received);
    }
    const std::size_t count = std::min(size, buffered());
    std::memcpy(ptr, buffer_.data() + begin_, count);
    begin_ += count;
    return static_cast<ssize_t>(count);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t sent;
    do {
      sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    address_of(getpeername, ip, port);
  }

  void get_local_ip_and_port(std::string& ip, int& port) const override {
    address_of(getsockname, ip, port);
  }

  socket_t socket() const override { return sock_; }

 private:
  std::size_t buffered() const { return end_ - begin_; }

  Clock::time_point read_limit() const {
    const auto limit = Clock::now() + read_timeout_;
    return head_deadline_ ? std::min(limit, *head_deadline_) : limit;
  }

  // Waits until the socket is ready for events; false when `until` passes, the socket fails or
  // the server stops first.
  bool wait_until(short events, Clock::time_point until) const {
    for (;;) {
      if (server_socket_.load() == INVALID_SOCKET) return false;
      const auto left = until - Clock::now();
      if (left <= Clock::duration::zero()) return false;
      const auto slice = std::min<Clock::duration>(left, kStopCheckInterval);
      pollfd watched{sock_, events, 0};
      const int ready =
          ::poll(&watched, 1,
                 static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
      if (ready > 0) return (watched.revents & (events | POLLHUP | POLLERR)) != 0;
      if (ready < 0 && errno != EINTR) return false;
    }
  }

  ssize_t receive(char* ptr, size_t size) const {
    ssize_t received;
    do {
      received = ::recv(sock_, ptr, size, 0);
    } while (received < 0 && errno == EINTR);
    return received;
  }

  template <typename NameFn>
  void address_of(NameFn name_of, std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (name_of(sock_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    std::array<char, NI_MAXHOST> host{};
    std::array<char, NI_MAXSERV> service{};
    if (getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host.data(), host.size(),
                    service.data(), service.size(), NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
      return;
    }
    ip = host.data();
    port = std::atoi(service.data());
  }

  const socket_t sock_;
  const std::atomic<socket_t>& server_socket_;
  const Clock::duration read_timeout_;
  const Clock::duration write_timeout_;
  std::optional<Clock::time_point> head_deadline_;
  std::array<char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace

void HeadDeadlineServer::close_after_answer() {
  if (close_requested_on_this_thread != nullptr) *close_requested_on_this_thread = true;
}

bool HeadDeadlineServer::process_and_close_socket(socket_t sock) {
  DeadlineStream stream(sock, svr_sock_, seconds_and_micros(read_timeout_sec_, read_timeout_usec_),
                        seconds_and_micros(write_timeout_sec_, write_timeout_usec_));
  bool close_requested = false;
  close_requested_on_this_thread = &close_requested;

  bool served = false;
  for (std::size_t count = 1; count <= keep_alive_max_count_; ++count) {
    stream.set_head_deadline(Clock::now() + head_deadline_);
    if (!stream.is_readable()) break;  // no request began in time, or the server stops
    bool connection_closed = false;
    bool head_read = false;
    served = process_request(stream, /*close_connection=*/count == keep_alive_max_count_,
                             connection_closed, [&](httplib::Request&) {
                               head_read = true;
                               stream.set_head_deadline({});
                             });
    // A head that was late or malformed was answered 400 or 414: a client that cannot send a
    // head in time gets no second try on the same connection.
    if (!served || !head_read || connection_closed || close_requested) break;
  }

  close_requested_on_this_thread = nullptr;
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

}  // namespace tessaly::harness
