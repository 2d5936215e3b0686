/*
 * Keeps directory rows, documents, accounts and messages in one SQLite file and reads them back,
 * with JSON bodies held as text. Opening recognizes or creates the tables inside one transaction.
 * The store's methods then lock mutex_ while they work, because they share the connection and the
 * times last_commit_ and last_read_. Lookups separate three outcomes: a failure, no such entry,
 * and a value. Document changes go through write_documents, which gives a batch one commit time
 * and applies it wholly or not at all.
 */
#include "standin_store.h"

#include "firestore_names.h"
#include "firestore_values.h"
#include "password_hash.h"
#include "sqlite_db.h"
#include "timestamps.h"

namespace tessaly::standin {

namespace {

// directory_rows has an implicit rowid, by which StandinStore::directory_rows sorts to return rows
// in insertion order. The index on collection_path and path serves both the filter and the order
// of StandinStore::collection.
constexpr const char* kSchema = R"sql(
CREATE TABLE standin_meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE directory_rows(
  table_name TEXT NOT NULL,
  id TEXT NOT NULL,
  body TEXT NOT NULL,
  UNIQUE(table_name, id));
CREATE TABLE documents(
  path TEXT PRIMARY KEY,
  collection_path TEXT NOT NULL,
  fields TEXT NOT NULL,
  create_time TEXT NOT NULL,
  update_time TEXT NOT NULL);
CREATE INDEX documents_by_collection ON documents(collection_path, path);
CREATE TABLE whatsapp_messages(seq INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL);
INSERT INTO standin_meta(key, value) VALUES('format', '1');
)sql";

// Added after the first files were written: created in those when they are opened.
constexpr const char* kAccountsSchema = R"sql(
CREATE TABLE IF NOT EXISTS sync_accounts(
  uid TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL);
)sql";

Result<std::optional<SyncAccount>> read_account(Database& db, const char* column,
                                                std::string_view value) {
  // column becomes part of the SQL text, so it has to be a name fixed in the code, as "email" and
  // "uid" are below; the value is bound as a parameter.
  auto stmt = db.prepare(std::string("SELECT uid, email, password_hash FROM sync_accounts WHERE ") +
                         column + " = ?");
  if (!stmt.ok()) return stmt.failure();
  Statement& s = stmt.value();
  s.bind(1, value);
  // step() answers false both for no row and for an error, so failed() is asked before an empty
  // result is given.
  if (!s.step()) {
    if (auto failed = s.failed()) return *failed;
    return std::optional<SyncAccount>{};
  }
  return std::optional<SyncAccount>{SyncAccount{s.text(0), s.text(1), s.text(2)}};
}

Result<Json> parse_stored(const std::string& text) {
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) return Failure::internal("data file: a stored value is not JSON");
  return json;
}

Result<std::optional<StoredDocument>> read_document(Database& db, const std::string& path) {
  auto stmt = db.prepare("SELECT fields, create_time, update_time FROM documents WHERE path = ?");
  if (!stmt.ok()) return stmt.failure();
  Statement& s = stmt.value();
  s.bind(1, path);
  if (!s.step()) {
    if (auto failed = s.failed()) return *failed;
    return std::optional<StoredDocument>{};
  }
  auto fields = parse_stored(s.text(0));
  if (!fields.ok()) return fields.failure();
  return std::optional<StoredDocument>{
      StoredDocument{path, std::move(fields).value(), s.text(1), s.text(2)}};
}

Status insert_row(Database& db, std::string_view table, const Json& row) {
  auto stmt = db.prepare("INSERT INTO directory_rows(table_name, id, body) VALUES(?, ?, ?)");
  if (!stmt.ok()) return stmt.failure();
  // The row must hold a text "id", which parse_seed has checked. The id is stored as a column for
  // lookups and again inside the body.
  stmt.value().bind(1, table).bind(2, row["id"].get<std::string>()).bind(3, row.dump());
  return db.run(stmt.value());
}

