// What the host's print of the page takes from the page and from the system's print dialog, as
// the web view's print settings want it: the paper in inches, the printer, copies and collation.
// No Windows print call here, so it runs under test without a printer or a web view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "bridge/result.h"
#include "bridge/window_sizes.h"

namespace tessaly::shell::win32 {

inline constexpr double kMillimetresPerInch = 25.4;
// The most copies one print makes; the dialog takes up to 9999.
inline constexpr int kMaxCopies = 999;

struct PageInches {
  double width = 0;
  double height = 0;
};

// What the web view prints with, besides what never changes: zero margins, scale 1, backgrounds
// on, no header or footer, one page per sheet, the paper's own size as a custom media size.
struct PrintJob {
  PageInches page;
  std::wstring printer;  // as the dialog named it; empty: the system's default printer
  int copies = 1;
  bool collate = false;
};

// The paper the page named for this print, in inches; a failure when it named none or one the
// bridge would not have taken (not above 0, above kMaxPaperSideMm, not a number).
bridge::Result<PageInches> page_in_inches(const std::optional<bridge::PaperSize>& paper);

// The paper as the web view's print settings take it: its width and height as the sheet stands
// in portrait, with the orientation; a sheet wider than high is printed in landscape.
struct SheetLayout {
  bool landscape = false;
  double width = 0;   // inches, the shorter side when landscape
  double height = 0;  // inches
  bool operator==(const SheetLayout&) const = default;
};
SheetLayout sheet_layout(const PageInches& page);

// The copies the operator asked for: 1 to kMaxCopies.
bridge::Result<int> checked_copies(std::uint32_t copies);

// The device name of a DEVNAMES block of `bytes` bytes as the print dialog hands it back (offsets
// in wide characters from the block's start); empty when the block is too short or names no
// device within it.
std::wstring device_name(const void* block, std::size_t bytes);

// How a print the web view started ended (COREWEBVIEW2_PRINT_STATUS, same values).
enum class PrintStatus { kSucceeded = 0, kPrinterUnavailable = 1, kOtherError = 2 };

// The page's message for a print that did not succeed: the printer named (UTF-8), the status
// and the error the web view gave.
std::string print_failure_message(const std::string& printer, PrintStatus status,
                                  std::int32_t error);

// The page's message for a PDF the web view did not write, with the error it gave.
std::string pdf_failure_message(std::int32_t error);

// The page's message when the print dialog itself failed: its HRESULT and the dialog's
// extended error (CommDlgExtendedError).
std::string print_dialog_failure_message(std::int32_t error, std::uint32_t extended);

}  // namespace tessaly::shell::win32
