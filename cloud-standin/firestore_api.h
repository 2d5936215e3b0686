// The Firestore REST methods the clients use, over the stand-in's documents:
//   batchGet  {"documents": [name...]}  -> [{"found": doc, "readTime"} | {"missing": name,
//             "readTime"}...], in request order, from one snapshot
//   runQuery  {"structuredQuery": ...}  -> [{"document": doc, "readTime"}...] or [{"readTime"}]
//             (firestore_query.h); readTime is the time of the snapshot read
//   commit    {"writes": [...]} (firestore_writes.h)
//             -> {"writeResults": [{"updateTime"?, "transformResults"?}...], "commitTime"};
//             all writes or none, at one commit time taken inside the write transaction.
// Names in requests must belong to the database of the request URL; answers use full names.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "firestore_names.h"
#include "json.h"
#include "result.h"

namespace tessaly::standin {

class DocumentWriter;
class FaultPlan;
class StandinStore;
struct DocumentWrite;
struct StoredDocument;

// What the server adds around the methods: the auth mode's access decisions and test faults.
struct FirestoreHooks {
  // Refuses reading a collection's documents, given the collection's path.
  std::function<Status(const std::string& collection_path)> may_read;
  // Refuses a write; asked inside the commit's transaction, before the write applies.
  std::function<Status(const DocumentWrite& write, const std::optional<StoredDocument>& existing,
                       DocumentWriter& writer)>
      may_write;
  // Queries see the documents through it (delayed commits); commits hide their writes there
  // for hide_for.
  FaultPlan* faults = nullptr;
  std::chrono::milliseconds hide_for{0};
};

Result<Json> firestore_batch_get(StandinStore& store, const DatabaseRoot& root, const Json& body,
                                 const FirestoreHooks& hooks = {});
// parent_path: the document whose collection is queried, "" for a top-level collection.
Result<Json> firestore_run_query(StandinStore& store, const DatabaseRoot& root,
                                 const std::string& parent_path, const Json& body,
                                 const FirestoreHooks& hooks = {});
Result<Json> firestore_commit(StandinStore& store, const DatabaseRoot& root, const Json& body,
                              const FirestoreHooks& hooks = {});

}  // namespace tessaly::standin
