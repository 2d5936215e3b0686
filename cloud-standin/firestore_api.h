// The Firestore REST methods the Lite client uses, over the stand-in's documents:
//   batchGet  {"documents": [name...]}  -> [{"found": doc} | {"missing": name, "readTime"}...]
//   runQuery  {"structuredQuery": ...}  -> [{"document": doc, "readTime"}...] or [{"readTime"}]
//   commit    {"writes": [{"update": {name, fields}, "updateMask"?, "currentDocument"?} |
//                         {"delete": name, "currentDocument"?}]}
//             -> {"writeResults": [{"updateTime"}...], "commitTime"}; all writes or none.
// Names in requests must belong to the database of the request URL; answers use full names.
#pragma once

#include <string>

#include "firestore_names.h"
#include "json.h"
#include "result.h"

namespace tessaly::standin {

class StandinStore;

Result<Json> firestore_batch_get(StandinStore& store, const DatabaseRoot& root, const Json& body);
// parent_path: the document whose collection is queried, "" for a top-level collection.
Result<Json> firestore_run_query(StandinStore& store, const DatabaseRoot& root,
                                 const std::string& parent_path, const Json& body);
Result<Json> firestore_commit(StandinStore& store, const DatabaseRoot& root, const Json& body);

}  // namespace tessaly::standin
