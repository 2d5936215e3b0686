// The interface's own origin (local_origin.h), served from the embedded asset table through the
// web view's resource requests, so no request for it leaves the machine.
#include "shell/win32/win32_window.h"

// clang-format off
#include <shlwapi.h>
// clang-format on

#include "assets/asset_table.h"
#include "shell/win32/local_origin.h"

namespace tessaly::shell::win32 {
namespace {

using ResourceRequested = ComHandler<ICoreWebView2WebResourceRequestedEventHandler,
                                     IID_ICoreWebView2WebResourceRequestedEventHandler,
                                     ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*>;

}  // namespace

void Win32WindowShell::serve_local_origin() {
  EventRegistrationToken token;
  view_->AddWebResourceRequestedFilter(to_wide(std::string(kLocalOrigin) + "/*").c_str(),
                                       COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  const auto resource = ResourceRequested::create(
      [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        return on_resource(args);
      });
  view_->add_WebResourceRequested(resource.get(), &token);
}

HRESULT Win32WindowShell::on_resource(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  CoString address;
  if (FAILED(args->get_Request(request.out())) || FAILED(request->get_Uri(address.out()))) {
    return S_OK;
  }
  const auto path = local_request_path(to_utf8(address.view()));
  if (!path) return S_OK;  // not ours: the filter let it through, the network answers
  const auto file = assets::serve(*path);
  ComPtr<IStream> body = ComPtr<IStream>::adopt(SHCreateMemStream(
      reinterpret_cast<const BYTE*>(file.body.data()), static_cast<UINT>(file.body.size())));
  const std::wstring headers = L"Content-Type: " + to_wide(file.content_type);
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (SUCCEEDED(environment_->CreateWebResourceResponse(body.get(), 200, L"OK", headers.c_str(),
                                                        response.out()))) {
    args->put_Response(response.get());
  }
  return S_OK;
}

}  // namespace tessaly::shell::win32
