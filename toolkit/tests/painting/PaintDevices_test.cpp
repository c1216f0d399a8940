// The canvas, measuring and PDF devices: the canvas's list of operations, the boxes the
// measuring device unites, and the PDF pages written, each driven by a WPainter.
#include <Wt/Json/Array.h>
#include <Wt/Json/Object.h>
#include <Wt/Json/Parser.h>
#include <Wt/Json/Value.h>
#include <Wt/WCanvasPaintDevice.h>
#include <Wt/WException.h>
#include <Wt/WMeasurePaintDevice.h>
#include <Wt/WPainter.h>
#include <Wt/WPdfImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "dom/DomElement.h"
#include "painting/detail/TextMetrics.h"

using namespace Wt;

namespace {

// The operations of a canvas drawing, one "name arg,arg" text each; a gradient or dash list
// argument is written as JSON.
std::vector<std::string> operations(const WCanvasPaintDevice& device,
                                    std::vector<std::string>* images = nullptr) {
  // The drawing is a JSON object whose "ops" array holds one array per canvas call, with the call
  // name first and its arguments after it.
  Json::Object drawing;
  Json::parse(device.drawing(), drawing);
  std::vector<std::string> out;
  for (const Json::Value& op : static_cast<const Json::Array&>(drawing.get("ops"))) {
    const auto& parts = static_cast<const Json::Array&>(op);
    std::string text = parts[0].asUTF8();
    for (std::size_t i = 1; i < parts.size(); ++i) {
      // The first argument follows a space and later ones follow commas, so ["r",10,20,30,40]
      // reads "r 10,20,30,40".
      text += i == 1 ? " " : ",";
      if (parts[i].type() == Json::Type::String)
        text += parts[i].asUTF8();
      else if (parts[i].type() == Json::Type::Number) {
        char number[32];
        // %g drops trailing zeros, so 10.0 prints as "10", matching the expected strings; a null
        // reads as 0.
        std::snprintf(number, sizeof number, "%g", parts[i].orIfNull(0.0));
        text += number;
      } else {
        // Arrays and objects, such as gradients and dash lists, collapse to "[...]", so rows check
        // only that they are present.
        text += "[...]";
      }
    }
    out.push_back(text);
  }
  // The "images" array lists image URLs, which "img" operations refer to by index.
  if (images)
    for (const Json::Value& url : static_cast<const Json::Array&>(drawing.get("images")))
      images->push_back(url.asUTF8());
  return out;
}

bool contains(const std::vector<std::string>& ops, const std::string& op) {
  return std::find(ops.begin(), ops.end(), op) != ops.end();
}

// The painter lives in an inner scope so its destructor ends painting before the drawing is read;
// the device is 100 by 50 pixels.
std::vector<std::string> paintOnCanvas(const std::function<void(WPainter&)>& paint,
                                       std::vector<std::string>* images = nullptr) {
  WCanvasPaintDevice device(WLength(100), WLength(50));
  {
    WPainter painter(&device);
    paint(painter);
  }
  return operations(device, images);
}

// Expected operations must appear in the given order but need not be adjacent. Pen alpha 128
// prints as 128/255 ≈ 0.502. The arc's 90 * 16 sixteenths of a degree appear as -1.571 radians,
// negative because y points down.
TEST(CanvasPaintDevice, RecordsTheCanvasCallsOfEachPrimitive) {
  struct Row {
    const char* row;
    std::function<void(WPainter&)> paint;
    std::vector<std::string> expected;  // in this order, among the others
  } rows[] = {
      {"a filled and stroked rectangle",
       [](WPainter& p) {
         p.setBrush(WBrush(WColor(255, 0, 0)));
         p.setPen(WPen(WColor(0, 0, 255, 128)));
         p.drawRect(10, 20, 30, 40);
       },
       {"ss rgba(0,0,255,0.502)", "fs rgba(255,0,0,1)", "bp", "r 10,20,30,40", "f", "s1"}},
      {"a line with a wide dashed pen",
       [](WPainter& p) {
         WPen pen(WColor(0, 0, 0));
         pen.setWidth(WLength(2));
         pen.setStyle(PenStyle::DashLine);
         pen.setCapStyle(PenCapStyle::Round);
         p.setPen(pen);
         p.drawLine(0, 0, 10, 10);
       },
       {"lw 2", "lc round", "dash [...]", "bp", "m 0,0", "l 10,10", "s"}},
      {"an arc goes counter-clockwise from 3 o'clock",
       [](WPainter& p) { p.drawArc(0, 0, 100, 100, 0, 90 * 16); },
       {"bp", "e 50,50,50,50,0,-1.571,1", "s1"}},
      {"a transform is set before what it moves",
       [](WPainter& p) {
         p.translate(5, 6);
         p.drawLine(0, 0, 1, 1);
       },
       {"tf 1,0,0,1,5,6", "bp", "m 0,0"}},
      {"text in the pen's colour, on its baseline",
       [](WPainter& p) {
         p.setPen(WPen(WColor(0, 128, 0)));
         p.drawText(WRectF(0, 0, 100, 20), AlignmentFlag::Center | AlignmentFlag::Top,
                    WString("hi <b>&"));
       },
       {"ta center", "tb alphabetic", "fs rgba(0,128,0,1)"}},
      {"a clip path, then the state again",
       [](WPainter& p) {
         WPainterPath clip;
         clip.addRect(0, 0, 10, 10);
         p.setClipPath(clip);
         p.drawLine(0, 0, 20, 20);
       },
       {"restore", "save", "bp", "r 0,0,10,10", "clip", "bp", "m 0,0", "l 20,20"}},
      {"a stroked rectangle of a path keeps its lines (rect() would close it)",
       [](WPainter& p) {
         WPainterPath path;
         path.addRect(1, 2, 3, 4);
         p.strokePath(path, WPen(WColor(0, 0, 0)));
       },
       {"bp", "m 1,2", "l 4,2", "l 4,6", "l 1,6", "l 1,2", "s1"}},
  };
  for (const Row& row : rows) {
    const auto ops = paintOnCanvas(row.paint);
    auto at = ops.begin();
    for (const std::string& op : row.expected) {
      // Each search starts at the previous match, which enforces the order; ASSERT stops the test
      // at the first missing operation.
      at = std::find(at, ops.end(), op);
      ASSERT_NE(ops.end(), at) << row.row << ": no " << op << " in order";
    }
    // Every drawing is wrapped in a save and restore pair, so painter state does not leak into the
    // next drawing.
    EXPECT_EQ("save", ops.front()) << row.row;
    EXPECT_EQ("restore", ops.back()) << row.row;
  }
}

// Each closed rectangle becomes one "r" step, while the open move-and-lines segment keeps its "m"
// and "l" steps.
TEST(CanvasPaintDevice, AFilledPathOfRectanglesGoesAsOneStepEach) {
  // A QR code is a filled path of hundreds of rectangles: five steps each made its page
  // several times larger than needed.
  const auto ops = paintOnCanvas([](WPainter& p) {
    WPainterPath path;
    path.addRect(0, 0, 2, 1);
    path.addRect(3, 0, 1, 1);
    path.moveTo(5, 5);  // not a rectangle: kept as it is
    path.lineTo(6, 5);
    path.lineTo(6, 7);
    p.fillPath(path, WBrush(WColor(0, 0, 0)));
  });
  const auto bp = std::find(ops.begin(), ops.end(), "bp");
  ASSERT_NE(ops.end(), bp);
  // The slice runs from "bp" up to, but not including, the fill "f".
  const std::vector<std::string> path(bp, std::find(bp, ops.end(), "f"));
  EXPECT_EQ((std::vector<std::string>{"bp", "r 0,0,2,1", "r 3,0,1,1", "m 5,5", "l 6,5", "l 6,7"}),
            path);
}

// A raw "</script>" in the serialized drawing would end an inline script, so it must not appear.
// After JSON parsing, the quote, the tag and U+2028 read back unchanged.
TEST(CanvasPaintDevice, TextIsJsonSafeInsideScriptAndHtml) {
  WCanvasPaintDevice device(WLength(100), WLength(50));
  {
    WPainter painter(&device);
    painter.drawText(WRectF(0, 0, 100, 20), AlignmentFlag::Left, WString("</script>\"\u2028"));
  }
  EXPECT_EQ(std::string::npos, device.drawing().find("</script>")) << device.drawing();
  const auto ops = operations(device);
  const bool found = std::any_of(ops.begin(), ops.end(), [](const std::string& op) {
    // rfind(..., 0) == 0 is a prefix test, since the text operation also carries its position
    // after the comma.
    return op.rfind("t </script>\"\u2028,", 0) == 0;
  });
  EXPECT_TRUE(found) << "the text reads back as it was drawn";
}

// The de_DE locale uses a comma as the decimal separator, so "0.5" proves that numbers are written
// independently of the locale. The test skips when that locale is not installed.
TEST(CanvasPaintDevice, NumbersIgnoreTheLocaleAndNonFiniteOnesAreLeftOut) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  WCanvasPaintDevice device(WLength(100), WLength(50));
  {
    WPainter p(&device);
    p.drawLine(0.5, 1.25, 2, 3);
    p.drawLine(std::nan(""), 0, 1, 1);
    p.drawRect(0, 0, INFINITY, 1);
  }
  // The locale is restored before parsing, so the read-back does not itself depend on de_DE.
  std::setlocale(LC_NUMERIC, saved.c_str());
  const auto ops = operations(device);  // read back in the C locale
  EXPECT_TRUE(contains(ops, "m 0.5,1.25"));
  // The NaN line and the infinitely wide rectangle start no path, which leaves one "bp".
  EXPECT_EQ(1, std::count(ops.begin(), ops.end(), "bp")) << "only the finite line is drawn";
}

