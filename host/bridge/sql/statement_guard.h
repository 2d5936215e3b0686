// What the page's statements may not do on a bridge connection, decided by SQLite's authorizer
// on each compiled statement (never on the statement text, which can hide a statement behind
// semicolons, comments or a trigger body):
// - begin, end or roll back a transaction, or set or release a savepoint: every call is one
//   transaction of the bridge's own, which must end as the bridge decides;
// - attach or detach a database, which VACUUM and VACUUM INTO do as well: a company database is
//   one file inside the database folder and writes nothing anywhere else.
// On every connection the host opens, the page's or not, fts3_tokenizer is refused in any form:
// it hands out native function pointers and takes them back, so a statement could make the host
// call any address.
//
// The check covers what runs while a PageStatements object lives on the thread, both when a
// statement is prepared and while it runs (VACUUM attaches its target only then). The bridge's
// own statements run outside one and are never refused.
#pragma once

#include <sqlite3.h>

#include <string>

namespace tessaly::bridge::sql {

// The settings every connection of the host gets, before it runs anything: defensive mode (the
// schema and shadow tables cannot be written directly), an untrusted schema (a view, trigger or
// default of the file calls no function with side effects), no FTS3 tokenizer pointers, and an
// authorizer that refuses fts3_tokenizer.
void make_connection_safe(sqlite3* db);

// Puts db under the guard (make_connection_safe included): installs the authorizer, and allows no
// attached database at all, so even a statement run outside a PageStatements scope cannot reach
// another file. Call once, before any other thread uses db.
void install_statement_guard(sqlite3* db);

// While it lives, the statements this thread prepares or runs are the page's and are checked.
// Scopes do not nest; a HostStatements scope inside lifts the check for the bridge's own.
class PageStatements {
 public:
  PageStatements();
  ~PageStatements();
  PageStatements(const PageStatements&) = delete;
  PageStatements& operator=(const PageStatements&) = delete;

  // Why the guard refused a statement; empty when it refused none. A refused statement fails
  // with SQLite's "not authorized", for which this is the better message.
  const std::string& refusal() const { return refusal_; }
  void refuse(std::string why) { refusal_ = std::move(why); }

 private:
  std::string refusal_;
};

// While it lives, the statements this thread runs are the bridge's own (BEGIN, COMMIT and the
// like), even inside a PageStatements scope.
class HostStatements {
 public:
  HostStatements();
  ~HostStatements();
  HostStatements(const HostStatements&) = delete;
  HostStatements& operator=(const HostStatements&) = delete;

 private:
  PageStatements* lifted_;
};

}  // namespace tessaly::bridge::sql
