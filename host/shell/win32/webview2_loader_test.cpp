/*
 * Checks that a loader failure names the DLL and that runtime failures get the right text, without
 * needing the real loader.
 */
#include "shell/win32/webview2_loader.h"

#include <gtest/gtest.h>

namespace tessaly::shell::win32 {
namespace {

TEST(WebView2Loader, AMissingDllIsNamed) {
  const auto loaded = load_webview2_loader(L"NoSuchLoader.dll");
  EXPECT_EQ(loaded.create_environment, nullptr);
  EXPECT_NE(loaded.error.find("NoSuchLoader.dll is missing"), std::string::npos) << loaded.error;
}

TEST(WebView2Loader, RuntimeFailureMessages) {
  EXPECT_NE(runtime_failure_message(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
                .find("WebView2 Runtime is not installed"),
            std::string::npos);
  // E_ACCESSDENIED is 0x80070005, not the file-not-found code, so the general message with the
  // number is used.
  EXPECT_NE(runtime_failure_message(E_ACCESSDENIED).find("0x80070005"), std::string::npos);
}

}  // namespace
}  // namespace tessaly::shell::win32
