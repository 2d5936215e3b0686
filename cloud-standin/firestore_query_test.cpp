/*
 * Checks query parsing, filter matching and query answering with REST-style JSON bodies and no
 * server. The first three tests call the parser directly and look at the parsed query, its matches
 * or its refusal. The later ones build a query through parsed() and run it against the fixed
 * documents of sync_documents(), either through ids_of(), which reduces an answer to document ids,
 * or through answer_query() when a refusal is expected. Those documents share one root and
 * collection path, so references in cursors must be built from the same two constants.
 */
#include "firestore_query.h"

#include <gtest/gtest.h>

namespace tessaly::standin {
namespace {

// The body the Lite client sends for getDocs(query(collection(doc, 'APP_LOG_HISTORY'),
// where('iid', '==', 'X1'))).
const char* kClientQuery = R"({"structuredQuery":{"from":[{"collectionId":"APP_LOG_HISTORY"}],
  "where":{"fieldFilter":{"field":{"fieldPath":"iid"},"op":"EQUAL","value":{"stringValue":"X1"}}},
  "orderBy":[{"field":{"fieldPath":"__name__"},"direction":"ASCENDING"}]}})";

// Follows one captured body from parsing to matching. The two refused documents separate the
// halves of the filter: the first has the right field with another value, the second the right
// value under another field.
TEST(FirestoreQuery, ReadsTheClientsEqualityQuery) {
  auto query = parse_run_query(Json::parse(kClientQuery));
  ASSERT_TRUE(query.ok()) << query.failure().message;
  EXPECT_EQ(query.value().collection_id, "APP_LOG_HISTORY");
  ASSERT_EQ(query.value().filters.size(), 1u);
  EXPECT_TRUE(query_matches(query.value(), Json::parse(R"({"iid":{"stringValue":"X1"}})")));
  EXPECT_FALSE(query_matches(query.value(), Json::parse(R"({"iid":{"stringValue":"X2"}})")));
  EXPECT_FALSE(query_matches(query.value(), Json::parse(R"({"cid":{"stringValue":"X1"}})")));
}

// Numbers match across kinds, so the filter's integerValue "1" accepts a stored doubleValue 1. The
// path "m.b" has two segments, so the match has to step through the mapValue's "fields" to reach
// b.
TEST(FirestoreQuery, AndOfEqualitiesAndLimit) {
  auto query = parse_run_query(Json::parse(R"({"structuredQuery":{
    "from":[{"collectionId":"C"}],
    "where":{"compositeFilter":{"op":"AND","filters":[
      {"fieldFilter":{"field":{"fieldPath":"a"},"op":"EQUAL","value":{"integerValue":"1"}}},
      {"fieldFilter":{"field":{"fieldPath":"m.b"},"op":"EQUAL","value":{"booleanValue":true}}}]}},
    "limit":2}})"));
  ASSERT_TRUE(query.ok()) << query.failure().message;
  EXPECT_EQ(query.value().limit, 2);
  EXPECT_TRUE(query_matches(
      query.value(),
      Json::parse(
          R"({"a":{"doubleValue":1},"m":{"mapValue":{"fields":{"b":{"booleanValue":true}}}}})")));
  // The first equality holds here, but m.b is absent. A missing field fails its filter, and one
  // failed filter fails the whole AND.
  EXPECT_FALSE(query_matches(query.value(), Json::parse(R"({"a":{"integerValue":"1"}})")));
}

// The table separates two kinds of refusal. A body that is malformed or holds a value not accepted
// in its place gets 400, such as a limit of -1 or a direction "UP". A recognised request that is
// not supported gets 501, such as an offset, an OR or a transaction. A new case has to choose its
// status by that split.
TEST(FirestoreQuery, RefusesWhatItCannotAnswerCorrectly) {
  struct Case {
    const char* body;
    int status;
  };
  const Case cases[] = {
      {R"({"structuredQuery":{"from":[{"collectionId":"C","allDescendants":true}]}})", 501},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],"where":{"fieldFilter":{
         "field":{"fieldPath":"a"},"op":"NOT_EQUAL","value":{"integerValue":"1"}}}}})",
       501},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],"where":{"fieldFilter":{
         "field":{"fieldPath":"a"},"op":"GREATER_THAN","value":{"nullValue":null}}}}})",
       400},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],
         "orderBy":[{"field":{"fieldPath":"a"},"direction":"UP"}]}})",
       400},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],"startAt":{"values":{}}}})", 400},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],"startAt":{"before":"yes"}}})", 400},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],"offset":3}})", 501},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],"where":{"unaryFilter":{
         "op":"IS_NULL","field":{"fieldPath":"a"}}}}})",
       501},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}]},"transaction":"t"})", 501},
      {R"({"structuredQuery":{"from":[]}})", 400},
      {R"({"structuredQuery":{"from":[{"collectionId":"A/B"}]}})", 400},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],"where":{"fieldFilter":{
         "field":{"fieldPath":"a"},"op":"EQUAL","value":"plain"}}}})",
       400},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],"limit":-1}})", 400},
      {R"({"structuredQuery":"C"})", 400},
      // Members of the wrong JSON type are refused, not thrown over.
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],"where":{"compositeFilter":{
         "op":["AND"],"filters":[]}}}})",
       400},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],"where":{"compositeFilter":{
         "op":"OR","filters":[]}}}})",
       501},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],
         "orderBy":[{"field":{"fieldPath":["__name__"]}}]}})",
       400},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],
         "orderBy":[{"field":{"fieldPath":"__name__"},"direction":1}]}})",
       400},
      {R"({"structuredQuery":{"from":[{"collectionId":"C","allDescendants":"yes"}]}})", 400},
      {R"([])", 400},
  };
  for (const Case& c : cases) {
    auto query = parse_run_query(Json::parse(c.body));
    // ASSERT ends the test at the first body that is accepted, because there is then no failure to
    // read a status from. A wrong status only records an error, so the remaining cases still run.
    ASSERT_FALSE(query.ok()) << c.body;
    EXPECT_EQ(query.failure().http_status, c.status) << c.body;
  }
}

