/*
 * Changes the page boxes of a PDF held in memory and keeps its byte offsets true. It first
 * collects one edit per box, in ascending order of position, then checks that the file has a
 * single classic cross-reference table after all the boxes. Only then does it copy the file with
 * the edits applied and shift the table's offsets and the startxref value by what the edits added.
 * A failure returns a reason and no partly changed file.
 */
#include "shell/pdf_page_size.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace tessaly::shell {
namespace {

using R = bridge::Result<std::string>;

// A point is 1/72 inch and an inch is 25.4 mm, so 100 mm is 283.4646 pt.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
constexpr std::string_view kMediaBox = "/MediaBox";
// Ten digits of offset, a space, five of generation, a space, the type letter at index 17 and a
// two-byte line end.
constexpr std::size_t kXrefEntryBytes = 20;

struct Edit {
  std::size_t at;      // where the replaced text starts
  std::size_t length;  // how many bytes it had
  std::string text;    // what replaces it
};

// Writes four decimals and drops the trailing zeros: 142.0000 becomes "142" and 0.2677 stays. The
// trimming stops at the point, so the zeros of 100 survive.
std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  std::string written(text);
  while (written.back() == '0') written.pop_back();
  if (written.back() == '.') written.pop_back();
  return written;
}

// Where the text at `offset` of the original file lies after the edits.
std::size_t moved(std::size_t offset, const std::vector<Edit>& edits) {
  std::size_t result = offset;
  for (const auto& edit : edits) {
    // Only edits that start before the offset shift it. [0 0 283 142] has 13 bytes and [0 0.2677
    // 283.4646 142] has 23, so an offset behind two such edits grows by 20. Adding before
    // subtracting keeps the unsigned value from wrapping when a box gets shorter.
    if (edit.at < offset) result = result + edit.text.size() - edit.length;
  }
  return result;
}

// The box at `at` ("/MediaBox [x0 y0 x1 y1]") made width x height points about its top-left.
bool page_box_edit(const std::string& pdf, std::size_t at, double width, double height,
                   Edit& edit) {
  const std::size_t open = pdf.find('[', at + kMediaBox.size());
  const std::size_t close = pdf.find(']', open);
  // Only white space may stand between the key and its bracket. Otherwise a box given as a
  // reference to another object would be mistaken for the next array in the file.
  if (open == std::string::npos || close == std::string::npos ||
      pdf.find_first_not_of(" \r\n\t", at + kMediaBox.size()) != open) {
    return false;
  }
  std::istringstream numbers(pdf.substr(open + 1, close - open - 1));
  double left = 0, bottom = 0, right = 0, top = 0;
  if (!(numbers >> left >> bottom >> right >> top)) return false;
  // The corners may come in either order, so the top and left edges are worked out. For [0 0 283
  // 142] and 100 x 50 mm the top stays at 142 and the bottom becomes 142 - 141.7323 = 0.2677.
  const double upper = top > bottom ? top : bottom;
  const double x0 = left < right ? left : right;
  edit = {open, close + 1 - open,
          "[" + number_text(x0) + " " + number_text(upper - height) + " " +
              number_text(x0 + width) + " " + number_text(upper) + "]"};
  return true;
}

}  // namespace

R with_exact_page_size(const std::string& pdf, const bridge::PaperSize& paper) {
  const double width = paper.width_mm * kPointsPerMillimetre;
  const double height = paper.height_mm * kPointsPerMillimetre;
  std::vector<Edit> edits;
  for (std::size_t at = pdf.find(kMediaBox); at != std::string::npos;
       at = pdf.find(kMediaBox, at + kMediaBox.size())) {
    Edit edit;
    if (!page_box_edit(pdf, at, width, height, edit)) return R::fail("a page box is unreadable");
    edits.push_back(std::move(edit));
  }
  if (edits.empty()) return R::fail("the PDF has no page box");

  const std::size_t start_word = pdf.rfind("startxref");
  if (start_word == std::string::npos) return R::fail("the PDF has no cross-reference table");
  // Skips the nine letters of "startxref"; strtoull passes over the line break before the number.
  const std::size_t xref = std::strtoull(pdf.c_str() + start_word + 9, nullptr, 10);
  if (pdf.compare(xref, 4, "xref") != 0) {
    return R::fail("the PDF's cross-reference table is a stream");
  }
  if (pdf.find("/Prev", xref) != std::string::npos) {
    return R::fail("the PDF has been updated incrementally");
  }
  for (const auto& edit : edits) {
    // With the edits all in front of it, the table moves as one block and its own bytes are still
    // the original ones when the entries are rewritten.
    if (edit.at >= xref) return R::fail("a page box lies after the cross-reference table");
  }

  std::string out;
  out.reserve(pdf.size() + edits.size() * 32);
  std::size_t copied = 0;
  for (const auto& edit : edits) {
    out.append(pdf, copied, edit.at - copied);
    out += edit.text;
    copied = edit.at + edit.length;
  }
  // Stops before startxref, whose number is out of date; the end of the file is written anew
  // below.
  out.append(pdf, copied, start_word - copied);

  // The table's sections: "first count" lines, each followed by its fixed-size entries.
  std::size_t line = moved(xref, edits) + 4;
  while (true) {
    line = out.find_first_not_of(" \r\n", line);
    if (line == std::string::npos || out.compare(line, 7, "trailer") == 0) break;
    char* end = nullptr;
    // The section's first object number is not needed; it is read only to bring `end` to the
    // count.
    std::strtoull(out.c_str() + line, &end, 10);
    const std::size_t count = std::strtoull(end, &end, 10);
    std::size_t entry = out.find('\n', line);
    if (entry == std::string::npos) return R::fail("the cross-reference table is cut short");
    ++entry;
    for (std::size_t i = 0; i < count; ++i, entry += kXrefEntryBytes) {
      if (entry + kXrefEntryBytes > out.size()) {
        return R::fail("the cross-reference table is cut short");
      }
      // The number in a free entry is not a byte position, so it must not be shifted.
      if (out[entry + 17] != 'n') continue;
      const std::size_t offset = std::strtoull(out.c_str() + entry, nullptr, 10);
      char digits[16];
      // Padding to ten digits keeps the entry's length, so the positions of the following entries
      // stay valid while the text is changed in place.
      std::snprintf(digits, sizeof digits, "%010zu", moved(offset, edits));
      out.replace(entry, 10, digits);
    }
    line = entry;
  }
  // The original xref offset is shifted like the entries, so readers find the table at its new
  // place.
  out += "startxref\n" + std::to_string(moved(xref, edits)) + "\n%%EOF\n";
  return R::ok(std::move(out));
}

}  // namespace tessaly::shell
