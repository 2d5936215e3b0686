// The structured queries the stand-in answers: the direct children of one collection, filtered
// by field comparisons (EQUAL, LESS_THAN, LESS_THAN_OR_EQUAL, GREATER_THAN,
// GREATER_THAN_OR_EQUAL; one, or an AND of them), ordered by fields and then by name, between
// startAt/endAt cursors, with an optional limit taken after order and cursors. Anything else is
// refused as unimplemented rather than answered wrongly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "firestore_names.h"
#include "firestore_values.h"
#include "json.h"
#include "result.h"
#include "standin_store.h"

namespace tessaly::standin {

enum class FilterOp { kEqual, kLess, kLessOrEqual, kGreater, kGreaterOrEqual };

struct FieldFilter {
  FieldPath field;
  FilterOp op = FilterOp::kEqual;
  Json value;  // a typed value
};

// One key of the order; an empty field is the document's name (__name__).
struct FieldOrder {
  FieldPath field;
  bool descending = false;
};

// A position in the ordered answer: values for the first keys of the order (a name as a
// referenceValue), just before them or just after them.
struct QueryCursor {
  std::vector<Json> values;
  bool before = false;
};

struct CollectionQuery {
  std::string collection_id;
  std::vector<FieldFilter> filters;  // all must hold
  // The whole order as the service applies it: the orderBy keys, then the fields of range
  // filters not among them, then __name__ in the direction of the last key.
  std::vector<FieldOrder> orders;
  std::optional<QueryCursor> start_at;
  std::optional<QueryCursor> end_at;
  std::optional<std::int64_t> limit;
};

// Reads the body of a runQuery request: {"structuredQuery": {...}}.
Result<CollectionQuery> parse_run_query(const Json& body);

// True when a document with these fields passes every filter of the query.
bool query_matches(const CollectionQuery& query, const Json& fields);

// The answer of the query over the documents of its collection (in any order): those passing
// the filters and holding every ordered field, in order, between the cursors, at most limit of
// them. Fails when a cursor does not fit the order (too many values, a name that is not a
// reference to a document of the collection).
Result<std::vector<StoredDocument>> answer_query(const CollectionQuery& query,
                                                 const DatabaseRoot& root,
                                                 const std::string& collection_path,
                                                 std::vector<StoredDocument> documents);

}  // namespace tessaly::standin
