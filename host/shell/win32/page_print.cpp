/*
 * Prints the page on its own paper, through the system's print dialog or straight to a PDF file.
 * Both ways refuse a job while another runs, convert the paper to inches, ask for the newer
 * WebView2 interfaces, mark the printer busy, fill in the print settings and start an asynchronous
 * job. Once the busy flag is set, each way out goes through a local finish function, which clears
 * the flag and calls the caller's callback at most once.
 */
#include "shell/win32/page_print.h"

#include <commdlg.h>

#include <string>
#include <utility>

#include "shell/win32/com_handler.h"
#include "shell/win32/print_settings.h"
#include "shell/win32/wide_text.h"

namespace tessaly::shell::win32 {
namespace {

using PrintCompleted =
    ComHandler<ICoreWebView2PrintCompletedHandler, IID_ICoreWebView2PrintCompletedHandler, HRESULT,
               COREWEBVIEW2_PRINT_STATUS>;
using PdfCompleted = ComHandler<ICoreWebView2PrintToPdfCompletedHandler,
                                IID_ICoreWebView2PrintToPdfCompletedHandler, HRESULT, BOOL>;
using Printed = bridge::Result<bool>;

constexpr const char* kOldRuntime =
    "This WebView2 runtime cannot print on the page's paper: update the Microsoft Edge WebView2 "
    "Runtime.";

// A global memory handle the print dialog hands back, freed with it.
class GlobalMemory {
 public:
  // Takes over the handle, so the caller must not free it. Null is allowed and gives an empty
  // device name.
  explicit GlobalMemory(HGLOBAL handle) : handle_(handle) {}
  // A copy would free the same handle twice.
  GlobalMemory(const GlobalMemory&) = delete;
  GlobalMemory& operator=(const GlobalMemory&) = delete;
  ~GlobalMemory() {
    if (handle_ != nullptr) GlobalFree(handle_);
  }
  std::wstring device_name() const {
    if (handle_ == nullptr) return {};
    const void* block = GlobalLock(handle_);
    // A failed lock gives a null block, passed on with size 0, for which the parser returns an
    // empty name. The name is copied out before the block is unlocked.
    std::wstring name = win32::device_name(block, block ? GlobalSize(handle_) : 0);
    GlobalUnlock(handle_);
    return name;
  }

