#include "sql_messages.h"

namespace tessaly::bridge::sql::messages {

std::string invalid_connection_url(std::string_view name) {
  return "invalid connection url: " + std::string(name);
}

std::string not_loaded(std::string_view name) {
  return "database " + std::string(name) + " not loaded";
}

std::string unsafe_file_name(std::string_view file_name) {
  return "invalid database file name \"" + std::string(file_name) +
         "\": it must name a file directly inside the database folder (no \"/\", \"\\\", "
         "\"..\" or NUL)";
}

std::string cannot_create_folder(std::string_view folder, std::string_view reason) {
  return "cannot create the database folder " + std::string(folder) + ": " + std::string(reason);
}

std::string bridge_stopped() { return "the SQL bridge has stopped"; }

std::string transaction_control_in_batch() {
  return "a batch runs in one transaction of its own: BEGIN, COMMIT, END and ROLLBACK cannot be "
         "part of it";
}

std::string nul_in_statement() { return "The statement text contains a NUL character"; }

}  // namespace tessaly::bridge::sql::messages
