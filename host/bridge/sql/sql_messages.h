// Message texts of the SQL bridge, made here only. A statement that SQLite refuses is answered
// with SQLite's own message instead.
#pragma once

#include <string>
#include <string_view>

namespace tessaly::bridge::sql::messages {

std::string invalid_connection_url(std::string_view name);
std::string not_loaded(std::string_view name);
std::string unsafe_file_name(std::string_view file_name);
std::string not_a_database_file_name(std::string_view file_name);
std::string cannot_create_folder(std::string_view folder, std::string_view reason);
std::string bridge_stopped();
std::string transaction_control_in_call();
std::string other_database_files();
std::string pointer_function();
std::string transaction_ended_early();
std::string transaction_left_open();
std::string nul_in_statement();

}  // namespace tessaly::bridge::sql::messages
