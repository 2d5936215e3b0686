/*
 * Runs the dialog group's operations: shows a file dialog, then writes or reads the file picked
 * there. A dialog's answer is recorded in the group's ChosenFiles and its path goes to the page as
 * text; a later write or read sends that text back and passes only if the record admits it.
 * Arguments and admission are checked on the calling thread, while file contents are written and
 * read on the group's workers. A choice to write is used up by the first attempt, whereas a choice
 * to read is only looked up.
 */
#include "company_files/dialog_operations.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "allow_list.h"
#include "arguments.h"
#include "base64.h"
#include "bridge_messages.h"
#include "company_files/backup_folder.h"
#include "company_files/database_copy.h"
#include "company_files/database_folder_files.h"
#include "utf8_path.h"

namespace tessaly::bridge {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// 67,108,864 bytes, for files answered as text. file_too_large() spells the figure out, so the two
// change together.
constexpr std::uintmax_t kMaxTextBytes = 64ull * 1024 * 1024;
// 52,428,800 bytes, for table files; table_file_too_large() names it too. Base64 turns a file of
// that size into 69,905,068 characters of answer.
constexpr std::uintmax_t kMaxTableBytes = 50ull * 1024 * 1024;

// An optional text argument; absent or null gives `fallback`.
Result<std::string> optional_text(const Arguments& args, std::string_view key,
                                  std::string fallback) {
  if (!args.has(key)) return Result<std::string>::ok(std::move(fallback));
  return args.text(key);
}

// Reads the list strictly: one malformed filter or one ending that is not text refuses the whole
// list, so a dialog never opens with half of its filters.
Result<std::vector<FileFilter>> read_filters(std::string_view operation, const Arguments& args) {
  using R = Result<std::vector<FileFilter>>;
  auto list = args.array_or_empty("filters");
  if (!list) return R::fail(list.message());
  std::vector<FileFilter> filters;
  for (const auto& item : list.value()) {
    const Arguments filter(operation, item);
    auto name = filter.text("name");
    auto endings = filter.array_or_empty("extensions");
    if (!name || !endings || !item.is_object()) {
      return R::fail(messages::wrong_argument_type(operation, "filters",
                                                   "an array of {name, extensions: [text]}"));
    }
    FileFilter read{name.value(), {}};
    for (const auto& ending : endings.value()) {
      if (!ending.is_string()) {
        return R::fail(messages::wrong_argument_type(operation, "filters",
                                                     "an array of {name, extensions: [text]}"));
      }
      read.endings.push_back(ending.get<std::string>());
    }
    filters.push_back(std::move(read));
  }
  return R::ok(std::move(filters));
}

// Shared by save and open. Bad arguments are answered before a dialog appears; after that the
// answer comes from the callback, whenever the operator decides.
void choose(const DialogGroup& group, FileDialogRequest::Kind kind, const OperationCall& call) {
  const Arguments args(call.operation, call.args);
  const bool saving = kind == FileDialogRequest::Kind::kSave;
  auto title = optional_text(args, "title", saving ? "Save" : "Open");
  if (!title) return call.responder.error(title.message());
  auto suggested = optional_text(args, "suggestedName", "");
  if (!suggested) return call.responder.error(suggested.message());
  auto start_in = optional_text(args, "startIn", "");
  if (!start_in) return call.responder.error(start_in.message());
  // The page may name this one folder and no other; an empty text counts as not given.
  if (!start_in.value().empty() && start_in.value() != company_files::kBackupFolderName) {
    return call.responder.error(
        messages::wrong_argument_type(call.operation, "startIn", "\"backups\" or nothing"));
  }
  auto filters = read_filters(call.operation, args);
  if (!filters) return call.responder.error(filters.message());

  FileDialogRequest request{kind, title.value(), suggested.value(), std::move(filters.value()), {}};
  if (!start_in.value().empty()) {
    request.start_folder = group.database_folder / company_files::kBackupFolderName;
    // The folder may not exist before the first backup. A failure to create it is ignored, since
    // the dialog can still be asked for.
    std::error_code ignored;
    fs::create_directories(request.start_folder, ignored);
  }
  // The callback may run later and on another thread, so it copies the responder but refers to the
  // group's ChosenFiles, which must still exist then.
  group.dialogs.choose(request, [&chosen = group.chosen, saving,
                                 responder = call.responder](std::optional<fs::path> file) {
    if (!file) return responder.value("null");
    // The choice is recorded before the answer is sent: the page may use the path as soon as it
    // has it.
    if (saving) {
      chosen.chosen_for_writing(*file);
    } else {
      chosen.chosen_for_reading(*file);
    }
    // A file name need not be valid UTF-8, and a strict dump would throw inside the callback;
    // `replace` puts U+FFFD in place of the bad bytes.
    responder.value(json(utf8_text(*file)).dump(-1, ' ', false, json::error_handler_t::replace));
  });
}

// Fills a temporary file next to the target and then moves it over the target, so a failed write
// leaves the old file as it was. Returns the size in bytes, not characters.
Result<std::uintmax_t> write_whole(const fs::path& file, const std::string& text) {
  using R = Result<std::uintmax_t>;
  const fs::path temporary = company_files::temporary_beside(file);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    // Closed before the check, because the last buffered bytes can still fail here, and before the
    // move, because Windows does not readily move an open file.
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return R::fail("the file could not be written");
    }
  }
  if (auto error = company_files::move_into_place(temporary, file)) return R::fail(error.message());
  return R::ok(text.size());
}

