/*
 * Work runs as tasks on a single thread and is given the raw handle, which is released only after
 * that thread has stopped.
 */
#include "connection.h"

#include "statement_limits.h"

namespace tessaly::bridge::sql {

Connection::Connection(DatabaseHandle db) : db_(std::move(db)) {
  // Queued in the constructor, so it runs before any posted work.
  thread_.post([this] { serve_connection(stopping_); });
}

Connection::~Connection() { close(); }

bool Connection::post(Work work) {
  return thread_.post([this, work = std::move(work)] { work(db_.get()); });
}

void Connection::close_stopping_statements() {
  stopping_.store(true, std::memory_order_relaxed);
  close();
}

void Connection::close() {
  const MutexLock lock(close_mutex_);
  thread_.stop();
  db_.reset();
}

}  // namespace tessaly::bridge::sql