const DatabaseRoot kRoot{"demo-tessaly", "(default)"};
// The last segment must stay equal to the collectionId that parsed() puts into its queries.
const std::string kCollection = "TESSALY/C1/SYNC_RECORDS";

// Builds the full resource name from the same root and collection as the stored documents, so a
// cursor value made here can be compared with their names.
Json reference(const std::string& id) {
  return Json{{"referenceValue", kRoot.name_of(kCollection + "/" + id)}};
}
Json at(const char* time) { return Json{{"timestampValue", time}}; }

// Documents with syncTime values out of path order, one sharing a time with another (one
// commit), one without the field, one with a number instead of a timestamp.
std::vector<StoredDocument> sync_documents() {
  const auto doc = [](const std::string& id, Json fields) {
    return StoredDocument{kCollection + "/" + id, std::move(fields), "", ""};
  };
  // By time the order is r2 and r4 together at second 1, r3 at 2.5, then r1 at 3. The list is
  // deliberately not in that order, so an answer that merely kept the input order would fail the
  // tests.
  return {doc("r1", {{"syncTime", at("2026-01-01T00:00:03Z")}}),
          doc("r2", {{"syncTime", at("2026-01-01T00:00:01Z")}}),
          doc("r3", {{"syncTime", at("2026-01-01T00:00:02.5Z")}}),
          doc("r4", {{"syncTime", at("2026-01-01T00:00:01Z")}}),
          doc("r5", {{"other", Json{{"stringValue", "no syncTime"}}}}),
          doc("r6", {{"syncTime", Json{{"integerValue", "5"}}}})};
}

// A refused query is recorded as a test failure and gives an empty list instead of ending the
// test, so a loop over cases goes on to the next one.
std::vector<std::string> ids_of(const CollectionQuery& query) {
  auto answer = answer_query(query, kRoot, kCollection, sync_documents());
  EXPECT_TRUE(answer.ok()) << (answer.ok() ? "" : answer.failure().message);
  std::vector<std::string> ids;
  if (!answer.ok()) return ids;
  for (const StoredDocument& doc : answer.value())
    ids.push_back(doc.path.substr(kCollection.size() + 1));
  return ids;
}

// Takes the query by value and sets "from" itself, so callers pass only the parts they test. If
// parsing fails, the failure is recorded and a default query is returned to let the caller
// continue.
CollectionQuery parsed(Json structured) {
  structured["from"] = Json::array({Json{{"collectionId", "SYNC_RECORDS"}}});
  auto query = parse_run_query(Json{{"structuredQuery", structured}});
  EXPECT_TRUE(query.ok()) << (query.ok() ? "" : query.failure().message);
  return query.ok() ? query.value() : CollectionQuery{};
}

// Both keys get the same direction, so DESCENDING also reverses the order of documents that share
// a time.
Json order_by_time_then_name(const char* direction = "ASCENDING") {
  return Json::array({Json{{"field", {{"fieldPath", "syncTime"}}}, {"direction", direction}},
                      Json{{"field", {{"fieldPath", "__name__"}}}, {"direction", direction}}});
}

// Despite the name, op may also be EQUAL, which the timestamp test uses to compare different
// spellings of one instant.
Json range(const char* op, const char* time) {
  return Json{
      {"fieldFilter", {{"field", {{"fieldPath", "syncTime"}}}, {"op", op}, {"value", at(time)}}}};
}

// r5 has no syncTime and drops out of every ordering by it. r6 holds a number, and numbers rank
// before timestamps, so it comes first ascending and last descending. The tie between r2 and r4
// turns around in the descending answer because the name key descends too.
TEST(FirestoreQuery, OrdersByAFieldThenByNameLeavingOutDocumentsWithoutIt) {
  EXPECT_EQ(ids_of(parsed({{"orderBy", order_by_time_then_name()}})),
            (std::vector<std::string>{"r6", "r2", "r4", "r3", "r1"}));
  EXPECT_EQ(ids_of(parsed({{"orderBy", order_by_time_then_name("DESCENDING")}})),
            (std::vector<std::string>{"r1", "r3", "r4", "r2", "r6"}));
  // Without orderBy a range filter orders by its field, then by name.
  EXPECT_EQ(ids_of(parsed({{"where", range("GREATER_THAN_OR_EQUAL", "1970-01-01T00:00:00Z")}})),
            (std::vector<std::string>{"r2", "r4", "r3", "r1"}));
}

