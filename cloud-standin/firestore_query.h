// The structured queries the stand-in answers: the direct children of one collection, filtered
// by field equalities (a single EQUAL field filter, or an AND of them), in name order, with an
// optional limit. Anything else is refused as unimplemented rather than answered wrongly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "firestore_values.h"
#include "json.h"
#include "result.h"

namespace tessaly::standin {

struct FieldEquality {
  FieldPath field;
  Json value;  // a typed value
};

struct CollectionQuery {
  std::string collection_id;
  std::vector<FieldEquality> equalities;  // all must hold
  std::optional<std::int64_t> limit;
};

// Reads the body of a runQuery request: {"structuredQuery": {...}}.
Result<CollectionQuery> parse_run_query(const Json& body);

// True when a document with these fields passes every equality of the query.
bool query_matches(const CollectionQuery& query, const Json& fields);

}  // namespace tessaly::standin
