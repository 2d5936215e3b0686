/*
 * Turns one JSON write of a commit into a checked DocumentWrite, then applies it through a
 * DocumentWriter. parse_write does all validation that needs no stored data, so apply_write can
 * rely on well-formed paths, values and times. apply_write reads the stored document first, tests
 * the preconditions against it, and only then erases or builds and stores the new fields. Failures
 * travel back as return values, and each step returns at the first one, before the erase or put is
 * attempted.
 */
#include "firestore_writes.h"

#include <utility>

#include "timestamps.h"

namespace tessaly::standin {

namespace {

// Fills at most one of the two precondition members of out and returns nullopt on success. Without
// "currentDocument", or with an empty object there, both stay unset and the write is
// unconditional.
Status parse_precondition(const Json& write, DocumentWrite& out) {
  const auto current = write.find("currentDocument");
  if (current == write.end()) return std::nullopt;
  if (!current->is_object() || current->size() > 1) {
    return Failure::invalid("currentDocument must hold one of \"exists\" and \"updateTime\"");
  }
  if (const auto time = current->find("updateTime"); time != current->end()) {
    // Anything but a string becomes an empty optional, so the test below covers wrong type, bad
    // syntax and out-of-range time together.
    const auto instant =
        time->is_string() ? parse_rfc3339(time->get<std::string>()) : std::optional<Instant>{};
    if (!instant || !in_timestamp_range(*instant)) {
      return Failure::invalid("currentDocument.updateTime must be an RFC 3339 time");
    }
    out.base_update_time = *instant;
    return std::nullopt;
  }
  const auto exists = current->find("exists");
  if (exists == current->end()) return std::nullopt;
  if (!exists->is_boolean()) return Failure::invalid("currentDocument.exists must be a boolean");
  out.must_exist = exists->get<bool>();
  return std::nullopt;
}

// A mask without "fieldPaths" gives an empty list, which is not the same as no mask. With an empty
// list apply_write keeps all stored fields, while with no mask it replaces them all.
Result<std::vector<FieldPath>> parse_mask(const Json& mask) {
  const auto paths = mask.is_object() ? mask.find("fieldPaths") : mask.end();
  if (!mask.is_object() || (paths != mask.end() && !paths->is_array())) {
    return Failure::invalid("updateMask must be {\"fieldPaths\": [...]}");
  }
  std::vector<FieldPath> out;
  if (paths == mask.end()) return out;
  for (const Json& text : *paths) {
    if (!text.is_string()) return Failure::invalid("updateMask.fieldPaths must hold texts");
    auto path = parse_field_path(text.get<std::string>());
    if (!path.ok()) return path.failure();
    out.push_back(std::move(path).value());
  }
  return out;
}

// Only the server's time is a transform the stand-in has: increments, maximum, minimum and the
// array transforms answer UNIMPLEMENTED.
Result<std::vector<FieldPath>> parse_transforms(const Json& transforms) {
  if (!transforms.is_array()) return Failure::invalid("updateTransforms must be a list");
  std::vector<FieldPath> out;
  for (const Json& transform : transforms) {
    // The order of these tests matters: the const [] operator needs an object in which the key
    // exists.
    if (!transform.is_object() || !transform.contains("fieldPath") ||
        !transform["fieldPath"].is_string()) {
      return Failure::invalid("each field transform needs a fieldPath");
    }
    for (const auto& [key, value] : transform.items()) {
      if (key == "fieldPath") continue;
      if (key != "setToServerValue") {
        return Failure::unimplemented("field transforms \"" + key + "\" are not supported");
      }
      if (value != "REQUEST_TIME") {
        return Failure::invalid("setToServerValue must be REQUEST_TIME");
      }
    }
    // The loop above passes an entry holding nothing but "fieldPath", since it skips that key and
    // sees no other. This catches it.
    if (!transform.contains("setToServerValue")) {
      return Failure::invalid("a field transform needs exactly one transformation");
    }
    auto path = parse_field_path(transform["fieldPath"].get<std::string>());
    if (!path.ok()) return path.failure();
    // Compares parsed segments rather than text, so two spellings of one path count as the same
    // field.
    for (const FieldPath& earlier : out) {
      if (earlier == path.value()) {
        return Failure::invalid("a field is transformed more than once in one write");
      }
    }
    out.push_back(std::move(path).value());
  }
  return out;
}

Status check_preconditions(const DocumentWrite& write,
                           const std::optional<StoredDocument>& existing) {
  // must_exist has three states. An unset optional equals neither true nor false, so a write
  // without this precondition passes both tests.
  if (write.must_exist == true && !existing) {
    return Failure::not_found("no document to update: " + write.path);
  }
  if (write.must_exist == false && existing) {
    return Failure::already_exists("document already exists: " + write.path);
  }
  // Compares instants, not text: a base of 01:00:01+01:00 matches a stored 00:00:01Z. A missing
  // document can never match a base version.
  if (write.base_update_time &&
      (!existing || parse_rfc3339(existing->update_time) != write.base_update_time)) {
    return Failure{
        400, "FAILED_PRECONDITION",
        "the stored version of " + write.path + " does not match the required base version"};
  }
  return std::nullopt;
}

}  // namespace

Result<DocumentWrite> parse_write(const DatabaseRoot& root, const Json& write) {
  if (!write.is_object()) return Failure::invalid("each write must be an object");
  // Unknown keys are refused before anything else is read, so an unsupported kind of write gets a
  // clear answer instead of being partly applied.
  for (const auto& [key, value] : write.items()) {
    if (key == "update" || key == "delete" || key == "currentDocument" || key == "updateMask" ||
        key == "updateTransforms") {
      continue;
    }
    return Failure::unimplemented("writes with \"" + key + "\" are not supported");
  }
  const bool has_update = write.contains("update");
  // The two flags are equal when both keys are present or both are absent, and either case is an
  // error.
  if (has_update == write.contains("delete")) {
    return Failure::invalid("each write needs exactly one of \"update\" and \"delete\"");
  }
  DocumentWrite out;
  if (auto failed = parse_precondition(write, out)) return *failed;
  if (!has_update) {
    if (write.contains("updateMask")) return Failure::invalid("a delete takes no updateMask");
    // An empty transform list asks for nothing, so a delete may carry one.
    if (write.contains("updateTransforms") && !write["updateTransforms"].empty()) {
      return Failure::invalid("a delete takes no updateTransforms");
    }
    const Json& name = write["delete"];
    if (!name.is_string()) return Failure::invalid("\"delete\" must be a document name");
    auto path = root.document_path_of(name.get<std::string>());
    if (!path.ok()) return path.failure();
    out.is_delete = true;
    out.path = std::move(path).value();
    return out;
  }
  const Json& doc = write["update"];
  if (!doc.is_object() || !doc.contains("name") || !doc["name"].is_string()) {
    return Failure::invalid("\"update\" must be a document with a name");
  }
  auto path = root.document_path_of(doc["name"].get<std::string>());
  if (!path.ok()) return path.failure();
  out.path = std::move(path).value();
  // An update without "fields" is valid. With no mask it stores an empty document, and with a mask
  // it removes every masked field.
  out.fields = doc.contains("fields") ? doc["fields"] : Json::object();
  if (auto failed = check_fields(out.fields)) return *failed;
  // out.mask stays unset when the key is absent, and apply_write takes that as an order to replace
  // the whole document.
  if (write.contains("updateMask")) {
    auto mask = parse_mask(write["updateMask"]);
    if (!mask.ok()) return mask.failure();
    out.mask = std::move(mask).value();
  }
  if (write.contains("updateTransforms")) {
    auto transforms = parse_transforms(write["updateTransforms"]);
    if (!transforms.ok()) return transforms.failure();
    out.server_times = std::move(transforms).value();
  }
  return out;
}

// Works on one write inside the caller's transaction. The document read here serves three
// purposes: testing preconditions, merging under a mask, and being handed back as the previous
// version.
Result<AppliedWrite> apply_write(DocumentWriter& writer, const DocumentWrite& write) {
  auto existing = writer.get(write.path);
  if (!existing.ok()) return existing.failure();
  AppliedWrite applied{Json::object(), std::move(existing).value()};
  if (auto failed = check_preconditions(write, applied.previous)) return *failed;
  if (write.is_delete) {
    // A delete's result has no updateTime.
    if (auto failed = writer.erase(write.path)) return *failed;
    return applied;
  }
  Json fields = write.fields;
  if (write.mask) {
    // With a mask the stored fields are the starting point, or an empty object for a new document.
    // Each masked path then takes the write's value, or is removed if the write has none. With
    // a=1, b=2 stored, a=5 sent and a mask of a and b, the result is a=5 alone. Sent fields
    // outside the mask are ignored.
    fields = applied.previous ? applied.previous->fields : Json::object();
    for (const FieldPath& field : *write.mask) {
      put_value_at(fields, field, value_at(write.fields, field));
    }
  }
  const Json server_time = Json{{"timestampValue", writer.commit_time()}};
  // Runs after the mask step, so the server time wins over a value sent for the same field. All
  // transforms of the write get the same commit time.
  for (const FieldPath& field : write.server_times) put_value_at(fields, field, &server_time);
  // Normalizing comes before both the size check and the comparison with the stored fields.
  // Otherwise resending the same instant with another offset would look like a change and move the
  // update time.
  const Json stored = with_utc_timestamps(fields);
  if (const std::size_t size = document_size(write.path, stored); size > kMaxDocumentBytes) {
    return Failure::invalid("Document " + write.path + " cannot be written because its size (" +
                            std::to_string(size) +
                            " bytes) exceeds the maximum allowed size of 1048576 bytes.");
  }
  // A new document skips this branch even when its fields are empty, so it is still created.
  if (applied.previous && applied.previous->fields == stored) {
    // A write that changes nothing keeps the document's update time.
    applied.result["updateTime"] = applied.previous->update_time;
  } else {
    if (auto failed = writer.put(write.path, stored, writer.commit_time())) return *failed;
    applied.result["updateTime"] = writer.commit_time();
  }
  if (!write.server_times.empty()) {
    Json results = Json::array();
    // Gives one result per transform, in request order. The wrapper field "v" is there because
    // with_utc_timestamps works on a map of fields, and it is taken off again at once.
    for (size_t i = 0; i < write.server_times.size(); ++i) {
      results.push_back(with_utc_timestamps(Json{{"v", server_time}})["v"]);
    }
    applied.result["transformResults"] = std::move(results);
  }
  return applied;
}

}  // namespace tessaly::standin
