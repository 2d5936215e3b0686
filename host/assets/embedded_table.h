// The table written by the embed generator at build time (embedded_assets.cpp in the build
// folder). Slots without an entry have an empty key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessaly::assets::detail {

struct EmbeddedEntry {
  std::string_view key;  // the file's path with its leading "/"
  const char* stored;    // the file's bytes, Brotli-compressed
  std::size_t stored_size;
  std::size_t served_size;  // size of the file once decompressed
};

struct EmbeddedTable {
  std::uint64_t seed;      // hash seed chosen so that no two keys share a slot
  std::size_t slot_count;  // a power of two
  const EmbeddedEntry* slots;
};

extern const EmbeddedTable kEmbeddedTable;

// The entry stored under key, or nullptr. One probe; the key is compared.
const EmbeddedEntry* find_entry(std::string_view key);

}  // namespace tessaly::assets::detail
