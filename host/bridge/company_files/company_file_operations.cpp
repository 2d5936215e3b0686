/*
 * Turns a page's calls into backups, restores and lists of company databases and sends the results
 * back as JSON. The handlers read the arguments on the calling thread and, where a call names a
 * file, check there that the operator chose it; a refusal is answered at once. What is left goes
 * to run(), which does the slow work on a worker and answers from there. The handlers keep no
 * state of their own: they share the group, and queued work reaches its files by reference, so
 * these must outlive the queue.
 */
#include "company_files/company_file_operations.h"

#include <nlohmann/json.hpp>

#include "allow_list.h"
#include "arguments.h"
#include "bridge_messages.h"
#include "company_files/dialog_operations.h"
#include "utf8_path.h"

namespace tessaly::bridge {
namespace {

namespace fs = std::filesystem;
using company_files::BackupKind;
using nlohmann::json;

// Which of the operator's choices a path is checked against; kWrite also uses the choice up, kRead
// leaves it in place.
enum class PathUse { kWrite, kRead };

// Compact JSON on one line, with text outside ASCII left as UTF-8. The replace handler puts U+FFFD
// for bytes that are not valid UTF-8, such as in an odd file name; the default handler would throw
// instead of answering.
std::string answer_text(const json& answer) {
  return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Runs `work` (given the checked arguments) on the worker pool and answers with its result.
template <typename Work>
void run(const CompanyFilesGroup& group, const OperationCall& call, Work work) {
  // The task holds its own work and responder, since it may run after the handler has returned and
  // `call` is gone.
  const bool queued = group.workers.post([work = std::move(work), responder = call.responder] {
    auto answer = work();
    if (!answer) return responder.error(answer.message());
    responder.value(answer_text(answer.value()));
  });
  // A task that was not queued never reaches its responder, so the answer has to come from here.
  if (!queued) call.responder.error(messages::no_answer(call.operation));
}

// The chosen file the call names, when the operator chose it for this use.
Result<fs::path> chosen_path(const CompanyFilesGroup& group, const Arguments& args, PathUse use) {
  auto path = args.text("path");
  if (!path) return Result<fs::path>::fail(path.message());
  const fs::path file = path_from_utf8(path.value());
  // A write choice is spent by this very check, whatever becomes of the backup afterwards; a read
  // choice stays, so a page can describe, inspect and then restore the same file.
  const bool chosen =
      use == PathUse::kWrite ? group.chosen.take_for_writing(file) : group.chosen.may_read(file);
  if (!chosen) {
    return Result<fs::path>::fail(use == PathUse::kWrite ? messages::not_chosen_for_writing()
                                                         : messages::not_chosen_for_reading());
  }
  return Result<fs::path>::ok(file);
}

// The company database ("db") and the chosen file ("path") a call names.
struct DatabaseAndFile {
  std::string db;
  fs::path file;
};

Result<DatabaseAndFile> database_and_file(const CompanyFilesGroup& group, const OperationCall& call,
                                          PathUse use) {
  const Arguments args(call.operation, call.args);
  // Read before the path: a call without a usable `db` fails here and does not spend the
  // operator's choice of a file to write.
  auto db = args.text("db");
  if (!db) return Result<DatabaseAndFile>::fail(db.message());
  auto file = chosen_path(group, args, use);
  if (!file) return Result<DatabaseAndFile>::fail(file.message());
  return Result<DatabaseAndFile>::ok(DatabaseAndFile{db.value(), file.value()});
}

// Any kind other than kDaily goes out as "before-restore", so a new BackupKind needs a case of its
// own here.
json entry_json(const company_files::BackupEntry& entry) {
  return {{"fileName", entry.file_name},
          {"kind", entry.kind == BackupKind::kDaily ? "daily" : "before-restore"},
          {"date", entry.date},
          {"size", entry.size}};
}

// A missing text becomes JSON null, which a page can tell from an empty one.
json optional_text(const std::optional<std::string>& text) { return text ? json(*text) : json(); }

void backup(const CompanyFilesGroup& group, const OperationCall& call) {
  auto named = database_and_file(group, call, PathUse::kWrite);
  if (!named) return call.responder.error(named.message());
  run(group, call, [&files = group.files, named = named.value()] {
    auto size = files.back_up(named.db, named.file);
    return size ? Result<json>::ok(json{{"size", size.value()}})
                : Result<json>::fail(size.message());
  });
}

void describe_backup(const CompanyFilesGroup& group, const OperationCall& call) {
  auto source = chosen_path(group, Arguments(call.operation, call.args), PathUse::kRead);
  if (!source) return call.responder.error(source.message());
  run(group, call, [&files = group.files, source = source.value()] {
    auto facts = files.describe(source);
    if (!facts) return Result<json>::fail(facts.message());
    return Result<json>::ok(json{{"date", facts.value().date}, {"size", facts.value().size}});
  });
}

void inspect_backup(const CompanyFilesGroup& group, const OperationCall& call) {
  auto named = database_and_file(group, call, PathUse::kRead);
  if (!named) return call.responder.error(named.message());
  run(group, call, [&files = group.files, named = named.value()] {
    auto found = files.inspect(named.db, named.file);
    if (!found) return Result<json>::fail(found.message());
    const auto& inspection = found.value();
    // Only the last part of the path is sent, not the folder it lies in.
    return Result<json>::ok(json{{"fileName", utf8_text(named.file.filename())},
                                 {"date", inspection.facts.date},
                                 {"size", inspection.facts.size},
                                 {"namedCompany", optional_text(inspection.named_company)},
                                 {"recordCompanies", inspection.record_companies}});
  });
}

void restore(const CompanyFilesGroup& group, const OperationCall& call) {
  auto named = database_and_file(group, call, PathUse::kRead);
  if (!named) return call.responder.error(named.message());
  run(group, call, [&files = group.files, named = named.value()] {
    // The time is taken when the worker starts the task, not when the page called; it names the
    // copy kept of the replaced database.
    auto restored = files.restore(named.db, named.file, company_files::LocalTime::now());
    if (!restored) return Result<json>::fail(restored.message());
    return Result<json>::ok(json{{"keptAs", optional_text(restored.value().kept_as)}});
  });
}

// Needs no choice by the operator: the copy's folder and name are worked out by CompanyFiles, not
// by the page.
void daily_backup(const CompanyFilesGroup& group, const OperationCall& call) {
  auto db = Arguments(call.operation, call.args).text("db");
  if (!db) return call.responder.error(db.message());
  run(group, call, [&files = group.files, db = db.value()] {
    auto daily = files.daily_backup(db, company_files::LocalTime::now());
    if (!daily) return Result<json>::fail(daily.message());
    // Three answers are possible: made with a name, not made with a name (today's copy was there
    // already), and not made with null (no database yet).
    return Result<json>::ok(
        json{{"made", daily.value().made}, {"fileName", optional_text(daily.value().file_name)}});
  });
}

void list_backups(const CompanyFilesGroup& group, const OperationCall& call) {
  auto db = Arguments(call.operation, call.args).text("db");
  if (!db) return call.responder.error(db.message());
  run(group, call, [&files = group.files, db = db.value()] {
    auto listed = files.backups(db);
    if (!listed) return Result<json>::fail(listed.message());
    // Starts as an array so that a company without backups answers [] and not null, which is what
    // an empty json value would print.
    json entries = json::array();
    for (const auto& entry : listed.value()) entries.push_back(entry_json(entry));
    return Result<json>::ok(std::move(entries));
  });
}

}  // namespace

bool register_company_file_operations(OperationRegistry& registry, const CompanyFilesGroup& group) {
  return registry.add_group(OperationGroup::kCompanyFiles,
                            {
                                {"backup", with_group(group, backup)},
                                {"describe_backup", with_group(group, describe_backup)},
                                {"inspect_backup", with_group(group, inspect_backup)},
                                {"restore", with_group(group, restore)},
                                {"daily_backup", with_group(group, daily_backup)},
                                {"list_backups", with_group(group, list_backups)},
                            });
}

}  // namespace tessaly::bridge
