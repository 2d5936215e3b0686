#include "firestore_api.h"

#include <optional>
#include <vector>

#include "firestore_query.h"
#include "firestore_values.h"
#include "standin_store.h"
#include "timestamps.h"

namespace tessaly::standin {

namespace {

Json document_json(const DatabaseRoot& root, const StoredDocument& doc) {
  Json out = Json::object();
  out["name"] = root.name_of(doc.path);
  out["fields"] = with_utc_timestamps(doc.fields);  // also for files written by earlier builds
  out["createTime"] = doc.create_time;
  out["updateTime"] = doc.update_time;
  return out;
}

struct DocumentWrite {
  bool is_delete = false;
  std::string path;
  Json fields;                                 // update only
  std::optional<std::vector<FieldPath>> mask;  // update only: the fields to set or remove
  std::optional<bool> must_exist;              // precondition
};

Result<std::optional<bool>> parse_precondition(const Json& write) {
  const auto current = write.find("currentDocument");
  if (current == write.end()) return std::optional<bool>{};
  if (!current->is_object()) return Failure::invalid("currentDocument must be an object");
  if (current->contains("updateTime")) {
    return Failure::unimplemented("updateTime preconditions are not supported");
  }
  const auto exists = current->find("exists");
  if (exists == current->end()) return std::optional<bool>{};
  if (!exists->is_boolean()) return Failure::invalid("currentDocument.exists must be a boolean");
  return std::optional<bool>{exists->get<bool>()};
}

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

Result<DocumentWrite> parse_write(const DatabaseRoot& root, const Json& write) {
  if (!write.is_object()) return Failure::invalid("each write must be an object");
  DocumentWrite out;
  for (const auto& [key, value] : write.items()) {
    if (key == "update" || key == "delete" || key == "currentDocument" || key == "updateMask") {
      continue;
    }
    if (key == "updateTransforms" && value.is_array() && value.empty()) continue;
    return Failure::unimplemented("writes with \"" + key + "\" are not supported");
  }
  const bool has_update = write.contains("update");
  if (has_update == write.contains("delete")) {
    return Failure::invalid("each write needs exactly one of \"update\" and \"delete\"");
  }
  auto must_exist = parse_precondition(write);
  if (!must_exist.ok()) return must_exist.failure();
  out.must_exist = must_exist.value();
  if (!has_update) {
    if (write.contains("updateMask")) return Failure::invalid("a delete takes no updateMask");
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
  out.fields = doc.contains("fields") ? doc["fields"] : Json::object();
  if (auto failed = check_fields(out.fields)) return *failed;
  if (write.contains("updateMask")) {
    auto mask = parse_mask(write["updateMask"]);
    if (!mask.ok()) return mask.failure();
    out.mask = std::move(mask).value();
  }
  return out;
}

Status apply_write(DocumentWriter& writer, const DocumentWrite& write, const std::string& time) {
  auto existing = writer.get(write.path);
  if (!existing.ok()) return existing.failure();
  const bool exists = existing.value().has_value();
  if (write.must_exist == true && !exists) {
    return Failure::not_found("no document to update: " + write.path);
  }
  if (write.must_exist == false && exists) {
    return Failure::already_exists("document already exists: " + write.path);
  }
  if (write.is_delete) return writer.erase(write.path);
  if (!write.mask) return writer.put(write.path, write.fields, time);
  Json fields = exists ? existing.value()->fields : Json::object();
  for (const FieldPath& field : *write.mask) {
    put_value_at(fields, field, value_at(write.fields, field));
  }
  return writer.put(write.path, fields, time);
}

}  // namespace

Result<Json> firestore_batch_get(StandinStore& store, const DatabaseRoot& root, const Json& body) {
  if (!body.is_object()) return Failure::invalid("the body must be a JSON object");
  for (const auto& [key, value] : body.items()) {
    if (key != "documents" && key != "mask") {
      return Failure::unimplemented("batchGet does not support \"" + key + "\"");
    }
  }
  const auto names = body.find("documents");
  if (names == body.end() || !names->is_array()) {
    return Failure::invalid("\"documents\" must be a list of document names");
  }
  std::vector<std::string> paths;
  for (const Json& name : *names) {
    if (!name.is_string()) return Failure::invalid("\"documents\" must hold document names");
    auto path = root.document_path_of(name.get<std::string>());
    if (!path.ok()) return path.failure();
    paths.push_back(std::move(path).value());
  }
  const std::string read_time = now_rfc3339();
  auto docs = store.documents(paths);
  if (!docs.ok()) return docs.failure();
  Json out = Json::array();
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::optional<StoredDocument>& doc = docs.value()[i];
    Json entry = Json::object();
    if (doc) {
      entry["found"] = document_json(root, *doc);
    } else {
      entry["missing"] = (*names)[i];
    }
    entry["readTime"] = read_time;
    out.push_back(std::move(entry));
  }
  return out;
}

Result<Json> firestore_run_query(StandinStore& store, const DatabaseRoot& root,
                                 const std::string& parent_path, const Json& body) {
  if (!parent_path.empty() && !is_document_path(parent_path)) {
    return Failure::invalid("\"" + parent_path + "\" is not a document path");
  }
  auto query = parse_run_query(body);
  if (!query.ok()) return query.failure();
  const std::string collection = parent_path.empty()
                                     ? query.value().collection_id
                                     : parent_path + "/" + query.value().collection_id;
  auto docs = store.collection(collection);
  if (!docs.ok()) return docs.failure();
  const std::string read_time = now_rfc3339();
  Json out = Json::array();
  for (const StoredDocument& doc : docs.value()) {
    if (query.value().limit && static_cast<std::int64_t>(out.size()) >= *query.value().limit) {
      break;
    }
    if (!query_matches(query.value(), doc.fields)) continue;
    Json entry = Json::object();
    entry["document"] = document_json(root, doc);
    entry["readTime"] = read_time;
    out.push_back(std::move(entry));
  }
  if (out.empty()) out.push_back(Json{{"readTime", read_time}});
  return out;
}

Result<Json> firestore_commit(StandinStore& store, const DatabaseRoot& root, const Json& body) {
  if (!body.is_object()) return Failure::invalid("the body must be a JSON object");
  for (const auto& [key, value] : body.items()) {
    if (key != "writes") return Failure::unimplemented("commit does not support \"" + key + "\"");
  }
  const auto writes_json = body.find("writes");
  if (writes_json == body.end() || !writes_json->is_array()) {
    return Failure::invalid("\"writes\" must be a list");
  }
  std::vector<DocumentWrite> writes;
  for (const Json& write : *writes_json) {
    auto parsed = parse_write(root, write);
    if (!parsed.ok()) return parsed.failure();
    writes.push_back(std::move(parsed).value());
  }
  const std::string commit_time = now_rfc3339();
  if (auto failed = store.write_documents([&](DocumentWriter& writer) -> Status {
        for (const DocumentWrite& write : writes) {
          if (auto failed = apply_write(writer, write, commit_time)) return failed;
        }
        return std::nullopt;
      })) {
    return *failed;
  }
  Json results = Json::array();
  for (size_t i = 0; i < writes.size(); ++i) results.push_back(Json{{"updateTime", commit_time}});
  Json out = Json::object();
  out["writeResults"] = std::move(results);
  out["commitTime"] = commit_time;
  return out;
}

}  // namespace tessaly::standin