void choose_to_save(const DialogGroup& group, const OperationCall& call) {
  choose(group, FileDialogRequest::Kind::kSave, call);
}

void choose_to_open(const DialogGroup& group, const OperationCall& call) {
  choose(group, FileDialogRequest::Kind::kOpen, call);
}

// Uses up the choice on the calling thread and leaves the disk work to a worker. If that work
// fails, the page needs a new save dialog to try again.
void write_chosen(const DialogGroup& group, const OperationCall& call) {
  const Arguments args(call.operation, call.args);
  auto path = args.text("path");
  if (!path) return call.responder.error(path.message());
  auto text = args.text("text");
  if (!text) return call.responder.error(text.message());
  // Comes after both arguments are read, so a call without `text` does not cost the operator the
  // choice.
  auto target = take_file_to_write(group.chosen, group.database_folder, path.value());
  if (!target) return call.responder.error(target.message());
  // Exactly one side answers: the worker once the task is queued, or the line below when it was
  // not. The responder is copied into the task, so it is still usable there.
  const bool queued =
      group.workers.post([file = std::move(target.value()), text = std::move(text.value()),
                          responder = call.responder] {
        auto written = write_whole(file, text);
        if (!written) return responder.error(written.message());
        responder.value(json{{"size", written.value()}}.dump());
      });
  if (!queued) call.responder.error(messages::no_answer(call.operation));
}

// The whole file's bytes, when it is a regular file of at most `limit` bytes.
Result<std::string> read_whole(const fs::path& file, std::uintmax_t limit,
                               const std::string& too_large) {
  using R = Result<std::string>;
  std::error_code error;
  // Turns away folders, devices and pipes, whose size says nothing about how much a read would
  // bring. A missing file also ends here, since the error makes the test false.
  if (!fs::is_regular_file(file, error)) return R::fail("The chosen file is not a regular file.");
  // On an error file_size gives the largest uintmax_t, which is above either limit, so a file that
  // cannot be measured is refused as well.
  if (fs::file_size(file, error) > limit) return R::fail(too_large);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // A file that cannot be opened has failbit set without eofbit. An empty file passes: it sets
  // failbit on `bytes`, not on `in`, and gives an empty text.
  if (!in && !in.eof()) return R::fail("The chosen file could not be read.");
  // A file grown since its size was read is still held to the limit.
  if (bytes.view().size() > limit) return R::fail(too_large);
  return R::ok(std::move(bytes).str());
}

// The answer of a read: the file's JSON text.
Result<std::string> text_answer(const fs::path& file) {
  using R = Result<std::string>;
  auto bytes = read_whole(file, kMaxTextBytes, messages::file_too_large());
  if (!bytes) return bytes;
  try {
    // The dump doubles as the UTF-8 check: it throws on invalid bytes, and the handler turns that
    // into a message.
    return R::ok(json(bytes.value()).dump());
  } catch (const json::exception&) {
    return R::fail(messages::not_utf8_text());
  }
}

