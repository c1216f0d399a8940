// Wt::WMeasurePaintDevice, a paint device that measures what would be painted.
#pragma once

#include <Wt/WPaintDevice.h>
#include <Wt/WRectF.h>

namespace Wt {

/// A paint device that draws nothing: it unites the device-space bounding box of every
/// primitive painted on it into boundingRect().
///
/// Lines count their transformed end points, rectangles and images their four transformed
/// corners, arcs the points of the arc, paths the box of their points and control points,
/// and text the box its alignment and measured size give it. The pen's width is not counted.
/// Text is measured by the delegate when it has font metrics, else with the toolkit's own
/// (FreeType, with the fonts fontconfig finds). The delegate is not owned and must outlive
/// this device.
class WMeasurePaintDevice : public WPaintDevice {
 public:
  /// Creates a device that measures for the delegate (its size and its font metrics).
  explicit WMeasurePaintDevice(WPaintDevice* paintDevice);
  ~WMeasurePaintDevice() override;

  /// Returns the union of what was painted (a null rectangle before anything was).
  WRectF boundingRect() const { return bounds_; }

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
  WLength width() const override;
  WLength height() const override;
  void init() override;
  void done() override;
  bool paintActive() const override { return painter_ != nullptr; }
  WPainter* painter() const override { return painter_; }
  void setPainter(WPainter* painter) override { painter_ = painter; }

 private:
  void expand(const WPointF& point);
  void expand(const WRectF& rect);
  bool delegateMeasures() const;

  WPaintDevice* device_;
  WPainter* painter_ = nullptr;
  WRectF bounds_;
  bool hasBounds_ = false;
};

}  // namespace Wt
