/*
 * Turns the page's paper and the dialog's answers into checked values for the web view, and error
 * codes into messages for the page. The functions keep no state; bad paper or copies come back as
 * failed results, and an unreadable device block as an empty name.
 */
#include "shell/win32/print_settings.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace tessaly::shell::win32 {
namespace {

constexpr std::uint32_t kNoDefaultPrinter = 0x1008;  // PDERR_NODEFAULTPRN
constexpr std::uint32_t kNoPrinterDriver = 0x100B;   // PDERR_PRINTERNOTFOUND

// The cast keeps the bit pattern, so -2147467259 prints as 0x80004005. Its ten characters and
// terminator fit the buffer.
std::string hex(std::int32_t error) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(error));
  return text;
}

bool usable_side(double millimetres) {
  // Infinity and NaN are refused along with zero, negative and oversized sides.
  return std::isfinite(millimetres) && millimetres > 0 && millimetres <= bridge::kMaxPaperSideMm;
}

// The DEVNAMES header: four 16-bit fields, the driver, device and output offsets and a flag.
constexpr std::size_t kHeaderBytes = 4 * sizeof(std::uint16_t);
constexpr std::size_t kDeviceOffsetField = 1;

}  // namespace

bridge::Result<PageInches> page_in_inches(const std::optional<bridge::PaperSize>& paper) {
  using R = bridge::Result<PageInches>;
  if (!paper) return R::fail("No paper size was given for this print.");
  if (!usable_side(paper->width_mm) || !usable_side(paper->height_mm)) {
    return R::fail("The paper size of this print cannot be printed.");
  }
  return R::ok(
      PageInches{paper->width_mm / kMillimetresPerInch, paper->height_mm / kMillimetresPerInch});
}

SheetLayout sheet_layout(const PageInches& page) {
  // A page of 297 by 210 mm, about 11.69 by 8.27 inches, becomes landscape with width 8.27 and
  // height 11.69. A square page stays portrait.
  if (page.width > page.height) return SheetLayout{true, page.height, page.width};
  return SheetLayout{false, page.width, page.height};
}

bridge::Result<int> checked_copies(std::uint32_t copies) {
  // Compared while still unsigned, so a huge count cannot turn negative in the cast below and slip
  // past the limit.
  if (copies < 1 || copies > static_cast<std::uint32_t>(kMaxCopies)) {
    return bridge::Result<int>::fail("Print from 1 to " + std::to_string(kMaxCopies) +
                                     " copies at a time.");
  }
  return bridge::Result<int>::ok(static_cast<int>(copies));
}

std::wstring device_name(const void* block, std::size_t bytes) {
  if (block == nullptr || bytes < kHeaderBytes) return {};
  std::uint16_t offsets[4];
  // Copied out bytewise, so the block needs no particular alignment.
  std::memcpy(offsets, block, sizeof offsets);
  const std::size_t first = offsets[kDeviceOffsetField];
  const std::size_t characters = bytes / sizeof(wchar_t);
  // The name may not start inside the header or past the end. With two-byte characters, a 20-byte
  // block holds 10 of them, so offsets 4 to 9 are accepted.
  if (first * sizeof(wchar_t) < kHeaderBytes || first >= characters) return {};
  std::wstring name;
  for (std::size_t at = first; at < characters; ++at) {
    wchar_t c;
    std::memcpy(&c, static_cast<const char*>(block) + at * sizeof(wchar_t), sizeof c);
    if (c == L'\0') return name;
    name.push_back(c);
  }
  return {};  // no terminator inside the block
}

std::string print_failure_message(const std::string& printer, PrintStatus status,
                                  std::int32_t error) {
  const std::string named = printer.empty() ? "The printer" : "The printer \"" + printer + "\"";
  // A status outside the three named ones matches no case and gets the general message.
  switch (status) {
    case PrintStatus::kPrinterUnavailable:
      return named + " is not available: check that it is switched on and connected.";
    case PrintStatus::kSucceeded:
      // A success status with a failed HRESULT is still a failure, so only a non-negative error
      // gives an empty message.
      if (error >= 0) return {};
      break;
    case PrintStatus::kOtherError:
      break;
  }
  return "The page could not be printed (error " + hex(error) + ").";
}

std::string pdf_failure_message(std::int32_t error) {
  return "The PDF could not be written (error " + hex(error) + ").";
}

std::string print_dialog_failure_message(std::int32_t error, std::uint32_t extended) {
  if (extended == kNoDefaultPrinter || extended == kNoPrinterDriver) {
    return "No printer is installed: add one in the Printers & scanners settings of Windows.";
  }
  return "The print dialog could not be shown (error " + hex(error) + ").";
}

}  // namespace tessaly::shell::win32