// "img" arguments are the image index, the source rectangle and then the destination rectangle. A
// point destination uses the image's own size; the second call draws source (5,0,10,10) into
// (0,0,40,20). Reusing a.png keeps index 0.
TEST(CanvasPaintDevice, ImagesAreListedOnceAndDrawnByIndex) {
  std::vector<std::string> images;
  const auto ops = paintOnCanvas(
      [](WPainter& p) {
        WPainter::Image image("a.png", 20, 10);
        p.drawImage(WPointF(1, 2), image);
        p.drawImage(WRectF(0, 0, 40, 20), image, WRectF(5, 0, 10, 10));
        p.drawImage(WPointF(0, 0), WPainter::Image("b.png", 4, 4));
      },
      &images);
  EXPECT_EQ((std::vector<std::string>{"a.png", "b.png"}), images);
  EXPECT_TRUE(contains(ops, "img 0,0,0,20,10,1,2,20,10"));
  EXPECT_TRUE(contains(ops, "img 0,5,0,10,10,0,0,40,20"));
  EXPECT_TRUE(contains(ops, "img 1,0,0,4,4,0,0,4,4"));
}

// 120.4 pixels round to 120, and 3 inches at 96 pixels per inch give 288.
TEST(CanvasPaintDevice, RendersACanvasElementForTheRuntime) {
  WCanvasPaintDevice device(WLength(120.4), WLength(3, LengthUnit::Inch));
  EXPECT_TRUE(device.features().empty());
  dom::DomElement canvas;
  device.renderCanvas(canvas);
  EXPECT_EQ("canvas", canvas.tag());
  EXPECT_EQ("120", *canvas.attribute("width"));
  EXPECT_EQ("288", *canvas.attribute("height"));
  EXPECT_EQ("canvas", canvas.kind());
  EXPECT_EQ("{\"ops\":[]}", *canvas.attribute("data-wt-paint")) << "nothing painted yet";
}

