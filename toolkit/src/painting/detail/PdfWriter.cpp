// The PDF writing layer over libharu (see PdfWriter.h).
#include "painting/detail/PdfWriter.h"

#include <Wt/WException.h>
#include <hpdf.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/detail/log.h"
#include "core/detail/utf8.h"

namespace Wt::painting::detail {

namespace {

// Wraps libharu so that painting code can build a PDF without handling its status codes. The
// PdfDocument is passed to libharu as the error callback's data, and the callback records only the
// first error. Each PdfPage operator first checks ok() (a page exists and no error is recorded),
// fits its numbers through real() and unit(), and hands the status to settle(), which logs a
// refused operator and clears the error so the page goes on. TrueType fonts are kept per document
// and alpha states per page, so repeated requests reuse one resource. save() throws any error
// still recorded, else copies libharu's memory stream into a string.
void HPDF_STDCALL onError(HPDF_STATUS error, HPDF_STATUS detail, void* data) {
  char text[96];
  std::snprintf(text, sizeof text, "PDF library error 0x%04X (detail %u)",
                static_cast<unsigned>(error), static_cast<unsigned>(detail));
  // data is the PdfDocument that passed itself to HPDF_New, so the text goes to that document's
  // first recorded error.
  static_cast<PdfDocument*>(data)->recordError(text);
}

HPDF_Doc docOf(void* handle) { return static_cast<HPDF_Doc>(handle); }
HPDF_Page pageOf(void* handle) { return static_cast<HPDF_Page>(handle); }

// A finite number libharu can write (its reals are floats): others become 0.
HPDF_REAL real(double value) {
  // NaN and infinities become 0, and finite values are held within ±3e7.
  if (!std::isfinite(value)) return 0;
  return static_cast<HPDF_REAL>(std::clamp(value, -3.0e7, 3.0e7));
}

// Colour components and alphas are held within 0 to 1; NaN becomes 0.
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
  // A buffer that does not even start as a PNG fails here, before any pixels are allocated.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  image.format = PNG_FORMAT_RGBA;
  const std::size_t size = PNG_IMAGE_SIZE(image);
  // An empty image, or an RGBA image above 1 << 28 bytes (256 MiB), is rejected rather than
  // decoded.
  if (image.width == 0 || image.height == 0 || size > (std::size_t{1} << 28)) {
    png_image_free(&image);
    return false;
  }
  std::vector<unsigned char> pixels(size);
  // Decoding into a throwaway buffer is only a check: a stride of 0 means tightly packed rows, and
  // the pixels are discarded.
  const bool decoded = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return decoded;
}

}  // namespace

std::string toWinAnsi(std::string_view utf8) {
  std::string out;
  for (char32_t c : Wt::detail::decodeUtf8(utf8)) {
    // Tabs and line breaks become spaces, so a multi-line string stays one line of text.
    if (c == U'\t' || c == U'\n' || c == U'\r') c = U' ';
    // Printable ASCII and U+00A0 to U+00FF have the same byte value in Windows-1252.
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char replacement = '?';
    // A code point found at index i of the table becomes byte 0x80 + i; zero entries never match.
    for (int i = 0; i < 32; ++i)
      if (kWinAnsiHigh[i] != 0 && kWinAnsiHigh[i] == c) replacement = static_cast<char>(0x80 + i);
    // Only code points below 0x20 are dropped; DEL, C1 controls and anything outside Windows-1252
    // become '?'.
    if (c >= 0x20) out += replacement;  // other control characters are dropped
  }
  return out;
}

// --- the document ------------------------------------------------------------------------

PdfDocument::PdfDocument() {
  doc_ = HPDF_New(onError, this);
  if (!doc_) throw WException("PDF library: cannot create a document");
  // Compresses page streams, images and fonts.
  HPDF_SetCompressionMode(docOf(doc_), HPDF_COMP_ALL);
}

PdfDocument::~PdfDocument() {
  if (doc_) HPDF_Free(docOf(doc_));
}

void PdfDocument::recordError(std::string text) {
  // Later errors are ignored while one is recorded, so the text reported is the first.
  if (error_.empty()) error_ = std::move(text);
}

