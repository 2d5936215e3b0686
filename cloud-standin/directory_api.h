// The account directory's three function endpoints. Each takes the parsed JSON body of a POST
// and answers {"SUCCESS": n, "CONTENTS": ...}: n is 0 when nothing was found and the number of
// rows found (or changed) otherwise.
//   get/id:   {"tableName", "params": {"id"}}             -> CONTENTS the row, or null
//   get/rows: {"tableName", "params": {field: value...}}  -> CONTENTS the rows equal on every field
//   update:   {"tableName", "columns": {...}, "params": {"id"}} -> CONTENTS the changed row, or
//   null
// A request of the wrong shape, or naming an unknown table, fails and changes nothing.
#pragma once

#include "json.h"
#include "result.h"

namespace tessaly::standin {

class StandinStore;

Result<Json> directory_get_by_id(StandinStore& store, const Json& body);
Result<Json> directory_get_rows(StandinStore& store, const Json& body);
Result<Json> directory_update(StandinStore& store, const Json& body);

// True when row holds every field of params with an equal value.
bool row_matches(const Json& row, const Json& params);

}  // namespace tessaly::standin