// The answer of a read of a table file: its bytes as base64 text in a JSON string.
Result<std::string> bytes_answer(const fs::path& file) {
  using R = Result<std::string>;
  auto bytes = read_whole(file, kMaxTableBytes, messages::table_file_too_large());
  if (!bytes) return bytes;
  return R::ok(json(base64_text(bytes.value())).dump());
}

// Reads a file chosen in an open dialog on a worker thread, answering what `answer` makes of it.
void read_chosen_with(const DialogGroup& group, const OperationCall& call,
                      Result<std::string> (*answer)(const fs::path&)) {
  auto path = Arguments(call.operation, call.args).text("path");
  if (!path) return call.responder.error(path.message());
  const fs::path file = path_from_utf8(path.value());
  // Looking the file up does not use up the choice, so the same path can be read again.
  if (!group.chosen.may_read(file)) return call.responder.error(messages::not_chosen_for_reading());
  // Being chosen is not enough: closing a second handle on a live database can drop the locks
  // SQLite holds on it.
  if (company_files::is_database_folder_file(group.database_folder, file)) {
    return call.responder.error(messages::database_folder_file());
  }
  const bool queued = group.workers.post([file, answer, responder = call.responder] {
    auto read = answer(file);
    if (!read) return responder.error(read.message());
    responder.value(std::move(read.value()));
  });
  if (!queued) call.responder.error(messages::no_answer(call.operation));
}

void read_chosen(const DialogGroup& group, const OperationCall& call) {
  read_chosen_with(group, call, text_answer);
}

void read_chosen_bytes(const DialogGroup& group, const OperationCall& call) {
  read_chosen_with(group, call, bytes_answer);
}

}  // namespace

Result<fs::path> take_file_to_write(ChosenFiles& chosen, const fs::path& database_folder,
                                    const std::string& path) {
  using R = Result<fs::path>;
  fs::path file = path_from_utf8(path);
  // Taken before the folder checks, so a file refused by them has used up its choice too.
  if (!chosen.take_for_writing(file)) return R::fail(messages::not_chosen_for_writing());
  if (company_files::is_directly_inside(database_folder, file)) {
    return R::fail(messages::write_into_database_folder());
  }
  // The check above covers direct children only, and a file in the backups folder is one level
  // deeper.
  if (company_files::is_directly_inside(database_folder / company_files::kBackupFolderName, file)) {
    return R::fail(messages::write_into_backup_folder());
  }
  return R::ok(std::move(file));
}

namespace messages {
std::string not_chosen_for_writing() {
  return "Only a file chosen in a save dialog can be written.";
}
std::string not_chosen_for_reading() { return "Only a file chosen in an open dialog can be read."; }
std::string write_into_database_folder() {
  return "Files cannot be written into the folder of the company databases; choose another "
         "folder.";
}
std::string write_into_backup_folder() {
  return "Files cannot be written into the backups folder: it holds the automatic copies; choose "
         "another folder.";
}
std::string database_folder_file() {
  return "The chosen file is one of the program's own files in the folder of the company "
         "databases; choose a backup in its backups folder, or a file elsewhere.";
}
std::string file_too_large() { return "The chosen file is larger than 64 MB."; }
std::string not_utf8_text() { return "The chosen file is not UTF-8 text."; }
std::string table_file_too_large() {
  return "The chosen file is larger than 50 MB; split it into smaller files.";
}
}  // namespace messages

bool register_dialog_operations(OperationRegistry& registry, const DialogGroup& group) {
  return registry.add_group(OperationGroup::kDialog,
                            {
                                {"save", with_group(group, choose_to_save)},
                                {"open", with_group(group, choose_to_open)},
                                {"write_chosen", with_group(group, write_chosen)},
                                {"read_chosen", with_group(group, read_chosen)},
                                {"read_chosen_bytes", with_group(group, read_chosen_bytes)},
                            });
}

}  // namespace tessaly::bridge
