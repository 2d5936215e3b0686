/*
 * Validates, normalises, compares, measures and addresses typed JSON values, all by recursion
 * through maps and arrays. kind_of() is the common entry: it names a value's single key, and an
 * empty result marks something that is not a typed value. Checking is the strict step and reports
 * failures with a path. The ordering and size functions return plain numbers and replace
 * unreadable content with zero or empty text, so their results mean something only for values that
 * passed a check first. Field paths are parsed separately, then used to read or change nested
 * maps.
 */
#include "firestore_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "base64.h"
#include "timestamps.h"

namespace tessaly::standin {

namespace {

// Depth starts at 0 and grows by one for each array or map entered, and only a depth above 20 is
// refused. A number inside 20 nested arrays therefore passes, and inside 21 it fails. The failure
// message spells out the 20, so change both together.
constexpr int kMaxDepth = 20;

// Accepts a JSON integer or a decimal string with an optional minus sign. Fractions, a plus sign,
// spaces, an empty string and a lone "-" all give nullopt, as does anything outside the signed
// 64-bit range.
std::optional<std::int64_t> integer_of(const Json& v) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
      return std::nullopt;
    }
    return v.get<std::int64_t>();
  }
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  // Twenty characters are a minus sign and 19 digits, the longest a 64-bit integer needs. A
  // 20-digit string without a sign also gets through here and is stopped by the range checks
  // below.
  if (s.empty() || s.size() > 20) return std::nullopt;
  size_t pos = 0;
  const bool negative = s[0] == '-';
  if (negative) pos = 1;
  if (pos == s.size()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (; pos < s.size(); ++pos) {
    if (s[pos] < '0' || s[pos] > '9') return std::nullopt;
    const unsigned digit = static_cast<unsigned>(s[pos] - '0');
    // Tests for overflow before multiplying, because unsigned arithmetic would wrap silently and a
    // huge number could then look like a small valid one.
    if (magnitude > (UINT64_MAX - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  // The negative range reaches one further than the positive: "-9223372036854775808" is accepted
  // and the same digits without the sign are not.
  const std::uint64_t limit = static_cast<std::uint64_t>(INT64_MAX) + (negative ? 1 : 0);
  if (magnitude > limit) return std::nullopt;
  // The negation is done on the unsigned value, since the magnitude of the smallest integer does
  // not fit a signed one and negating it there would overflow.
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

// JSON has no literal for NaN or the infinities, so they arrive as strings. Only the four
// spellings below are accepted; a string such as "1.5" is refused.
std::optional<double> double_of(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (s == "Infinity") return std::numeric_limits<double>::infinity();
  if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
  if (s == "-0") return -0.0;
  return std::nullopt;
}

bool integer_equals_double(std::int64_t i, double d) {
  if (!std::isfinite(d) || std::trunc(d) != d) return false;
  // INT64_MAX has no exact double, so the upper bound is 2^63 itself and is excluded. Without this
  // test the cast below would be undefined for a double outside the range.
  if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return false;
  return static_cast<std::int64_t>(d) == i;
}

// The single key of a typed value, or empty when the value is not an object with one key.
std::string kind_of(const Json& v) {
  if (!v.is_object() || v.size() != 1) return {};
  return v.begin().key();
}

Failure bad(const std::string& where, const std::string& what) {
  return Failure::invalid("invalid value at " + where + ": " + what);
}

// Declared ahead because values and fields check each other: a map value checks its fields, and
// each field checks its value.
Status check_value_at_depth(const Json& value, const std::string& where, int depth);

// An empty Status means success. The depth is handed on unchanged because the mapValue branch has
// already raised it, while the names are appended to the path, giving for example "fields.m.b".
Status check_fields_at_depth(const Json& fields, const std::string& where, int depth) {
  if (!fields.is_object()) return bad(where, "fields must be an object");
  for (const auto& [name, value] : fields.items()) {
    if (name.empty()) return bad(where, "a field name is empty");
    if (auto failed =
            check_value_at_depth(value, std::string(where).append(".").append(name), depth))
      return failed;
  }
  return std::nullopt;
}

Status check_value_at_depth(const Json& value, const std::string& where, int depth) {
  if (depth > kMaxDepth) return bad(where, "nested more than 20 levels deep");
  const std::string kind = kind_of(value);
  if (kind.empty()) return bad(where, "expected an object with exactly one value kind");
  // Safe to dereference only because a non-empty kind guarantees exactly one member.
  const Json& inner = value.begin().value();
  if (kind == "nullValue") {
    if (inner.is_null() || inner == "NULL_VALUE") return std::nullopt;
    return bad(where, "nullValue must be \"NULL_VALUE\"");
  }
  if (kind == "booleanValue") {
    return inner.is_boolean() ? Status{} : bad(where, "booleanValue must be true or false");
  }
  if (kind == "integerValue") {
    return integer_of(inner) ? Status{} : bad(where, "integerValue must be a 64-bit integer");
  }
  if (kind == "doubleValue") {
    return double_of(inner) ? Status{} : bad(where, "doubleValue must be a number");
  }
  if (kind == "timestampValue") {
    const auto instant =
        inner.is_string() ? parse_rfc3339(inner.get<std::string>()) : std::optional<Instant>{};
    if (!instant) return bad(where, "timestampValue must be an RFC 3339 time");
    if (!in_timestamp_range(*instant)) {
      return bad(where, "timestampValue must lie between the years 0001 and 9999");
    }
    return std::nullopt;
  }
  if (kind == "stringValue" || kind == "bytesValue" || kind == "referenceValue") {
    return inner.is_string() ? Status{} : bad(where, kind + " must be a string");
  }
  if (kind == "geoPointValue") {
    // Either coordinate may be left out; comparisons read a missing one as 0.0.
    const bool ok = inner.is_object() && inner.size() <= 2 &&
                    (!inner.contains("latitude") || inner["latitude"].is_number()) &&
                    (!inner.contains("longitude") || inner["longitude"].is_number());
    return ok ? Status{} : bad(where, "geoPointValue must hold latitude and longitude numbers");
  }
  // An arrayValue without "values" is an empty array and passes. Elements are named by index in
  // failures, for example "fields.tags[2]".
  if (kind == "arrayValue") {
    if (!inner.is_object()) return bad(where, "arrayValue must be an object");
    for (const auto& [key, item] : inner.items()) {
      if (key != "values" || !item.is_array()) return bad(where, "arrayValue takes only values[]");
      for (size_t i = 0; i < item.size(); ++i) {
        if (auto failed =
                check_value_at_depth(item[i], where + "[" + std::to_string(i) + "]", depth + 1)) {
          return failed;
        }
      }
    }
    return std::nullopt;
  }
  if (kind == "mapValue") {
    if (!inner.is_object()) return bad(where, "mapValue must be an object");
    for (const auto& [key, item] : inner.items()) {
      if (key != "fields") return bad(where, "mapValue takes only fields");
      if (auto failed = check_fields_at_depth(item, where, depth + 1)) return failed;
    }
    return std::nullopt;
  }
  return bad(where, "unknown value kind \"" + kind + "\"");
}

// A static object lets map_fields() return a reference even when "fields" is absent; a temporary
// would be gone by the time the caller used it.
const Json& empty_object() {
  static const Json empty = Json::object();
  return empty;
}

const Json& map_fields(const Json& map_value) {
  const auto it = map_value.find("fields");
  return it == map_value.end() ? empty_object() : *it;
}

const Json& array_values(const Json& array_value) {
  static const Json empty = Json::array();
  const auto it = array_value.find("values");
  return it == array_value.end() ? empty : *it;
}

Json value_with_utc_timestamp(const Json& value) {
  const std::string kind = kind_of(value);
  // With no kind there may be no first member to read, so inner falls back to the value itself and
  // the branches below, which all test the kind, are skipped.
  const Json& inner = kind.empty() ? value : value.begin().value();
  if (kind == "timestampValue" && inner.is_string()) {
    const auto instant = parse_rfc3339(inner.get<std::string>());
    // A time that cannot be parsed or lies outside the range is returned as it came, because this
    // step has no way to report a failure.
    if (!instant || !in_timestamp_range(*instant)) return value;
    return Json{{"timestampValue", canonical_rfc3339(*instant)}};
  }
  // The nested fields go back through with_utc_timestamps(), so the two functions recurse into
  // each other until every level is rebuilt.
  if (kind == "mapValue" && inner.is_object() && inner.contains("fields")) {
    return Json{{"mapValue", Json{{"fields", with_utc_timestamps(inner["fields"])}}}};
  }
  if (kind == "arrayValue" && inner.is_object() && inner.contains("values") &&
      inner["values"].is_array()) {
    Json values = Json::array();
    for (const Json& item : inner["values"]) values.push_back(value_with_utc_timestamp(item));
    return Json{{"arrayValue", Json{{"values", std::move(values)}}}};
  }
  return value;
}

}  // namespace

// Builds a new object and leaves the input untouched. Anything that is not an object is returned
// unchanged.
Json with_utc_timestamps(const Json& fields) {
  if (!fields.is_object()) return fields;
  Json out = Json::object();
  for (const auto& [name, value] : fields.items()) out[name] = value_with_utc_timestamp(value);
  return out;
}

Status check_value(const Json& value, const std::string& where) {
  return check_value_at_depth(value, where, 0);
}

Status check_fields(const Json& fields, const std::string& where) {
  return check_fields_at_depth(fields, where, 0);
}

// A value without a single kind equals nothing, not even itself. Apart from the two number kinds,
// values of different kinds are unequal before their content is looked at.
bool values_equal(const Json& a, const Json& b) {
  const std::string ka = kind_of(a);
  const std::string kb = kind_of(b);
  if (ka.empty() || kb.empty()) return false;
  const Json& va = a.begin().value();
  const Json& vb = b.begin().value();
  const bool a_number = ka == "integerValue" || ka == "doubleValue";
  const bool b_number = kb == "integerValue" || kb == "doubleValue";
  if (a_number && b_number) {
    if (ka == "integerValue" && kb == "integerValue") return integer_of(va) == integer_of(vb);
    if (ka == "doubleValue" && kb == "doubleValue") {
      const auto da = double_of(va), db = double_of(vb);
      // Ordinary double comparison gives the filter rules directly: NaN differs from itself, and
      // -0 equals 0.
      return da && db && *da == *db;
    }
    // Sorts the mixed pair into integer and double so the order of the arguments does not matter.
    // The comparison is made as integers: 9007199254740993 and the double 9007199254740992 differ
    // here, though converting the integer to double would make them look equal.
    const Json& i = ka == "integerValue" ? va : vb;
    const Json& d = ka == "integerValue" ? vb : va;
    const auto iv = integer_of(i);
    const auto dv = double_of(d);
    return iv && dv && integer_equals_double(*iv, *dv);
  }
  if (ka != kb) return false;
  if (ka == "nullValue") return true;
  if (ka == "timestampValue") {
    if (!va.is_string() || !vb.is_string()) return false;
    const auto ta = parse_rfc3339(va.get<std::string>());
    // The test of ta matters: two unparsable times would both be nullopt and so compare equal.
    return ta && ta == parse_rfc3339(vb.get<std::string>());
  }
  if (ka == "mapValue") {
    const Json& fa = map_fields(va);
    const Json& fb = map_fields(vb);
    // With equal sizes, finding each name of a in b proves that both maps have the same names, so
    // no second pass from b to a is needed.
    if (fa.size() != fb.size()) return false;
    for (const auto& [name, value] : fa.items()) {
      const auto other = fb.find(name);
      if (other == fb.end() || !values_equal(value, *other)) return false;
    }
    return true;
  }
  if (ka == "arrayValue") {
    const Json& xa = array_values(va);
    const Json& xb = array_values(vb);
    if (xa.size() != xb.size()) return false;
    for (size_t i = 0; i < xa.size(); ++i) {
      if (!values_equal(xa[i], xb[i])) return false;
    }
    return true;
  }
  if (ka == "geoPointValue") {
    return va.value("latitude", 0.0) == vb.value("latitude", 0.0) &&
           va.value("longitude", 0.0) == vb.value("longitude", 0.0);
  }
  return va == vb;
}

namespace {

// Needs only the less-than operator, so it serves strings, booleans and sizes alike. std::string
// compares its bytes as unsigned, which gives UTF-8 byte order.
template <class T>
int three_way(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Numbers compare by value across integers and doubles; NaN is before every other number.
int compare_numbers(const Json& a, bool a_integer, const Json& b, bool b_integer) {
  // Two integers are compared without going through double, where neighbours beyond 2^53 can
  // become equal.
  if (a_integer && b_integer)
    return three_way(integer_of(a).value_or(0), integer_of(b).value_or(0));
  const double da =
      a_integer ? static_cast<double>(integer_of(a).value_or(0)) : double_of(a).value_or(0);
  const double db =
      b_integer ? static_cast<double>(integer_of(b).value_or(0)) : double_of(b).value_or(0);
  // The subtraction puts NaN first: with only a NaN it gives 0 - 1 = -1, with only b NaN 1, and
  // with both 0. Ordering thus treats two NaNs as level, unlike values_equal().
  if (std::isnan(da) || std::isnan(db)) return std::isnan(db) - std::isnan(da);
  if (da != db) return da < db ? -1 : 1;
  // Equal as doubles: an integer beyond 2^53 may still differ from the double it rounds to.
  if (a_integer != b_integer) {
    const std::int64_t i = integer_of(a_integer ? a : b).value_or(0);
    const double d = a_integer ? db : da;
    if (integer_equals_double(i, d)) return 0;
    const int sign = static_cast<double>(i) < d || (static_cast<double>(i) == d && i < 0) ? -1 : 1;
    return a_integer ? sign : -sign;
  }
  return 0;
}

// Compares whole segments because "/" is not the lowest character. As plain text "a-b/x" comes
// before "a/x", since "-" sorts below "/"; by segment "a" is a prefix of "a-b", so "a/x" is first.
int compare_segments(const std::string& a, const std::string& b) {
  size_t pa = 0, pb = 0;
  // A position equal to the size still stands for one last, empty segment. Past the size the path
  // is used up, and calling compare() from there would throw.
  while (pa <= a.size() && pb <= b.size()) {
    const size_t ea = std::min(a.find('/', pa), a.size());
    const size_t eb = std::min(b.find('/', pb), b.size());
    if (const int c = a.compare(pa, ea - pa, b, pb, eb - pb)) return c < 0 ? -1 : 1;
    pa = ea + 1;
    pb = eb + 1;
  }
  // With all shared segments equal, the path that ran out is first: "a/b" is before "a/b/c".
  return three_way(pa <= a.size(), pb <= b.size());
}

std::vector<std::string> sorted_keys(const Json& fields) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : fields.items()) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::string text_of(const Json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

}  // namespace

// The ranks are also the case labels in compare_values(), so changing one means changing the
// switch as well. An object with one unknown key gets -1, just like something that is not a typed
// value.
int value_kind_rank(const Json& value) {
  static const std::pair<const char*, int> kRanks[] = {
      {"nullValue", 0},      {"booleanValue", 1}, {"integerValue", 2}, {"doubleValue", 2},
      {"timestampValue", 3}, {"stringValue", 4},  {"bytesValue", 5},   {"referenceValue", 6},
      {"geoPointValue", 7},  {"arrayValue", 8},   {"mapValue", 9}};
  const std::string kind = kind_of(value);
  for (const auto& [name, rank] : kRanks) {
    if (kind == name) return rank;
  }
  return -1;
}

int compare_values(const Json& a, const Json& b) {
  const int ra = value_kind_rank(a), rb = value_kind_rank(b);
  if (ra != rb) return three_way(ra, rb);
  // Two values without a rank count as level. This return also protects the reads of the first
  // member below.
  if (ra < 0) return 0;
  const std::string ka = kind_of(a), kb = kind_of(b);
  const Json& va = a.begin().value();
  const Json& vb = b.begin().value();
  switch (ra) {
    case 0:
      return 0;
    case 1:
      return three_way(va.is_boolean() && va.get<bool>(), vb.is_boolean() && vb.get<bool>());
    case 2:
      return compare_numbers(va, ka == "integerValue", vb, kb == "integerValue");
    case 3: {
      // Comparing the parsed seconds and then nanos makes the written offset and the number of
      // fraction digits irrelevant.
      const auto ta = parse_rfc3339(text_of(va)).value_or(Instant{});
      const auto tb = parse_rfc3339(text_of(vb)).value_or(Instant{});
      return ta.seconds != tb.seconds ? three_way(ta.seconds, tb.seconds)
                                      : three_way(ta.nanos, tb.nanos);
    }
    case 4:
      return three_way(text_of(va), text_of(vb));
    case 5:
      // Base64 text does not sort like the bytes it encodes: "+A==" is before "AA==" as text, but
      // decodes to byte 248 against byte 0. Text that cannot be decoded counts as empty.
      return three_way(base64_decode(text_of(va)).value_or(""),
                       base64_decode(text_of(vb)).value_or(""));
    case 6:
      return compare_segments(text_of(va), text_of(vb));
    case 7: {
      const double la = va.value("latitude", 0.0), lb = vb.value("latitude", 0.0);
      if (la != lb) return three_way(la, lb);
      return three_way(va.value("longitude", 0.0), vb.value("longitude", 0.0));
    }
    case 8: {
      const Json& xa = array_values(va);
      const Json& xb = array_values(vb);
      // The first differing element decides, and length counts only when one array is a prefix of
      // the other: [1,9] is before [2], and [1,2] before [1,2,0].
      for (size_t i = 0; i < xa.size() && i < xb.size(); ++i) {
        if (const int c = compare_values(xa[i], xb[i])) return c;
      }
      return three_way(xa.size(), xb.size());
    }
    default: {
      // Maps: key by key in key order, then by value, then by size.
      const std::vector<std::string> ka_sorted = sorted_keys(map_fields(va));
      const std::vector<std::string> kb_sorted = sorted_keys(map_fields(vb));
      // Names are compared before values at each position, so {a:9} is before {b:1}. With equal
      // names the value decides before the next name is looked at.
      for (size_t i = 0; i < ka_sorted.size() && i < kb_sorted.size(); ++i) {
        if (const int c = three_way(ka_sorted[i], kb_sorted[i])) return c;
        if (const int c =
                compare_values(map_fields(va)[ka_sorted[i]], map_fields(vb)[kb_sorted[i]])) {
          return c;
        }
      }
      return three_way(ka_sorted.size(), kb_sorted.size());
    }
  }
}

namespace {

// Each segment costs its bytes plus one, on top of a fixed 16: "C/r1" is 16 + 2 + 3 = 21.
std::size_t name_size(std::string_view path) {
  std::size_t size = 16;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    size += end - start + 1;
    start = end + 1;
  }
  return size;
}

std::size_t fields_size(const Json& fields);

std::size_t value_size(const Json& value) {
  const std::string kind = kind_of(value);
  if (kind.empty()) return 0;
  const Json& inner = value.begin().value();
  if (kind == "stringValue") return text_of(inner).size() + 1;
  if (kind == "bytesValue") return base64_decode(text_of(inner)).value_or("").size();
  if (kind == "referenceValue") {
    const std::string name = text_of(inner);
    // Cuts everything through "/documents/", which is 11 characters, so a reference is counted by
    // its path alone, like a document's own name. A name without that marker is counted whole.
    const size_t documents = name.find("/documents/");
    return name_size(documents == std::string::npos ? name : name.substr(documents + 11));
  }
  if (kind == "mapValue") return fields_size(map_fields(inner));
  if (kind == "arrayValue") {
    std::size_t size = 0;
    for (const Json& item : array_values(inner)) size += value_size(item);
    return size;
  }
  if (kind == "geoPointValue") return 16;
  if (kind == "booleanValue" || kind == "nullValue") return 1;
  return 8;  // integers, doubles, timestamps
}

std::size_t fields_size(const Json& fields) {
  std::size_t size = 0;
  if (!fields.is_object()) return size;
  for (const auto& [name, value] : fields.items()) size += name.size() + 1 + value_size(value);
  return size;
}

}  // namespace

// For path "C/r1" with one integer field "a" this gives 21 for the name, 1 + 1 + 8 = 10 for the
// field and 32 on top, 63 in all.
std::size_t document_size(const std::string& path, const Json& fields) {
  return name_size(path) + fields_size(fields) + 32;
}

// Each turn of the loop reads one segment and then needs either the end of the text or a dot. A
// trailing dot starts another turn that finds nothing, so "a." fails like "a..b" and the empty
// text.
Result<FieldPath> parse_field_path(std::string_view text) {
  FieldPath path;
  std::string segment;
  size_t pos = 0;
  while (true) {
    segment.clear();
    if (pos < text.size() && text[pos] == '`') {
      ++pos;
      bool closed = false;
      while (pos < text.size()) {
        const char c = text[pos++];
        // Inside backquotes a backslash takes the next character literally, which is how a name
        // can contain a backquote.
        if (c == '\\' && pos < text.size()) {
          segment += text[pos++];
        } else if (c == '`') {
          closed = true;
          break;
        } else {
          segment += c;
        }
      }
      if (!closed)
        return Failure::invalid("unterminated ` in field path \"" + std::string(text) + "\"");
    } else {
      while (pos < text.size() && text[pos] != '.') segment += text[pos++];
    }
    if (segment.empty()) {
      return Failure::invalid("empty segment in field path \"" + std::string(text) + "\"");
    }
    path.push_back(segment);
    if (pos == text.size()) return path;
    // Only a quoted segment can get here with another character, since an unquoted one stops at a
    // dot or the end. It refuses text such as "`a`b".
    if (text[pos] != '.') {
      return Failure::invalid("unexpected character in field path \"" + std::string(text) + "\"");
    }
    ++pos;
  }
}

// The result points into fields and is valid only while that object is left unchanged. The last
// segment may have any kind, but each one before it must be a mapValue. An empty path gives
// nullptr.
const Json* value_at(const Json& fields, const FieldPath& path) {
  const Json* current = &fields;
  for (size_t i = 0; i < path.size(); ++i) {
    if (!current->is_object()) return nullptr;
    const auto it = current->find(path[i]);
    if (it == current->end()) return nullptr;
    if (i + 1 == path.size()) return &*it;
    if (kind_of(*it) != "mapValue") return nullptr;
    current = &map_fields(it->begin().value());
  }
  return nullptr;
}

// The path must have at least one segment, because back() is called on it. Removing a value leaves
// the maps around it in place, even when they become empty.
void put_value_at(Json& fields, const FieldPath& path, const Json* value) {
  Json* current = &fields;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    auto it = current->find(path[i]);
    // When setting, a value in the way that is not a map is replaced: writing "a.b" over an
    // integer a discards the integer.
    if (it == current->end() || kind_of(*it) != "mapValue") {
      if (!value) return;  // nothing to remove below a field that is not a map
      (*current)[path[i]] = Json{{"mapValue", Json{{"fields", Json::object()}}}};
      // Looks the entry up again because the earlier iterator may be the end and does not point to
      // the map just inserted.
      it = current->find(path[i]);
    }
    Json& map = (*it)["mapValue"];
    if (!map.contains("fields")) map["fields"] = Json::object();
    current = &map["fields"];
  }
  if (value) {
    (*current)[path.back()] = *value;
  } else {
    current->erase(path.back());
  }
}

}  // namespace tessaly::standin