// Runs inside the transaction of StandinStore::open, so a failure part-way leaves none of the seed
// behind.
Status apply_seed(Database& db, const Seed& seed) {
  for (const SeedRow& row : seed.rows) {
    if (auto failed = insert_row(db, row.table, row.row)) return failed;
  }
  for (const SeedAccount& account : seed.accounts) {
    auto stmt = db.prepare("INSERT INTO sync_accounts(uid, email, password_hash) VALUES(?, ?, ?)");
    if (!stmt.ok()) return stmt.failure();
    // From here on the account is known by the salted text of hash_password; the clear password is
    // not written to the table.
    stmt.value()
        .bind(1, account.uid)
        .bind(2, account.email)
        .bind(3, hash_password(account.password));
    if (auto failed = db.run(stmt.value())) return failed;
  }
  const std::string now = now_rfc3339();
  DocumentWriter writer(db, now);
  for (const SeedDocument& doc : seed.documents) {
    if (auto failed = writer.put(doc.path, doc.fields, now)) return failed;
  }
  return std::nullopt;
}

// The latest update time of the stored documents (all written by format_rfc3339), so commit
// times keep increasing across restarts.
Result<Instant> last_update_time(Database& db) {
  auto stmt = db.prepare("SELECT max(update_time) FROM documents");
  if (!stmt.ok()) return stmt.failure();
  // max() answers one row even for an empty table, so having no row means an error. For an empty
  // table that row is NULL, read as an empty text, and a text that does not parse becomes
  // Instant{}.
  if (!stmt.value().step()) {
    return stmt.value().failed().value_or(Failure::internal("data file: cannot be read"));
  }
  return parse_rfc3339(stmt.value().text(0)).value_or(Instant{});
}

Instant later_of(Instant a, Instant b) { return a < b ? b : a; }

// 0: no tables at all; 1: the stand-in's tables; -1: something else.
Result<int> file_kind(Database& db) {
  // A file with the tables of this store has one named standin_meta, so the sum is 1 and the kind
  // is 1. A file with a single table of another name gives count 1, sum 0 and kind -1.
  auto stmt = db.prepare(
      "SELECT count(*), sum(name = 'standin_meta') FROM sqlite_master WHERE type = 'table'");
  if (!stmt.ok()) return stmt.failure();
  if (!stmt.value().step()) {
    return stmt.value().failed().value_or(Failure::internal("data file: cannot be read"));
  }
  const auto tables = stmt.value().integer(0);
  // Tested first because sum over no rows is NULL, which integer() reads as 0; an empty file would
  // otherwise be taken for one with other data.
  if (tables == 0) return 0;
  return stmt.value().integer(1) > 0 ? 1 : -1;
}

}  // namespace

Result<std::optional<StoredDocument>> DocumentWriter::get(const std::string& path) {
  return read_document(db_, path);
}

// On an existing path the conflict clause replaces fields and update_time, so create_time keeps
// the time of the first put. A path that was erased and is put again gets a new create_time.
Status DocumentWriter::put(const std::string& path, const Json& fields, const std::string& time) {
  auto stmt = db_.prepare(
      "INSERT INTO documents(path, collection_path, fields, create_time, update_time) "
      "VALUES(?, ?, ?, ?, ?) "
      "ON CONFLICT(path) DO UPDATE SET fields = excluded.fields, "
      "update_time = excluded.update_time");
  if (!stmt.ok()) return stmt.failure();
  stmt.value()
      .bind(1, path)
      .bind(2, collection_of(path))
      .bind(3, with_utc_timestamps(fields).dump())
      .bind(4, time)
      .bind(5, time);
  return db_.run(stmt.value());
}

// Erasing a path that is not stored succeeds, since the DELETE then removes no rows.
Status DocumentWriter::erase(const std::string& path) {
  auto stmt = db_.prepare("DELETE FROM documents WHERE path = ?");
  if (!stmt.ok()) return stmt.failure();
  stmt.value().bind(1, path);
  return db_.run(stmt.value());
}

StandinStore::StandinStore(std::unique_ptr<Database> db, Instant last_commit)
    : db_(std::move(db)), last_commit_(last_commit), last_read_(last_commit) {}
StandinStore::~StandinStore() = default;

