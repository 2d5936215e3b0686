// Request-path resolution of the embedded asset table: any path a web view or a browser may
// send (the input, after a "/") is answered with an entry of the table, of one of the table's
// content types, reached only through the keys the path names.
#include <algorithm>
#include <cstdint>
#include <string>

#include "asset_table.h"
#include "fuzz_input.h"
#include "request_path.h"
#include "utf8.h"

using namespace tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The path of an address always begins with "/": both servers hand over nothing else.
  const std::string path = "/" + std::string(fuzz::as_text(data, size));
  const auto keys = assets::candidate_keys(path);
  for (const std::string& key : keys) {
    if (key.empty() || key[0] != '/') fuzz::fail("a candidate key without its leading /: " + key);
    if (text::repair_utf8(key) != key) fuzz::fail("a candidate key that is not UTF-8");
  }
  if (keys.back() != "/index.html") fuzz::fail("the last candidate is not the document");

  const assets::ServedFile file = assets::serve(path);
  if (std::find(keys.begin(), keys.end(), file.key) == keys.end()) {
    fuzz::fail("served " + file.key + ", which the path does not name");
  }
  if (file.content_type != assets::content_type_for(file.key) ||
      file.content_type == "application/octet-stream") {
    fuzz::fail("served " + file.key + " as " + file.content_type);
  }
  if (file.body.empty()) fuzz::fail("served " + file.key + " empty");
  return 0;
}
