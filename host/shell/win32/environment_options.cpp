/*
 * Implements the web view's environment options as a COM object that stores three texts and a flag
 * behind getters and setters. A new object already holds the browser arguments and target version
 * from the header, an empty language and single sign-on turned off. Text getters hand out separate
 * copies, so what a caller frees is never the object's own storage.
 */
#include "shell/win32/environment_options.h"

#include <cstring>
#include <string>

namespace tessaly::shell::win32 {
namespace {

// A copy the caller frees with CoTaskMemFree, as the interface's getters hand out.
HRESULT co_copy(const std::wstring& text, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  // The extra character is the terminating zero: with the two-byte wchar_t of Windows, a text of 5
  // characters takes 12 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*out, text.c_str(), bytes);
  return S_OK;
}

// A std::wstring cannot be assigned from a null pointer, so null is stored as empty text.
void assign(std::wstring& field, LPCWSTR value) { field = value != nullptr ? value : L""; }

class EnvironmentOptions final
    : public ComObject<EnvironmentOptions, ICoreWebView2EnvironmentOptions,
                       IID_ICoreWebView2EnvironmentOptions> {
 public:
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return co_copy(arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    assign(arguments_, value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return co_copy(language_, value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
    assign(language_, value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return co_copy(version_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    assign(version_, value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (allow == nullptr) return E_POINTER;
    *allow = single_sign_on_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    single_sign_on_ = allow;
    return S_OK;
  }

  // The last Release, in ComObject, deletes the object as this type, so the destructor must be
  // accessible there.
  ~EnvironmentOptions() = default;

 private:
  std::wstring arguments_ = kBrowserArguments;
  std::wstring language_;
  std::wstring version_ = kTargetBrowserVersion;
  BOOL single_sign_on_ = FALSE;
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options() {
  // The object starts with a count of one, which adopt takes over; share would add a second
  // reference that nobody releases.
  return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(new EnvironmentOptions());
}

}  // namespace tessaly::shell::win32
