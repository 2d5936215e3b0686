/*
 * Walks the process's open descriptors in /proc/self/fd, which exists on Linux, and shuts down the
 * first socket whose local and remote ports are both the request's. The descriptor is shut down
 * but not closed, so its number stays taken.
 */
#include "dropped_answer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <string>

namespace tessaly::standin {

namespace {

// Other address families give -1, which no request port equals.
int port_of(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return -1;
}

bool is_connection(int fd, int local_port, int remote_port) {
  sockaddr_storage local{}, remote{};
  socklen_t local_length = sizeof local, remote_length = sizeof remote;
  // Fails for files and pipes; getpeername below fails for a listening socket.
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_length) != 0) return false;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remote_length) != 0) return false;
  return port_of(local) == local_port && port_of(remote) == remote_port;
}

}  // namespace

bool drop_connection(const httplib::Request& req) {
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return false;
  bool dropped = false;
  while (const dirent* entry = readdir(fds)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // Skips "." and "..", which are not numbers, and the descriptor of this listing.
    if (end == entry->d_name || *end != '\0' || fd == dirfd(fds)) continue;
    if (is_connection(static_cast<int>(fd), req.local_port, req.remote_port)) {
      ::shutdown(static_cast<int>(fd), SHUT_RDWR);
      dropped = true;
      break;
    }
  }
  closedir(fds);
  return dropped;
}

}  // namespace tessaly::standin