Result<std::unique_ptr<StandinStore>> StandinStore::open(const std::filesystem::path& file,
                                                         const Seed* seed) {
  auto db = Database::open(file);
  if (!db.ok()) return db.failure();
  // The reference stays valid when db is moved into the store below, since that moves the pointer
  // and not the Database. On an early return transaction is destroyed before db, so the rollback
  // still has an open connection.
  Database& database = *db.value();
  // Checked inside the write transaction, so two processes opening one new file at once
  // create the tables (and seed them) only once.
  Transaction transaction(database);
  if (auto failed = transaction.begun()) return *failed;
  auto kind = file_kind(database);
  if (!kind.ok()) return kind.failure();
  if (kind.value() < 0) {
    return Failure::invalid(file.string() + " holds other data: not a stand-in data file");
  }
  // Has to come after file_kind: it adds a table, and an empty file would then count one table
  // without standin_meta and be refused. It also has to precede apply_seed, which inserts
  // accounts.
  if (auto failed = database.exec(kAccountsSchema)) return *failed;
  if (kind.value() == 0) {
    if (auto failed = database.exec(kSchema)) return *failed;
    // An existing file does not reach this branch, so a seed passed along with it has no effect.
    if (seed) {
      if (auto failed = apply_seed(database, *seed)) return *failed;
    }
  }
  // Read after seeding and inside the transaction, so the time of seeded documents counts as the
  // last commit.
  auto last_commit = last_update_time(database);
  if (!last_commit.ok()) return last_commit.failure();
  if (auto failed = transaction.commit()) return *failed;
  return std::unique_ptr<StandinStore>(
      new StandinStore(std::move(db).value(), last_commit.value()));
}

Result<std::vector<Json>> StandinStore::directory_rows(std::string_view table) {
  const MutexLock lock(mutex_);
  auto stmt = db_->prepare("SELECT body FROM directory_rows WHERE table_name = ? ORDER BY rowid");
  if (!stmt.ok()) return stmt.failure();
  Statement& s = stmt.value();
  s.bind(1, table);
  std::vector<Json> rows;
  while (s.step()) {
    auto row = parse_stored(s.text(0));
    if (!row.ok()) return row.failure();
    rows.push_back(std::move(row).value());
  }
  // The loop also ends on an error; without this test a list cut short would pass for a complete
  // one.
  if (auto failed = s.failed()) return *failed;
  return rows;
}

Result<std::optional<Json>> StandinStore::directory_row(std::string_view table,
                                                        std::string_view id) {
  const MutexLock lock(mutex_);
  auto stmt = db_->prepare("SELECT body FROM directory_rows WHERE table_name = ? AND id = ?");
  if (!stmt.ok()) return stmt.failure();
  Statement& s = stmt.value();
  s.bind(1, table).bind(2, id);
  if (!s.step()) {
    if (auto failed = s.failed()) return *failed;
    return std::optional<Json>{};
  }
  auto row = parse_stored(s.text(0));
  if (!row.ok()) return row.failure();
  return std::optional<Json>{std::move(row).value()};
}

Result<std::optional<Json>> StandinStore::update_directory_row(std::string_view table,
                                                               std::string_view id,
                                                               const Json& columns) {
  const MutexLock lock(mutex_);
  // The write lock is held from before the SELECT until the commit, so no other connection can
  // change the row between reading and writing it.
  Transaction transaction(*db_);
  if (auto failed = transaction.begun()) return *failed;
  auto select = db_->prepare("SELECT body FROM directory_rows WHERE table_name = ? AND id = ?");
  if (!select.ok()) return select.failure();
  select.value().bind(1, table).bind(2, id);
  if (!select.value().step()) {
    if (auto failed = select.value().failed()) return *failed;
    return std::optional<Json>{};
  }
  auto row = parse_stored(select.value().text(0));
  if (!row.ok()) return row.failure();
  Json updated = std::move(row).value();
  // Merges at the top level: {"id":"U1","a":1} with {"a":2,"b":3} becomes {"id":"U1","a":2,"b":3}.
  // A nested value is replaced whole, and a null is stored as null rather than removing the
  // column.
  for (const auto& [name, value] : columns.items()) updated[name] = value;
  auto update = db_->prepare("UPDATE directory_rows SET body = ? WHERE table_name = ? AND id = ?");
  if (!update.ok()) return update.failure();
  update.value().bind(1, updated.dump()).bind(2, table).bind(3, id);
  if (auto failed = db_->run(update.value())) return *failed;
  if (auto failed = transaction.commit()) return *failed;
  return std::optional<Json>{std::move(updated)};
}

Result<std::optional<StoredDocument>> StandinStore::document(const std::string& path) {
  const MutexLock lock(mutex_);
  return read_document(*db_, path);
}

// The caller must hold mutex_, as documents() and collection() do. The time returned is not before
// the last commit, and keeping it in last_read_ lets write_documents choose a later one for the
// next commit.
std::string StandinStore::read_time_now() {
  last_read_ = later_of(now_instant(), last_commit_);
  return format_rfc3339(last_read_);
}

