// The PDF writing layer over libharu (see PdfWriter.h).
#include "painting/detail/PdfWriter.h"

#include <Wt/WException.h>
#include <hpdf.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/detail/utf8.h"

namespace Wt::painting::detail {

namespace {

void HPDF_STDCALL onError(HPDF_STATUS error, HPDF_STATUS detail, void* data) {
  char text[96];
  std::snprintf(text, sizeof text, "PDF library error 0x%04X (detail %u)",
                static_cast<unsigned>(error), static_cast<unsigned>(detail));
  static_cast<PdfDocument*>(data)->recordError(text);
}

HPDF_Doc docOf(void* handle) { return static_cast<HPDF_Doc>(handle); }
HPDF_Page pageOf(void* handle) { return static_cast<HPDF_Page>(handle); }

// A finite number libharu can write (its reals are floats): others become 0.
HPDF_REAL real(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<HPDF_REAL>(std::clamp(value, -3.0e7, 3.0e7));
}

double unit(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0; }

// Windows-1252's characters at 0x80 to 0x9F (0 where it has none).
constexpr char16_t kWinAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Whether bytes decode as a whole PNG image. libharu hands PNGs to libpng without an error
// handler of its own, and libpng then aborts the process on a broken file: so each image
// is decoded once here first, through libpng's API that reports errors as results.
bool decodesAsPng(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  image.format = PNG_FORMAT_RGBA;
  const std::size_t size = PNG_IMAGE_SIZE(image);
  if (image.width == 0 || image.height == 0 || size > (std::size_t{1} << 28)) {
    png_image_free(&image);
    return false;
  }
  std::vector<unsigned char> pixels(size);
  const bool decoded = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return decoded;
}

}  // namespace

std::string toWinAnsi(std::string_view utf8) {
  std::string out;
  for (char32_t c : Wt::detail::decodeUtf8(utf8)) {
    if (c == U'\t' || c == U'\n' || c == U'\r') c = U' ';
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char replacement = '?';
    for (int i = 0; i < 32; ++i)
      if (kWinAnsiHigh[i] != 0 && kWinAnsiHigh[i] == c) replacement = static_cast<char>(0x80 + i);
    if (c >= 0x20) out += replacement;  // other control characters are dropped
  }
  return out;
}

// --- the document ------------------------------------------------------------------------

PdfDocument::PdfDocument() {
  doc_ = HPDF_New(onError, this);
  if (!doc_) throw WException("PDF library: cannot create a document");
  HPDF_SetCompressionMode(docOf(doc_), HPDF_COMP_ALL);
}

PdfDocument::~PdfDocument() {
  if (doc_) HPDF_Free(docOf(doc_));
}

void PdfDocument::recordError(std::string text) {
  if (error_.empty()) error_ = std::move(text);
}

void PdfDocument::clearError() {
  HPDF_ResetError(docOf(doc_));
  error_.clear();
}

PdfPage& PdfDocument::addPage(double widthPt, double heightPt) {
  HPDF_Page page = HPDF_AddPage(docOf(doc_));
  if (page) {
    HPDF_Page_SetWidth(page, real(widthPt));
    HPDF_Page_SetHeight(page, real(heightPt));
  }
  pages_.push_back(std::make_unique<PdfPage>(*this, page));
  return *pages_.back();
}

PdfFont PdfDocument::baseFont(const std::string& name) {
  PdfFont font;
  font.handle = HPDF_GetFont(docOf(doc_), name.c_str(), "WinAnsiEncoding");
  return font;
}

PdfFont PdfDocument::trueTypeFont(const std::string& file, int index) {
  auto key = std::make_pair(file, index);
  if (auto it = trueTypeFonts_.find(key); it != trueTypeFonts_.end()) return it->second;
  PdfFont font;
  if (failed()) return font;
  if (!utfEncodings_) {
    HPDF_UseUTFEncodings(docOf(doc_));
    utfEncodings_ = true;
  }
  const bool collection = file.size() > 4 && (file.ends_with(".ttc") || file.ends_with(".TTC"));
  const char* name = collection ? HPDF_LoadTTFontFromFile2(docOf(doc_), file.c_str(),
                                                           static_cast<HPDF_UINT>(index), HPDF_TRUE)
                                : HPDF_LoadTTFontFromFile(docOf(doc_), file.c_str(), HPDF_TRUE);
  if (name) font.handle = HPDF_GetFont(docOf(doc_), name, "UTF-8");
  if (!font) {
    clearError();  // a font that does not load is not a broken document
  } else {
    font.unicode = true;
  }
  trueTypeFonts_.emplace(key, font);
  return font;
}

PdfImage PdfDocument::image(std::string_view bytes) {
  PdfImage image;
  if (failed() || bytes.size() < 8) return image;
  const auto* data = reinterpret_cast<const HPDF_BYTE*>(bytes.data());
  const auto size = static_cast<HPDF_UINT>(bytes.size());
  HPDF_Image handle = nullptr;
  if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
    if (decodesAsPng(bytes)) handle = HPDF_LoadPngImageFromMem(docOf(doc_), data, size);
  } else if (static_cast<unsigned char>(bytes[0]) == 0xFF &&
             static_cast<unsigned char>(bytes[1]) == 0xD8)
    handle = HPDF_LoadJpegImageFromMem(docOf(doc_), data, size);
  if (!handle) {
    clearError();
    return image;
  }
  image.handle = handle;
  image.width = static_cast<int>(HPDF_Image_GetWidth(handle));
  image.height = static_cast<int>(HPDF_Image_GetHeight(handle));
  return image;
}

