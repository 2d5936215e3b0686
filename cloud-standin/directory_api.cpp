/*
 * Answers lookups by id, lookups by matching fields and updates on the directory tables of a
 * store. Each request is checked in full, table name first, before rows are read or changed, and
 * the first problem is returned as a Failure. A row that does not exist is no Failure: the answer
 * then has SUCCESS 0.
 */
#include "directory_api.h"

#include <string>

#include "directory_tables.h"
#include "standin_store.h"

namespace tessaly::standin {

namespace {

// An empty Status means success, so the caller's if is entered on failure.
Status check_body(const Json& body) {
  if (!body.is_object()) return Failure::invalid("the body must be a JSON object");
  return std::nullopt;
}

// Also checks that the body is an object, so the handlers call it first and the later member
// lookups rely on it.
Result<std::string> table_of(const Json& body) {
  if (auto failed = check_body(body)) return *failed;
  const auto table = body.find("tableName");
  if (table == body.end() || !table->is_string()) {
    return Failure::invalid("\"tableName\" must be a text");
  }
  const std::string name = table->get<std::string>();
  if (!is_directory_table(name)) return Failure::not_found("unknown table \"" + name + "\"");
  return name;
}

Result<Json> object_member(const Json& body, const char* key) {
  const auto member = body.find(key);
  if (member == body.end() || !member->is_object()) {
    return Failure::invalid(std::string("\"") + key + "\" must be an object");
  }
  return *member;
}

// Accepts {"id": "7"}, but not {"id": 7}, {"id": ""} or {"id": "7", "name": "x"}.
Result<std::string> id_param(const Json& body) {
  auto params = object_member(body, "params");
  if (!params.ok()) return params.failure();
  const Json& p = params.value();
  // contains must come before p["id"], since reading a missing key of a const object is undefined.
  if (p.size() != 1 || !p.contains("id") || !p["id"].is_string() ||
      p["id"].get<std::string>().empty()) {
    return Failure::invalid("\"params\" must hold exactly one non-empty text \"id\"");
  }
  return p["id"].get<std::string>();
}

Json answer(size_t found, Json contents) {
  Json out = Json::object();
  out["SUCCESS"] = found;
  out["CONTENTS"] = std::move(contents);
  return out;
}

}  // namespace

// Every param must be present in the row and equal, type included: "7" does not match 7. A missing
// field does not match even null, and further fields of the row are ignored.
bool row_matches(const Json& row, const Json& params) {
  for (const auto& [name, value] : params.items()) {
    const auto field = row.find(name);
    if (field == row.end() || *field != value) return false;
  }
  return true;
}

Result<Json> directory_get_by_id(StandinStore& store, const Json& body) {
  auto table = table_of(body);
  if (!table.ok()) return table.failure();
  auto id = id_param(body);
  if (!id.ok()) return id.failure();
  auto row = store.directory_row(table.value(), id.value());
  if (!row.ok()) return row.failure();
  if (!row.value()) return answer(0, nullptr);
  return answer(1, std::move(*row.value()));
}

Result<Json> directory_get_rows(StandinStore& store, const Json& body) {
  auto table = table_of(body);
  if (!table.ok()) return table.failure();
  auto params = object_member(body, "params");
  if (!params.ok()) return params.failure();
  // row_matches accepts every row for empty params, so without this check the whole table would be
  // returned.
  if (params.value().empty()) {
    return Failure::invalid("\"params\" must name at least one field to match");
  }
  auto rows = store.directory_rows(table.value());
  if (!rows.ok()) return rows.failure();
  Json matching = Json::array();
  for (Json& row : rows.value()) {
    if (row_matches(row, params.value())) matching.push_back(std::move(row));
  }
  // Read before the call, because arguments have no fixed evaluation order and the move could
  // empty matching first.
  const size_t found = matching.size();
  return answer(found, std::move(matching));
}

Result<Json> directory_update(StandinStore& store, const Json& body) {
  auto table = table_of(body);
  if (!table.ok()) return table.failure();
  auto columns = object_member(body, "columns");
  if (!columns.ok()) return columns.failure();
  if (columns.value().empty()) return Failure::invalid("\"columns\" must name at least one field");
  auto id = id_param(body);
  if (!id.ok()) return id.failure();
  // Repeating the row's own id among the columns is allowed. For id "7", both "8" and the number 7
  // are refused.
  const auto new_id = columns.value().find("id");
  if (new_id != columns.value().end() && *new_id != id.value()) {
    return Failure::invalid("the \"id\" of a row cannot be changed");
  }
  auto row = store.update_directory_row(table.value(), id.value(), columns.value());
  if (!row.ok()) return row.failure();
  if (!row.value()) return answer(0, nullptr);
  return answer(1, std::move(*row.value()));
}

}  // namespace tessaly::standin
