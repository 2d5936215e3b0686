// The hash behind the embedded asset table. The embed generator picks a seed for which every key
// of the table lands in its own slot, so a lookup is one probe followed by a key comparison.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessaly::assets {

constexpr std::uint64_t asset_key_hash(std::string_view key, std::uint64_t seed) {
  std::uint64_t hash = 0xcbf29ce484222325ULL ^ seed;  // FNV-1a over the key
  for (const char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  hash ^= hash >> 33;  // final avalanche so the low bits depend on every byte
  hash *= 0xff51afd7ed558ccdULL;
  hash ^= hash >> 33;
  return hash;
}

}  // namespace tessaly::assets