std::string PdfDocument::save() {
  if (failed()) throw WException(error_);
  if (HPDF_SaveToStream(docOf(doc_)) != HPDF_OK || failed())
    throw WException(failed() ? error_ : "PDF library: cannot write the document");
  std::string out(HPDF_GetStreamSize(docOf(doc_)), '\0');
  HPDF_ResetStream(docOf(doc_));
  std::size_t filled = 0;
  while (filled < out.size()) {
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(out.size() - filled);
    HPDF_STATUS status =
        HPDF_ReadFromStream(docOf(doc_), reinterpret_cast<HPDF_BYTE*>(out.data() + filled), &size);
    filled += size;
    if (status == HPDF_STREAM_EOF || size == 0) break;
    if (status != HPDF_OK) throw WException("PDF library: cannot read the written document");
  }
  out.resize(filled);
  clearError();  // reading to the end of the stream reports its end as an error
  return out;
}

// --- the page ----------------------------------------------------------------------------

PdfPage::PdfPage(PdfDocument& document, void* page) : document_(document), page_(page) {
  if (page_) {
    width_ = HPDF_Page_GetWidth(pageOf(page_));
    height_ = HPDF_Page_GetHeight(pageOf(page_));
  }
}

bool PdfPage::ok() const { return page_ && !document_.failed(); }

void PdfPage::save() {
  if (ok()) HPDF_Page_GSave(pageOf(page_));
}

void PdfPage::restore() {
  if (ok()) HPDF_Page_GRestore(pageOf(page_));
}

void PdfPage::concat(double a, double b, double c, double d, double e, double f) {
  if (ok()) HPDF_Page_Concat(pageOf(page_), real(a), real(b), real(c), real(d), real(e), real(f));
}

void PdfPage::setStrokeColor(double r, double g, double b) {
  if (ok()) HPDF_Page_SetRGBStroke(pageOf(page_), real(unit(r)), real(unit(g)), real(unit(b)));
}

void PdfPage::setFillColor(double r, double g, double b) {
  if (ok()) HPDF_Page_SetRGBFill(pageOf(page_), real(unit(r)), real(unit(g)), real(unit(b)));
}

void PdfPage::setAlpha(double stroke, double fill) {
  if (!ok()) return;
  // Alphas in 1/1000ths share a state, so a page sets up few of them.
  auto key = std::make_pair(static_cast<int>(std::lround(unit(stroke) * 1000)),
                            static_cast<int>(std::lround(unit(fill) * 1000)));
  void*& state = alphaStates_[key];
  if (!state) {
    HPDF_ExtGState created = HPDF_CreateExtGState(docOf(document_.handle()));
    if (!created) return;
    HPDF_ExtGState_SetAlphaStroke(created, real(key.first / 1000.0));
    HPDF_ExtGState_SetAlphaFill(created, real(key.second / 1000.0));
    state = created;
  }
  HPDF_Page_SetExtGState(pageOf(page_), static_cast<HPDF_ExtGState>(state));
}

void PdfPage::setLineWidth(double width) {
  if (ok()) HPDF_Page_SetLineWidth(pageOf(page_), real(std::max(0.0, width)));
}

