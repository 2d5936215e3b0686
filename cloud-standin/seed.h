// Seed data written into a new data file:
//   {"directory": {"CRM_SOFT_USER": [row, ...], "CRM_COMPANY": [row, ...]},
//    "documents": [{"path": "TESSALY/C1/APP_COMPANY_DETAIL/C1", "fields": {typed values}}],
//    "syncAccounts": [{"uid": "...", "email": "...", "password": "..."}]}
// Every key is optional. Sync accounts are what the sign-in endpoint knows (auth_api.h); their
// passwords are kept only as salted hashes and never written anywhere in clear. Every directory row
// is an object with a non-empty text "id", unique within its table; document fields use the typed
// value form of the Firestore REST interface.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "json.h"
#include "result.h"

namespace tessaly::standin {

struct SeedRow {
  std::string table;
  Json row;
};

struct SeedDocument {
  std::string path;  // e.g. "TESSALY/C1/APP_COMPANY_DETAIL/C1"
  Json fields;
};

struct SeedAccount {
  std::string uid;
  std::string email;
  std::string password;
};

struct Seed {
  std::vector<SeedRow> rows;
  std::vector<SeedDocument> documents;
  std::vector<SeedAccount> accounts;
};

// Checks and reads seed data; the failure names the offending entry.
Result<Seed> parse_seed(const Json& json);
// Reads and parses a seed file.
Result<Seed> load_seed_file(const std::filesystem::path& file);

}  // namespace tessaly::standin
