/*
 * Checks the access decisions as a table of writes and a short list of reads, with no store or
 * server behind them. A fixed set of member paths stands in for the lookup, and each decision is
 * reduced to an HTTP status so that allowed and refused cases compare alike.
 */
#include "sync_access.h"

#include <gtest/gtest.h>

#include <set>

namespace tessaly::standin {
namespace {

// One member per company, so u2 is a genuine member somewhere and still an outsider in C1.
const std::set<std::string> kMembers = {"TESSALY/C1/SYNC_MEMBERS/u1", "TESSALY/C2/SYNC_MEMBERS/u2"};

// This lookup never fails; a path that is not in the set is a successful false.
Result<bool> is_member(const std::string& path) { return kMembers.contains(path); }

// Builds only what the check looks at: path, delete flag and server-set fields. The document's own
// values are left out.
DocumentWrite write_to(const std::string& path, bool server_time, bool is_delete = false) {
  DocumentWrite write;
  write.path = path;
  write.is_delete = is_delete;
  if (server_time) write.server_times.push_back({"syncTime"});
  return write;
}

// A Status without a failure counts as 200, the value the tables use for "allowed".
int status_of(const Status& status) { return status ? status->http_status : 200; }

TEST(SyncAccess, WritesAsTheRulesFileDecides) {
  const SyncCaller member{"u1", ""};
  const SyncCaller other{"u2", ""};
  const SyncCaller none{std::nullopt, ""};
  // Differs from none only in its refusal text; both must end in 401.
  const SyncCaller expired{std::nullopt, "the token has expired"};
  struct Case {
    const char* what;
    DocumentWrite write;
    bool exists;
    SyncCaller caller;
    int status;
  };
  // The cases from "record without it" to "delete" vary the write while the caller stays a member,
  // so their 403s come from the collection rules. The next three vary the caller on a write that
  // is otherwise allowed. The last two show that paths outside SYNC_ pass even without a token,
  // deletes included.
  const Case cases[] = {
      {"record with server time", write_to("TESSALY/C1/SYNC_RECORDS/r1", true), true, member, 200},
      {"design with server time", write_to("TESSALY/C1/SYNC_DESIGNS/d1", true), false, member, 200},
      {"record without it", write_to("TESSALY/C1/SYNC_RECORDS/r1", false), false, member, 403},
      {"new backdrop chunk", write_to("TESSALY/C1/SYNC_BACKDROPS/b_0", false), false, member, 200},
      {"changed backdrop chunk", write_to("TESSALY/C1/SYNC_BACKDROPS/b_0", false), true, member,
       403},
      {"company switch", write_to("TESSALY/C1/SYNC_CONFIG/settings", false), true, member, 200},
      {"membership", write_to("TESSALY/C1/SYNC_MEMBERS/u9", false), false, member, 403},
      {"unknown shared collection", write_to("TESSALY/C1/SYNC_OTHER/x", true), false, member, 403},
      {"deeper path", write_to("TESSALY/C1/SYNC_RECORDS/r1/SUB/x", true), false, member, 403},
      {"delete", write_to("TESSALY/C1/SYNC_RECORDS/r1", false, true), true, member, 403},
      {"another company", write_to("TESSALY/C1/SYNC_RECORDS/r1", true), true, other, 403},
      {"no token", write_to("TESSALY/C1/SYNC_RECORDS/r1", true), true, none, 401},
      {"expired token", write_to("TESSALY/C1/SYNC_RECORDS/r1", true), true, expired, 401},
      {"what is shared today", write_to("TESSALY/C1/APP_LOG_HISTORY/d", false), true, none, 200},
      {"a delete there", write_to("TESSALY/C1/APP_LOG_HISTORY/d", false, true), true, none, 200},
  };
  for (const Case& c : cases) {
    // The case's name is printed on a mismatch, since the line number is the same for every row.
    EXPECT_EQ(status_of(check_sync_write(c.write, c.exists, c.caller, is_member)), c.status)
        << c.what;
  }
}

TEST(SyncAccess, ReadsOnlyTheCallersCompany) {
  const SyncCaller member{"u1", ""};
  EXPECT_EQ(status_of(check_sync_read("TESSALY/C1/SYNC_RECORDS", member, is_member)), 200);
  // Members may read the membership list although the write table refuses them any change to it.
  EXPECT_EQ(status_of(check_sync_read("TESSALY/C1/SYNC_MEMBERS", member, is_member)), 200);
  EXPECT_EQ(status_of(check_sync_read("TESSALY/C2/SYNC_RECORDS", member, is_member)), 403);
  // The caller is a member here, so this 403 comes from the depth of the path and not from
  // membership.
  EXPECT_EQ(status_of(check_sync_read("TESSALY/C1/SYNC_RECORDS/r1/SUB", member, is_member)), 403);
  // The empty braces make a caller with no uid and no refusal text, as when no token was sent.
  EXPECT_EQ(status_of(check_sync_read("TESSALY/C1/SYNC_RECORDS", {}, is_member)), 401);
  EXPECT_EQ(status_of(check_sync_read("TESSALY/C1/APP_COMPANY_DETAIL", {}, is_member)), 200);
  // Two segments are too few: a company document itself is not a shared path.
  EXPECT_FALSE(is_sync_path("TESSALY/C1"));
  EXPECT_FALSE(is_sync_path("OTHER/C1/SYNC_RECORDS"));
  EXPECT_TRUE(is_sync_path("TESSALY/C1/SYNC_RECORDS/r1"));
}

}  // namespace
}  // namespace tessaly::standin
