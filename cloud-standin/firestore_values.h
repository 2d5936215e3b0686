// Typed Firestore values as they travel in the REST interface, e.g. {"integerValue":"12"},
// {"mapValue":{"fields":{...}}}. They are stored as received, except that timestamps are kept
// in UTC; these functions check their shape, compare them the way an equality filter does, and
// reach into maps by field path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"
#include "result.h"

namespace tessaly::standin {

// Checks one typed value (recursively, at most 20 levels of maps and arrays). The failure
// message names the field path where the problem is.
Status check_value(const Json& value, const std::string& where);
// Checks a document's "fields": an object of field name to typed value.
Status check_fields(const Json& fields, const std::string& where = "fields");

// The fields with every timestampValue (in maps and arrays too) written in UTC with "Z", as
// Firestore answers them; other values are kept as they are.
Json with_utc_timestamps(const Json& fields);

// Equality as a filter sees it: integers and doubles compare by number (NaN equals nothing),
// timestamps by instant, maps and arrays element by element, everything else by type and value.
bool values_equal(const Json& a, const Json& b);

// The service's order of values, for orderBy, cursors and range filters: by kind first (null,
// boolean, number, timestamp, string, bytes, reference, geo point, array, map), then within the
// kind (numbers by value with NaN first, strings by their UTF-8 bytes, references by segment,
// arrays and maps element by element). Negative, 0 or positive as a is before, with or after b.
int compare_values(const Json& a, const Json& b);
// The rank of a value's kind in that order (numbers share one rank), -1 for no typed value.
int value_kind_rank(const Json& value);

// The stored size of a document as the service counts it against its 1 MiB limit: the name
// (each segment's UTF-8 bytes + 1, + 16), each field name (bytes + 1) and value (text bytes + 1,
// 8 for numbers and timestamps, 1 for booleans and null, the bytes, 16 for a geo point, a
// reference's name, maps and arrays summed), + 32.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{1024} * 1024;
std::size_t document_size(const std::string& path, const Json& fields);

// A field path split into its segments: "a.b" -> {"a","b"}; "`x.y`.z" -> {"x.y","z"}.
using FieldPath = std::vector<std::string>;
Result<FieldPath> parse_field_path(std::string_view text);

// The value at path inside a document's fields, or nullptr when there is none.
const Json* value_at(const Json& fields, const FieldPath& path);
// Sets (creating maps on the way) or, with value nullptr, removes the value at path.
void put_value_at(Json& fields, const FieldPath& path, const Json* value);

}  // namespace tessaly::standin
