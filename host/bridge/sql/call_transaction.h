// The transaction that makes one bridge call all-or-nothing, and the guarantee that no
// transaction outlives the call. Used on the connection's thread only.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>

namespace tessaly::bridge::sql {

class CallTransaction {
 public:
  explicit CallTransaction(sqlite3* db) : db_(db) {}
  // Rolls back any transaction still open: after a failure, or one the call's statements opened
  // and did not end.
  ~CallTransaction();
  CallTransaction(const CallTransaction&) = delete;
  CallTransaction& operator=(const CallTransaction&) = delete;

  // Begins the transaction (BEGIN IMMEDIATE: the write lock is taken at once, so a later write
  // cannot find it taken). Fails when the database is locked or a transaction is already open.
  bool begin();
  bool begun() const { return begun_; }

  // Commits what begin() began. Answers why not, leaving the rollback to the destructor, when
  // the transaction is no longer open (it ended early, so it cannot be committed as a whole),
  // when COMMIT fails, or, without begin(), when a transaction is open all the same.
  std::optional<std::string> commit();

 private:
  sqlite3* db_;
  bool begun_ = false;
};

}  // namespace tessaly::bridge::sql
