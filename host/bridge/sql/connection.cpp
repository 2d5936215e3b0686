#include "connection.h"

namespace tessaly::bridge::sql {

Connection::Connection(DatabaseHandle db) : db_(std::move(db)) {}

Connection::~Connection() { close(); }

bool Connection::post(Work work) {
  return thread_.post([this, work = std::move(work)] { work(db_.get()); });
}

void Connection::close() {
  const MutexLock lock(close_mutex_);
  thread_.stop();
  db_.reset();
}

}  // namespace tessaly::bridge::sql
