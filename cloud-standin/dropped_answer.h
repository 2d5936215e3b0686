// For the "apply but drop the answer" fault: ends the connection a request came on without an
// answer, as a network losing the answer would. The serving library does not hand its handlers
// the socket, so it is found among the process's sockets by the request's two ports.
#pragma once

namespace httplib {
struct Request;
}

namespace tessaly::standin {

// Shuts the request's connection down in both directions; the answer written after it is lost.
// False when the connection was not found.
bool drop_connection(const httplib::Request& req);

}  // namespace tessaly::standin
