/*
 * Checks the rules for typed Firestore values by feeding JSON literals to the validating,
 * normalizing, comparing, sizing and path functions and comparing the answers with fixed
 * expectations. The tests share no state and can run in any order. Most are tables: a loop parses
 * each row, calls the function and streams the row's text into the assertion, so a failure names
 * its case. The validators return an empty result for success, which is why acceptance is written
 * as EXPECT_FALSE and refusal as EXPECT_TRUE.
 */
#include "firestore_values.h"

#include <gtest/gtest.h>

namespace tessaly::standin {
namespace {

Json parse(const char* text) { return Json::parse(text); }

// Integers may come as decimal text or as a JSON number, and -9223372036854775808 is the lowest
// 64-bit value. A double may also be text, but only for values such as NaN and -0 that JSON
// numbers cannot carry reliably. A map without "fields" and an array without "values" are valid
// and empty.
TEST(FirestoreValues, AcceptsEveryValueKindTheClientSends) {
  for (const char* text : {
           R"({"integerValue":"1734567890123"})",
           R"({"integerValue":-5})",
           R"({"integerValue":"-9223372036854775808"})",
           R"({"doubleValue":12.5})",
           R"({"doubleValue":"NaN"})",
           R"({"doubleValue":"-0"})",
           R"({"nullValue":"NULL_VALUE"})",
           R"({"nullValue":null})",
           R"({"booleanValue":true})",
           R"({"stringValue":""})",
           R"({"timestampValue":"2024-12-19T00:24:50.123000000Z"})",
           R"({"mapValue":{"fields":{"a":{"stringValue":"x"}}}})",
           R"({"mapValue":{}})",
           R"({"arrayValue":{"values":[{"integerValue":"1"},{"arrayValue":{}}]}})",
           R"({"bytesValue":"AAE="})",
           R"({"referenceValue":"projects/p/databases/(default)/documents/A/B"})",
           R"({"geoPointValue":{"latitude":1.5,"longitude":2}})",
       }) {
    EXPECT_FALSE(check_value(parse(text), "v")) << text;
  }
}

TEST(FirestoreValues, RefusesMalformedValuesNamingWhere) {
  // Several rows sit just past a limit. 9223372036854775808 is one above the highest 64-bit
  // integer, and 9999-12-31T23:59:59-05:00 falls in year 10000 once moved to UTC, so the range has
  // to be checked on the instant and not on the written year. The offset +0000 fails for lack of a
  // colon. A value with no kind or with two kinds is refused as well.
  for (const char* text : {
           R"("plain")",
           R"({})",
           R"({"stringValue":"a","integerValue":"1"})",
           R"({"integerValue":"12x"})",
           R"({"integerValue":"9223372036854775808"})",
           R"({"integerValue":1.5})",
           R"({"doubleValue":"12"})",
           R"({"booleanValue":"true"})",
           R"({"timestampValue":"2024-12-19T00:24:50+0000"})",
           R"({"timestampValue":"0000-06-01T00:00:00Z"})",
           R"({"timestampValue":"9999-12-31T23:59:59-05:00"})",
           R"({"mapValue":{"fields":{"a":"x"}}})",
           R"({"arrayValue":{"values":[1]}})",
           R"({"unknownValue":1})",
       }) {
    EXPECT_TRUE(check_value(parse(text), "v")) << text;
  }
  // The bad value sits inside a map, so the message must carry the whole path. That path joins
  // field names only: the "mapValue" and "fields" wrappers do not appear in it.
  const auto failed = check_fields(parse(R"({"outer":{"mapValue":{"fields":{"n":{"x":1}}}}})"));
  // ASSERT stops the test here, because the next line dereferences the result.
  ASSERT_TRUE(failed);
  EXPECT_NE(failed->message.find("fields.outer.n"), std::string::npos) << failed->message;
}

// Conversion goes by the value's kind, not by how its text looks: "name" holds the same sort of
// text as a string and must come back untouched. 05:54:50.120+05:30 becomes 00:24:50.120Z with its
// three fraction digits kept, and 19:24:50-05:00 on the 18th becomes 00:24:50Z on the 19th.
TEST(FirestoreValues, WritesTimestampsInUtcInsideMapsAndArraysToo) {
  const Json fields = parse(R"({
    "at": {"timestampValue": "2024-12-19T05:54:50.120+05:30"},
    "name": {"stringValue": "2024-12-19T05:54:50+05:30"},
    "nested": {"mapValue": {"fields": {"times": {"arrayValue": {"values": [
      {"timestampValue": "2024-12-18T19:24:50-05:00"}, {"integerValue": "7"}]}}}}}
  })");
  EXPECT_EQ(with_utc_timestamps(fields), parse(R"({
    "at": {"timestampValue": "2024-12-19T00:24:50.120Z"},
    "name": {"stringValue": "2024-12-19T05:54:50+05:30"},
    "nested": {"mapValue": {"fields": {"times": {"arrayValue": {"values": [
      {"timestampValue": "2024-12-19T00:24:50Z"}, {"integerValue": "7"}]}}}}}
  })"));
}

TEST(FirestoreValues, RefusesNestingDeeperThanTwentyLevels) {
  Json value = parse(R"({"stringValue":"leaf"})");
  // Each pass wraps the previous value in one more array, so the leaf ends up under 21 arrays, one
  // more than the limit.
  for (int i = 0; i < 21; ++i) value = Json{{"arrayValue", Json{{"values", Json::array({value})}}}};
  EXPECT_TRUE(check_value(value, "v"));
}

TEST(FirestoreValues, ComparesLikeAnEqualityFilter) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // 9007199254740993 is 2^53 + 1, which no double can hold. Converting the integer to double would
  // round it to 9007199254740992 and wrongly report equality, so mixed numbers need an exact
  // comparison. Field order in a map does not matter while element order in an array does, and a
  // missing "fields" or "values" equals an empty one only if the other side is empty too.
  const Case cases[] = {
      {R"({"integerValue":"5"})", R"({"integerValue":5})", true},
      {R"({"integerValue":"5"})", R"({"doubleValue":5.0})", true},
      {R"({"doubleValue":5})", R"({"integerValue":"5"})", true},
      {R"({"integerValue":"5"})", R"({"doubleValue":5.5})", false},
      {R"({"integerValue":"9007199254740993"})", R"({"doubleValue":9007199254740992})", false},
      {R"({"doubleValue":"-0"})", R"({"integerValue":"0"})", true},
      {R"({"doubleValue":"NaN"})", R"({"doubleValue":"NaN"})", false},
      {R"({"doubleValue":"Infinity"})", R"({"doubleValue":"Infinity"})", true},
      {R"({"stringValue":"5"})", R"({"integerValue":"5"})", false},
      {R"({"stringValue":"X1"})", R"({"stringValue":"X1"})", true},
      {R"({"stringValue":"X1"})", R"({"stringValue":"x1"})", false},
      {R"({"booleanValue":true})", R"({"integerValue":"1"})", false},
      {R"({"nullValue":"NULL_VALUE"})", R"({"nullValue":null})", true},
      {R"({"timestampValue":"2024-12-19T00:24:50.123Z"})",
       R"({"timestampValue":"2024-12-19T00:24:50.123000000Z"})", true},
      {R"({"mapValue":{"fields":{"a":{"integerValue":"1"},"b":{"stringValue":"x"}}}})",
       R"({"mapValue":{"fields":{"b":{"stringValue":"x"},"a":{"doubleValue":1}}}})", true},
      {R"({"mapValue":{"fields":{"a":{"integerValue":"1"}}}})", R"({"mapValue":{}})", false},
      {R"({"arrayValue":{"values":[{"integerValue":"1"},{"integerValue":"2"}]}})",
       R"({"arrayValue":{"values":[{"integerValue":"2"},{"integerValue":"1"}]}})", false},
      {R"({"arrayValue":{}})", R"({"arrayValue":{"values":[]}})", true},
  };
  // Each row is asked in one direction only, so the integer and double pair for 5 is listed both
  // ways round.
  for (const Case& c : cases) {
    EXPECT_EQ(values_equal(parse(c.a), parse(c.b)), c.equal) << c.a << " vs " << c.b;
  }
}