void PdfDocument::clearError() {
  HPDF_ResetError(docOf(doc_));
  error_.clear();
}

bool PdfDocument::settle(unsigned long status, const char* what) {
  // A call can return HPDF_OK, or a handle checked as HPDF_OK, while the callback has still
  // recorded an error, so both are tested.
  if (status == HPDF_OK && !failed()) return true;
  // A bad status the callback did not report is turned into recorded text here, so the log line
  // has a message.
  if (!failed()) onError(status, 0, this);
  Wt::detail::logWarning(std::string("WPdfImage: ") + what + " was left out: " + error_);
  clearError();
  return false;
}

PdfPage& PdfDocument::addPage(double widthPt, double heightPt) {
  // A failed HPDF_AddPage leaves the callback's error recorded, since settle is not called: the
  // page is still added with a null handle, every later operator is skipped, and save() throws.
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
  // HPDF_GetFont reports through the callback only, so settle with HPDF_OK checks for a recorded
  // error.
  if (!settle(HPDF_OK, "a text's font")) font.handle = nullptr;
  return font;
}

PdfFont PdfDocument::trueTypeFont(const std::string& file, int index) {
  auto key = std::make_pair(file, index);
  // Failed loads are stored too, as null fonts, so a file that does not load is not read again.
  if (auto it = trueTypeFonts_.find(key); it != trueTypeFonts_.end()) return it->second;
  PdfFont font;
  // Nothing is cached while an error is recorded, so the same font can be tried again later.
  if (failed()) return font;
  // The UTF encodings are registered once per document, before the first "UTF-8" font is asked
  // for.
  if (!utfEncodings_) {
    HPDF_UseUTFEncodings(docOf(doc_));
    utfEncodings_ = true;
  }
  // Only a .ttc or .TTC name uses the collection loader and index; other files ignore index. The
  // final HPDF_TRUE embeds the font.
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
  // Fewer than 8 bytes can be neither format, and this also makes bytes[1] below a valid read.
  if (failed() || bytes.size() < 8) return image;
  const auto* data = reinterpret_cast<const HPDF_BYTE*>(bytes.data());
  const auto size = static_cast<HPDF_UINT>(bytes.size());
  HPDF_Image handle = nullptr;
  if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
    // libharu sees a PNG only after libpng has fully decoded it without error.
    if (decodesAsPng(bytes)) handle = HPDF_LoadPngImageFromMem(docOf(doc_), data, size);
  } else if (static_cast<unsigned char>(bytes[0]) == 0xFF &&
             static_cast<unsigned char>(bytes[1]) == 0xD8)
    handle = HPDF_LoadJpegImageFromMem(docOf(doc_), data, size);
  // Any other format leaves handle null as well, and clearing then drops the load's error so the
  // document goes on.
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
  // An error still recorded, such as from a page that could not be added, is thrown before
  // anything is written.
  if (failed()) throw WException(error_);
  if (HPDF_SaveToStream(docOf(doc_)) != HPDF_OK || failed())
    throw WException(failed() ? error_ : "PDF library: cannot write the document");
  // The buffer is sized to the whole stream, then filled in chunks; size is passed in as the room
  // left and returns the bytes actually read.
  std::string out(HPDF_GetStreamSize(docOf(doc_)), '\0');
  // Rewinds the stream so reading starts at its first byte.
  HPDF_ResetStream(docOf(doc_));
  std::size_t filled = 0;
  while (filled < out.size()) {
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(out.size() - filled);
    HPDF_STATUS status =
        HPDF_ReadFromStream(docOf(doc_), reinterpret_cast<HPDF_BYTE*>(out.data() + filled), &size);
    filled += size;
    // A zero-byte read also ends the loop, so it cannot spin.
    if (status == HPDF_STREAM_EOF || size == 0) break;
    if (status != HPDF_OK) throw WException("PDF library: cannot read the written document");
  }
  // Trims the buffer if the stream gave fewer bytes than it reported.
  out.resize(filled);
  clearError();  // reading to the end of the stream reports its end as an error
  return out;
}

