// The writes of a commit as the Firestore REST interface sends them:
//   {"update": {name, fields}, "updateMask"?: {"fieldPaths": [...]},
//    "updateTransforms"?: [{"fieldPath", "setToServerValue": "REQUEST_TIME"}],
//    "currentDocument"?: {"exists": bool} | {"updateTime": TS}}
//   {"delete": name, "currentDocument"?: ...}
// and their application inside the commit's transaction, each giving its WriteResult:
// {"updateTime", "transformResults"?}. A failed precondition fails the whole commit:
// exists:true on a missing document NOT_FOUND, exists:false on an existing one ALREADY_EXISTS,
// updateTime that is not the stored one (or no document) FAILED_PRECONDITION. A document
// larger than 1 MiB as the service counts it (document_size) is refused with INVALID_ARGUMENT.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "firestore_names.h"
#include "firestore_values.h"
#include "json.h"
#include "result.h"
#include "standin_store.h"

namespace tessaly::standin {

struct DocumentWrite {
  bool is_delete = false;
  std::string path;
  Json fields;                                 // update only
  std::optional<std::vector<FieldPath>> mask;  // update only: the fields to set or remove
  std::vector<FieldPath> server_times;         // update only: fields set to the commit time
  std::optional<bool> must_exist;              // precondition
  std::optional<Instant> base_update_time;     // precondition
};

Result<DocumentWrite> parse_write(const DatabaseRoot& root, const Json& write);

// What one applied write leaves behind, for its WriteResult and for whoever watches commits.
struct AppliedWrite {
  Json result;                             // {"updateTime"?, "transformResults"?}
  std::optional<StoredDocument> previous;  // the document before the write
};

Result<AppliedWrite> apply_write(DocumentWriter& writer, const DocumentWrite& write);

}  // namespace tessaly::standin
