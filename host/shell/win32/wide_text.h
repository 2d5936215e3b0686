// UTF-8 and the UTF-16 of Windows' wide-character calls.
#pragma once

#include <string>
#include <string_view>

namespace tessaly::shell::win32 {

// Invalid sequences become U+FFFD.
std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

}  // namespace tessaly::shell::win32
