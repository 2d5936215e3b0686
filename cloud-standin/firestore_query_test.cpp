#include "firestore_query.h"

#include <gtest/gtest.h>

namespace tessaly::standin {
namespace {

// The body the Lite client sends for getDocs(query(collection(doc, 'APP_LOG_HISTORY'),
// where('iid', '==', 'X1'))).
const char* kClientQuery = R"({"structuredQuery":{"from":[{"collectionId":"APP_LOG_HISTORY"}],
  "where":{"fieldFilter":{"field":{"fieldPath":"iid"},"op":"EQUAL","value":{"stringValue":"X1"}}},
  "orderBy":[{"field":{"fieldPath":"__name__"},"direction":"ASCENDING"}]}})";

TEST(FirestoreQuery, ReadsTheClientsEqualityQuery) {
  auto query = parse_run_query(Json::parse(kClientQuery));
  ASSERT_TRUE(query.ok()) << query.failure().message;
  EXPECT_EQ(query.value().collection_id, "APP_LOG_HISTORY");
  ASSERT_EQ(query.value().equalities.size(), 1u);
  EXPECT_TRUE(query_matches(query.value(), Json::parse(R"({"iid":{"stringValue":"X1"}})")));
  EXPECT_FALSE(query_matches(query.value(), Json::parse(R"({"iid":{"stringValue":"X2"}})")));
  EXPECT_FALSE(query_matches(query.value(), Json::parse(R"({"cid":{"stringValue":"X1"}})")));
}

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
  EXPECT_FALSE(query_matches(query.value(), Json::parse(R"({"a":{"integerValue":"1"}})")));
}

TEST(FirestoreQuery, RefusesWhatItCannotAnswerCorrectly) {
  struct Case {
    const char* body;
    int status;
  };
  const Case cases[] = {
      {R"({"structuredQuery":{"from":[{"collectionId":"C","allDescendants":true}]}})", 501},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],"where":{"fieldFilter":{
         "field":{"fieldPath":"a"},"op":"LESS_THAN","value":{"integerValue":"1"}}}}})",
       501},
      {R"({"structuredQuery":{"from":[{"collectionId":"C"}],
         "orderBy":[{"field":{"fieldPath":"a"},"direction":"ASCENDING"}]}})",
       501},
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
    ASSERT_FALSE(query.ok()) << c.body;
    EXPECT_EQ(query.failure().http_status, c.status) << c.body;
  }
}

}  // namespace
}  // namespace tessaly::standin
