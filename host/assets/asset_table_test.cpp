/*
 * Compares the embedded asset table with the source folder it was built from. The helpers turn
 * files on disk into table keys, which the tests pass to serve() and whose key, type and body they
 * check. Other tests probe find_entry() directly and cover paths that fall back to the document.
 */
#include "asset_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "embedded_table.h"

namespace fs = std::filesystem;
using tessaly::assets::serve;

namespace {

const fs::path kSourceDir = TESSALY_ASSET_SOURCE_DIR;

std::string read_file(const fs::path& path) {
  // Binary mode keeps Windows from translating line ends, which would make the size and byte
  // comparisons fail.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string key_of(const fs::path& file) {
  // A file assets/x.js below the source folder gives "/assets/x.js"; generic_string() yields
  // forward slashes on every platform.
  return "/" + file.lexically_relative(kSourceDir).generic_string();
}

// The script bundle's key, "/assets/<name>.js".
std::string script_key() {
  for (const auto& entry : fs::directory_iterator(kSourceDir / "assets")) {
    // Directory order is unspecified, so with several scripts any one of them may be returned.
    if (entry.path().extension() == ".js") return key_of(entry.path());
  }
  return {};
}

}  // namespace

TEST(AssetTable, EveryEntryDecompressesToItsSourceFile) {
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSourceDir)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string key = key_of(entry.path());
    const auto served = serve(key);
    // serve() answers an unknown key with the document, so a missing entry shows up here as
    // "/index.html".
    EXPECT_EQ(served.key, key);
    const std::string source = read_file(entry.path());
    EXPECT_EQ(served.body.size(), source.size()) << key;
    // Compared as a boolean so that a failure doesn't print both bodies in full.
    EXPECT_TRUE(served.body == source) << key << " differs from its source file";
  }

  const auto& table = tessaly::assets::detail::kEmbeddedTable;
  std::size_t entries = 0;
  for (std::size_t slot = 0; slot < table.slot_count; ++slot) {
    if (table.slots[slot].stored != nullptr) ++entries;
  }
  // The loop over the files can't notice an entry that has no source file; comparing the counts
  // does.
  EXPECT_EQ(entries, files);
}

TEST(AssetTable, LookupComparesTheKey) {
  EXPECT_NE(tessaly::assets::detail::find_entry("/index.html"), nullptr);
  EXPECT_EQ(tessaly::assets::detail::find_entry("/index.htm"), nullptr);
  EXPECT_EQ(tessaly::assets::detail::find_entry("index.html"), nullptr);
  EXPECT_EQ(tessaly::assets::detail::find_entry(""), nullptr);
}

TEST(AssetTable, RequestPathsResolveToTheirFileOrTheDocument) {
  const std::string script = script_key();
  // script_key() returns an empty string when there is no script, which would leave the script
  // rows below without meaning.
  ASSERT_FALSE(script.empty());
  struct Case {
    std::string path;
    std::string key;
    std::string content_type;
  };
  // "/index" matches on the second candidate, "/index.html", while "/app/0/home" matches none of
  // its own and ends at the last one.
  const Case cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/index", "/index.html", "text/html"},
      {"/usr/0/signin", "/index.html", "text/html"},
      {"/app/0/home", "/index.html", "text/html"},
      {"/prnt/abc/n/save/", "/index.html", "text/html"},
      {script, script, "text/javascript"},
      {script + "/", script, "text/javascript"},
      {"/my%20form", "/index.html", "text/html"},
      {"/%FF%FE", "/index.html", "text/html"},
  };
  for (const auto& c : cases) {
    const auto served = serve(c.path);
    EXPECT_EQ(served.key, c.key) << c.path;
    EXPECT_EQ(served.content_type, c.content_type) << c.path;
    EXPECT_FALSE(served.body.empty()) << c.path;
  }
}

TEST(AssetTable, IconsAreServedAsSvg) {
  for (const auto& entry : fs::directory_iterator(kSourceDir)) {
    if (entry.path().extension() != ".svg") continue;
    const auto served = serve(key_of(entry.path()));
    EXPECT_EQ(served.content_type, "image/svg+xml") << entry.path();
    EXPECT_EQ(served.key, key_of(entry.path()));
  }
}
