/*
 * Tests the steps from a paper size in millimetres to a print: inches, then an upright sheet with
 * a landscape flag, besides the copy count, the printer's name and the failure texts. Functions
 * that can refuse are checked for their exact message as well as for refusing. The dialog's
 * DEVNAMES block is built in memory by dev_names, so a test can cut it short or overwrite its
 * offsets.
 */
#include "shell/win32/print_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace tessaly::shell::win32 {
namespace {

TEST(PrintSettings, ThePapersMillimetresBecomeInches) {
  struct Case {
    bridge::PaperSize paper;
    double width;
    double height;
  };
  // One inch is 25.4 mm, so 210 mm gives 210 / 25.4 = 8.267716535. The last row has 10'000 mm, the
  // largest side accepted here.
  const Case cases[] = {
      {{210, 297}, 8.267716535, 11.692913386},  // A4
      {{215.9, 279.4}, 8.5, 11},                // US Letter
      {{297, 210}, 11.692913386, 8.267716535},  // wider than high: kept as it is
      {{62.5, 29}, 2.460629921, 1.141732283},   // a label with a fraction
      {{10'000, 0.1}, 393.700787402, 0.003937008},
  };
  for (const auto& c : cases) {
    const auto inches = page_in_inches(c.paper);
    // ASSERT ends the test on a refused size, so value() below is not read from a failed result.
    ASSERT_TRUE(inches) << c.paper.width_mm;
    // The expected values are rounded to nine decimals, which 1e-8 leaves room for.
    EXPECT_NEAR(inches.value().width, c.width, 1e-8) << c.paper.width_mm;
    EXPECT_NEAR(inches.value().height, c.height, 1e-8) << c.paper.height_mm;
  }
}

TEST(PrintSettings, ASheetWiderThanHighIsLandscapeWithItsSidesSwapped) {
  struct Case {
    PageInches page;
    SheetLayout sheet;
  };
  const Case cases[] = {
      {{8.5, 11}, {false, 8.5, 11}},       // portrait as it is
      {{11, 8.5}, {true, 8.5, 11}},        // landscape: the sides as the sheet stands upright
      {{4, 4}, {false, 4, 4}},             // square: portrait
      {{2.46, 1.14}, {true, 1.14, 2.46}},  // a label
  };
  for (const auto& c : cases) {
    // Exact comparison of doubles works because the sides are swapped or kept, not computed.
    EXPECT_EQ(sheet_layout(c.page), c.sheet) << c.page.width << " x " << c.page.height;
  }
}

TEST(PrintSettings, NoPaperOrPaperTheBridgeRefusesIsNotPrinted) {
  EXPECT_EQ(page_in_inches(std::nullopt).message(), "No paper size was given for this print.");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN compares false with everything, so a check that only looks for sides too small or too
  // large would let it through. 10'000.5 lies just above the accepted 10'000.
  for (const bridge::PaperSize paper : std::vector<bridge::PaperSize>{
           {0, 297}, {210, -1}, {10'000.5, 297}, {nan, 297}, {210, inf}}) {
    const auto inches = page_in_inches(paper);
    ASSERT_FALSE(inches) << paper.width_mm << " x " << paper.height_mm;
    EXPECT_EQ(inches.message(), "The paper size of this print cannot be printed.");
  }
}

TEST(PrintSettings, CopiesFromOneTo999) {
  EXPECT_EQ(checked_copies(1).value(), 1);
  EXPECT_EQ(checked_copies(999).value(), 999);
  for (const std::uint32_t copies : {0u, 1000u, 9999u}) {
    EXPECT_EQ(checked_copies(copies).message(), "Print from 1 to 999 copies at a time.") << copies;
  }
}

// A DEVNAMES block as the print dialog makes it: header, then driver, device and port names.
std::vector<char> dev_names(const std::vector<std::wstring>& names, std::uint16_t device_index) {
  // Four zero characters hold the place of the header's four 16-bit fields. Offsets count
  // characters from the start of the block, so the first name begins at 4.
  std::vector<wchar_t> text(4, L'\0');
  std::uint16_t offsets[4] = {};
  for (std::size_t i = 0; i < names.size(); ++i) {
    offsets[i] = static_cast<std::uint16_t>(text.size());
    text.insert(text.end(), names[i].begin(), names[i].end());
    text.push_back(L'\0');
  }
  // The second header field is the device's offset; with device_index 1 it keeps its value. The
  // index must stay below 4.
  offsets[1] = offsets[device_index];
  std::vector<char> block(text.size() * sizeof(wchar_t));
  std::memcpy(block.data(), text.data(), block.size());
  // Written last, over the placeholder characters at the front.
  std::memcpy(block.data(), offsets, sizeof offsets);
  return block;
}

TEST(PrintSettings, ThePrinterIsTheDeviceTheDialogNamed) {
  const std::wstring office = L"Büro 2 \u0915\u093e\u0930\u094d\u092f\u093e\u0932\u092f SELECT";
  const auto block = dev_names({L"winspool", office, L"USB001"}, 1);
  EXPECT_EQ(device_name(block.data(), block.size()), office);
  // A block the name runs past, an offset into the header or beyond the block: no printer.
  const std::size_t device_start = 4 + 9;  // after the header and "winspool"
  // The cut keeps the whole name but not its terminating null, so the name has no end within the
  // block; one more character below makes it readable.
  const std::size_t cut = (device_start + office.size()) * sizeof(wchar_t);  // before its end
  EXPECT_EQ(device_name(block.data(), cut), L"");
  EXPECT_EQ(device_name(block.data(), cut + sizeof(wchar_t)), office);
  auto into_header = block;
  const std::uint16_t two = 2;
  // Byte 2 is where the device offset starts. An offset of 2 characters points inside the
  // four-character header.
  std::memcpy(into_header.data() + 2, &two, sizeof two);
  EXPECT_EQ(device_name(into_header.data(), into_header.size()), L"");
  auto beyond = block;
  const std::uint16_t far = 4000;
  std::memcpy(beyond.data() + 2, &far, sizeof far);
  EXPECT_EQ(device_name(beyond.data(), beyond.size()), L"");
  // Six bytes are fewer than the eight of the header.
  EXPECT_EQ(device_name(block.data(), 6), L"");
  EXPECT_EQ(device_name(nullptr, 0), L"");
}

TEST(PrintSettings, FailuresNameThePrinterAndTheError) {
  EXPECT_EQ(print_failure_message("Büro 2", PrintStatus::kPrinterUnavailable, 0),
            "The printer \"Büro 2\" is not available: check that it is switched on and connected.");
  // An empty name drops the quotes along with it.
  EXPECT_EQ(print_failure_message("", PrintStatus::kPrinterUnavailable, 0),
            "The printer is not available: check that it is switched on and connected.");
  // 0x80004005 does not fit a positive int32, hence the cast; the message shows the same bits as
  // unsigned hex.
  EXPECT_EQ(print_failure_message("Büro 2", PrintStatus::kOtherError,
                                  static_cast<std::int32_t>(0x80004005)),
            "The page could not be printed (error 0x80004005).");
  // A succeeded status does not hide a failing result code.
  EXPECT_EQ(print_failure_message("Büro 2", PrintStatus::kSucceeded,
                                  static_cast<std::int32_t>(0x80070005)),
            "The page could not be printed (error 0x80070005).");
  // The second argument decides here: 0x1008 replaces the error number with advice, while 0 below
  // leaves the result code to be shown.
  EXPECT_EQ(print_dialog_failure_message(static_cast<std::int32_t>(0x80004005), 0x1008),
            "No printer is installed: add one in the Printers & scanners settings of Windows.");
  EXPECT_EQ(print_dialog_failure_message(static_cast<std::int32_t>(0x80070057), 0),
            "The print dialog could not be shown (error 0x80070057).");
}

}  // namespace
}  // namespace tessaly::shell::win32