// Kinds rank first: null, boolean, number, timestamp, string, bytes, reference, geo point, array,
// map. Integers and doubles share one rank and mix by value, with NaN below -Infinity. References
// compare segment by segment: "A/b/C/d" precedes "A-x/b", although "-" sorts before "/" in plain
// text. The timestamp 05:30:01+05:30 is 00:00:01Z, just after 00:00:00.999999Z.
TEST(FirestoreValues, OrdersValuesAsTheServiceDoes) {
  // Each value is before the next one.
  const char* ascending[] = {
      R"({"nullValue":null})",
      R"({"booleanValue":false})",
      R"({"booleanValue":true})",
      R"({"doubleValue":"NaN"})",
      R"({"doubleValue":"-Infinity"})",
      R"({"integerValue":"-5"})",
      R"({"doubleValue":-4.5})",
      R"({"integerValue":"9007199254740992"})",
      R"({"integerValue":"9007199254740993"})",
      R"({"doubleValue":"Infinity"})",
      R"({"timestampValue":"2026-01-01T00:00:00.999999Z"})",
      R"({"timestampValue":"2026-01-01T05:30:01+05:30"})",
      R"({"stringValue":"SELECT"})",
      R"({"stringValue":"select"})",
      R"({"stringValue":"मुख्य"})",
      R"({"bytesValue":"AAE="})",
      R"({"bytesValue":"AQ=="})",
      R"({"referenceValue":"projects/p/databases/(default)/documents/A/b"})",
      R"({"referenceValue":"projects/p/databases/(default)/documents/A/b/C/d"})",
      R"({"referenceValue":"projects/p/databases/(default)/documents/A-x/b"})",
      R"({"geoPointValue":{"latitude":1,"longitude":2}})",
      R"({"arrayValue":{"values":[{"integerValue":"1"}]}})",
      R"({"arrayValue":{"values":[{"integerValue":"1"},{"integerValue":"0"}]}})",
      R"({"mapValue":{"fields":{"a":{"integerValue":"2"}}}})",
      R"({"mapValue":{"fields":{"b":{"integerValue":"1"},"a":{"integerValue":"3"}}}})",
  };
  // Neighbours are compared in both directions, so a comparison that is not antisymmetric fails
  // too. A new row must go exactly where it sorts, since it is checked against the rows on either
  // side.
  for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
    const Json a = Json::parse(ascending[i]);
    const Json b = Json::parse(ascending[i + 1]);
    EXPECT_LT(compare_values(a, b), 0) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(compare_values(b, a), 0) << ascending[i + 1] << " > " << ascending[i];
  }
  // Ties must give exactly 0 even when the kind or the written form differs: 2 and 2.0 here, then
  // 01:00:01+01:00 and 00:00:01Z, which are the same instant.
  EXPECT_EQ(
      compare_values(Json::parse(R"({"integerValue":"2"})"), Json::parse(R"({"doubleValue":2.0})")),
      0);
  EXPECT_EQ(compare_values(Json::parse(R"({"timestampValue":"2026-01-01T00:00:01Z"})"),
                           Json::parse(R"({"timestampValue":"2026-01-01T01:00:01+01:00"})")),
            0);
}