// --- the page ----------------------------------------------------------------------------

PdfPage::PdfPage(PdfDocument& document, void* page) : document_(document), page_(page) {
  // With a null page the size stays 0 by 0.
  if (page_) {
    width_ = HPDF_Page_GetWidth(pageOf(page_));
    height_ = HPDF_Page_GetHeight(pageOf(page_));
  }
}

// Every operator checks this first, so a null page or a recorded error turns all of them into
// no-ops.
bool PdfPage::ok() const { return page_ && !document_.failed(); }

void PdfPage::save() {
  if (ok()) settle(HPDF_Page_GSave(pageOf(page_)), "a graphics state's save");
}

void PdfPage::restore() {
  if (ok()) settle(HPDF_Page_GRestore(pageOf(page_)), "a graphics state's restore");
}

void PdfPage::concat(double a, double b, double c, double d, double e, double f) {
  if (ok())
    settle(HPDF_Page_Concat(pageOf(page_), real(a), real(b), real(c), real(d), real(e), real(f)),
           "a transform");
}

void PdfPage::setStrokeColor(double r, double g, double b) {
  if (ok())
    settle(HPDF_Page_SetRGBStroke(pageOf(page_), real(unit(r)), real(unit(g)), real(unit(b))),
           "a stroke colour");
}

void PdfPage::setFillColor(double r, double g, double b) {
  if (ok())
    settle(HPDF_Page_SetRGBFill(pageOf(page_), real(unit(r)), real(unit(g)), real(unit(b))),
           "a fill colour");
}

void PdfPage::setAlpha(double stroke, double fill) {
  if (!ok()) return;
  // Alphas in 1/1000ths share a state, so a page sets up few of them. A page's resources
  // hold at most HPDF_LIMIT_MAX_DICT_ELEMENT states: past that, the nearest one is reused.
  auto key = std::make_pair(static_cast<int>(std::lround(unit(stroke) * 1000)),
                            static_cast<int>(std::lround(unit(fill) * 1000)));
  // With 0.5 and 0.2504 the key is (500, 250); a new key when the page already holds the maximum
  // takes the nearest existing one by summed difference, so (500, 251) would reuse (500, 250).
  if (!alphaStates_.contains(key) && alphaStates_.size() >= HPDF_LIMIT_MAX_DICT_ELEMENT) {
    auto distance = [&](const auto& entry) {
      return std::abs(entry.first.first - key.first) + std::abs(entry.first.second - key.second);
    };
    key = std::min_element(alphaStates_.begin(), alphaStates_.end(),
                           [&](const auto& a, const auto& b) { return distance(a) < distance(b); })
              ->first;
  }
  // operator[] inserts a null entry for a new key; it is filled once the state is created.
  void*& state = alphaStates_[key];
  if (!state) {
    HPDF_ExtGState created = HPDF_CreateExtGState(docOf(document_.handle()));
    if (!settle(created ? HPDF_OK : HPDF_FAILD_TO_ALLOC_MEM, "an alpha") ||
        !settle(HPDF_ExtGState_SetAlphaStroke(created, real(key.first / 1000.0)), "an alpha") ||
        !settle(HPDF_ExtGState_SetAlphaFill(created, real(key.second / 1000.0)), "an alpha")) {
      // Removing the empty entry lets a later call with the same alpha try again.
      alphaStates_.erase(key);
      return;
    }
    state = created;
  }
  settle(HPDF_Page_SetExtGState(pageOf(page_), static_cast<HPDF_ExtGState>(state)), "an alpha");
}

void PdfPage::setLineWidth(double width) {
  if (ok())
    settle(HPDF_Page_SetLineWidth(pageOf(page_), real(std::max(0.0, width))), "a line width");
}

void PdfPage::setLineCap(int cap) {
  if (ok())
    settle(HPDF_Page_SetLineCap(pageOf(page_), static_cast<HPDF_LineCap>(std::clamp(cap, 0, 2))),
           "a line cap");
}

void PdfPage::setLineJoin(int join) {
  if (ok())
    settle(HPDF_Page_SetLineJoin(pageOf(page_), static_cast<HPDF_LineJoin>(std::clamp(join, 0, 2))),
           "a line join");
}

