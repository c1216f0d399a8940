// The SVG writer behind WSvgImage and a painted widget's inline SVG: a paint device whose
// drawing is an <svg> element as text.
#pragma once

#include <Wt/WBrush.h>
#include <Wt/WPainterPath.h>
#include <Wt/WVectorImage.h>

#include <string>
#include <string_view>

namespace Wt::detail {

/// Writes what a painter draws as an SVG 1.1 document.
///
/// The elements of a drawing sit in groups: a clipping group in device space (when clipping is
/// on) holding a group with the transform, the pen, the brush, the font and the shadow filter,
/// reopened when one of them changes. Gradients, clip paths and filters go into <defs> just
/// before the group that uses them. Ids carry a prefix of the device's own, so two drawings in
/// one page never share one.
class SvgDevice : public WVectorImage {
 public:
  /// Creates a device of the given size in pixels; with paintUpdate, a drawing adds to the one
  /// before.
  SvgDevice(const WLength& width, const WLength& height, bool paintUpdate = false);
  ~SvgDevice() override;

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

  /// Returns the <svg> element of the last finished drawing.
  const std::string& document() const { return document_; }

 private:
  WLength width_, height_;
  bool paintUpdate_;
  WPainter* painter_ = nullptr;
  std::string idPrefix_;
  unsigned nextId_ = 0;
  std::string body_;      // the elements of the drawing so far
  std::string document_;  // the last finished drawing
  bool clipOpen_ = false, groupOpen_ = false;
  bool clipDirty_ = true, groupDirty_ = true;
  std::string groupAttributes_;  // the style group now open
  std::string shapeEffect_;      // what each stroked shape in that group adds

  void startGroups();
  void closeGroups();
  std::string newId();
  std::string paint(const WBrush& brush, const char* what);
  std::string strokeAttributes();
  void writePath(std::string& d, const WPainterPath& path) const;
};

/// Appends a number as SVG and CSS take it: locale-independent, at most three decimals, never
/// an exponent; a value that is not finite as 0.
void appendSvgNumber(std::string& out, double value);

/// Appends text escaped for XML content or a quoted attribute, leaving out the characters XML
/// forbids.
void appendXmlEscaped(std::string& out, std::string_view text);

}  // namespace Wt::detail
