// The PDF writing layer over libharu: a document of pages, each page a list of PDF drawing
// operators (paths, colours, line styles, alpha, text, images), saved to bytes.
//
// Sections: the document; the page.
//
// libharu reports errors through a C callback. The callback only records the first error
// (nothing is thrown through the library's C frames). An operator the library refuses (a
// limit of its own: a string's length, a font size, a dash length, the entries of a page's
// resources) is logged as left out and the error cleared, so that the page goes on without
// it; the arguments it takes are fitted to those limits first, so that none is met by what
// a painter draws. An error left recorded (a page that cannot be added) stops the operators
// after it, and save() throws it as a WException.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Wt::painting::detail {

class PdfPage;

// --- the document ------------------------------------------------------------------------

/// A font of a document: a base-14 font or a TrueType font embedded from a file.
struct PdfFont {
  void* handle = nullptr;  ///< libharu's font
  bool unicode = false;    ///< UTF-8 text (an embedded font) rather than WinAnsi (base 14)

  explicit operator bool() const { return handle != nullptr; }
};

/// An image of a document, with its size in pixels.
struct PdfImage {
  void* handle = nullptr;  ///< libharu's image
  int width = 0;
  int height = 0;

  explicit operator bool() const { return handle != nullptr; }
};

/// One PDF document, built page by page.
class PdfDocument {
 public:
  /// Creates an empty document; throws WException when libharu cannot.
  PdfDocument();
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  /// Adds a page of the given size in points and returns it (owned by the document).
  PdfPage& addPage(double widthPt, double heightPt);

  /// A base-14 font ("Helvetica", "Times-BoldItalic", ...), in WinAnsi encoding.
  PdfFont baseFont(const std::string& name);
  /// A TrueType face (index in a collection file) embedded from file, in UTF-8; a null font
  /// when it cannot be loaded (the error is cleared: the caller falls back to a base font).
  PdfFont trueTypeFont(const std::string& file, int index = 0);

  /// A PNG or JPEG image from its bytes (the format is read from them); a null image when
  /// they are neither (the error is cleared, so the drawing goes on without it).
  PdfImage image(std::string_view bytes);

  /// Whether an error was recorded, and its text.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  /// Writes the document; throws WException with the first recorded error.
  std::string save();

  /// libharu's document (for the page).
  void* handle() const { return doc_; }
  /// Records an error (the callback's, or the layer's own).
  void recordError(std::string text);
  /// Clears libharu's error state and the recorded error that a tolerated failure left.
  void clearError();
  /// Whether a call that returned status went through. When it did not, the error is logged
  /// with what was left out (what names it) and cleared, and the document goes on.
  bool settle(unsigned long status, const char* what);

 private:
  void* doc_ = nullptr;
  std::string error_;
  std::vector<std::unique_ptr<PdfPage>> pages_;
  std::map<std::pair<std::string, int>, PdfFont> trueTypeFonts_;
  bool utfEncodings_ = false;
};

// --- the page ----------------------------------------------------------------------------

/// One page: PDF's operators, in PDF's coordinates (points, y upwards from the bottom left).
class PdfPage {
 public:
  PdfPage(PdfDocument& document, void* page);

  double width() const { return width_; }
  double height() const { return height_; }

  /// q and Q: save and restore the graphics state.
  void save();
  void restore();
  /// cm: multiplies the current transformation matrix.
  void concat(double a, double b, double c, double d, double e, double f);

  /// RG and rg, components from 0 to 1.
  void setStrokeColor(double r, double g, double b);
  void setFillColor(double r, double g, double b);
  /// The stroke and fill alpha (0 to 1) through an ExtGState shared by equal values.
  void setAlpha(double stroke, double fill);
  /// w, J (0 butt, 1 round, 2 square), j (0 miter, 1 round, 2 bevel).
  void setLineWidth(double width);
  void setLineCap(int cap);
  void setLineJoin(int join);
  /// d: the dash lengths (an empty list for a solid line).
  void setDash(const std::vector<double>& lengths, double phase = 0);

  /// m, l, c, h, re.
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void closePath();
  void rectangle(double x, double y, double w, double h);
  /// S, f, B, n; and W n, which clips to the path.
  void stroke();
  void fill();
  void fillStroke();
  void endPath();
  void clip();

  /// The advance width of text in font at size (the font's own widths).
  double textWidth(const PdfFont& font, double size, std::string_view utf8);
  /// Writes text with its baseline's start at (x, y) in the current coordinates.
  void text(const PdfFont& font, double size, double x, double y, std::string_view utf8);

  /// Draws image into the rectangle from (x, y) with width w and height h (a negative h
  /// flips it, as a y-down coordinate system needs).
  void drawImage(const PdfImage& image, double x, double y, double w, double h);

 private:
  std::string encode(const PdfFont& font, std::string_view utf8) const;
  bool ok() const;
  bool settle(unsigned long status, const char* what) { return document_.settle(status, what); }

  PdfDocument& document_;
  void* page_;
  double width_ = 0, height_ = 0;
  std::map<std::pair<int, int>, void*> alphaStates_;
};

/// UTF-8 text as WinAnsi (Windows-1252) bytes; characters it lacks become '?'.
std::string toWinAnsi(std::string_view utf8);

}  // namespace Wt::painting::detail
