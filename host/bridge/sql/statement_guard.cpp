#include "statement_guard.h"

#include "sql_messages.h"

namespace tessaly::bridge::sql {
namespace {

// The scope of the page's statements on this thread, if any. Each connection's statements run
// on its own thread, and SQLite calls the authorizer on the thread that prepares or steps.
thread_local PageStatements* current_page_statements = nullptr;

int authorize(void* /*unused*/, int action, const char* /*detail1*/, const char* /*detail2*/,
              const char* /*database*/, const char* /*trigger_or_view*/) {
  PageStatements* const page = current_page_statements;
  if (page == nullptr) return SQLITE_OK;
  switch (action) {
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
      page->refuse(messages::transaction_control_in_call());
      return SQLITE_DENY;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
      page->refuse(messages::other_database_files());
      return SQLITE_DENY;
    default:
      return SQLITE_OK;
  }
}

}  // namespace

void install_statement_guard(sqlite3* db) {
  sqlite3_set_authorizer(db, authorize, nullptr);
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
}

PageStatements::PageStatements() { current_page_statements = this; }

PageStatements::~PageStatements() { current_page_statements = nullptr; }

HostStatements::HostStatements() : lifted_(current_page_statements) {
  current_page_statements = nullptr;
}

HostStatements::~HostStatements() { current_page_statements = lifted_; }

}  // namespace tessaly::bridge::sql
