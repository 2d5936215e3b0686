// Keeps SQLite inside one folder for the whole process: a file system layer put in front of the
// default one refuses nothing, but stops the run when any connection opens a named file outside
// the folder. A statement that writes elsewhere (ATTACH, VACUUM INTO a path of its choosing)
// is thus reported as a failure instead of leaving files around the machine. Files are not
// synced to the disk: a fuzz run needs no durability, and a sync per commit would slow it down
// many times over.
#pragma once

#include <filesystem>

namespace tessaly::fuzz {

// Makes the confining layer SQLite's default; connections opened from now on go through it.
void confine_sqlite_files_to(const std::filesystem::path& folder);

}  // namespace tessaly::fuzz
