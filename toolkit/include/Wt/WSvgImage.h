// Wt::WSvgImage, a paint device that writes an SVG 1.1 document and serves it as a resource.
#pragma once

#include <Wt/WLength.h>
#include <Wt/WResource.h>
#include <Wt/WVectorImage.h>

#include <memory>
#include <mutex>
#include <string>

namespace Wt {

/// A paint device that writes SVG; as a resource it serves the last finished drawing
/// (image/svg+xml).
///
/// Painting builds a new document; when the painter is done it replaces the one served, and
/// setChanged() gives the resource a new URL. Numbers are written independently of the
/// process locale, non-finite ones never; text is escaped for XML.
class WSvgImage : public WResource, public WVectorImage {
 public:
  /// Creates an image of the given size (in pixels; other units are converted). With
  /// paintUpdate, a drawing adds to the one before instead of starting anew.
  WSvgImage(const WLength& width, const WLength& height, bool paintUpdate = false);
  /// Waits for running requests and destroys the image.
  ~WSvgImage() override;

  WFlags<PaintDeviceFeatureFlag> features() const override;
  void setChanged(WFlags<PainterChangeFlag> flags) override;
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
  void setPainter(WPainter* painter) override;

  /// Gives the resource a new URL (WResource::setChanged()).
  using WResource::setChanged;

  /// Returns the last finished document (an empty drawing before the first).
  std::string rendered() const;

  /// Serves rendered() as image/svg+xml.
  void handleRequest(const Http::Request& request, Http::Response& response) override;

 private:
  struct Writer;

  WLength width_, height_;
  bool paintUpdate_;
  WPainter* painter_ = nullptr;
  std::unique_ptr<Writer> writer_;
  mutable std::mutex renderedMutex_;
  std::string rendered_;
};

}  // namespace Wt
