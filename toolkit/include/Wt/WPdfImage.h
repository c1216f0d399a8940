// Wt::WPdfImage, a paint device that writes a one-page PDF document and serves it.
#pragma once

#include <Wt/WLength.h>
#include <Wt/WPaintDevice.h>
#include <Wt/WResource.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Wt {

namespace painting::detail {
class PdfDocument;
class PdfPage;
class FontCollection;
struct PdfFont;
struct PdfImage;
}  // namespace painting::detail

/// A paint device that writes a PDF page; as a resource it serves the last finished document
/// (application/pdf).
///
/// The page is as large as the given lengths in points (WLength(595, LengthUnit::Point) by
/// WLength(842, LengthUnit::Point) is A4); the painter's coordinates are pixels of that size
/// (96 to the inch, so 4/3 of the points). Lengths must be absolute (px, pt, pc, in, cm, mm),
/// positive and at most 14400 pt (the largest page PDF readers take); others throw WException.
///
/// Text uses a font of the collections added with addFontCollection() whose family, weight
/// and style fit the painter's font; else one of the 14 standard fonts (Times for serif,
/// Courier for monospace, Helvetica for the rest); text with characters those lack uses the
/// system's font of that family (found by fontconfig, embedded). A gradient fills with its
/// first stop's colour and shadows are not drawn: the PDF library has no shadings. Images are
/// embedded from data: URIs and local files (PNG or JPEG); others are left out.
class WPdfImage : public WResource, public WPaintDevice {
 public:
  /// Creates an image of a page of width by height.
  WPdfImage(const WLength& width, const WLength& height);
  /// Waits for running requests and destroys the image.
  ~WPdfImage() override;

  /// Makes the TrueType (.ttf, .ttc, .otf) and Type 1 fonts in directory (and below it when
  /// recursive) available to text, by their family, weight and style.
  void addFontCollection(const std::string& directory, bool recursive = true);

  WFlags<PaintDeviceFeatureFlag> features() const override;
  void setChanged(WFlags<PainterChangeFlag> flags) override;
  using WResource::setChanged;
  void drawArc(const WRectF& rect, double startAngle, double spanAngle) override;
  void drawImage(const WRectF& rect, const std::string& imageUri, int imgWidth, int imgHeight,
                 const WRectF& sourceRect) override;
  void drawLine(double x1, double y1, double x2, double y2) override;
  void drawRect(const WRectF& rectangle) override;
  void drawPath(const WPainterPath& path) override;
  void drawText(const WRectF& rect, WFlags<AlignmentFlag> alignmentFlags, TextFlag textFlag,
                const WString& text, const WPointF* clipPoint) override;
  WTextItem measureText(const WString& text, double maxWidth = -1, bool wordWrap = false) override;
  WFontMetrics fontMetrics() override;
  WLength width() const override { return width_; }
  WLength height() const override { return height_; }
  void init() override;
  void done() override;
  bool paintActive() const override { return painter_ != nullptr; }
  WPainter* painter() const override { return painter_; }
  void setPainter(WPainter* painter) override { painter_ = painter; }

  /// Returns the last finished document (a blank page before the first drawing).
  std::string rendered() const;

  /// Serves rendered() as application/pdf.
  void handleRequest(const Http::Request& request, Http::Response& response) override;

 private:
  struct Drawing;

  void applyState();
  void tracePath(const WPainterPath& path);
  void paint(bool fill, bool stroke);
  bool pen() const;
  bool brush() const;

  WLength width_, height_;
  WPainter* painter_ = nullptr;
  std::unique_ptr<painting::detail::FontCollection> fonts_;
  std::unique_ptr<Drawing> drawing_;
  mutable std::mutex renderedMutex_;
  std::string rendered_;
};

}  // namespace Wt