TEST(FirestoreValues, CountsADocumentsSizeAsTheService) {
  // Name: "T"+1, "C1"+1, "S"+1, "d"+1 + 16 = 25; + 32.
  EXPECT_EQ(document_size("T/C1/S/d", Json::object()), 57u);
  // Text counts its UTF-8 bytes plus 1: the five code points of "s" take 3 bytes each, giving 16.
  // Bytes count decoded, with nothing added. A reference counts like a document name, from the
  // path after "documents/". Maps and arrays add nothing of their own beyond their contents.
  const Json fields = Json::parse(R"({
      "s": {"stringValue": "मुख्य"},
      "n": {"integerValue": "1"},
      "b": {"booleanValue": true},
      "z": {"nullValue": null},
      "t": {"timestampValue": "2026-01-01T00:00:00Z"},
      "y": {"bytesValue": "AAEC"},
      "r": {"referenceValue": "projects/p/databases/(default)/documents/T/x"},
      "m": {"mapValue": {"fields": {"k": {"doubleValue": 1.5}}}},
      "a": {"arrayValue": {"values": [{"stringValue": "ab"}, {"integerValue": "2"}]}}})");
  // Each field name 2, plus: 16, 8, 1, 1, 8, 3, (2 + 2 + 16), (2 + 8), (3 + 8).
  EXPECT_EQ(document_size("T/C1/S/d", fields), 57u + 9 * 2 + 16 + 8 + 1 + 1 + 8 + 3 + 20 + 10 + 11);
}

TEST(FirestoreValues, ParsesFieldPaths) {
  struct Case {
    const char* text;
    FieldPath path;
  };
  // Backquotes let a segment contain a dot, so `x.y`.z has two segments and not three. In the last
  // row the C++ escape leaves one backslash, which makes the inner backquote part of the name.
  const Case cases[] = {
      {"iid", {"iid"}},
      {"a.b.c", {"a", "b", "c"}},
      {"`x.y`.z", {"x.y", "z"}},
      {"`a\\`b`", {"a`b"}},
  };
  for (const Case& c : cases) {
    auto parsed = parse_field_path(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.value(), c.path) << c.text;
  }
  // These are an empty path, an empty middle segment, an empty last segment, an unclosed quote,
  // and text straight after a closing quote where a dot or the end is required.
  for (const char* bad : {"", "a..b", "a.", "`open", "`a`b"}) {
    EXPECT_FALSE(parse_field_path(bad).ok()) << bad;
  }
}

TEST(FirestoreValues, ReachesIntoMapsAndSetsOrRemovesByPath) {
  Json fields =
      parse(R"({"a":{"mapValue":{"fields":{"b":{"integerValue":"1"}}}},"s":{"stringValue":"x"}})");
  ASSERT_NE(value_at(fields, {"a", "b"}), nullptr);
  EXPECT_EQ(*value_at(fields, {"a", "b"}), parse(R"({"integerValue":"1"})"));
  // "s" exists but is a string, so a path cannot continue through it. The answer is null, just as
  // for a missing field.
  EXPECT_EQ(value_at(fields, {"s", "b"}), nullptr);
  EXPECT_EQ(value_at(fields, {"missing"}), nullptr);

  const Json two = parse(R"({"integerValue":"2"})");
  // Neither "new" nor "deep" exists yet, so the call has to create the map in between before it
  // can set the value.
  put_value_at(fields, {"new", "deep"}, &two);
  EXPECT_EQ(*value_at(fields, {"new", "deep"}), two);
  // A null value pointer means removal. Only the last segment goes: "a" stays behind as an empty
  // map, which the final check confirms.
  put_value_at(fields, {"a", "b"}, nullptr);
  EXPECT_EQ(value_at(fields, {"a", "b"}), nullptr);
  EXPECT_NE(value_at(fields, {"a"}), nullptr);
}

}  // namespace
}  // namespace tessaly::standin
