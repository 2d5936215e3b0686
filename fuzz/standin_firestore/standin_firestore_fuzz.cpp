// The stand-in's Firestore methods on a data file of their own. Input: a mode byte (mode % 4:
// 0 batchGet, 1 runQuery of a top-level collection, 2 commit, 3 one typed value), then the
// request body (or the value) as JSON text, read by the stand-in's request reader.
// What must hold: no crash, no exception; answers can be written as JSON; every timestamp
// answered is UTC with "Z"; a refused commit changes nothing; a valid value compares equal to
// itself (NaN aside) and keeps its instants when written in UTC.
#include <cstdint>
#include <string>

#include "firestore_api.h"
#include "firestore_values.h"
#include "fuzz_input.h"
#include "request_json.h"
#include "sqlite_db.h"
#include "standin_store.h"
#include "timestamps.h"
#include "work_folder.h"

using namespace tessaly;
using standin::Json;

namespace {

const standin::DatabaseRoot kRoot{"demo-tessaly", "(default)"};

struct Fixture {
  std::unique_ptr<standin::StandinStore> store;
  std::unique_ptr<standin::Database> raw;  // a second connection, to look at the file
};

Fixture& fixture() {
  static Fixture* made = [] {
    const auto file = fuzz::work_folder() / "standin.db";
    auto store = standin::StandinStore::open(file, nullptr);
    if (!store.ok()) fuzz::fail("cannot open the data file: " + store.failure().message);
    auto raw = standin::Database::open(file);
    if (!raw.ok()) fuzz::fail("cannot open the data file twice: " + raw.failure().message);
    return new Fixture{std::move(store).value(), std::move(raw).value()};
  }();
  return *made;
}

// Every document as stored, and how many there are.
std::pair<std::string, std::int64_t> stored_documents() {
  auto stmt = fixture().raw->prepare(
      "SELECT group_concat(path || fields || update_time, '|'), count(*) FROM documents");
  if (!stmt.ok() || !stmt.value().step()) fuzz::fail("cannot read the documents");
  return {stmt.value().text(0), stmt.value().integer(1)};
}

void check_timestamps_are_utc(const Json& json) {
  if (json.is_object()) {
    for (const auto& [key, value] : json.items()) {
      if (key == "timestampValue" && value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text.empty() || text.back() != 'Z' || !standin::parse_rfc3339(text)) {
          fuzz::fail("a timestamp answered other than in UTC with Z: " + text);
        }
      }
      check_timestamps_are_utc(value);
    }
  } else if (json.is_array()) {
    for (const Json& item : json) check_timestamps_are_utc(item);
  }
}

void check_answer(const standin::Result<Json>& answer) {
  if (!answer.ok()) return;
  (void)answer.value().dump(-1, ' ', false, Json::error_handler_t::replace);
  check_timestamps_are_utc(answer.value());
}

void check_value(const Json& value) {
  if (standin::check_value(value, "value")) return;
  const Json fields = Json{{"v", value}};
  const Json utc = standin::with_utc_timestamps(fields);
  if (standin::with_utc_timestamps(utc) != utc) fuzz::fail("UTC writing is not stable");
  if (!standin::values_equal(fields["v"], utc["v"]) && standin::values_equal(value, value)) {
    fuzz::fail("a value is not equal to itself written in UTC: " + value.dump());
  }
  check_timestamps_are_utc(utc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fixture& f = fixture();
  if (size == 0) return 0;
  auto body = standin::parse_json_text(fuzz::as_text(data + 1, size - 1), "the body");
  if (!body.ok()) return 0;

  switch (data[0] % 4) {
    case 0:
      check_answer(standin::firestore_batch_get(*f.store, kRoot, body.value()));
      break;
    case 1:
      check_answer(standin::firestore_run_query(*f.store, kRoot, "", body.value()));
      break;
    case 2: {
      const auto before = stored_documents();
      const auto answer = standin::firestore_commit(*f.store, kRoot, body.value());
      check_answer(answer);
      if (!answer.ok() && stored_documents() != before) {
        fuzz::fail("a refused commit changed documents: " + answer.failure().message);
      }
      // Keeps the file small, so every input runs on about the same data.
      if (stored_documents().second > 200) {
        if (f.raw->exec("DELETE FROM documents")) fuzz::fail("cannot empty the documents");
      }
      break;
    }
    default:
      check_value(body.value());
  }
  return 0;
}
