/*
 * Builds the bridge's error texts, either as fixed literals or by joining the caller's views into
 * a new string that the caller owns. Nothing here checks a name or decides a refusal: code such as
 * the statement guard does that first and then asks for the text. No state is shared, so calls may
 * come from different threads in whatever order.
 */
#include "sql_messages.h"

namespace tessaly::bridge::sql::messages {

std::string invalid_connection_url(std::string_view name) {
  // The copy goes by the view's length, so the name need not end in a NUL.
  return "invalid connection url: " + std::string(name);
}

std::string not_loaded(std::string_view name) {
  return "database " + std::string(name) + " not loaded";
}

std::string unsafe_file_name(std::string_view file_name) {
  // The name goes in unescaped, so a quote or NUL inside it reaches the message as it is.
  return "invalid database file name \"" + std::string(file_name) +
         "\": it must name a file directly inside the database folder (no \"/\", \"\\\", "
         "\"..\", NUL, nor a character or device name that Windows reserves)";
}

std::string not_a_database_file_name(std::string_view file_name) {
  return "invalid database file name \"" + std::string(file_name) + "\": it must end in \".db\"";
}

std::string cannot_create_folder(std::string_view folder, std::string_view reason) {
  return "cannot create the database folder " + std::string(folder) + ": " + std::string(reason);
}

std::string bridge_stopped() { return "the SQL bridge has stopped"; }

std::string transaction_control_in_call() {
  return "a call to the SQL bridge is one transaction of its own: BEGIN, COMMIT, END, ROLLBACK, "
         "SAVEPOINT and RELEASE cannot be part of it";
}

std::string other_database_files() {
  // The guard meets VACUUM as the attach it makes while running, so one text names all three.
  return "ATTACH, DETACH and VACUUM cannot be used through the SQL bridge: a database is one file "
         "in the database folder";
}

std::string pointer_function() {
  return "fts3_tokenizer cannot be used through the SQL bridge: it would have the host call native "
         "code at an address the statement gives";
}

std::string transaction_ended_early() {
  return "the call's transaction ended before its last statement, so it was not committed as a "
         "whole";
}

std::string transaction_left_open() {
  return "the call would have left a transaction open: it was rolled back";
}

std::string nul_in_statement() { return "The statement text contains a NUL character"; }

}  // namespace tessaly::bridge::sql::messages
