// The host's print of the page in the WebView2 window: the system's print dialog for the printer
// and copies, then the web view prints the top document on the paper the page named, at scale 1
// with zero margins (print_settings.h); or, without a dialog, to a PDF file.
#pragma once

// clang-format off
#include <windows.h>
#include <WebView2.h>
// clang-format on

#include <filesystem>
#include <memory>
#include <optional>

#include "bridge/window_sizes.h"
#include "shell/window_shell.h"

namespace tessaly::shell::win32 {

class PagePrinter {
 public:
  // Window thread. Checks the paper and the runtime first, then shows the dialog over `owner`
  // (modal: the window's messages keep flowing) and starts the print. done: true once the web
  // view has printed, false when the operator cancelled (nothing printed), or the message of a
  // failure, also while another print of this window is still in progress.
  void print(HWND owner, ICoreWebView2Environment* environment, ICoreWebView2* view,
             const std::optional<bridge::PaperSize>& paper, PrintDoneFn done);
  // Window thread. The web view prints the top document to the PDF file `file` on that paper,
  // at scale 1 with zero margins, without any dialog. done: true once the file is written, or
  // the message of a failure, also while another print of this window is still in progress.
  void save_pdf(ICoreWebView2Environment* environment, ICoreWebView2* view,
                const std::optional<bridge::PaperSize>& paper, const std::filesystem::path& file,
                PrintDoneFn done);

 private:
  // Shared with the print's completion, which may come after this printer is gone.
  std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);
};

}  // namespace tessaly::shell::win32
