// Wt::WCanvasPaintDevice, a paint device whose drawing the browser replays on an HTML canvas.
#pragma once

#include <Wt/WLength.h>
#include <Wt/WObject.h>
#include <Wt/WPaintDevice.h>

#include <string>
#include <vector>

namespace Wt {

class WColor;
class WGradient;

namespace dom {
class DomElement;
}  // namespace dom

/// A paint device that records canvas 2D drawing operations, which the page's runtime runs on
/// a <canvas> element: the HtmlCanvas method of a painted widget.
///
/// The drawing is kept as a compact list of operations (not as script). It has no font
/// metrics of its own, so it cannot wrap text; text is placed with the toolkit's own metrics,
/// so that its baseline falls where the other devices put it. Numbers are written
/// independently of the process locale; a primitive with a coordinate that is not finite is
/// left out.
///
/// WPaintDevice is the first base (Wt names WObject first): a binding that knows the device
/// as a WPaintDevice then finds that part at the object's own address.
class WCanvasPaintDevice : public WPaintDevice, public WObject {
 public:
  /// Creates a device of the given size (in pixels; other units are converted). With
  /// paintUpdate, what a painter draws is added to what the painters before it drew.
  WCanvasPaintDevice(const WLength& width, const WLength& height, bool paintUpdate = false);
  ~WCanvasPaintDevice() override;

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
  /// Measures with the toolkit's metrics of the fonts it would choose (the browser may use
  /// others).
  WTextItem measureText(const WString& text, double maxWidth = -1, bool wordWrap = false) override;
  WFontMetrics fontMetrics() override;
  WLength width() const override { return width_; }
  WLength height() const override { return height_; }
  void init() override;
  void done() override;
  bool paintActive() const override { return painter_ != nullptr; }
  WPainter* painter() const override { return painter_; }
  void setPainter(WPainter* painter) override { painter_ = painter; }

  /// Whether a painter's drawing adds to the one before.
  bool paintUpdate() const { return paintUpdate_; }

  /// Returns the drawing as the runtime reads it: {"images":[url...],"ops":[[name,...],...]}
  /// (JSON), the last finished one once the painter is done.
  const std::string& drawing() const { return drawing_; }

  /// Renders the <canvas> element that shows the drawing (its size, its kind and the
  /// drawing); the caller sets its id.
  void renderCanvas(dom::DomElement& canvas) const;

 private:
  void op(const char* name, std::initializer_list<double> numbers);
  void opText(const char* name, const std::string& text);
  void applyState();
  void emitPath(const WPainterPath& path, bool stroked);
  void finishShape(bool fill, bool stroke);
  std::string style(const WColor& color, const WGradient* gradient) const;
  bool pen() const;
  bool brush() const;

  WLength width_, height_;
  bool paintUpdate_;
  WPainter* painter_ = nullptr;
  WFlags<PainterChangeFlag> changed_;
  bool cosmeticPen_ = false;
  std::string ops_;  // the operations of the drawing in progress, comma separated
  std::vector<std::string> images_;
  std::string drawing_;
};

}  // namespace Wt
