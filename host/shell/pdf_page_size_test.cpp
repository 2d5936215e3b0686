/*
 * Builds small PDFs with true byte offsets, resizes their pages and checks the result by following
 * those offsets as a PDF reader would. pdf_with makes the input, and expect_offsets_hold walks the
 * table of the output. The refusal test damages such files one at a time and compares the reasons.
 */
#include "shell/pdf_page_size.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tessaly::shell {
namespace {

// A PDF as the web views' writers lay it out: objects, then one classic cross-reference table
// with each object's byte offset, the trailer and startxref.
std::string pdf_with(const std::vector<std::string>& objects) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, so it points to the first digit of its
    // number.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const auto offset : offsets) {
    char entry[32];
    // The space before the newline makes the line end two bytes long and the entry 20, the length
    // by which the code under test steps.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<</Size " + std::to_string(objects.size() + 1) + "\n/Root 1 0 R>>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// Each object the table names starts where it says, and startxref finds the table.
void expect_offsets_hold(const std::string& pdf, std::size_t objects) {
  // Skips "startxref" and its newline, ten characters in all.
  const std::size_t xref = std::stoul(pdf.substr(pdf.rfind("startxref") + 10));
  ASSERT_EQ(pdf.compare(xref, 4, "xref"), 0);
  // The section's first line, then the free entry of object 0.
  std::size_t entry = pdf.find('\n', pdf.find('\n', xref) + 1) + 1 + 20;
  for (std::size_t i = 1; i <= objects; ++i, entry += 20) {
    const std::size_t offset = std::stoul(pdf.substr(entry, 10));
    // The compared length is that of the number plus the six characters of " 0 obj".
    EXPECT_EQ(pdf.compare(offset, std::to_string(i).size() + 6, std::to_string(i) + " 0 obj"), 0)
        << i;
  }
}

TEST(PdfPageSize, EveryPageGetsThePapersSizeAboutItsTopLeftAndTheTableFollows) {
  // Two pages make the shifts differ: each box grows by 10 bytes, so object 3 stays where it was,
  // object 4 moves by 10 and object 5 by 20. One shift applied to the whole table would fail.
  const std::string written = pdf_with({
      "<</Type /Catalog /Pages 2 0 R>>",
      "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>",
      "<</Type /Page\n/MediaBox [0 0 283 142]\n/Contents 5 0 R\n/Parent 2 0 R>>",
      "<</Type /Page\n/MediaBox [0 0 283 142]\n/Contents 5 0 R\n/Parent 2 0 R>>",
      "<</Length 2>>\nstream\nBT\nendstream",
  });
  const auto exact = with_exact_page_size(written, {100, 50});  // 283.4646 x 141.7323 pt
  ASSERT_TRUE(exact) << exact.message();
  const std::string& pdf = exact.value();
  EXPECT_EQ(pdf.find("[0 0 283 142]"), std::string::npos);
  // The top edge stays at 142 and the bottom rises to 142 - 141.7323 = 0.2677; the left edge stays
  // at 0.
  const std::string box = "/MediaBox [0 0.2677 283.4646 142]";
  const std::size_t first = pdf.find(box);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(pdf.find(box, first + 1), std::string::npos);
  expect_offsets_hold(pdf, 5);
}

TEST(PdfPageSize, AFileOfAnotherStructureIsRefusedWithItsReason) {
  const std::string page = "<</Type /Page /MediaBox [0 0 283 142]>>";
  std::string streamed = pdf_with({page});
  const std::size_t xref = streamed.find("xref\n");
  // The first "xref" followed by a newline is the table's own, as startxref comes later. The
  // replacement has the same length, so startxref still points to the spot and only the keyword is
  // missing there.
  streamed.replace(xref, 4, "XREF");
  std::string updated = pdf_with({page});
  // The insertion lies in the trailer, behind the table, so the offsets stay right and /Prev alone
  // causes the refusal.
  updated.insert(updated.find("/Root"), "/Prev 9 ");
  const struct {
    std::string pdf;
    std::string reason;
  } cases[] = {
      {pdf_with({"<</Type /Catalog>>"}), "the PDF has no page box"},
      {streamed, "the PDF's cross-reference table is a stream"},
      {updated, "the PDF has been updated incrementally"},
      {pdf_with({"<</Type /Page /MediaBox [0 0 two]>>"}), "a page box is unreadable"},
  };
  for (const auto& c : cases) {
    // The paper is a valid one, so the refusal can only come from the file's structure.
    const auto exact = with_exact_page_size(c.pdf, {100, 50});
    ASSERT_FALSE(exact) << c.reason;
    EXPECT_EQ(exact.message(), c.reason);
  }
}

}  // namespace
}  // namespace tessaly::shell
