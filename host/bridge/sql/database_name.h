// Database names as the page gives them: "sqlite:" followed by a file name in the database
// folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "result.h"

namespace tessaly::bridge::sql {

// The file of the database called `name` inside `folder`. Fails with "invalid connection url: "
// + name when the "sqlite:" prefix is missing, and refuses file names that could reach outside
// the folder (empty, "." or "..", or holding "/", "\" or NUL), names Windows reserves (holding
// ":", "<", ">", '"', "|", "?", "*" or a control character; a device name such as NUL or COM1
// before the first dot) and names that do not end in ".db".
Result<std::filesystem::path> database_file(const std::filesystem::path& folder,
                                            std::string_view name);

}  // namespace tessaly::bridge::sql
