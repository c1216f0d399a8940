// Fuzzes text on the paint devices: any bytes drawn as text must leave the canvas device's
// drawing valid JSON that reads back as the text (made valid UTF-8), the PDF image a whole
// document, and the measuring layer an extent within the text with a finite width. The first
// byte picks the alignment, the size and the width text is fitted to.
#include <Wt/Json/Array.h>
#include <Wt/Json/Object.h>
#include <Wt/Json/Parser.h>
#include <Wt/Json/Value.h>
#include <Wt/WCanvasPaintDevice.h>
#include <Wt/WPainter.h>
#include <Wt/WPdfImage.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/detail/utf8.h"
#include "painting/detail/TextMetrics.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "paint_text: %s\n  text: %s\n", what, text.c_str());
  std::abort();
}

Wt::WFlags<Wt::AlignmentFlag> alignment(std::uint8_t pick) {
  using Wt::AlignmentFlag;
  const AlignmentFlag horizontal[] = {AlignmentFlag::Left, AlignmentFlag::Center,
                                      AlignmentFlag::Right, AlignmentFlag::Justify};
  const AlignmentFlag vertical[] = {AlignmentFlag::Top, AlignmentFlag::Middle,
                                    AlignmentFlag::Bottom, AlignmentFlag::Baseline};
  return Wt::WFlags<AlignmentFlag>(horizontal[pick & 3]) | vertical[(pick >> 2) & 3];
}

}  // namespace

// fontconfig keeps what its first match loads (the configuration, the font list, language
// tables) for the process's life, partly behind pointers the leak checker does not see.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  const std::uint8_t pick = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const double fontSize = 4 + (pick >> 4) * 4;
  Wt::WFont font;
  font.setSize(Wt::WLength(fontSize));

  Wt::WCanvasPaintDevice canvas(Wt::WLength(200), Wt::WLength(50));
  {
    Wt::WPainter painter(&canvas);
    painter.setFont(font);
    painter.drawText(Wt::WRectF(0, 0, 200, 50), alignment(pick), Wt::WString::fromUTF8(text));
  }
  Wt::Json::Object drawing;
  Wt::Json::ParseError error;
  if (!Wt::Json::parse(canvas.drawing(), drawing, error)) fail("the drawing is no JSON", text);
  bool found = false;
  for (const Wt::Json::Value& op : static_cast<const Wt::Json::Array&>(drawing.get("ops"))) {
    const auto& parts = static_cast<const Wt::Json::Array&>(op);
    if (parts[0].asUTF8() == "t") {
      found = true;
      if (parts[1].asUTF8() != Wt::detail::repairUtf8(text)) fail("the text changed", text);
    }
  }
  if (!found) fail("no text operation", text);

  Wt::WPdfImage pdf(Wt::WLength(200), Wt::WLength(50));
  {
    Wt::WPainter painter(&pdf);
    painter.setFont(font);
    painter.drawText(Wt::WRectF(0, 0, 200, 50), alignment(pick), Wt::WString::fromUTF8(text));
  }
  const std::string document = pdf.rendered();
  if (document.rfind("%PDF-", 0) != 0 || document.find("%%EOF") == std::string::npos)
    fail("the PDF is not whole", text);

  const auto file = Wt::painting::detail::matchSystemFont({"sans-serif", 400, false});
  const double maxWidth = (pick & 0x40) ? -1 : (pick & 0x3F) * 3.0;
  const auto extent =
      Wt::painting::detail::measureText(file, fontSize, text, maxWidth, (pick & 0x80) != 0);
  if (extent.bytes > text.size() || !std::isfinite(extent.width) || extent.width < 0)
    fail("the extent is out of the text", text);
  return 0;
}
