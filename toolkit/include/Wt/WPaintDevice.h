// Wt::WPaintDevice, the surface a WPainter draws on, and the flags the two exchange:
// PaintDeviceFeatureFlag (what a device can do), PainterChangeFlag (what state changed) and
// TextFlag (how text is laid out).
#pragma once

#include <Wt/WFlags.h>
#include <Wt/WFontMetrics.h>
#include <Wt/WGlobal.h>
#include <Wt/WLength.h>
#include <Wt/WRectF.h>
#include <Wt/WString.h>
#include <Wt/WTextItem.h>

#include <string>

namespace Wt {

class WPainter;
class WPainterPath;

/// What a paint device can do beyond drawing.
enum class PaintDeviceFeatureFlag {
  None = 0x0,         ///< nothing more
  WordWrap = 0x1,     ///< it wraps text to a width (TextFlag::WordWrap)
  FontMetrics = 0x2,  ///< it measures text (measureText(), fontMetrics())
};

W_DECLARE_OPERATORS_FOR_FLAGS(PaintDeviceFeatureFlag)

/// The parts of the painter's state that changed since the device last drew.
enum class PainterChangeFlag {
  Pen = 0x1,         ///< the pen
  Brush = 0x2,       ///< the brush
  Font = 0x4,        ///< the font
  Hints = 0x8,       ///< the render hints
  Transform = 0x10,  ///< the combined transform
  Clipping = 0x20,   ///< the clip path or whether clipping is on
  Shadow = 0x40,     ///< the shadow
};

W_DECLARE_OPERATORS_FOR_FLAGS(PainterChangeFlag)

/// How text is laid out in its rectangle.
enum class TextFlag {
  SingleLine,  ///< one line
  WordWrap,    ///< wrapped at the rectangle's width
};

/// A surface to paint on: an SVG or PDF image, a canvas in the page, a measuring device.
///
/// A WPainter drives it. Between init() and done() the device draws each primitive with the
/// painter's current state (painter()->pen(), brush(), font(), shadow(), combinedTransform(),
/// clipPath()), which it rereads after setChanged() has named what changed. Coordinates passed
/// to the drawing members are in the painter's coordinates, before the combined transform.
class WPaintDevice {
 public:
  virtual ~WPaintDevice();

  /// Returns what the device can do beyond drawing.
  virtual WFlags<PaintDeviceFeatureFlag> features() const = 0;
  /// Tells the device what part of the painter's state changed.
  virtual void setChanged(WFlags<PainterChangeFlag> flags) = 0;

  /// Draws an arc of the ellipse inscribed in rect, from startAngle over spanAngle degrees
  /// (0 is 3 o'clock, positive counter-clockwise on the screen), stroked with the pen; a
  /// full ellipse is filled with the brush too.
  virtual void drawArc(const WRectF& rect, double startAngle, double spanAngle) = 0;
  /// Draws the part sourceRect of the image at imageUri (of imgWidth by imgHeight pixels),
  /// scaled into rect.
  virtual void drawImage(const WRectF& rect, const std::string& imageUri, int imgWidth,
                         int imgHeight, const WRectF& sourceRect) = 0;
  /// Draws a line with the pen.
  virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
  /// Draws a rectangle, filled with the brush and stroked with the pen (by default as a path).
  virtual void drawRect(const WRectF& rectangle);
  /// Draws a path, filled with the brush and stroked with the pen.
  virtual void drawPath(const WPainterPath& path) = 0;
  /// Draws text in rect, aligned by alignmentFlags, in the pen's colour. A clipPoint, when
  /// given, is a point that must lie in the clipping area for the text to be drawn at all.
  virtual void drawText(const WRectF& rect, WFlags<AlignmentFlag> alignmentFlags, TextFlag textFlag,
                        const WString& text, const WPointF* clipPoint) = 0;
  /// Measures text in the current font; with a maxWidth >= 0, only what fits (at word
  /// boundaries when wordWrap).
  virtual WTextItem measureText(const WString& text, double maxWidth = -1,
                                bool wordWrap = false) = 0;
  /// Returns the metrics of the current font.
  virtual WFontMetrics fontMetrics() = 0;

  /// Returns the device's width.
  virtual WLength width() const = 0;
  /// Returns the device's height.
  virtual WLength height() const = 0;

  /// Starts painting; called by the painter once it is set.
  virtual void init() = 0;
  /// Ends painting; called by the painter before it lets go.
  virtual void done() = 0;
  /// Whether a painter is painting on the device.
  virtual bool paintActive() const = 0;
  /// Returns the painter painting on the device, or null.
  virtual WPainter* painter() const = 0;
  /// Sets the painter painting on the device (null when it is done).
  virtual void setPainter(WPainter* painter) = 0;
};

}  // namespace Wt
