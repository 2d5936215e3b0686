/*
 * Finds the loader DLL beside the executable, takes its environment entry point, and words the
 * failures. Loading reports through LoadedLoader, where either the function pointer or the error
 * is set; later HRESULTs go through runtime_failure_message.
 */
#include "shell/win32/webview2_loader.h"

#include <cstdio>
#include <filesystem>

#include "shell/win32/wide_text.h"

namespace tessaly::shell::win32 {
namespace {

std::filesystem::path executable_folder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A truncated path returns the full buffer size, so only a smaller length proves the path is
    // whole; otherwise the buffer doubles and the call is repeated.
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer).parent_path();
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::string hresult_text(HRESULT result) {
  // "0x", eight digits and the null take 11 of the 16 characters.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

LoadedLoader load_webview2_loader(const wchar_t* dll_name) {
  LoadedLoader loaded;
  // Only the copy installed beside the program: never one found on the search path.
  const auto path = executable_folder() / dll_name;
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const std::string name = to_utf8(dll_name);
  if (module == nullptr) {
    loaded.error = name + " is missing or cannot be loaded (error " +
                   std::to_string(GetLastError()) + "); reinstall tessaly";
    return loaded;
  }
  auto* entry = GetProcAddress(module, "CreateCoreWebView2EnvironmentWithOptions");
  if (entry == nullptr) {
    loaded.error = name + " lacks CreateCoreWebView2EnvironmentWithOptions; reinstall tessaly";
    return loaded;
  }
  // GetProcAddress returns a generic function pointer, which must have the real signature before
  // it is called.
  loaded.create_environment =
      reinterpret_cast<CreateEnvironmentFunction>(reinterpret_cast<void*>(entry));
  return loaded;
}

std::string runtime_failure_message(HRESULT result) {
  // This one code means no runtime was found, which the user can cure by installing it; others
  // show their number.
  if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) {
    return "The Microsoft Edge WebView2 Runtime is not installed. Install the Evergreen runtime "
           "from https://developer.microsoft.com/microsoft-edge/webview2/ and start tessaly "
           "again.";
  }
  return "The Microsoft Edge WebView2 Runtime could not be started (error " + hresult_text(result) +
         ").";
}

}  // namespace tessaly::shell::win32