void PdfPage::setDash(const std::vector<double>& lengths, double phase) {
  if (!ok()) return;
  // libharu takes whole numbers from 1 to HPDF_MAX_DASH_PATTERN, at most eight of them: a
  // pattern with a longer length is scaled down to fit, keeping its proportions, and a
  // length rounds to at least 1.
  const std::size_t count = std::min<std::size_t>(lengths.size(), 8);
  // Non-finite lengths are left out of the longest length, so they do not shrink the rest.
  double longest = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (std::isfinite(lengths[i])) longest = std::max(longest, lengths[i]);
  // fit only ever scales down: a pattern within the limit keeps its lengths.
  const double fit = longest > HPDF_MAX_DASH_PATTERN ? HPDF_MAX_DASH_PATTERN / longest : 1;
  HPDF_UINT16 pattern[8];
  HPDF_UINT used = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // A non-finite length becomes 1, and any length is rounded, then held within 1 and the
    // maximum.
    const double rounded = std::isfinite(lengths[i]) ? std::round(lengths[i] * fit) : 1;
    pattern[used++] =
        static_cast<HPDF_UINT16>(std::clamp(rounded, 1.0, 1.0 * HPDF_MAX_DASH_PATTERN));
  }
  // An odd count gets its last length repeated, so {5} becomes {5, 5}; seven lengths are left as
  // they are.
  if (used % 2 == 1 && used < 8) pattern[used] = pattern[used - 1], ++used;
  // A solid line has no phase.
  const double shift = used && std::isfinite(phase) ? std::round(std::max(0.0, phase) * fit) : 0;
  // No lengths sends a null pattern, which libharu sets as a solid line.
  settle(HPDF_Page_SetDash(pageOf(page_), used ? pattern : nullptr, used,
                           static_cast<HPDF_UINT>(std::min(shift, 1e9))),
         "a dash pattern");
}

void PdfPage::moveTo(double x, double y) {
  if (ok()) settle(HPDF_Page_MoveTo(pageOf(page_), real(x), real(y)), "a path's point");
}

void PdfPage::lineTo(double x, double y) {
  if (ok()) settle(HPDF_Page_LineTo(pageOf(page_), real(x), real(y)), "a path's line");
}

void PdfPage::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (ok())
    settle(HPDF_Page_CurveTo(pageOf(page_), real(x1), real(y1), real(x2), real(y2), real(x3),
                             real(y3)),
           "a path's curve");
}

void PdfPage::closePath() {
  if (ok()) settle(HPDF_Page_ClosePath(pageOf(page_)), "a path's close");
}

void PdfPage::rectangle(double x, double y, double w, double h) {
  if (ok())
    settle(HPDF_Page_Rectangle(pageOf(page_), real(x), real(y), real(w), real(h)), "a rectangle");
}

void PdfPage::stroke() {
  if (ok()) settle(HPDF_Page_Stroke(pageOf(page_)), "a stroke");
}

void PdfPage::fill() {
  if (ok()) settle(HPDF_Page_Fill(pageOf(page_)), "a fill");
}

void PdfPage::fillStroke() {
  if (ok()) settle(HPDF_Page_FillStroke(pageOf(page_)), "a fill and stroke");
}

void PdfPage::endPath() {
  if (ok()) settle(HPDF_Page_EndPath(pageOf(page_)), "a path's end");
}

void PdfPage::clip() {
  if (!ok()) return;
  // W only marks the path as the clip; the following n ends the path without painting it, so the
  // next path starts empty.
  settle(HPDF_Page_Clip(pageOf(page_)), "a clip");
  settle(HPDF_Page_EndPath(pageOf(page_)), "a clip");
}

std::string PdfPage::encode(const PdfFont& font, std::string_view utf8) const {
  // Embedded fonts take repaired UTF-8 with bytes below 0x20 removed; base fonts take WinAnsi
  // bytes.
  if (font.unicode) {
    std::string out = Wt::detail::repairUtf8(utf8);
    std::erase_if(out, [](char c) { return c >= 0 && c < 0x20; });
    return out;
  }
  return toWinAnsi(utf8);
}

