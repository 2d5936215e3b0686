/*
 * Reads a seed file in steps: file text, shape-checked JSON, then a section parser for each known
 * top-level key, all appending to the same Seed. A section parser stops at its first bad entry and
 * returns a Failure; an empty Status means the section was taken whole. Since a failure is
 * returned in place of the Seed, callers do not receive a partly filled one. Duplicates within the
 * file are caught here, before the rows reach a database.
 */
#include "seed.h"

#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "directory_tables.h"
#include "firestore_names.h"
#include "firestore_values.h"
#include "request_json.h"

namespace tessaly::standin {

namespace {

Status parse_directory(const Json& directory, Seed& seed) {
  if (!directory.is_object()) return Failure::invalid("seed: \"directory\" must be an object");
  for (const auto& [table, rows] : directory.items()) {
    if (!is_directory_table(table)) {
      return Failure::invalid("seed: unknown directory table \"" + table + "\"");
    }
    if (!rows.is_array()) return Failure::invalid("seed: \"" + table + "\" must be a list of rows");
    // Made anew for each table, so the same id may occur in two tables but not twice in one.
    std::set<std::string> ids;
    for (size_t i = 0; i < rows.size(); ++i) {
      const Json& row = rows[i];
      const std::string where = "seed: " + table + "[" + std::to_string(i) + "]";
      if (!row.is_object()) return Failure::invalid(where + " must be an object");
      const auto id = row.find("id");
      // The order of the tests matters: the iterator is compared with the end before it is used,
      // and the type is checked before the text is taken.
      if (id == row.end() || !id->is_string() || id->get<std::string>().empty()) {
        return Failure::invalid(where + " needs a non-empty text \"id\"");
      }
      if (!ids.insert(id->get<std::string>()).second) {
        return Failure::invalid(where + " repeats the id \"" + id->get<std::string>() + "\"");
      }
      seed.rows.push_back(SeedRow{table, row});
    }
  }
  return std::nullopt;
}

Status parse_documents(const Json& documents, Seed& seed) {
  if (!documents.is_array()) return Failure::invalid("seed: \"documents\" must be a list");
  std::set<std::string> paths;
  for (size_t i = 0; i < documents.size(); ++i) {
    const Json& doc = documents[i];
    const std::string where = "seed: documents[" + std::to_string(i) + "]";
    if (!doc.is_object()) return Failure::invalid(where + " must be an object");
    const auto path = doc.find("path");
    if (path == doc.end() || !path->is_string() || !is_document_path(path->get<std::string>())) {
      return Failure::invalid(where + " needs a document \"path\" such as \"TESSALY/C1/X/D1\"");
    }
    if (!paths.insert(path->get<std::string>()).second) {
      return Failure::invalid(where + " repeats the path \"" + path->get<std::string>() + "\"");
    }
    // A document without "fields" is kept with an empty object.
    const Json fields = doc.contains("fields") ? doc["fields"] : Json::object();
    // check_fields gets the position of the entry so that its message can point at the field, as
    // in "documents[0].fields.x".
    if (auto failed = check_fields(fields, where + ".fields")) {
      return Failure::invalid("seed: " + failed->message);
    }
    seed.documents.push_back(SeedDocument{path->get<std::string>(), fields});
  }
  return std::nullopt;
}

// A missing key, a value that is not text and an empty text all give nullopt, so parse_accounts
// can treat them with one test.
std::optional<std::string> text_of(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
  return it->get<std::string>();
}

// The failures name the entry, never a password.
Status parse_accounts(const Json& accounts, Seed& seed) {
  if (!accounts.is_array()) return Failure::invalid("seed: \"syncAccounts\" must be a list");
  std::set<std::string> uids, emails;
  for (size_t i = 0; i < accounts.size(); ++i) {
    const Json& account = accounts[i];
    const std::string where = "seed: syncAccounts[" + std::to_string(i) + "]";
    if (!account.is_object()) return Failure::invalid(where + " must be an object");
    const auto uid = text_of(account, "uid");
    const auto email = text_of(account, "email");
    const auto password = text_of(account, "password");
    // A uid of more than 128 bytes or with a "/" ends in the same failure as a missing text. For
    // the email, a "@" anywhere is enough.
    if (!uid || !email || !password || uid->size() > 128 || uid->find('/') != std::string::npos ||
        email->find('@') == std::string::npos) {
      return Failure::invalid(where +
                              " needs texts \"uid\" (no \"/\"), \"email\" and \"password\"");
    }
    // Uids and emails are tracked separately: uid "u" with "a@x" followed by uid "v" with "a@x"
    // fails on the email, though the uid is new.
    if (!uids.insert(*uid).second || !emails.insert(*email).second) {
      return Failure::invalid(where + " repeats a uid or email");
    }
    seed.accounts.push_back(SeedAccount{*uid, *email, *password});
  }
  return std::nullopt;
}

}  // namespace

Result<Seed> parse_seed(const Json& json) {
  if (!json.is_object()) return Failure::invalid("seed: the file must hold a JSON object");
  Seed seed;
  for (const auto& [key, value] : json.items()) {
    Status failed;
    if (key == "directory") {
      failed = parse_directory(value, seed);
    } else if (key == "documents") {
      failed = parse_documents(value, seed);
    } else if (key == "syncAccounts") {
      failed = parse_accounts(value, seed);
    } else if (key != "description") {
      // A misspelled section is refused rather than skipped, while "description" passes with its
      // value unread.
      failed = Failure::invalid("seed: unknown key \"" + key +
                                "\" (expected directory, documents, syncAccounts, description)");
    }
    if (failed) return *failed;
  }
  return seed;
}

Result<Seed> load_seed_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Failure::invalid("seed: cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  // The nesting and width limits therefore hold for seed files too, and the file path stands at
  // the start of the message.
  auto json = parse_json_text(text.str(), file.string());
  if (!json.ok()) return Failure::invalid("seed: " + json.failure().message);
  return parse_seed(json.value());
}

}  // namespace tessaly::standin
