/*
 * Checks the name rules against one fixed root: which full names yield a document path, which
 * databases are refused and with what status, and how names and parents are built. The refusals
 * are compared down to code and text, so rewording the project refusal breaks a test.
 */
#include "firestore_names.h"

#include <gtest/gtest.h>

namespace tessaly::standin {
namespace {

const DatabaseRoot kRoot{"demo-tessaly", "(default)"};

TEST(FirestoreNames, ReadsDocumentPathsOfItsOwnDatabaseOnly) {
  const std::string prefix = "projects/demo-tessaly/databases/(default)/documents/";
  auto ok = kRoot.document_path_of(prefix + "TESSALY/C1/APP_LOG_HISTORY/DEV1");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value(), "TESSALY/C1/APP_LOG_HISTORY/DEV1");

  // Two entries fail by parity, with one and three segments after the prefix. The next three hold
  // an empty or dot segment, and the last two have a well-formed path under a foreign prefix, so
  // they test the prefix comparison alone.
  for (const std::string& bad : {
           prefix + "TESSALY",                     // a collection
           prefix + "TESSALY/C1/APP_LOG_HISTORY",  // a collection
           prefix + "TESSALY//X/Y",                // empty segment
           prefix + "TESSALY/../X",                // dot segment
           prefix,                                 // nothing
           std::string("projects/other/databases/(default)/documents/TESSALY/C1"),
           std::string("projects/demo-tessaly/databases/db2/documents/TESSALY/C1"),
       }) {
    EXPECT_FALSE(kRoot.document_path_of(bad).ok()) << bad;
  }
}

TEST(FirestoreNames, ServesOnlyTheDefaultDatabaseOfItsProject) {
  // A Status without a value means success, so false here says that the database is served.
  EXPECT_FALSE(check_served_database(kRoot, "demo-tessaly"));
  const auto other_project = check_served_database({"other-app", "(default)"}, "demo-tessaly");
  ASSERT_TRUE(other_project);
  EXPECT_EQ(other_project->http_status, 403);
  EXPECT_EQ(other_project->status, "PERMISSION_DENIED");
  EXPECT_EQ(other_project->message, "Permission denied on resource project other-app.");
  const auto other_database = check_served_database({"demo-tessaly", "db2"}, "demo-tessaly");
  ASSERT_TRUE(other_database);
  EXPECT_EQ(other_database->http_status, 404);
  EXPECT_EQ(other_database->status, "NOT_FOUND");
}

TEST(FirestoreNames, BuildsFullNamesAndParents) {
  EXPECT_EQ(kRoot.name_of("TESSALY/C1"),
            "projects/demo-tessaly/databases/(default)/documents/TESSALY/C1");
  EXPECT_EQ(collection_of("TESSALY/C1/APP_LOG_HISTORY/DEV1"), "TESSALY/C1/APP_LOG_HISTORY");
  // The parent of a two-segment path is a top-level collection, a single segment without a slash.
  EXPECT_EQ(collection_of("TESSALY/C1"), "TESSALY");
  EXPECT_TRUE(is_collection_path("TESSALY/C1/APP_IDS"));
  EXPECT_FALSE(is_collection_path("TESSALY/C1"));
}

}  // namespace
}  // namespace tessaly::standin
