/*
 * Turns RFC 3339 text into an Instant and back. Parsing moves one position through the text with
 * read_digits and expect, checks the calendar date, then counts days and takes off the zone
 * offset. Writing goes the other way: date_and_time splits the seconds into a day and a time of
 * day, and the two formatters differ only in the fraction they add. Nanos count forward from
 * seconds even before 1970, so half a second before the epoch is {-1, 500000000}.
 */
#include "timestamps.h"

#include <chrono>
#include <cstdio>
#include <utility>

namespace tessaly::standin {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Years run from March here, which puts the leap day last: 2000-02-29 belongs to year 1999.
  y -= m <= 2;
  // Rounds down for negative years too, so yoe stays within 0..399: y = -1 gives era -1 and yoe
  // 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // (153 * month + 2) / 5 is the number of days before a month counted from March: 0 for March, 31
  // for April, 61 for May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// pos moves only on success; out may be unset or half built after a failure, so callers must not
// use it then.
bool read_digits(std::string_view text, size_t& pos, size_t count, int& out) {
  if (pos + count > text.size()) return false;
  out = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += count;
  return true;
}

// "YYYY-MM-DDTHH:MM:SS" of the instant's whole seconds, in UTC.
std::string date_and_time(Instant instant) {
  // Rounds down so that the time of day is never negative: second -1 falls on day -1 with 86399
  // seconds left, 23:59:59.
  const std::int64_t days =
      instant.seconds >= 0 ? instant.seconds / 86400 : -((-instant.seconds + 86399) / 86400);
  const std::int64_t secs_of_day = instant.seconds - days * 86400;
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(secs_of_day / 3600), static_cast<int>(secs_of_day / 60 % 60),
                static_cast<int>(secs_of_day % 60));
  return text;
}

// value written with exactly digits digits, zeros in front.
std::string fraction_digits(std::int32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", digits, static_cast<int>(value));
  return text;
}

// A mismatch leaves pos alone, which lets callers try another character at the same place, as with
// 'T' or 't'.
bool expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

// Nanoseconds below a microsecond are cut off, not rounded, so reading the text back can give a
// slightly earlier instant.
std::string format_rfc3339(Instant instant) {
  return date_and_time(instant) + "." + fraction_digits(instant.nanos / 1000, 6) + "Z";
}

bool in_timestamp_range(Instant instant) {
  constexpr std::int64_t kFirst = -62135596800;  // 0001-01-01T00:00:00Z
  constexpr std::int64_t kLast = 253402300799;   // 9999-12-31T23:59:59Z
  return instant.seconds >= kFirst && instant.seconds <= kLast && instant.nanos >= 0 &&
         instant.nanos <= 999'999'999;
}

std::string canonical_rfc3339(Instant instant) {
  const std::string text = date_and_time(instant);
  if (instant.nanos == 0) return text + "Z";
  // The coarser unit must come first, since whatever divides by 1'000'000 also divides by 1'000:
  // 120000000 becomes .120, not .120000.
  for (const auto& [unit, digits] : {std::pair{1'000'000, 3}, std::pair{1'000, 6}}) {
    if (instant.nanos % unit == 0) {
      return text + "." + fraction_digits(instant.nanos / unit, digits) + "Z";
    }
  }
  return text + "." + fraction_digits(instant.nanos, 9) + "Z";
}

Instant now_instant() {
  using namespace std::chrono;
  const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  return Instant{micros / 1'000'000, static_cast<std::int32_t>(micros % 1'000'000) * 1000};
}

Instant next_microsecond(Instant instant) {
  // Cuts to a whole microsecond before adding one: 123456789 becomes 123457000, still later than
  // the input.
  instant.nanos = instant.nanos / 1000 * 1000 + 1000;
  // 999999000 reaches 1000000000 here and carries into the next second with nanos 0.
  if (instant.nanos >= 1'000'000'000) {
    instant.nanos -= 1'000'000'000;
    ++instant.seconds;
  }
  return instant;
}

std::string now_rfc3339() { return format_rfc3339(now_instant()); }

std::optional<Instant> parse_rfc3339(std::string_view text) {
  size_t pos = 0;
  int year, month, day, hour, minute, second;
  if (!read_digits(text, pos, 4, year) || !expect(text, pos, '-') ||
      !read_digits(text, pos, 2, month) || !expect(text, pos, '-') ||
      !read_digits(text, pos, 2, day) || !(expect(text, pos, 'T') || expect(text, pos, 't')) ||
      !read_digits(text, pos, 2, hour) || !expect(text, pos, ':') ||
      !read_digits(text, pos, 2, minute) || !expect(text, pos, ':') ||
      !read_digits(text, pos, 2, second)) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // Second 60 is let through for leap seconds and simply adds up below: 23:59:60 becomes 00:00:00
  // of the next day.
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  std::int32_t nanos = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // A tenth digit is refused rather than rounded, which also keeps nanos within its 32 bits.
      if (++digits > 9) return std::nullopt;
      nanos = nanos * 10 + (text[pos++] - '0');
    }
    if (digits == 0) return std::nullopt;
    // Scales to nanoseconds by the digits read: ".5" is 5 with eight zeros added, 500000000.
    for (size_t i = digits; i < 9; ++i) nanos *= 10;
  }
  std::int64_t offset_seconds = 0;
  if (expect(text, pos, 'Z') || expect(text, pos, 'z')) {
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    const std::int64_t sign = text[pos++] == '+' ? 1 : -1;
    int oh, om;
    if (!read_digits(text, pos, 2, oh) || !expect(text, pos, ':') ||
        !read_digits(text, pos, 2, om) || oh > 23 || om > 59) {
      return std::nullopt;
    }
    offset_seconds = sign * (oh * 3600 + om * 60);
  } else {
    return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  const int time_of_day = hour * 3600 + minute * 60 + second;
  // Local time is ahead of UTC for a positive offset, hence the subtraction: 05:54:50+05:30 is
  // 21290 - 19800 = 1490 seconds, 00:24:50 UTC. The result may leave the range in_timestamp_range
  // accepts; that is for the caller to check.
  const std::int64_t seconds =
      days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
      time_of_day - offset_seconds;
  return Instant{seconds, nanos};
}

}  // namespace tessaly::standin
