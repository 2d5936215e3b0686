#include "asset_table.h"

#include <brotli/decode.h>

#include <cstdint>

#include "asset_key_hash.h"
#include "embedded_table.h"
#include "request_path.h"

namespace tessaly::assets {
namespace detail {

const EmbeddedEntry* find_entry(std::string_view key) {
  const EmbeddedTable& table = kEmbeddedTable;
  const EmbeddedEntry& slot = table.slots[asset_key_hash(key, table.seed) & (table.slot_count - 1)];
  return slot.stored != nullptr && slot.key == key ? &slot : nullptr;
}

}  // namespace detail

namespace {

std::string decompress(const detail::EmbeddedEntry& entry) {
  std::string body(entry.served_size, '\0');
  std::size_t decoded_size = body.size();
  const auto result = BrotliDecoderDecompress(
      entry.stored_size, reinterpret_cast<const std::uint8_t*>(entry.stored), &decoded_size,
      reinterpret_cast<std::uint8_t*>(body.data()));
  // The table is generated from the same bytes at build time, so a failure here means the
  // executable itself is damaged; answer an empty body rather than stop the host.
  body.resize(result == BROTLI_DECODER_RESULT_SUCCESS ? decoded_size : 0);
  return body;
}

}  // namespace

ServedFile serve(std::string_view request_path) {
  for (const std::string& key : candidate_keys(request_path)) {
    if (const detail::EmbeddedEntry* entry = detail::find_entry(key)) {
      return ServedFile{key, std::string(content_type_for(key)), decompress(*entry)};
    }
  }
  // Unreachable: the generator refuses a table without "/index.html".
  return ServedFile{"/index.html", "text/html", {}};
}

}  // namespace tessaly::assets