// In the overall order of values r6's number is before every timestamp, yet LESS_THAN does not
// return it, because a range filter takes only values of its bound's kind. Bounds are compared as
// instants: 05:30:02.5 at +05:30 is 00:00:02.5Z, so r3 is included, and ".000Z" equals a time
// written without a fraction.
TEST(FirestoreQuery, RangeFiltersOnTimestampsTakeOnlyTimestamps) {
  struct Case {
    Json where;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {range("GREATER_THAN", "2026-01-01T00:00:01Z"), {"r3", "r1"}},
      {range("GREATER_THAN_OR_EQUAL", "2026-01-01T00:00:01Z"), {"r2", "r4", "r3", "r1"}},
      {range("LESS_THAN", "2026-01-01T00:00:02.5Z"), {"r2", "r4"}},
      {range("LESS_THAN_OR_EQUAL", "2026-01-01T05:30:02.5+05:30"), {"r2", "r4", "r3"}},
      {range("EQUAL", "2026-01-01T00:00:01.000Z"), {"r2", "r4"}},
      // The settle pass's window: later than one bound, not later than the other.
      {Json{{"compositeFilter",
             {{"op", "AND"},
              {"filters", Json::array({range("GREATER_THAN", "2026-01-01T00:00:01Z"),
                                       range("LESS_THAN_OR_EQUAL", "2026-01-01T00:00:02.5Z")})}}}},
       {"r3"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ids_of(parsed({{"where", c.where}, {"orderBy", order_by_time_then_name()}})), c.ids)
        << c.where.dump();
  }
}

// For startAt, before=true keeps the document at the cursor and false begins after it. For endAt,
// before=true stops ahead of that document and false still includes it. The limit counts from the
// cursor: starting after r2 with limit 1 gives r4, whereas limiting first would leave only r2 and
// then nothing.
TEST(FirestoreQuery, CursorsWithANameBreakTiesAndLimitComesAfterThem) {
  struct Case {
    const char* which;
    Json values;
    bool before;
    std::optional<std::int64_t> limit;
    std::vector<std::string> ids;
  };
  const Json t1 = at("2026-01-01T00:00:01Z");
  const Case cases[] = {
      // The pull's next page: strictly after (time, name) of the last document seen.
      {"startAt", Json::array({t1, reference("r2")}), false, std::nullopt, {"r4", "r3", "r1"}},
      {"startAt", Json::array({t1, reference("r2")}), false, 1, {"r4"}},
      {"startAt", Json::array({t1, reference("r4")}), true, std::nullopt, {"r4", "r3", "r1"}},
      // Fewer values than keys: just after every document at that time.
      {"startAt", Json::array({t1}), false, 2, {"r3", "r1"}},
      {"startAt", Json::array({t1}), true, std::nullopt, {"r2", "r4", "r3", "r1"}},
      {"endAt", Json::array({t1, reference("r4")}), false, std::nullopt, {"r2", "r4"}},
      {"endAt", Json::array({t1, reference("r4")}), true, std::nullopt, {"r2"}},
  };
  for (const Case& c : cases) {
    Json structured = {{"where", range("GREATER_THAN_OR_EQUAL", "1970-01-01T00:00:00Z")},
                       {"orderBy", order_by_time_then_name()},
                       {c.which, {{"values", c.values}, {"before", c.before}}}};
    // The member is added only when a case sets it, so the other cases also cover a query with no
    // limit at all.
    if (c.limit) structured["limit"] = *c.limit;
    // The range filter leaves out r6, whose syncTime is a number.
    EXPECT_EQ(ids_of(parsed(structured)), c.ids)
        << c.which << " " << c.values.dump() << " before " << c.before;
  }
}

// parsed() expects success, so these bodies pass the parser. The refusal comes from
// answer_query(), which is given the root and collection a reference has to belong to. The third
// cursor is a well-formed reference, but it points into the collection under C2 instead of C1.
TEST(FirestoreQuery, RefusesCursorsThatDoNotFitTheOrder) {
  const Json t1 = at("2026-01-01T00:00:01Z");
  const Json cursors[] = {
      Json::array({t1, reference("r2"), t1}),          // more values than keys
      Json::array({t1, Json{{"stringValue", "r2"}}}),  // a name that is no reference
      Json::array({t1, Json{{"referenceValue", kRoot.name_of("TESSALY/C2/SYNC_RECORDS/r2")}}}),
  };
  for (const Json& values : cursors) {
    auto query = parsed({{"orderBy", order_by_time_then_name()},
                         {"startAt", {{"values", values}, {"before", false}}}});
    auto answer = answer_query(query, kRoot, kCollection, sync_documents());
    ASSERT_FALSE(answer.ok()) << values.dump();
    EXPECT_EQ(answer.failure().http_status, 400) << values.dump();
  }
}

}  // namespace
}  // namespace tessaly::standin