// Boxes are in device space after the painter's transform: translate(100, 10) then scale(2, 2)
// puts a 10 by 5 rectangle at (100, 10), 20 by 10. The two lines unite to x 5..60 and y 0..10. The
// quarter arc covers only its upper-right quadrant.
TEST(MeasurePaintDevice, UnitesTheDeviceSpaceBoxesOfWhatIsPainted) {
  WCanvasPaintDevice canvas(WLength(200), WLength(100));
  struct Row {
    const char* row;
    std::function<void(WPainter&)> paint;
    WRectF expected;
  } rows[] = {
      {"a rectangle", [](WPainter& p) { p.drawRect(10, 20, 30, 40); }, WRectF(10, 20, 30, 40)},
      {"two lines",
       [](WPainter& p) {
         p.drawLine(5, 5, 10, 10);
         p.drawLine(50, 0, 60, 1);
       },
       WRectF(5, 0, 55, 10)},
      {"translated and scaled",
       [](WPainter& p) {
         p.translate(100, 10);
         p.scale(2, 2);
         p.drawRect(0, 0, 10, 5);
       },
       WRectF(100, 10, 20, 10)},
      {"a quarter arc, upper right", [](WPainter& p) { p.drawArc(0, 0, 100, 100, 0, 90 * 16); },
       WRectF(50, 0, 50, 50)},
      {"an image", [](WPainter& p) { p.drawImage(WPointF(3, 4), WPainter::Image("x", 7, 8)); },
       WRectF(3, 4, 7, 8)},
  };
  for (const Row& row : rows) {
    // A new measuring device per row starts with a null box, so rows do not accumulate.
    WMeasurePaintDevice measure(&canvas);
    EXPECT_TRUE(measure.boundingRect().isNull()) << row.row;
    {
      WPainter painter(&measure);
      row.paint(painter);
    }
    const WRectF box = measure.boundingRect();
    EXPECT_NEAR(row.expected.x(), box.x(), 0.01) << row.row;
    EXPECT_NEAR(row.expected.y(), box.y(), 0.01) << row.row;
    EXPECT_NEAR(row.expected.width(), box.width(), 0.01) << row.row;
    EXPECT_NEAR(row.expected.height(), box.height(), 0.01) << row.row;
  }
  WMeasurePaintDevice measure(&canvas);
  // Size and font metrics come from the delegate canvas passed to the constructor.
  EXPECT_EQ(200, measure.width().toPixels()) << "the delegate's size";
  EXPECT_TRUE(measure.features().test(PaintDeviceFeatureFlag::FontMetrics));
}

