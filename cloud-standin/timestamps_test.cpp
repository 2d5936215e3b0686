/*
 * Checks the timestamp functions against fixed instants and texts: parsing alone, then both
 * writers, then the range limits. Most cases share second 1734567890, which is day 20076 plus 1490
 * seconds, or 2024-12-19T00:24:50Z.
 */
#include "timestamps.h"

#include <gtest/gtest.h>

namespace tessaly::standin {
namespace {

TEST(Timestamps, ParsesTheFormsFirestoreUses) {
  struct Case {
    const char* text;
    std::int64_t seconds;
    std::int32_t nanos;
  };
  // The fractions .123 and .123000000 must give the same nanos, and the offset case must land on
  // the same second as the UTC ones.
  const Case cases[] = {
      {"1970-01-01T00:00:00Z", 0, 0},
      {"2024-12-19T00:24:50.123000000Z", 1734567890, 123000000},
      {"2024-12-19T00:24:50.123Z", 1734567890, 123000000},
      {"2024-12-19T00:24:50.000000001Z", 1734567890, 1},
      {"2024-12-19T05:54:50+05:30", 1734567890, 0},
      {"1969-12-31T23:59:59Z", -1, 0},
      {"2000-02-29T12:00:00Z", 951825600, 0},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_rfc3339(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->seconds, c.seconds) << c.text;
    EXPECT_EQ(parsed->nanos, c.nanos) << c.text;
  }
}

TEST(Timestamps, RefusesMalformedTimes) {
  // These fail for different reasons, among them a missing zone, month 13, 29 February outside a
  // leap year, a point without digits, a tenth fraction digit and text after the zone.
  for (const char* text :
       {"", "2024-12-19", "2024-12-19T00:24:50", "2024-13-01T00:00:00Z", "2023-02-29T00:00:00Z",
        "2024-12-19T24:00:00Z", "2024-12-19T00:24:50.Z", "2024-12-19T00:24:50.1234567890Z",
        "2024-12-19T00:24:50Zjunk", "2024-12-19 00:24:50Z"}) {
    EXPECT_FALSE(parse_rfc3339(text)) << text;
  }
}

TEST(Timestamps, WritesUtcWithZAndReadsBack) {
  // Rounding would end in .123457; the expected .123456 pins the cut.
  EXPECT_EQ(format_rfc3339(Instant{1734567890, 123456789}), "2024-12-19T00:24:50.123456Z");
  EXPECT_EQ(format_rfc3339(Instant{-1, 0}), "1969-12-31T23:59:59.000000Z");
  // The clock's value is not fixed, so only the ending and the readability of the text are
  // checked.
  const std::string now = now_rfc3339();
  EXPECT_EQ(now.back(), 'Z');
  EXPECT_TRUE(parse_rfc3339(now));
}

TEST(Timestamps, WritesTheCanonicalUtcFormWithTheFewestFractionGroups) {
  // Offsets can change the date and even the year, and a fraction of 123456700 needs all nine
  // digits because it is no whole number of microseconds.
  const std::pair<const char*, const char*> cases[] = {
      {"2024-12-19T05:54:50+05:30", "2024-12-19T00:24:50Z"},
      {"2024-12-18T23:24:50.5-01:00", "2024-12-19T00:24:50.500Z"},
      {"2024-12-19T00:24:50.123456Z", "2024-12-19T00:24:50.123456Z"},
      {"2024-12-19T00:24:50.123456700z", "2024-12-19T00:24:50.123456700Z"},
      {"2024-12-19T00:24:50.000000001Z", "2024-12-19T00:24:50.000000001Z"},
      {"2025-01-01T00:30:00+01:00", "2024-12-31T23:30:00Z"},
      {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z"},
      {"9999-12-31T23:59:59.999999999Z", "9999-12-31T23:59:59.999999999Z"},
  };
  for (const auto& [text, canonical] : cases) {
    const auto instant = parse_rfc3339(text);
    ASSERT_TRUE(instant && in_timestamp_range(*instant)) << text;
    EXPECT_EQ(canonical_rfc3339(*instant), canonical) << text;
  }
}

TEST(Timestamps, KnowsTheRangeFirestoreTakes) {
  // The first lies one second before the range; the other two leave it only once their offset is
  // applied, into year 0 and year 10000.
  for (const char* text :
       {"0000-12-31T23:59:59Z", "0001-01-01T00:30:00+01:00", "9999-12-31T23:59:59-00:01"}) {
    const auto instant = parse_rfc3339(text);
    ASSERT_TRUE(instant) << text;
    EXPECT_FALSE(in_timestamp_range(*instant)) << text;
  }
}

}  // namespace
}  // namespace tessaly::standin
