// The stand-in's data file: directory rows, Firestore documents and recorded WhatsApp messages
// in one SQLite database. Thread-safe: every method may be called from any thread; calls are
// serialized on one connection, and each write is one transaction.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json.h"
#include "result.h"
#include "tessaly/mutex.h"
#include "seed.h"
#include "timestamps.h"

namespace tessaly::standin {

class Database;

struct StoredDocument {
  std::string path;  // document path, e.g. "TESSALY/C1/APP_LOG_HISTORY/DEV1"
  Json fields;       // typed values as written
  std::string create_time;
  std::string update_time;
};

// A sign-in account of the auth mode; the password only as its salted hash.
struct SyncAccount {
  std::string uid;
  std::string email;
  std::string password_hash;
};

// Access to the documents inside one transaction of StandinStore::write_documents.
class DocumentWriter {
 public:
  DocumentWriter(Database& db, std::string commit_time)
      : db_(db), commit_time_(std::move(commit_time)) {}
  // The time of this transaction's commit, taken inside it: later than every commit before it
  // and every read time answered before it.
  const std::string& commit_time() const { return commit_time_; }
  Result<std::optional<StoredDocument>> get(const std::string& path);
  // Writes the document's fields, timestamps in UTC; a new document gets time as its create
  // time too.
  Status put(const std::string& path, const Json& fields, const std::string& time);
  Status erase(const std::string& path);

 private:
  Database& db_;
  std::string commit_time_;
};

class StandinStore {
 public:
  // Opens the data file. A file without the stand-in's tables (a new file) gets them, and the
  // seed when one is given, in one transaction. A file holding other tables is refused.
  static Result<std::unique_ptr<StandinStore>> open(const std::filesystem::path& file,
                                                    const Seed* seed);
  ~StandinStore();

  // Rows of a directory table in the order they were first written.
  Result<std::vector<Json>> directory_rows(std::string_view table);
  Result<std::optional<Json>> directory_row(std::string_view table, std::string_view id);
  // Sets the given columns of the row with this id, keeping its other fields. Nullopt when
  // there is no such row (nothing is written).
  Result<std::optional<Json>> update_directory_row(std::string_view table, std::string_view id,
                                                   const Json& columns);

  Result<std::optional<StoredDocument>> document(const std::string& path);
  // The documents at these paths (nullopt where there is none), in the same order, all read
  // from one snapshot: no commit lands between two of them.
  // read_time, when given, gets the snapshot's time: not before any commit it holds, before
  // every commit it does not.
  Result<std::vector<std::optional<StoredDocument>>> documents(
      const std::vector<std::string>& paths, std::string* read_time = nullptr);
  // The documents directly in a collection, sorted by path; read_time as for documents().
  Result<std::vector<StoredDocument>> collection(const std::string& collection_path,
                                                 std::string* read_time = nullptr);
  // Runs change in one transaction: committed when it returns no failure, else rolled back.
  Status write_documents(const std::function<Status(DocumentWriter&)>& change);

  // The sync account with this email (uid: with this uid), nullopt when there is none.
  Result<std::optional<SyncAccount>> sync_account_by_email(std::string_view email);
  Result<std::optional<SyncAccount>> sync_account_by_uid(std::string_view uid);

  Status append_message(const Json& message);
  // Recorded messages, oldest first.
  Result<std::vector<Json>> messages();

 private:
  StandinStore(std::unique_ptr<Database> db, Instant last_commit);
  // The time of a read made now: the clock, but never before the last commit.
  std::string read_time_now() REQUIRES(mutex_);
  Mutex mutex_;
  std::unique_ptr<Database> db_ PT_GUARDED_BY(mutex_);
  Instant last_commit_ GUARDED_BY(mutex_);
  Instant last_read_ GUARDED_BY(mutex_);
};

}  // namespace tessaly::standin
