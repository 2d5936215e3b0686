/*
 * Turns the JSON body of a runQuery request into a checked CollectionQuery and answers such a
 * query over a list of documents. Parsing stops at the first failure and ends by completing the
 * order, so that the name is among its keys. Answering filters the documents, takes from them one
 * value per order key, drops those outside the cursors, sorts the rest and cuts at the limit.
 * Order keys, document values and cursor values are matched by index throughout, which is why
 * cursors are checked against the order before use.
 */
#include "firestore_query.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace tessaly::standin {

namespace {

constexpr const char* kName = "__name__";

// The member `key` of `object` when it is a text, `absent` when there is no such member, and
// nullopt when it holds anything else (an array, a number...), so a caller refuses it instead
// of the JSON library throwing.
std::optional<std::string> text_member(const Json& object, const char* key,
                                       const std::string& absent) {
  const auto member = object.find(key);
  if (member == object.end()) return absent;
  if (!member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

// The match is exact, including case. An operator outside the table gives nullopt, which
// parse_field_filter reports as unimplemented rather than invalid.
std::optional<FilterOp> filter_op(const std::string& op) {
  static const std::pair<const char*, FilterOp> kOps[] = {
      {"EQUAL", FilterOp::kEqual},
      {"LESS_THAN", FilterOp::kLess},
      {"LESS_THAN_OR_EQUAL", FilterOp::kLessOrEqual},
      {"GREATER_THAN", FilterOp::kGreater},
      {"GREATER_THAN_OR_EQUAL", FilterOp::kGreaterOrEqual}};
  for (const auto& [name, value] : kOps) {
    if (op == name) return value;
  }
  return std::nullopt;
}

// NaN arrives as the text "NaN" inside doubleValue, since JSON has no number for it. The member is
// looked for before it is read because operator[] on a const object needs the key to exist.
bool is_nan(const Json& value) {
  return value.is_object() && value.contains("doubleValue") && value["doubleValue"] == "NaN";
}

Result<FieldFilter> parse_field_filter(const Json& filter) {
  if (!filter.is_object()) return Failure::invalid("fieldFilter must be an object");
  const auto op_text = text_member(filter, "op", "");
  if (!op_text || op_text->empty()) return Failure::invalid("fieldFilter.op is missing");
  // The operator is settled before the field and value are read, so an unsupported one is reported
  // as unimplemented even when the rest of the filter is malformed.
  const auto op = filter_op(*op_text);
  if (!op)
    return Failure::unimplemented("field filters with op " + *op_text + " are not supported");
  const auto field = filter.find("field");
  if (field == filter.end() || !field->is_object() || !field->contains("fieldPath") ||
      !(*field)["fieldPath"].is_string()) {
    return Failure::invalid("fieldFilter.field.fieldPath must be a string");
  }
  const std::string path_text = (*field)["fieldPath"].get<std::string>();
  if (path_text == kName) return Failure::unimplemented("filters on __name__ are not supported");
  auto path = parse_field_path(path_text);
  if (!path.ok()) return path.failure();
  const auto value = filter.find("value");
  if (value == filter.end()) return Failure::invalid("fieldFilter.value is missing");
  if (auto failed = check_value(*value, "fieldFilter.value")) return *failed;
  // Null and NaN have no useful place in a range, so {"nullValue": null} passes with EQUAL but is
  // refused with LESS_THAN. This runs after check_value has accepted the value.
  if (*op != FilterOp::kEqual && (value->contains("nullValue") || is_nan(*value))) {
    return Failure::invalid("null and NaN take only EQUAL filters");
  }
  return FieldFilter{std::move(path).value(), *op, *value};
}

// Appends the filters to one flat list, calling itself for the members of an AND. Nesting can be
// dropped because all filters must hold anyway: a AND (b AND c) becomes a, b, c. On failure out
// may keep the filters read so far, so the caller must discard it, as parse_run_query does by
// returning the failure.
Status parse_where(const Json& where, std::vector<FieldFilter>& out) {
  if (!where.is_object() || where.size() != 1) {
    return Failure::invalid("where must hold exactly one filter");
  }
  if (where.contains("fieldFilter")) {
    auto filter = parse_field_filter(where["fieldFilter"]);
    if (!filter.ok()) return filter.failure();
    out.push_back(std::move(filter).value());
    return std::nullopt;
  }
  if (where.contains("compositeFilter")) {
    const Json& composite = where["compositeFilter"];
    if (!composite.is_object()) return Failure::invalid("compositeFilter must be an object");
    const auto op = text_member(composite, "op", "");
    if (!op) return Failure::invalid("compositeFilter.op must be a text");
    // A missing op reads as an empty text and is refused here, while an op that is not a text was
    // refused as invalid above.
    if (*op != "AND") return Failure::unimplemented("only AND composite filters are supported");
    const auto filters = composite.find("filters");
    if (filters == composite.end() || !filters->is_array()) {
      return Failure::invalid("compositeFilter.filters must be a list");
    }
    for (const Json& filter : *filters) {
      if (auto failed = parse_where(filter, out)) return failed;
    }
    return std::nullopt;
  }
  if (where.contains("unaryFilter")) {
    return Failure::unimplemented("unary filters are not supported");
  }
  // The size check at the top guarantees one member, so begin() has a key to report.
  return Failure::invalid("unknown filter " + where.begin().key());
}

Status parse_order_by(const Json& order_by, std::vector<FieldOrder>& out) {
  if (!order_by.is_array()) return Failure::invalid("orderBy must be a list");
  for (const Json& order : order_by) {
    if (!order.is_object() || !order.contains("field") || !order["field"].is_object()) {
      return Failure::invalid("orderBy must list fields");
    }
    const auto path = text_member(order["field"], "fieldPath", "");
    const auto direction = text_member(order, "direction", "ASCENDING");
    if (!path || !direction) return Failure::invalid("orderBy's fieldPath and direction are texts");
    if (*direction != "ASCENDING" && *direction != "DESCENDING") {
      return Failure::invalid("orderBy.direction must be ASCENDING or DESCENDING");
    }
    FieldOrder key;
    key.descending = *direction == "DESCENDING";
    // For __name__ the key keeps its empty field path, the mark that complete_order, order_values
    // and check_cursor look for. Other paths must parse.
    if (*path != kName) {
      auto field = parse_field_path(*path);
      if (!field.ok()) return field.failure();
      key.field = std::move(field).value();
    }
    out.push_back(std::move(key));
  }
  return std::nullopt;
}

// Checks the cursor's own shape. Whether its values fit the order is left to check_cursor, because
// the order is not complete while the members are still being read. Without a "before" member the
// cursor stands just after its position.
Result<QueryCursor> parse_cursor(const Json& cursor, const char* name) {
  const std::string where = std::string("structuredQuery.") + name;
  if (!cursor.is_object()) return Failure::invalid(where + " must be an object");
  QueryCursor out;
  for (const auto& [key, value] : cursor.items()) {
    if (key == "values") {
      if (!value.is_array()) return Failure::invalid(where + ".values must be a list");
      for (const Json& position : value) {
        if (auto failed = check_value(position, where + ".values")) return *failed;
        out.values.push_back(position);
      }
    } else if (key == "before") {
      if (!value.is_boolean()) return Failure::invalid(where + ".before must be true or false");
      out.before = value.get<bool>();
    } else {
      return Failure::invalid(
          std::string(where).append(" has an unknown member \"").append(key).append("\""));
    }
  }
  return out;
}

Result<std::int64_t> parse_limit(const Json& limit) {
  // Accepts both a bare number, 5, and the wrapped form, {"value": 5}. An object without "value"
  // is kept as it is and fails the number test below. Zero is allowed and gives an empty answer.
  const Json& number = limit.is_object() && limit.contains("value") ? limit["value"] : limit;
  if (!number.is_number_integer() || number.get<std::int64_t>() < 0) {
    return Failure::invalid("limit must be a whole number, 0 or more");
  }
  return number.get<std::int64_t>();
}

Result<std::string> parse_from(const Json& value) {
  if (!value.is_array() || value.size() != 1 || !value[0].is_object()) {
    return Failure::invalid("from must name exactly one collection");
  }
  const Json& from = value[0];
  const auto all = from.find("allDescendants");
  // The type is tested before get<bool>() runs, as that call throws on other types. An explicit
  // false is treated like a missing member.
  if (all != from.end() && !all->is_boolean()) {
    return Failure::invalid("from[0].allDescendants must be true or false");
  }
  if (all != from.end() && all->get<bool>()) {
    return Failure::unimplemented("collection group queries are not supported");
  }
  const auto id = from.find("collectionId");
  if (id == from.end() || !id->is_string() || id->get<std::string>().empty() ||
      id->get<std::string>().find('/') != std::string::npos) {
    return Failure::invalid("from[0].collectionId must be a collection id");
  }
  return id->get<std::string>();
}

// Completes the order as the service does: fields of range filters that the orderBy does not
// name follow it (in field path order), then the name in the direction of the last key.
void complete_order(CollectionQuery& query) {
  // Collects the range fields to add, once per field, so a > 1 AND a < 5 adds a single key. EQUAL
  // filters add none. Example: orderBy c DESCENDING with ranges on b and a gives c, a, b,
  // __name__, all descending. With no orderBy, the added keys are ascending.
  std::vector<FieldPath> unordered;
  for (const FieldFilter& filter : query.filters) {
    if (filter.op == FilterOp::kEqual) continue;
    const bool named = std::any_of(query.orders.begin(), query.orders.end(),
                                   [&](const FieldOrder& o) { return o.field == filter.field; });
    if (!named && std::find(unordered.begin(), unordered.end(), filter.field) == unordered.end()) {
      unordered.push_back(filter.field);
    }
  }
  std::sort(unordered.begin(), unordered.end());
  const bool last_descending = !query.orders.empty() && query.orders.back().descending;
  for (FieldPath& field : unordered) query.orders.push_back({std::move(field), last_descending});
  // An orderBy that names __name__ itself keeps its own direction and gets no second name key.
  const bool has_name = std::any_of(query.orders.begin(), query.orders.end(),
                                    [](const FieldOrder& o) { return o.field.empty(); });
  if (!has_name) {
    const bool descending = !query.orders.empty() && query.orders.back().descending;
    query.orders.push_back({{}, descending});
  }
}

bool filter_holds(const FieldFilter& filter, const Json& value) {
  // Equality is settled first, so null and NaN filter values do not reach the range rules below.
  // There a stored NaN fails whatever the bound, even though compare_values could give it a place.
  if (filter.op == FilterOp::kEqual) return values_equal(value, filter.value);
  // A range takes only values of the filter value's kind, as the service's indexes do.
  if (value_kind_rank(value) != value_kind_rank(filter.value) || is_nan(value)) return false;
  const int c = compare_values(value, filter.value);
  switch (filter.op) {
    case FilterOp::kLess:
      return c < 0;
    case FilterOp::kLessOrEqual:
      return c <= 0;
    case FilterOp::kGreater:
      return c > 0;
    case FilterOp::kGreaterOrEqual:
      return c >= 0;
    // Cannot be reached, as EQUAL returned above; the case keeps the switch complete over the
    // enum.
    case FilterOp::kEqual:
      break;
  }
  return false;
}

// A document's values for the order's keys (its name as a referenceValue); nullopt when it
// lacks an ordered field.
std::optional<std::vector<Json>> order_values(const CollectionQuery& query,
                                              const DatabaseRoot& root, const StoredDocument& doc) {
  std::vector<Json> values;
  // Yields one value per key at the key's own index, which the sort and compare_to_cursor rely on.
  for (const FieldOrder& key : query.orders) {
    if (key.field.empty()) {
      values.push_back(Json{{"referenceValue", root.name_of(doc.path)}});
      continue;
    }
    const Json* value = value_at(doc.fields, key.field);
    // A document without the field has no place in the order, so the whole document is left out,
    // even if it passes the filters.
    if (!value) return std::nullopt;
    values.push_back(*value);
  }
  return values;
}

// Compares a document's order values with the first positions of a cursor, each key in its
// direction.
int compare_to_cursor(const CollectionQuery& query, const std::vector<Json>& values,
                      const QueryCursor& cursor) {
  // Runs over the cursor's values, which may be fewer than the keys: with order a, __name__ and
  // cursor [5], all documents with a = 5 compare as 0 whatever their names. check_cursor must have
  // passed first, or the indexes could run past the order. For a descending key the sign is
  // flipped: 7 against a cursor at 5 gives a negative result, so the document comes before the
  // cursor.
  for (size_t i = 0; i < cursor.values.size(); ++i) {
    const int c = compare_values(values[i], cursor.values[i]);
    if (c != 0) return query.orders[i].descending ? -c : c;
  }
  return 0;
}

Status check_cursor(const CollectionQuery& query, const DatabaseRoot& root,
                    const std::string& collection_path, const QueryCursor& cursor) {
  if (cursor.values.size() > query.orders.size()) {
    return Failure::invalid("a cursor has more values than the query has orderBy keys");
  }
  for (size_t i = 0; i < cursor.values.size(); ++i) {
    // Field positions may hold values of other kinds than the documents do; the name position must
    // be a reference that resolves within this database.
    if (!query.orders[i].field.empty()) continue;
    const Json& value = cursor.values[i];
    if (!value.contains("referenceValue") || !value["referenceValue"].is_string()) {
      return Failure::invalid("a cursor's position for __name__ must be a referenceValue");
    }
    auto path = root.document_path_of(value["referenceValue"].get<std::string>());
    if (!path.ok()) return path.failure();
    // The parent must equal the queried collection exactly, so a document in a subcollection is
    // refused as well.
    if (collection_of(path.value()) != collection_path) {
      return Failure::invalid(
          "a cursor's referenceValue must name a document of the queried "
          "collection");
    }
  }
  return std::nullopt;
}

}  // namespace

Result<CollectionQuery> parse_run_query(const Json& body) {
  if (!body.is_object()) return Failure::invalid("the body must be a JSON object");
  for (const auto& [key, value] : body.items()) {
    if (key != "structuredQuery") {
      return Failure::unimplemented("runQuery does not support \"" + key + "\"");
    }
  }
  const auto sq = body.find("structuredQuery");
  if (sq == body.end() || !sq->is_object()) {
    return Failure::invalid("structuredQuery must be an object");
  }
  CollectionQuery query;
  // Members may come in any order, so nothing here may depend on another member having been read.
  // That is why complete_order, which needs both filters and orderBy, waits until the loop is
  // done.
  for (const auto& [key, value] : sq->items()) {
    if (key == "from") {
      auto id = parse_from(value);
      if (!id.ok()) return id.failure();
      query.collection_id = std::move(id).value();
    } else if (key == "where") {
      if (auto failed = parse_where(value, query.filters)) return *failed;
    } else if (key == "orderBy") {
      if (auto failed = parse_order_by(value, query.orders)) return *failed;
    } else if (key == "startAt" || key == "endAt") {
      auto cursor = parse_cursor(value, key.c_str());
      if (!cursor.ok()) return cursor.failure();
      (key == "startAt" ? query.start_at : query.end_at) = std::move(cursor).value();
    } else if (key == "limit") {
      auto limit = parse_limit(value);
      if (!limit.ok()) return limit.failure();
      query.limit = limit.value();
    } else {
      return Failure::unimplemented("structuredQuery." + key + " is not supported");
    }
  }
  // parse_from refuses an empty id, so an empty one here means that there was no "from" member.
  if (query.collection_id.empty()) return Failure::invalid("structuredQuery.from is missing");
  complete_order(query);
  return query;
}

bool query_matches(const CollectionQuery& query, const Json& fields) {
  for (const FieldFilter& filter : query.filters) {
    const Json* value = value_at(fields, filter.field);
    // A missing field fails the filter whatever its operator. A query without filters matches all
    // documents.
    if (!value || !filter_holds(filter, *value)) return false;
  }
  return true;
}

Result<std::vector<StoredDocument>> answer_query(const CollectionQuery& query,
                                                 const DatabaseRoot& root,
                                                 const std::string& collection_path,
                                                 std::vector<StoredDocument> documents) {
  // Cursors are checked before the documents are looked at, so a bad cursor fails even for an
  // empty collection.
  for (const auto* cursor : {&query.start_at, &query.end_at}) {
    if (!*cursor) continue;
    if (auto failed = check_cursor(query, root, collection_path, **cursor)) return *failed;
  }
  struct Entry {
    std::vector<Json> values;
    // Points into the documents parameter, which is this function's own vector and is not resized,
    // so the pointer stays good while entries are sorted.
    StoredDocument* doc;
  };
  std::vector<Entry> entries;
  for (StoredDocument& doc : documents) {
    if (!query_matches(query, doc.fields)) continue;
    auto values = order_values(query, root, doc);
    if (!values) continue;
    if (query.start_at) {
      const int c = compare_to_cursor(query, *values, *query.start_at);
      // With values 1, 2, 3 ascending and startAt [2], before = true keeps 2 and 3, while false
      // drops the equal one and keeps 3.
      if (query.start_at->before ? c < 0 : c <= 0) continue;
    }
    if (query.end_at) {
      const int c = compare_to_cursor(query, *values, *query.end_at);
      // The end mirrors the start: with endAt [2], before = true keeps 1, and false keeps 1 and 2.
      if (query.end_at->before ? c >= 0 : c > 0) continue;
    }
    entries.push_back({std::move(*values), &doc});
  }
  // The values were gathered beforehand, so comparing needs no lookups in the documents. The name
  // key separates documents that tie on the other keys, so std::sort not being stable does not
  // matter as long as paths differ. Entries equal on all keys must return false, as std::sort
  // needs a strict order.
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    for (size_t i = 0; i < query.orders.size(); ++i) {
      const int c = compare_values(a.values[i], b.values[i]);
      if (c != 0) return query.orders[i].descending ? c > 0 : c < 0;
    }
    return false;
  });
  // The cast relies on parse_limit having refused negative numbers; a negative limit would turn
  // into a huge size and cut nothing. The limit comes after sorting, so it keeps the first
  // documents of the order.
  const size_t count =
      query.limit ? std::min(entries.size(), static_cast<size_t>(*query.limit)) : entries.size();
  std::vector<StoredDocument> out;
  out.reserve(count);
  // Each entry points to a different document, so none is moved from twice.
  for (size_t i = 0; i < count; ++i) out.push_back(std::move(*entries[i].doc));
  return out;
}

}  // namespace tessaly::standin
