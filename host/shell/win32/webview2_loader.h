// The web view's loader DLL, loaded at run time: a missing DLL or runtime is reported with our
// own message instead of the system's refusal to start the program.
#pragma once

#include <windows.h>

#include <string>

struct ICoreWebView2EnvironmentOptions;
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;

namespace tessaly::shell::win32 {

inline constexpr wchar_t kLoaderDll[] = L"WebView2Loader.dll";

using CreateEnvironmentFunction = HRESULT(STDAPICALLTYPE*)(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

struct LoadedLoader {
  CreateEnvironmentFunction create_environment = nullptr;  // null when loading failed
  std::string error;                                       // when it failed
};

// Loads dll_name (from beside the executable) and finds its environment entry point. The DLL
// stays loaded for the life of the process.
LoadedLoader load_webview2_loader(const wchar_t* dll_name = kLoaderDll);

// An HRESULT as the messages show it: 0x8007000E.
std::string hresult_text(HRESULT result);

// The message shown when the web view's runtime cannot be started, for an HRESULT of the loader.
std::string runtime_failure_message(HRESULT result);

}  // namespace tessaly::shell::win32
