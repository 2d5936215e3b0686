// Writing JSON text straight into a string, for answers built from SQLite's columns without an
// intermediate document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaly::bridge::sql {

// Appends text as a JSON string: quotes, backslashes and control characters escaped, ill-formed
// UTF-8 replaced by U+FFFD.
void append_json_string(std::string& out, std::string_view text);

void append_json_integer(std::string& out, std::int64_t value);

// The shortest text that reads back as the same double; null for infinities and NaN, which JSON
// cannot carry.
void append_json_real(std::string& out, double value);

// Appends the bytes as an array of numbers 0 to 255.
void append_json_bytes(std::string& out, const unsigned char* bytes, std::size_t size);

}  // namespace tessaly::bridge::sql
