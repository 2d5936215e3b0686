#include "database_name.h"

#include "sql_messages.h"

namespace tessaly::bridge::sql {
namespace {

constexpr std::string_view kScheme = "sqlite:";
// Only files of this ending are databases, so no name reaches settings.json or a database's
// "-wal" and "-shm" companions.
constexpr std::string_view kDatabaseEnding = ".db";

bool stays_in_folder(std::string_view file_name) {
  if (file_name.empty() || file_name == "." || file_name == "..") return false;
  return file_name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

Result<std::filesystem::path> database_file(const std::filesystem::path& folder,
                                            std::string_view name) {
  using R = Result<std::filesystem::path>;
  if (!name.starts_with(kScheme)) return R::fail(messages::invalid_connection_url(name));
  const std::string_view file_name = name.substr(kScheme.size());
  if (!stays_in_folder(file_name)) return R::fail(messages::unsafe_file_name(file_name));
  if (!file_name.ends_with(kDatabaseEnding)) {
    return R::fail(messages::not_a_database_file_name(file_name));
  }
  return R::ok(folder / std::filesystem::path(std::string(file_name)));
}

}  // namespace tessaly::bridge::sql
