// A paint device that rasterises on the server with cairo and gives the drawing as PNG: the
// surface of a painted widget whose render method is PngImage.
#pragma once

#include <Wt/WLength.h>
#include <Wt/WPaintDevice.h>

#include <memory>
#include <string>

namespace Wt::painting::detail {

class RasterDevice final : public WPaintDevice {
 public:
  RasterDevice(const WLength& width, const WLength& height);
  ~RasterDevice() override;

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
  void setPainter(WPainter* painter) override { painter_ = painter; }

  /// The last finished drawing as PNG bytes (a transparent image before the first).
  std::string png() const;
  /// The pixel size of the image.
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }

 private:
  struct Canvas;

  WLength width_, height_;
  int pixelWidth_ = 1, pixelHeight_ = 1;
  WPainter* painter_ = nullptr;
  std::unique_ptr<Canvas> canvas_;
  std::string png_;

  void applyState();
  void tracePath(const WPainterPath& path);
  void paint(bool fill, bool stroke);
  bool pen() const;
  bool brush() const;
};

}  // namespace Wt::painting::detail
