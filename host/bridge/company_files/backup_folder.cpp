/*
 * Names, recognises, lists and prunes backup copies, taking kind, date and sequence from the file
 * name alone. The parser reads back what the two name builders write, so a change of form must be
 * made on both sides. Pruning walks the sorted list, which makes age a matter of the name and not
 * of the file's own time.
 */
#include "company_files/backup_folder.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace tessaly::bridge::company_files {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDatabaseEnding = ".db";
constexpr std::string_view kBeforeRestoreEnding = ".before-restore.db";
constexpr std::size_t kStampSize = 17;  // "YYYY-MM-DD-HHMMSS"

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYY-MM-DD" with digits where digits belong.
bool is_date(std::string_view text) {
  return text.size() == 10 && text[4] == '-' && text[7] == '-' && all_digits(text.substr(0, 4)) &&
         all_digits(text.substr(5, 2)) && all_digits(text.substr(8, 2));
}

// "YYYY-MM-DD-HHMMSS" as "YYYY-MM-DD HH:MM:SS", or nothing.
std::optional<std::string> stamp_as_text(std::string_view stamp) {
  // The length is tested first, which keeps the fixed positions below in range.
  // "2026-03-31-101500" becomes "2026-03-31 10:15:00".
  if (stamp.size() != kStampSize || !is_date(stamp.substr(0, 10)) || stamp[10] != '-' ||
      !all_digits(stamp.substr(11))) {
    return std::nullopt;
  }
  std::string text(stamp.substr(0, 10));
  text += ' ';
  text += stamp.substr(11, 2);
  text += ':';
  text += stamp.substr(13, 2);
  text += ':';
  text += stamp.substr(15, 2);
  return text;
}

std::string two(int number) {
  // Padding 7 to "07" keeps the fields at a fixed width, which the parser expects and the sorting
  // as text relies on.
  char text[8];
  std::snprintf(text, sizeof text, "%02d", number);
  return text;
}

}  // namespace

LocalTime LocalTime::now() { return at(std::time(nullptr)); }

LocalTime LocalTime::at(std::time_t moment) {
  std::tm parts{};
#ifdef _WIN32
  localtime_s(&parts, &moment);
#else
  localtime_r(&moment, &parts);
#endif
  // std::tm counts years from 1900 and months from 0, so 126 and 2 become 2026 and March.
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::string LocalTime::date_text() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%s-%s", year, two(month).c_str(), two(day).c_str());
  return text;
}

std::string daily_backup_name(std::string_view company, const LocalTime& day) {
  return std::string(company) + "." + day.date_text() + std::string(kDatabaseEnding);
}

std::string before_restore_name(std::string_view company, const LocalTime& when, int sequence) {
  // Sequence 2 at 10:15:00 gives "<company>.2026-03-31-101500-2.before-restore.db".
  return std::string(company) + "." + when.date_text() + "-" + two(when.hour) + two(when.minute) +
         two(when.second) + (sequence > 1 ? "-" + std::to_string(sequence) : std::string()) +
         std::string(kBeforeRestoreEnding);
}

std::optional<BackupEntry> read_backup_name(std::string_view company, std::string_view file_name) {
  // The size test guards the index after it. Requiring the dot keeps company "Shop" from claiming
  // the files of "Shop2".
  if (company.empty() || !file_name.starts_with(company) || file_name.size() <= company.size() ||
      file_name[company.size()] != '.') {
    return std::nullopt;
  }
  const std::string_view rest = file_name.substr(company.size() + 1);
  // This longer ending must be tried first, because such a name also ends with ".db".
  if (rest.ends_with(kBeforeRestoreEnding)) {
    std::string_view stamp = rest.substr(0, rest.size() - kBeforeRestoreEnding.size());
    int sequence = 1;
    if (stamp.size() > kStampSize) {
      // In "2026-03-31-101500-2" position 17 holds the "-" and the number starts at 18. With
      // nothing after the "-", number is empty and is refused below.
      const std::string_view number = stamp.substr(kStampSize + 1);
      // Six digits at most keep stoi within int, and refusing a leading zero leaves each number
      // one spelling.
      if (stamp[kStampSize] != '-' || !all_digits(number) || number.size() > 6 ||
          number.starts_with('0')) {
        return std::nullopt;
      }
      sequence = std::stoi(std::string(number));
      // Sequence 1 is written without a number, so "-1" is not a name the builder makes.
      if (sequence < 2) return std::nullopt;
      stamp = stamp.substr(0, kStampSize);
    }
    const auto when = stamp_as_text(stamp);
    if (!when) return std::nullopt;
    return BackupEntry{std::string(file_name), BackupKind::kBeforeRestore, *when, 0, sequence};
  }
  if (rest.ends_with(kDatabaseEnding)) {
    const std::string_view date = rest.substr(0, rest.size() - kDatabaseEnding.size());
    if (!is_date(date)) return std::nullopt;
    return BackupEntry{std::string(file_name), BackupKind::kDaily, std::string(date)};
  }
  return std::nullopt;
}

std::vector<BackupEntry> list_backups(const fs::path& folder, std::string_view company) {
  std::vector<BackupEntry> found;
  std::error_code error;
  // A folder that cannot be opened sets error and ends the loop at once, giving an empty list.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // The increment overwrites error, so an entry that fails here is skipped and the walk goes on.
    if (!it->is_regular_file(error)) continue;
    auto entry = read_backup_name(company, it->path().filename().string());
    if (!entry) continue;
    entry->size = it->file_size(error);
    found.push_back(std::move(*entry));
  }
  // Dates and stamps compare as text; at equal dates a daily copy counts as older than one
  // made that day before a restore, and copies of the same second go by their sequence.
  std::sort(found.begin(), found.end(), [](const BackupEntry& a, const BackupEntry& b) {
    if (a.date != b.date) return a.date > b.date;
    // Compared as numbers, copy 10 ranks above copy 9, which text order would reverse.
    if (a.sequence != b.sequence) return a.sequence > b.sequence;
    return a.file_name > b.file_name;
  });
  return found;
}

std::vector<std::string> remove_older_backups(const fs::path& folder, std::string_view company,
                                              BackupKind kind, std::string_view just_made) {
  std::vector<std::string> removed;
  // The new copy takes one of the 14 places in advance, leaving 13 for others; without one, the
  // first 14 listed stay.
  std::size_t kept = just_made.empty() ? 0 : 1;
  for (const auto& entry : list_backups(folder, company)) {
    // The increment must stay last: short-circuiting keeps the other kind and just_made from being
    // counted.
    if (entry.kind != kind || entry.file_name == just_made || ++kept <= kKeptBackups) continue;
    std::error_code error;
    // A false answer covers both an error and a file already gone, so neither is reported as
    // removed.
    if (fs::remove(folder / entry.file_name, error)) removed.push_back(entry.file_name);
  }
  return removed;
}

}  // namespace tessaly::bridge::company_files