void PdfPage::setLineCap(int cap) {
  if (ok()) HPDF_Page_SetLineCap(pageOf(page_), static_cast<HPDF_LineCap>(std::clamp(cap, 0, 2)));
}

void PdfPage::setLineJoin(int join) {
  if (ok())
    HPDF_Page_SetLineJoin(pageOf(page_), static_cast<HPDF_LineJoin>(std::clamp(join, 0, 2)));
}

void PdfPage::setDash(const std::vector<double>& lengths, double phase) {
  if (!ok()) return;
  // libharu takes whole numbers, at most eight of them; a length rounds to at least 1.
  HPDF_UINT16 pattern[8];
  HPDF_UINT count = 0;
  for (double length : lengths) {
    if (count == 8) break;
    double rounded = std::isfinite(length) ? std::round(length) : 1;
    pattern[count++] = static_cast<HPDF_UINT16>(std::clamp(rounded, 1.0, 65535.0));
  }
  if (count % 2 == 1 && count < 8) pattern[count] = pattern[count - 1], ++count;
  HPDF_Page_SetDash(pageOf(page_), count ? pattern : nullptr, count,
                    static_cast<HPDF_UINT>(std::isfinite(phase) ? std::max(0.0, phase) : 0));
}

void PdfPage::moveTo(double x, double y) {
  if (ok()) HPDF_Page_MoveTo(pageOf(page_), real(x), real(y));
}

void PdfPage::lineTo(double x, double y) {
  if (ok()) HPDF_Page_LineTo(pageOf(page_), real(x), real(y));
}

void PdfPage::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (ok())
    HPDF_Page_CurveTo(pageOf(page_), real(x1), real(y1), real(x2), real(y2), real(x3), real(y3));
}

void PdfPage::closePath() {
  if (ok()) HPDF_Page_ClosePath(pageOf(page_));
}

void PdfPage::rectangle(double x, double y, double w, double h) {
  if (ok()) HPDF_Page_Rectangle(pageOf(page_), real(x), real(y), real(w), real(h));
}

void PdfPage::stroke() {
  if (ok()) HPDF_Page_Stroke(pageOf(page_));
}

void PdfPage::fill() {
  if (ok()) HPDF_Page_Fill(pageOf(page_));
}

void PdfPage::fillStroke() {
  if (ok()) HPDF_Page_FillStroke(pageOf(page_));
}

void PdfPage::endPath() {
  if (ok()) HPDF_Page_EndPath(pageOf(page_));
}

void PdfPage::clip() {
  if (!ok()) return;
  HPDF_Page_Clip(pageOf(page_));
  HPDF_Page_EndPath(pageOf(page_));
}

std::string PdfPage::encode(const PdfFont& font, std::string_view utf8) const {
  if (font.unicode) {
    std::string out = Wt::detail::repairUtf8(utf8);
    std::erase_if(out, [](char c) { return c >= 0 && c < 0x20; });
    return out;
  }
  return toWinAnsi(utf8);
}

double PdfPage::textWidth(const PdfFont& font, double size, std::string_view utf8) {
  if (!ok() || !font) return 0;
  const std::string text = encode(font, utf8);
  HPDF_TextWidth width = HPDF_Font_TextWidth(static_cast<HPDF_Font>(font.handle),
                                             reinterpret_cast<const HPDF_BYTE*>(text.data()),
                                             static_cast<HPDF_UINT>(text.size()));
  return width.width * size / 1000.0;
}

void PdfPage::text(const PdfFont& font, double size, double x, double y, std::string_view utf8) {
  if (!ok() || !font) return;
  const std::string text = encode(font, utf8);
  if (text.empty()) return;
  HPDF_Page_BeginText(pageOf(page_));
  HPDF_Page_SetFontAndSize(pageOf(page_), static_cast<HPDF_Font>(font.handle),
                           real(std::max(0.1, size)));
  HPDF_Page_TextOut(pageOf(page_), real(x), real(y), text.c_str());
  HPDF_Page_EndText(pageOf(page_));
}

void PdfPage::drawImage(const PdfImage& image, double x, double y, double w, double h) {
  if (ok() && image)
    HPDF_Page_DrawImage(pageOf(page_), static_cast<HPDF_Image>(image.handle), real(x), real(y),
                        real(w), real(h));
}

}  // namespace Wt::painting::detail