// Text boxes scale linearly with font size: doubling 10 to 20 doubles both width and height within
// 0.01.
TEST(MeasurePaintDevice, TextBoxesGrowWithTheTextAndTheFont) {
  WCanvasPaintDevice canvas(WLength(400), WLength(100));
  auto measureText = [&](const char* text, double size) {
    WMeasurePaintDevice measure(&canvas);
    WPainter painter(&measure);
    WFont font;
    font.setSize(WLength(size));
    painter.setFont(font);
    painter.drawText(WRectF(0, 0, 400, 100), AlignmentFlag::Left | AlignmentFlag::Top,
                     WString(text));
    return measure.boundingRect();
  };
  const WRectF small = measureText("Hello", 10);
  EXPECT_EQ(0, small.x());
  EXPECT_EQ(0, small.y()) << "Top puts the ascent at the top";
  EXPECT_GT(small.width(), 10);
  EXPECT_GT(measureText("Hello, world", 10).width(), small.width());
  const WRectF large = measureText("Hello", 20);
  EXPECT_NEAR(2 * small.width(), large.width(), 0.01);
  EXPECT_NEAR(2 * small.height(), large.height(), 0.01);
}

// Reads the page count from the /Pages dictionary, or returns -1 when it is absent.
int pageCount(const std::string& pdf) {
  std::smatch match;
  static const std::regex pages(R"(/Type /Pages[^>]*/Count (\d+))");
  return std::regex_search(pdf, match, pages) ? std::stoi(match[1]) : -1;
}

std::string mediaBox(const std::string& pdf) {
  std::smatch match;
  // Captures the box numbers without the spaces inside the brackets, so rows can compare plain "0
  // 0 w h" text.
  static const std::regex box(R"(/MediaBox \[ *([^\]]*[^ \]]) *\])");
  return std::regex_search(pdf, match, box) ? std::string(match[1]) : "";
}

// Pixels convert at 96 to 72, so 200 becomes 150. One inch is 72 points, and 2 cm is 2 / 2.54 * 72
// ≈ 56.69291. Rectangles, arcs, curves and non-Latin text must all still fit on a single page.
TEST(PdfImage, WritesOnePageAsLargeAsTheLengthsInPoints) {
  struct Row {
    WLength width, height;
    const char* box;
  } rows[] = {
      {WLength(595, LengthUnit::Point), WLength(842, LengthUnit::Point), "0 0 595 842"},
      {WLength(200), WLength(100), "0 0 150 75"},  // 96 pixels to 72 points
      {WLength(1, LengthUnit::Inch), WLength(2, LengthUnit::Centimeter), "0 0 72 56.69291"},
  };
  for (const Row& row : rows) {
    WPdfImage pdf(row.width, row.height);
    EXPECT_EQ(row.box, mediaBox(pdf.rendered())) << "blank, before painting";
    {
      WPainter painter(&pdf);
      painter.setBrush(WBrush(WColor(255, 0, 0)));
      painter.drawRect(10, 10, 50, 50);
      painter.drawArc(0, 0, 40, 40, 0, 360 * 16);
      WPainterPath path;
      path.moveTo(0, 0);
      path.quadTo(10, 20, 30, 0);
      path.arcTo(50, 50, 20, 0, 270);
      path.closeSubPath();
      painter.drawPath(path);
      painter.drawText(WRectF(0, 0, 100, 20), AlignmentFlag::Right, WString("Caf\u00e9 \u0416"));
    }
    const std::string document = pdf.rendered();
    EXPECT_EQ(0u, document.rfind("%PDF-", 0));
    EXPECT_EQ(1, pageCount(document));
    EXPECT_EQ(row.box, mediaBox(document));
  }
}

