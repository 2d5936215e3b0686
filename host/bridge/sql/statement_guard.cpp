#include "statement_guard.h"

#include "sql_messages.h"

namespace tessaly::bridge::sql {
namespace {

// The scope of the page's statements on this thread, if any. Each connection's statements run
// on its own thread, and SQLite calls the authorizer on the thread that prepares or steps.
thread_local PageStatements* current_page_statements = nullptr;

constexpr char kPointerFunction[] = "fts3_tokenizer";

int authorize(void* /*unused*/, int action, const char* /*detail1*/, const char* function,
              const char* /*database*/, const char* /*trigger_or_view*/) {
  PageStatements* const page = current_page_statements;
  // For SQLITE_FUNCTION the second detail is the function's name.
  if (action == SQLITE_FUNCTION && function != nullptr &&
      sqlite3_stricmp(function, kPointerFunction) == 0) {
    if (page != nullptr) page->refuse(messages::pointer_function());
    return SQLITE_DENY;
  }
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

void make_connection_safe(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
  sqlite3_set_authorizer(db, authorize, nullptr);
}

void install_statement_guard(sqlite3* db) {
  make_connection_safe(db);
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
}

PageStatements::PageStatements() { current_page_statements = this; }

PageStatements::~PageStatements() { current_page_statements = nullptr; }

HostStatements::HostStatements() : lifted_(current_page_statements) {
  current_page_statements = nullptr;
}

HostStatements::~HostStatements() { current_page_statements = lifted_; }

}  // namespace tessaly::bridge::sql
