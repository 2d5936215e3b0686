// Resource names of the Firestore REST interface. A document path is the part after
// ".../documents/", e.g. "TESSALY/C1/APP_LOG_HISTORY/DEV1": collection and document ids taking
// turns, so a document path has an even number of segments.
#pragma once

#include <string>
#include <string_view>

#include "result.h"

namespace tessaly::standin {

// The database addressed by a request URL: /v1/projects/{project}/databases/{database}/documents.
struct DatabaseRoot {
  std::string project;
  std::string database;

  // "projects/{project}/databases/{database}/documents"
  std::string documents_name() const;
  // The full resource name of a document path.
  std::string name_of(std::string_view document_path) const;
  // The document path inside a full resource name of this database; fails when the name
  // belongs to another project or database or does not name a document.
  Result<std::string> document_path_of(std::string_view name) const;
};

// Whether the stand-in holds this database: the "(default)" database of its one project. Others
// are refused as the Firestore service refuses them: a database of another project with 403
// PERMISSION_DENIED, another database of the project with 404 NOT_FOUND.
Status check_served_database(const DatabaseRoot& root, std::string_view project);

// True when path is a non-empty run of segments, each non-empty and not "." or "..", and their
// number is even (for a document) or odd (for a collection).
bool is_document_path(std::string_view path);
bool is_collection_path(std::string_view path);

// "TESSALY/C1/APP_LOG_HISTORY/DEV1" -> "TESSALY/C1/APP_LOG_HISTORY".
std::string collection_of(std::string_view document_path);

}  // namespace tessaly::standin