Result<std::vector<std::optional<StoredDocument>>> StandinStore::documents(
    const std::vector<std::string>& paths, std::string* read_time) {
  const MutexLock lock(mutex_);
  // Holds the separate SELECTs below to one state of the file, even if another process commits
  // between them.
  Transaction snapshot(*db_, Transaction::Mode::kRead);
  if (auto failed = snapshot.begun()) return *failed;
  if (read_time) *read_time = read_time_now();
  std::vector<std::optional<StoredDocument>> out;
  out.reserve(paths.size());
  // The result has an entry for each path in the order given, empty where no document is stored.
  for (const std::string& path : paths) {
    auto doc = read_document(*db_, path);
    if (!doc.ok()) return doc.failure();
    out.push_back(std::move(doc).value());
  }
  if (auto failed = snapshot.commit()) return *failed;
  return out;
}

Result<std::vector<StoredDocument>> StandinStore::collection(const std::string& collection_path,
                                                             std::string* read_time) {
  const MutexLock lock(mutex_);
  if (read_time) *read_time = read_time_now();
  // A single SELECT sees one state of the file by itself, so this read needs no Transaction.
  auto stmt = db_->prepare(
      "SELECT path, fields, create_time, update_time FROM documents "
      "WHERE collection_path = ? ORDER BY path");
  if (!stmt.ok()) return stmt.failure();
  Statement& s = stmt.value();
  s.bind(1, collection_path);
  std::vector<StoredDocument> docs;
  while (s.step()) {
    auto fields = parse_stored(s.text(1));
    if (!fields.ok()) return fields.failure();
    docs.push_back(StoredDocument{s.text(0), std::move(fields).value(), s.text(2), s.text(3)});
  }
  if (auto failed = s.failed()) return *failed;
  return docs;
}

// change runs with mutex_ held and the transaction open, so it has to work through the writer it
// is given and not call back into the store. If it returns a failure, the transaction's destructor
// undoes what it wrote.
Status StandinStore::write_documents(const std::function<Status(DocumentWriter&)>& change) {
  const MutexLock lock(mutex_);
  Transaction transaction(*db_);
  if (auto failed = transaction.begun()) return failed;
  // Taken under the lock and inside the transaction: commits become visible in time order, and
  // each is later than every commit and read time before it.
  const Instant commit_time =
      later_of(now_instant(), next_microsecond(later_of(last_commit_, last_read_)));
  // With the last commit at microsecond 5, the last read at 9 and the clock at 7, the commit time
  // is 10: one past the later of the two, because the clock lags behind it.
  DocumentWriter writer(*db_, format_rfc3339(commit_time));
  if (auto failed = change(writer)) return failed;
  if (auto failed = transaction.commit()) return failed;
  // Moved forward after the commit has succeeded, so a change that was rolled back leaves it as it
  // was.
  last_commit_ = commit_time;
  return std::nullopt;
}

Result<std::optional<SyncAccount>> StandinStore::sync_account_by_email(std::string_view email) {
  const MutexLock lock(mutex_);
  return read_account(*db_, "email", email);
}

Result<std::optional<SyncAccount>> StandinStore::sync_account_by_uid(std::string_view uid) {
  const MutexLock lock(mutex_);
  return read_account(*db_, "uid", uid);
}

Status StandinStore::append_message(const Json& message) {
  const MutexLock lock(mutex_);
  auto stmt = db_->prepare("INSERT INTO whatsapp_messages(body) VALUES(?)");
  if (!stmt.ok()) return stmt.failure();
  stmt.value().bind(1, message.dump());
  // No explicit transaction is open here, so SQLite commits the single INSERT by itself.
  return db_->run(stmt.value());
}

Result<std::vector<Json>> StandinStore::messages() {
  const MutexLock lock(mutex_);
  // seq grows with each insert, so messages come back in the order they were appended.
  auto stmt = db_->prepare("SELECT body FROM whatsapp_messages ORDER BY seq");
  if (!stmt.ok()) return stmt.failure();
  std::vector<Json> messages;
  while (stmt.value().step()) {
    auto message = parse_stored(stmt.value().text(0));
    if (!message.ok()) return message.failure();
    messages.push_back(std::move(message).value());
  }
  if (auto failed = stmt.value().failed()) return *failed;
  return messages;
}

}  // namespace tessaly::standin