namespace {

// Encoded text in pieces of at most HPDF_LIMIT_MAX_STRING_LEN bytes, the longest string
// libharu takes; a piece of UTF-8 ends at a character's end.
std::vector<std::string> pieces(std::string_view text, bool utf8) {
  std::vector<std::string> out;
  while (!text.empty()) {
    std::size_t size = std::min<std::size_t>(text.size(), HPDF_LIMIT_MAX_STRING_LEN);
    // Only UTF-8 is cut at a character boundary: WinAnsi is one byte per character.
    if (utf8 && size < text.size())
      while (size > 1 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    out.emplace_back(text.substr(0, size));
    text.remove_prefix(size);
  }
  return out;
}

}  // namespace

double PdfPage::textWidth(const PdfFont& font, double size, std::string_view utf8) {
  if (!ok() || !font) return 0;
  double width = 0;
  for (const std::string& piece : pieces(encode(font, utf8), font.unicode)) {
    HPDF_TextWidth w = HPDF_Font_TextWidth(static_cast<HPDF_Font>(font.handle),
                                           reinterpret_cast<const HPDF_BYTE*>(piece.data()),
                                           static_cast<HPDF_UINT>(piece.size()));
    // HPDF_Font_TextWidth returns a struct, not a status, so a failure shows only as a recorded
    // error.
    if (!settle(HPDF_OK, "a text's width")) return 0;
    width += w.width;
  }
  // Widths come in thousandths of the font size: 2500 at size 12 is 30 points.
  return width * size / 1000.0;
}

void PdfPage::text(const PdfFont& font, double size, double x, double y, std::string_view utf8) {
  if (!ok() || !font) return;
  const std::string text = encode(font, utf8);
  if (text.empty()) return;
  // libharu takes font sizes up to HPDF_MAX_FONTSIZE: a larger text is set at that size and
  // scaled up by the text matrix.
  const double wanted = std::isfinite(size) ? std::max(0.1, size) : 0.1;
  // A non-finite or tiny size becomes 0.1 above, and the size set is capped at libharu's maximum.
  const double set = std::min(wanted, 1.0 * HPDF_MAX_FONTSIZE);
  // scale is 1 unless the size was capped; a size twice the maximum is set at the maximum and
  // drawn at scale 2.
  const double scale = wanted / set;
  HPDF_Page page = pageOf(page_);
  // Once BeginText succeeds, EndText always follows, so BT and ET stay paired when the font, the
  // matrix or a piece fails.
  if (!settle(HPDF_Page_BeginText(page), "a text")) return;
  // The pieces follow each other: each starts where the one before it ended.
  if (settle(HPDF_Page_SetFontAndSize(page, static_cast<HPDF_Font>(font.handle), real(set)),
             "a text") &&
      settle(HPDF_Page_SetTextMatrix(page, real(scale), 0, 0, real(scale), real(x), real(y)),
             "a text"))
    for (const std::string& piece : pieces(text, font.unicode))
      if (!settle(HPDF_Page_ShowText(page, piece.c_str()), "a text")) break;
  settle(HPDF_Page_EndText(page), "a text");
}

void PdfPage::drawImage(const PdfImage& image, double x, double y, double w, double h) {
  if (!ok() || !image) return;
  // Step by step rather than through HPDF_Page_DrawImage, which returns from an image the
  // page refuses with its q still open: Q always follows q here.
  HPDF_Page page = pageOf(page_);
  if (!settle(HPDF_Page_GSave(page), "an image")) return;
  // The cm maps the unit square onto the rectangle, since an image is drawn into that square.
  if (settle(HPDF_Page_Concat(page, real(w), 0, 0, real(h), real(x), real(y)), "an image"))
    settle(HPDF_Page_ExecuteXObject(page, static_cast<HPDF_Image>(image.handle)), "an image");
  // GRestore runs whether or not the image was drawn, closing the GSave above.
  settle(HPDF_Page_GRestore(page), "an image");
}

}  // namespace Wt::painting::detail
