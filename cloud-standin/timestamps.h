// Times as Firestore writes them: RFC 3339 in UTC with a "Z".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly::standin {

struct Instant {
  std::int64_t seconds = 0;  // since 1970-01-01T00:00:00Z
  std::int32_t nanos = 0;    // 0..999999999
  bool operator==(const Instant&) const = default;
  bool operator<(const Instant& other) const {
    return seconds != other.seconds ? seconds < other.seconds : nanos < other.nanos;
  }
};

// The clock's time now, to the microsecond.
Instant now_instant();
// One microsecond later.
Instant next_microsecond(Instant instant);

// The current time, e.g. "2026-12-15T13:24:10.563123Z" (microseconds).
std::string now_rfc3339();

// Writes an instant with six fraction digits and "Z".
std::string format_rfc3339(Instant instant);

// Reads "YYYY-MM-DDTHH:MM:SS[.f{1,9}](Z|+HH:MM|-HH:MM)"; nullopt when the text is not one.
std::optional<Instant> parse_rfc3339(std::string_view text);

// True for instants from 0001-01-01T00:00:00Z to 9999-12-31T23:59:59.999999999Z, the range a
// Firestore timestamp may take.
bool in_timestamp_range(Instant instant);

// The instant in UTC with "Z" and 0, 3, 6 or 9 fraction digits, as few as hold it exactly:
// "2024-12-19T05:54:50.120+05:30" -> "2024-12-19T00:24:50.120Z". For instants in range only.
std::string canonical_rfc3339(Instant instant);

}  // namespace tessaly::standin