 private:
  HGLOBAL handle_;
};

// The printer and copies the operator chose; nullopt when the dialog was cancelled.
bridge::Result<std::optional<PrintJob>> ask_printer(HWND owner, const PageInches& page) {
  using R = bridge::Result<std::optional<PrintJob>>;
  PRINTDLGEXW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  // One page box a sheet: no page ranges, no selection; the copies stay ours, not the driver's.
  dialog.Flags = PD_NOPAGENUMS | PD_NOSELECTION | PD_NOCURRENTPAGE | PD_HIDEPRINTTOFILE;
  dialog.nCopies = 1;
  dialog.nStartPage = START_PAGE_GENERAL;
  const HRESULT shown = PrintDlgExW(&dialog);
  // Both handles are taken over before the outcome is looked at, so they are freed on every return
  // below, failure and cancel included.
  const GlobalMemory mode(dialog.hDevMode);
  const GlobalMemory names(dialog.hDevNames);
  if (FAILED(shown)) {
    return R::fail(print_dialog_failure_message(shown, CommDlgExtendedError()));
  }
  // Not only PD_RESULT_CANCEL ends here: PD_RESULT_APPLY, where the operator pressed Apply and
  // then closed the dialog without printing, counts as a cancel too.
  if (dialog.dwResultAction != PD_RESULT_PRINT) return R::ok(std::nullopt);
  // A count out of range fails the print instead of being clamped: 1000 copies give a message, not
  // 999 sheets.
  const auto copies = checked_copies(dialog.nCopies);
  if (!copies) return R::fail(copies.message());
  return R::ok(
      PrintJob{page, names.device_name(), copies.value(), (dialog.Flags & PD_COLLATE) != 0});
}

// The web view's print settings for the job; the first setting it refuses fails them all.
HRESULT apply(ICoreWebView2PrintSettings* settings, const PrintJob& job) {
  // Media size, pages per side, copies, collation and printer name are set through this second
  // interface. Without it the paper could not be honoured, so nothing is set at all.
  auto more =
      ComPtr<ICoreWebView2PrintSettings>::share(settings).query<ICoreWebView2PrintSettings2>(
          IID_ICoreWebView2PrintSettings2);
  if (!more) return E_NOINTERFACE;
  const SheetLayout sheet = sheet_layout(job.page);
  // All the setters run, in this order, while the array is filled; an early failure does not stop
  // the later ones. An empty printer name counts as success and leaves the web view's default
  // printer in place.
  const HRESULT steps[] = {
      settings->put_Orientation(sheet.landscape ? COREWEBVIEW2_PRINT_ORIENTATION_LANDSCAPE
                                                : COREWEBVIEW2_PRINT_ORIENTATION_PORTRAIT),
      more->put_MediaSize(COREWEBVIEW2_PRINT_MEDIA_SIZE_CUSTOM),
      settings->put_PageWidth(sheet.width),
      settings->put_PageHeight(sheet.height),
      settings->put_MarginTop(0),
      settings->put_MarginBottom(0),
      settings->put_MarginLeft(0),
      settings->put_MarginRight(0),
      settings->put_ScaleFactor(1.0),
      settings->put_ShouldPrintBackgrounds(TRUE),
      settings->put_ShouldPrintSelectionOnly(FALSE),
      settings->put_ShouldPrintHeaderAndFooter(FALSE),
      more->put_PagesPerSide(1),
      more->put_Copies(job.copies),
      more->put_Collation(job.collate ? COREWEBVIEW2_PRINT_COLLATION_COLLATED
                                      : COREWEBVIEW2_PRINT_COLLATION_UNCOLLATED),
      job.printer.empty() ? S_OK : more->put_PrinterName(job.printer.c_str()),
  };
  for (const HRESULT step : steps) {
    if (FAILED(step)) return step;
  }
  return S_OK;
}

}  // namespace

void PagePrinter::print(HWND owner, ICoreWebView2Environment* environment, ICoreWebView2* view,
                        const std::optional<bridge::PaperSize>& paper, PrintDoneFn done) {
  // Refusals up to the busy flag call done directly: finish would clear the flag of the print
  // still in progress.
  if (*busy_) return done(Printed::fail("Another print of this window has not finished yet."));
  const auto page = page_in_inches(paper);
  if (!page) return done(Printed::fail(page.message()));
  auto environment6 = ComPtr<ICoreWebView2Environment>::share(environment)
                          .query<ICoreWebView2Environment6>(IID_ICoreWebView2Environment6);
  auto view16 = ComPtr<ICoreWebView2>::share(view).query<ICoreWebView2_16>(IID_ICoreWebView2_16);
  if (!environment6 || !view16) {
    return done(Printed::fail(kOldRuntime));
  }

  // The print ends once, whichever of the dialog, the settings or the web view ends it.
  *busy_ = true;  // the dialog is modal, but the page's calls still arrive while it is open
  // Holds the flag itself rather than this object, so it still works after the printer is
  // destroyed. The callback sits behind a shared pointer because finish is copied into the
  // completion handler, and the copies must agree on whether it has been called.
  auto finish = [busy = busy_,
                 once = std::make_shared<PrintDoneFn>(std::move(done))](Printed printed) {
    *busy = false;
    // The callback is emptied before it runs, so a second finish finds nothing to call. The flag
    // is already clear by then, so the callback may start another print.
    if (*once) std::exchange(*once, nullptr)(std::move(printed));
  };
  const auto chosen = ask_printer(owner, page.value());
  if (!chosen) return finish(Printed::fail(chosen.message()));
  // A cancelled dialog is a success carrying false, which the caller can tell from a failure.
  if (!chosen.value()) return finish(Printed::ok(false));
  const PrintJob job = *chosen.value();
  const std::string printer = to_utf8(job.printer);
  // Borrows the printer name, so it is only for use before print() returns. The completion handler
  // keeps its own copy.
  const auto failed = [&printer](HRESULT error) {
    return Printed::fail(
        print_failure_message(printer, PrintStatus::kOtherError, static_cast<std::int32_t>(error)));
  };

  ComPtr<ICoreWebView2PrintSettings> settings;
  HRESULT started = environment6->CreatePrintSettings(settings.out());
  if (SUCCEEDED(started)) started = apply(settings.get(), job);
  if (FAILED(started)) return finish(failed(started));
  const auto completed =
      PrintCompleted::create([finish, printer](HRESULT error, COREWEBVIEW2_PRINT_STATUS status) {
        // Both must hold: the call can succeed while the status reports an unavailable printer.
        if (SUCCEEDED(error) && status == COREWEBVIEW2_PRINT_STATUS_SUCCEEDED) {
          finish(Printed::ok(true));
        } else {
          finish(Printed::fail(print_failure_message(printer, static_cast<PrintStatus>(status),
                                                     static_cast<std::int32_t>(error))));
        }
        return S_OK;
      });
  started = view16->Print(settings.get(), completed.get());
  // A start that failed is reported here. After a successful start the flag stays set until the
  // completion handler runs.
  if (FAILED(started)) finish(failed(started));
}

void PagePrinter::save_pdf(ICoreWebView2Environment* environment, ICoreWebView2* view,
                           const std::optional<bridge::PaperSize>& paper,
                           const std::filesystem::path& file, PrintDoneFn done) {
  if (*busy_) return done(Printed::fail("Another print of this window has not finished yet."));
  const auto page = page_in_inches(paper);
  if (!page) return done(Printed::fail(page.message()));
  auto environment6 = ComPtr<ICoreWebView2Environment>::share(environment)
                          .query<ICoreWebView2Environment6>(IID_ICoreWebView2Environment6);
  auto view7 = ComPtr<ICoreWebView2>::share(view).query<ICoreWebView2_7>(IID_ICoreWebView2_7);
  if (!environment6 || !view7) return done(Printed::fail(kOldRuntime));

  *busy_ = true;
  auto finish = [busy = busy_,
                 once = std::make_shared<PrintDoneFn>(std::move(done))](Printed printed) {
    *busy = false;
    if (*once) std::exchange(*once, nullptr)(std::move(printed));
  };
  // Captures nothing, so unlike its counterpart in print() it can be copied into the completion
  // handler.
  const auto failed = [](HRESULT error) {
    return Printed::fail(pdf_failure_message(static_cast<std::int32_t>(error)));
  };
  ComPtr<ICoreWebView2PrintSettings> settings;
  HRESULT started = environment6->CreatePrintSettings(settings.out());
  // Only the page matters for a PDF: the empty printer name skips the printer setting, and the
  // rest asks for one uncollated copy.
  if (SUCCEEDED(started)) started = apply(settings.get(), PrintJob{page.value(), {}, 1, false});
  if (FAILED(started)) return finish(failed(started));
  const auto completed = PdfCompleted::create([finish, failed](HRESULT error, BOOL written) {
    if (SUCCEEDED(error) && written) {
      finish(Printed::ok(true));
    } else {
      // A call that succeeded without writing the file has no error code of its own. E_FAIL stands
      // in, so the message shows 0x80004005 and not 0x00000000.
      finish(failed(FAILED(error) ? error : E_FAIL));
    }
    return S_OK;
  });
  started = view7->PrintToPdf(file.c_str(), settings.get(), completed.get());
  if (FAILED(started)) finish(failed(started));
}

}  // namespace tessaly::shell::win32
