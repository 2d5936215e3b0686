// The dialog group: the file dialogs, and writing or reading the file the operator chose there.
//
//   plugin:dialog|save {title?, suggestedName?, filters?: [{name, extensions: ["json"]}]}
//       -> the chosen path, or null when cancelled
//   plugin:dialog|open {title?, filters?, startIn?: "backups"} -> the chosen path, or null
//   plugin:dialog|write_chosen {path, text} -> {"size": bytes}; only a path chosen in a save
//       dialog, once per choice, never in the folder of the company databases or its backups
//       folder; written whole or not at all, with the permissions of the file it replaces
//   plugin:dialog|read_chosen {path} -> the file's text; only a path chosen in an open dialog,
//       a regular file of UTF-8 text up to 64 MiB, never a file of the company databases'
//       folder (see database_folder_files.h)
//   plugin:dialog|read_chosen_bytes {path} -> the file's bytes as base64 text; as read_chosen,
//       for a file of any content up to 50 MiB (a table to import)
#pragma once

#include <filesystem>

#include "company_files/chosen_files.h"
#include "company_files/file_dialogs.h"
#include "operation_registry.h"
#include "result.h"
#include "task_threads.h"

namespace tessaly::bridge {

struct DialogGroup {
  FileDialogs& dialogs;
  ChosenFiles& chosen;
  TaskThreads& workers;                   // file work runs here
  std::filesystem::path database_folder;  // never written by write_chosen
};

// The file `path` names, when it was chosen in a save dialog (the choice is then used up) and lies
// outside the folder of the company databases and its backups folder; otherwise the message to
// refuse writing it with. What write_chosen writes, and the PDF a window saves.
Result<std::filesystem::path> take_file_to_write(ChosenFiles& chosen,
                                                 const std::filesystem::path& database_folder,
                                                 const std::string& path);

// Registers the group's operations; the group's members must outlive the registry.
bool register_dialog_operations(OperationRegistry& registry, const DialogGroup& group);

namespace messages {
std::string not_chosen_for_writing();
std::string not_chosen_for_reading();
std::string write_into_database_folder();
std::string write_into_backup_folder();
std::string database_folder_file();
std::string file_too_large();
std::string not_utf8_text();
std::string table_file_too_large();
}  // namespace messages

}  // namespace tessaly::bridge