TEST(PdfImage, EmbedsImagesFromDataUrisAndLocalFilesOnly) {
  // A 1 by 1 PNG.
  const std::string png =
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/"
      "pLvAAAAAElFTkSuQmCC";
  const std::string file =
      (std::filesystem::temp_directory_path() / "korvel-pdf-image-test.png").string();
  {
    std::string bytes;
    // The same PNG, decoded, as a file of its own.
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    unsigned buffer = 0;
    int bits = 0;
    // Base64 decoding: each character adds 6 bits to the buffer and a byte is emitted once 8 bits
    // are held; decoding stops at '=' padding.
    for (char c : png) {
      if (c == '=') break;
      buffer = (buffer << 6) | static_cast<unsigned>(std::strchr(kDigits, c) - kDigits);
      bits += 6;
      if (bits >= 8) bits -= 8, bytes += static_cast<char>((buffer >> bits) & 0xFF);
    }
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  struct Row {
    std::string uri;
    bool embedded;
  } rows[] = {
      {"data:image/png;base64," + png, true},
      {file, true},
      {"file://" + file, true},
      {"https://example.invalid/a.png", false},  // never fetched by the server
      {"no-such-file.png", false},
      {"data:image/png;base64,AAAA", false},  // no image
  };
  for (const Row& row : rows) {
    WPdfImage pdf(WLength(50), WLength(50));
    {
      WPainter painter(&pdf);
      painter.drawImage(WRectF(0, 0, 20, 20), WPainter::Image(row.uri, 1, 1));
      // The rectangle gives every page some content, even when the image is skipped.
      painter.drawRect(0, 0, 5, 5);
    }
    const std::string document = pdf.rendered();
    EXPECT_EQ(row.embedded, document.find("/Subtype /Image") != std::string::npos) << row.uri;
    EXPECT_EQ(1, pageCount(document)) << row.uri;
  }
  std::remove(file.c_str());
}

TEST(PdfImage, RefusesSizesThatMakeNoPage) {
  // Each size is rejected as width and as height: zero, negative, relative units, a default
  // WLength, 20000 points and NaN.
  const WLength rows[] = {WLength(0),
                          WLength(-10),
                          WLength(50, LengthUnit::Percentage),
                          WLength(2, LengthUnit::FontEm),
                          WLength(),
                          WLength(20000, LengthUnit::Point),
                          WLength(std::nan(""))};
  for (const WLength& length : rows) {
    EXPECT_THROW(WPdfImage(length, WLength(100)), WException) << length.value();
    EXPECT_THROW(WPdfImage(WLength(100), length), WException) << length.value();
  }
}

// Text that the base Helvetica font covers is written without an embedded font file. Cyrillic
// needs an embedded TrueType font, marked by /FontFile2, and still fits on one page.
TEST(PdfImage, TextWithoutAStandardFontCharacterEmbedsTheSystemFont) {
  auto write = [](const char* text) {
    WPdfImage pdf(WLength(200), WLength(100));
    {
      WPainter painter(&pdf);
      painter.drawText(WRectF(0, 0, 200, 20), AlignmentFlag::Left, WString(text));
    }
    return pdf.rendered();
  };
  const std::string latin = write("plain Latin-1: \u00e9");
  EXPECT_NE(std::string::npos, latin.find("/Helvetica"));
  EXPECT_EQ(std::string::npos, latin.find("/FontFile2"));
  const std::string cyrillic = write("\u0416\u0416");
  EXPECT_NE(std::string::npos, cyrillic.find("/FontFile2")) << "an embedded TrueType font";
  EXPECT_EQ(1, pageCount(cyrillic));
}

// Fonts in the registered directory are matched by family name. With no collection, or with a
// directory that does not exist, the serif family falls back to the Times-Roman base font.
TEST(PdfImage, ACollectionFontIsChosenByFamily) {
  auto write = [](const char* directory) {
    WPdfImage pdf(WLength(200), WLength(100));
    if (directory) pdf.addFontCollection(directory);
    {
      WPainter painter(&pdf);
      WFont font;
      font.setFamily(FontFamily::Serif, WString("'DejaVu Serif'"));
      painter.setFont(font);
      painter.drawText(WRectF(0, 0, 200, 20), AlignmentFlag::Left, WString("serif"));
    }
    return pdf.rendered();
  };
  // The directory fontconfig found the system's serif face in.
  const std::string file = painting::detail::matchSystemFont({"DejaVu Serif", 400, false}).path;
  ASSERT_FALSE(file.empty());
  // The directory of the matched font file is the collection passed to addFontCollection.
  const std::string directory = std::filesystem::path(file).parent_path().string();
  EXPECT_NE(std::string::npos, write(directory.c_str()).find("DejaVuSerif"));
  const std::string standard = write(nullptr);
  EXPECT_EQ(std::string::npos, standard.find("DejaVuSerif")) << "no collection: a base font";
  EXPECT_NE(std::string::npos, standard.find("/Times-Roman"));
  EXPECT_NE(std::string::npos, write("/no/such/directory").find("/Times-Roman"));
}

}  // namespace
