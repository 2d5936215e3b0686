/*
 * Builds and takes apart full resource names, and decides which database is served. Both
 * directions use the same prefix from documents_name(), so a valid document path survives the trip
 * through name_of and back through document_path_of. The path tests share one segment count, whose
 * parity tells a document from a collection.
 */
#include "firestore_names.h"

namespace tessaly::standin {

namespace {

// Number of segments, or -1 when a segment is empty, "." or "..".
int count_segments(std::string_view path) {
  if (path.empty()) return -1;
  int count = 0;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    const std::string_view segment = path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // A trailing slash is caught here too: for "A/" the second pass starts at the end of the text,
    // where substr gives an empty segment.
    if (segment.empty() || segment == "." || segment == "..") return -1;
    ++count;
    if (slash == std::string_view::npos) return count;
    start = slash + 1;
  }
}

}  // namespace

std::string DatabaseRoot::documents_name() const {
  return "projects/" + project + "/databases/" + database + "/documents";
}

std::string DatabaseRoot::name_of(std::string_view document_path) const {
  return documents_name() + "/" + std::string(document_path);
}

Result<std::string> DatabaseRoot::document_path_of(std::string_view name) const {
  // The closing slash is part of the prefix, so the bare documents name does not match. A name
  // shorter than the prefix is simply unequal, as substr cuts at the end.
  const std::string prefix = documents_name() + "/";
  if (name.substr(0, prefix.size()) != prefix) {
    return Failure::invalid("\"" + std::string(name) + "\" is not a document name under \"" +
                            documents_name() + "\"");
  }
  const std::string_view path = name.substr(prefix.size());
  if (!is_document_path(path)) {
    return Failure::invalid("\"" + std::string(name) + "\" does not name a document");
  }
  return std::string(path);
}

Status check_served_database(const DatabaseRoot& root, std::string_view project) {
  // The project is compared first, so a foreign project is refused with 403 whatever its database
  // is called.
  if (root.project != project) {
    return Failure::permission_denied("Permission denied on resource project " + root.project +
                                      ".");
  }
  if (root.database != "(default)") {
    return Failure::not_found("The database " + root.database + " does not exist for project " +
                              root.project + ".");
  }
  return std::nullopt;
}

bool is_document_path(std::string_view path) {
  const int segments = count_segments(path);
  return segments > 0 && segments % 2 == 0;
}

bool is_collection_path(std::string_view path) {
  const int segments = count_segments(path);
  return segments > 0 && segments % 2 == 1;
}

std::string collection_of(std::string_view document_path) {
  const size_t slash = document_path.rfind('/');
  return std::string(slash == std::string_view::npos ? std::string_view{}
                                                     : document_path.substr(0, slash));
}

}  // namespace tessaly::standin
