#include "database_name.h"

#include <cctype>
#include <string>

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

// A name Windows takes for what it says: no ":" (a drive, "c:x.db", reaches outside the folder;
// "a:b.db" is a stream of the file "a"), none of its other reserved characters, and no device
// name (NUL, CON, COM1, ...) before the first dot. Refused on every platform, so a company's
// files move between them.
bool is_portable(std::string_view file_name) {
  for (const char c : file_name) {
    if (static_cast<unsigned char>(c) < 0x20 ||
        std::string_view("<>:\"|?*").find(c) != std::string_view::npos) {
      return false;
    }
  }
  std::string stem(file_name.substr(0, file_name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const std::string_view device : kDevices) {
    if (stem == device) return false;
  }
  const bool numbered = stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT"));
  return !(numbered && stem[3] >= '0' && stem[3] <= '9');
}

}  // namespace

Result<std::filesystem::path> database_file(const std::filesystem::path& folder,
                                            std::string_view name) {
  using R = Result<std::filesystem::path>;
  if (!name.starts_with(kScheme)) return R::fail(messages::invalid_connection_url(name));
  const std::string_view file_name = name.substr(kScheme.size());
  if (!stays_in_folder(file_name) || !is_portable(file_name)) {
    return R::fail(messages::unsafe_file_name(file_name));
  }
  if (!file_name.ends_with(kDatabaseEnding)) {
    return R::fail(messages::not_a_database_file_name(file_name));
  }
  return R::ok(folder / std::filesystem::path(std::string(file_name)));
}

}  // namespace tessaly::bridge::sql
