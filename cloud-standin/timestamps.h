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
};

// The current time, e.g. "2026-12-15T13:24:10.563123Z" (microseconds).
std::string now_rfc3339();

// Writes an instant with six fraction digits and "Z".
std::string format_rfc3339(Instant instant);

// Reads "YYYY-MM-DDTHH:MM:SS[.f{1,9}](Z|+HH:MM|-HH:MM)"; nullopt when the text is not one.
std::optional<Instant> parse_rfc3339(std::string_view text);

}  // namespace tessaly::standin
