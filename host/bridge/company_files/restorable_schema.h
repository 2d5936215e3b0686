// What a database must hold, and may hold, to be restored as a company database: nothing but
// what this program (any build of it so far) creates. That is the two base tables with every
// column the program reads, the tables of backdrop images and printer settings, one record
// table per design ("tbl_" + letters and digits), the indexes SQLite makes for their keys
// (or plain ones on their columns), and SQLite's own bookkeeping tables; every column plain.
// Anything else could run code of the file's choosing whenever the program writes (a trigger),
// make a read endless (a view), or break every save (a generated column, a CHECK constraint, a
// default computed by a function, a missing table or column).
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>

namespace tessaly::bridge::company_files {

// Why the schema of `db` (an open connection, read-only is enough) is not restorable, naming
// the object at fault; nothing when it is. Reads only the schema and the pragmas describing it,
// never a table's rows, so a large or hostile file answers quickly.
std::optional<std::string> restorable_schema_problem(sqlite3* db);

}  // namespace tessaly::bridge::company_files
