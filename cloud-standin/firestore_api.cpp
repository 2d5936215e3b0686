/*
 * Turns REST bodies into store calls and the results back into Firestore JSON. Each method checks
 * the whole request first, then makes a single store call, so a malformed body fails before any
 * document is read or written. Reads pass the may_read hook ahead of the store, while may_write is
 * asked inside the commit's transaction. The fault plan links commits to queries: a commit with
 * hide_for set records the earlier versions, and later queries are answered from them.
 */
#include "firestore_api.h"

#include <optional>
#include <utility>
#include <vector>

#include "fault_plan.h"
#include "firestore_query.h"
#include "firestore_values.h"
#include "firestore_writes.h"
#include "standin_store.h"
#include "timestamps.h"

namespace tessaly::standin {

namespace {

// Stored paths are relative to the database; the answer needs the full name, so the root adds it
// back.
Json document_json(const DatabaseRoot& root, const StoredDocument& doc) {
  Json out = Json::object();
  out["name"] = root.name_of(doc.path);
  out["fields"] = with_utc_timestamps(doc.fields);  // also for files written by earlier builds
  out["createTime"] = doc.create_time;
  out["updateTime"] = doc.update_time;
  return out;
}

}  // namespace

Result<Json> firestore_batch_get(StandinStore& store, const DatabaseRoot& root, const Json& body,
                                 const FirestoreHooks& hooks) {
  if (!body.is_object()) return Failure::invalid("the body must be a JSON object");
  for (const auto& [key, value] : body.items()) {
    if (key != "documents" && key != "mask") {
      // An unsupported member is refused, as ignoring it would give an answer to a different
      // question.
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
    if (hooks.may_read) {
      // Asked for every name before the store is read; one refusal fails the whole batch.
      if (auto refused = hooks.may_read(collection_of(path.value()))) return *refused;
    }
    paths.push_back(std::move(path).value());
  }
  std::string read_time;
  // One call for all paths gives one snapshot with one read time. The loop below relies on the
  // result at index i belonging to paths[i].
  auto docs = store.documents(paths, &read_time);
  if (!docs.ok()) return docs.failure();
  Json out = Json::array();
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::optional<StoredDocument>& doc = docs.value()[i];
    Json entry = Json::object();
    if (doc) {
      entry["found"] = document_json(root, *doc);
    } else {
      // Echoes the name as the client sent it.
      entry["missing"] = (*names)[i];
    }
    entry["readTime"] = read_time;
    out.push_back(std::move(entry));
  }
  return out;
}

Result<Json> firestore_run_query(StandinStore& store, const DatabaseRoot& root,
                                 const std::string& parent_path, const Json& body,
                                 const FirestoreHooks& hooks) {
  if (!parent_path.empty() && !is_document_path(parent_path)) {
    return Failure::invalid("\"" + parent_path + "\" is not a document path");
  }
  auto query = parse_run_query(body);
  if (!query.ok()) return query.failure();
  // With parent "T/C1" and collection id "L" this is "T/C1/L".
  const std::string collection = parent_path.empty()
                                     ? query.value().collection_id
                                     : parent_path + "/" + query.value().collection_id;
  if (hooks.may_read) {
    if (auto refused = hooks.may_read(collection)) return *refused;
  }
  std::string read_time;
  auto docs = store.collection(collection, &read_time);
  if (!docs.ok()) return docs.failure();
  std::vector<StoredDocument> seen = std::move(docs).value();
  // Must come before answer_query, so that the filter is tested against the earlier versions and
  // not against the hidden ones.
  if (hooks.faults) seen = hooks.faults->visible(collection, std::move(seen));
  auto answer = answer_query(query.value(), root, collection, std::move(seen));
  if (!answer.ok()) return answer.failure();
  Json out = Json::array();
  for (const StoredDocument& doc : answer.value()) {
    Json entry = Json::object();
    entry["document"] = document_json(root, doc);
    entry["readTime"] = read_time;
    out.push_back(std::move(entry));
  }
  // An empty result still carries the read time, in a single entry without "document".
  if (out.empty()) out.push_back(Json{{"readTime", read_time}});
  return out;
}

Result<Json> firestore_commit(StandinStore& store, const DatabaseRoot& root, const Json& body,
                              const FirestoreHooks& hooks) {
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
  Json results = Json::array();
  std::string commit_time;
  std::vector<std::pair<std::string, std::optional<StoredDocument>>> written;
  // A failure returned from the lambda makes write_documents fail, and the results gathered so far
  // are dropped with it.
  if (auto failed = store.write_documents([&](DocumentWriter& writer) -> Status {
        commit_time = writer.commit_time();
        for (const DocumentWrite& write : writes) {
          if (hooks.may_write) {
            // Read through the writer, not the store, so the hook judges the document within the
            // transaction that will change it.
            auto existing = writer.get(write.path);
            if (!existing.ok()) return existing.failure();
            if (auto refused = hooks.may_write(write, existing.value(), writer)) return refused;
          }
          auto applied = apply_write(writer, write);
          if (!applied.ok()) return applied.failure();
          results.push_back(std::move(applied.value().result));
          // The version before each write, in order. If a commit writes a path twice there are two
          // entries, and hide() keeps the first, which is the version before the commit.
          written.emplace_back(write.path, std::move(applied.value().previous));
        }
        return std::nullopt;
      })) {
    return *failed;
  }
  // Reached only when the commit succeeded; a failed one has nothing to hide. The delay is counted
  // from now, not from the commit time.
  if (hooks.faults && hooks.hide_for.count() > 0) {
    hooks.faults->hide(written, FaultPlan::Clock::now() + hooks.hide_for);
  }
  Json out = Json::object();
  out["writeResults"] = std::move(results);
  out["commitTime"] = commit_time;
  return out;
}

}  // namespace tessaly::standin
