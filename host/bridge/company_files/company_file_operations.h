// The company_files group: backups and restores of the company databases.
//
//   plugin:company_files|backup {db, path} -> {"size": bytes}; path chosen in a save dialog
//   plugin:company_files|describe_backup {path} -> {"date": "YYYY-MM-DD", "size": bytes};
//       path chosen in an open dialog; the checks of the file's bytes only
//   plugin:company_files|restore {db, path} -> {"keptAs": file name in backups/ or null};
//       path chosen in an open dialog
//   plugin:company_files|daily_backup {db} -> {"made": bool, "fileName": text or null}
//   plugin:company_files|list_backups {db}
//       -> [{"fileName", "kind": "daily" | "before-restore", "date", "size"}], newest first
// `db` names a company database as the SQL bridge does ("sqlite:" + file name).
#pragma once

#include "company_files/chosen_files.h"
#include "company_files/company_files.h"
#include "operation_registry.h"
#include "task_threads.h"

namespace tessaly::bridge {

struct CompanyFilesGroup {
  company_files::CompanyFiles& files;
  ChosenFiles& chosen;
  TaskThreads& workers;  // backups and restores run here
};

// Registers the group's operations; the group's members must outlive the registry.
bool register_company_file_operations(OperationRegistry& registry, const CompanyFilesGroup& group);

}  // namespace tessaly::bridge
