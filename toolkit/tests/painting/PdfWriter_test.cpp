// The PDF writing layer: documents that read back as PDF, tolerated failures (a font or an
// image that does not load) and the WinAnsi text of the base fonts.
#include "painting/detail/PdfWriter.h"

#include <Wt/WException.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "painting/detail/TextMetrics.h"

namespace {

using namespace Wt::painting::detail;

// The page count of the document's page tree, -1 when it has none: far enough into the
// structure to know the file is a PDF with pages.
int pageCount(const std::string& pdf) {
  std::smatch match;
  static const std::regex pages(R"(/Type /Pages[^>]*/Count (\d+))");
  if (!std::regex_search(pdf, match, pages)) return -1;
  return std::stoi(match[1]);
}

TEST(PdfWriter, DocumentsReadBackAsPdfWithTheirPages) {
  for (int pages : {1, 3}) {
    PdfDocument document;
    for (int i = 0; i < pages; ++i) {
      PdfPage& page = document.addPage(200, 100);
      EXPECT_EQ(200, page.width());
      EXPECT_EQ(100, page.height());
      page.setStrokeColor(1, 0, 0);
      page.setFillColor(0, 0, 1);
      page.setAlpha(0.5, 0.25);
      page.setLineWidth(2);
      page.setDash({4, 2});
      page.rectangle(10, 10, 50, 50);
      page.fillStroke();
      page.setDash({});
      page.moveTo(0, 0);
      page.curveTo(10, 20, 30, 40, 50, 60);
      page.closePath();
      page.stroke();
      page.text(document.baseFont("Helvetica"), 12, 10, 80, "Hello");
    }
    const std::string pdf = document.save();
    EXPECT_EQ(0u, pdf.rfind("%PDF-", 0)) << pages;
    EXPECT_NE(std::string::npos, pdf.find("%%EOF", pdf.size() - 8)) << pages;
    EXPECT_EQ(pages, pageCount(pdf));
    EXPECT_FALSE(document.failed());
  }
}

TEST(PdfWriter, NumbersNobodyCanDrawAreWrittenAsZero) {
  PdfDocument document;
  PdfPage& page = document.addPage(100, 100);
  page.moveTo(std::nan(""), 1e300);
  page.lineTo(1.0 / 0.0, -1.0 / 0.0);
  page.stroke();
  const std::string pdf = document.save();
  EXPECT_EQ(std::string::npos, pdf.find("nan"));
  EXPECT_EQ(std::string::npos, pdf.find("inf"));
  EXPECT_EQ(1, pageCount(pdf));
}

// A 2 by 2 red PNG.
const std::string kRedPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00"
    "\x00\x02\x08\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c"
    "\x63\xf8\xcf\xc0\x00\x44\x0c\x10\x0a\x00\x1f\xee\x03\xfd\x8b\x5f\x14\xd4\x00\x00\x00"
    "\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    73);

TEST(PdfWriter, ImagesAreEmbeddedWithTheirSize) {
  PdfDocument document;
  PdfPage& page = document.addPage(100, 100);
  PdfImage image = document.image(kRedPng);
  ASSERT_TRUE(image);
  EXPECT_EQ(2, image.width);
  EXPECT_EQ(2, image.height);
  page.drawImage(image, 10, 60, 20, -20);
  const std::string pdf = document.save();
  EXPECT_NE(std::string::npos, pdf.find("/Subtype /Image"));
  EXPECT_EQ(1, pageCount(pdf));
}

// Regression: a PNG whose chunks are broken aborted the process inside the image library;
// it must be refused like any other bytes that are no image.
TEST(PdfWriter, AFontOrImageThatDoesNotLoadLeavesTheDocumentWhole) {
  PdfDocument document;
  PdfPage& page = document.addPage(100, 100);
  EXPECT_FALSE(document.trueTypeFont("no-such-font.ttf"));
  EXPECT_FALSE(document.image("not an image at all"));
  EXPECT_FALSE(document.image(std::string("\x89PNG\r\n\x1a\nbroken", 14)));
  EXPECT_FALSE(document.image(kRedPng.substr(0, 50)));  // cut short inside its data
  EXPECT_FALSE(document.failed());
  page.text(PdfFont{}, 12, 0, 0, "no font: nothing is drawn");
  EXPECT_EQ(1, pageCount(document.save()));
}

TEST(PdfWriter, EmbeddedTrueTypeFontsTakeUtf8) {
  PdfDocument document;
  PdfPage& page = document.addPage(100, 100);
  FontFile file = matchSystemFont({"sans-serif", 400, false});
  PdfFont font = document.trueTypeFont(file.path, file.index);
  ASSERT_TRUE(font);
  EXPECT_TRUE(font.unicode);
  EXPECT_EQ(font.handle, document.trueTypeFont(file.path, file.index).handle);  // loaded once
  const double width = page.textWidth(font, 10, "\xD0\x96\xD0\x96");  // Cyrillic Zhe twice
  EXPECT_GT(width, 10);
  EXPECT_NEAR(2 * page.textWidth(font, 10, "\xD0\x96"), width, 0.05);
  page.text(font, 10, 5, 50, "\xD0\x96 \xE2\x82\xAC");
  const std::string pdf = document.save();
  EXPECT_NE(std::string::npos, pdf.find("/FontFile2"));
  EXPECT_EQ(1, pageCount(pdf));
}

TEST(PdfWriter, BaseFontTextIsWinAnsi) {
  struct Row {
    const char* utf8;
    const char* winAnsi;
  } rows[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xE2\x82\xAC 5", "\x80 5"},
      {"tab\there", "tab here"},
      {"\xD0\x96", "?"},                // no Cyrillic in WinAnsi
      {"bell\x07", "bell"},             // control characters are dropped
      {"bad \xFF byte", "bad ? byte"},  // ill-formed UTF-8 reads as U+FFFD
  };
  for (const Row& row : rows) EXPECT_EQ(row.winAnsi, toWinAnsi(row.utf8)) << row.utf8;
}

}  // namespace
