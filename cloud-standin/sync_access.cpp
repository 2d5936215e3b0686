/*
 * Decides whether a caller may read or write a path, returning nullopt to allow and a Failure to
 * refuse. Both checks run in the same order: paths outside the shared collections pass at once,
 * then the caller's membership is tested, and only then the shape of the path and the rule of its
 * collection. Nothing is stored here; membership comes from the lookup the caller hands in.
 */
#include "sync_access.h"

#include <string_view>
#include <vector>

namespace tessaly::standin {

namespace {

constexpr const char* kSyncTime = "syncTime";

// Empty segments are kept: "a/b" gives "a" and "b", "a/" gives "a" and "", and an empty path gives
// one empty segment.
std::vector<std::string> segments_of(const std::string& path) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    out.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

Failure denied() { return Failure::permission_denied("Missing or insufficient permissions."); }

// The caller's membership of the path's company: 401 without a valid token, 403 without the
// member document.
Status check_member(const std::vector<std::string>& segments, const SyncCaller& caller,
                    const MemberLookup& is_member) {
  // Must come before the lookup, which dereferences uid.
  if (!caller.uid) {
    return Failure::unauthenticated(caller.refusal.empty()
                                        ? "the request has no ID token (Authorization: Bearer)"
                                        : caller.refusal);
  }
  // segments[1] exists because both callers have passed is_sync_path, which demands at least three
  // segments.
  auto member = is_member("TESSALY/" + segments[1] + "/SYNC_MEMBERS/" + *caller.uid);
  // A lookup that failed is reported as its own error, not as a denial.
  if (!member.ok()) return member.failure();
  if (!member.value()) return denied();
  return std::nullopt;
}

bool sets_server_time(const DocumentWrite& write) {
  for (const FieldPath& field : write.server_times) {
    // The whole field path must match, so a syncTime nested in another field does not count.
    if (field == FieldPath{kSyncTime}) return true;
  }
  return false;
}

}  // namespace

bool is_sync_path(const std::string& path) {
  const auto segments = segments_of(path);
  // The size test comes first and guards the two index accesses after it.
  return segments.size() >= 3 && segments[0] == "TESSALY" &&
         std::string_view(segments[2]).starts_with("SYNC_");
}

Status check_sync_read(const std::string& collection_path, const SyncCaller& caller,
                       const MemberLookup& is_member) {
  if (!is_sync_path(collection_path)) return std::nullopt;
  const auto segments = segments_of(collection_path);
  if (auto refused = check_member(segments, caller, is_member)) return refused;
  // Exactly three segments name a collection directly under the company;
  // "TESSALY/C1/SYNC_RECORDS/r1/SUB" has five and is refused.
  if (segments.size() != 3) return denied();
  return std::nullopt;
}

Status check_sync_write(const DocumentWrite& write, bool exists, const SyncCaller& caller,
                        const MemberLookup& is_member) {
  if (!is_sync_path(write.path)) return std::nullopt;
  const auto segments = segments_of(write.path);
  if (auto refused = check_member(segments, caller, is_member)) return refused;
  // Four segments are a document directly in the collection. Deletes end here, so the rules below
  // see only creates and updates.
  if (segments.size() != 4 || write.is_delete) return denied();
  const std::string& collection = segments[2];
  if (collection == "SYNC_DESIGNS" || collection == "SYNC_RECORDS") {
    return sets_server_time(write) ? Status{} : denied();
  }
  if (collection == "SYNC_BACKDROPS") return exists ? denied() : Status{};
  if (collection == "SYNC_CONFIG") return std::nullopt;
  // Refusal is the default, so a new SYNC_ collection stays closed to writes until it gets a rule
  // above.
  return denied();
}

}  // namespace tessaly::standin
