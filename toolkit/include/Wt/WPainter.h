// Wt::WPainter, which draws on a WPaintDevice, with WPainter::Image, RenderHint and FillRule.
//
// Sections: the enumerations; WPainter (lifetime, state, transforms, clipping, drawing).
#pragma once

#include <Wt/WBrush.h>
#include <Wt/WFlags.h>
#include <Wt/WFont.h>
#include <Wt/WGlobal.h>
#include <Wt/WLineF.h>
#include <Wt/WPaintDevice.h>
#include <Wt/WPainterPath.h>
#include <Wt/WPen.h>
#include <Wt/WPointF.h>
#include <Wt/WRectF.h>
#include <Wt/WShadow.h>
#include <Wt/WString.h>
#include <Wt/WTransform.h>

#include <string>
#include <vector>

namespace Wt {

/// Hints on how to render.
enum class RenderHint {
  Antialiasing = 0x1,        ///< smooth edges
  LowQualityShadows = 0x2,   ///< cheap shadows
  HighQualityShadows = 0x4,  ///< exact shadows
};

W_DECLARE_OPERATORS_FOR_FLAGS(RenderHint)

/// Which points of a self-crossing polygon are inside.
enum class FillRule {
  OddEven,  ///< those a ray from them crosses the outline an odd number of times
  Winding,  ///< those the outline winds around
};

/// Draws on a paint device: lines, shapes, paths, text and images, with a pen, a brush, a
/// font and a shadow, through a transform and within a clip path.
///
/// The state (pen, brush, font, shadow, transforms, clipping, hints) lives at one place for
/// the painter's life: save() pushes a copy of it, restore() copies the last one back, so the
/// references pen() and brush() return stay valid and show the restored values.
///
/// The painter maps the window (its logical coordinates, by default the device's size) onto
/// the viewport (device pixels) and applies the world transform before that.
class WPainter {
 public:
  /// An image by URI and pixel size, which drawImage() draws.
  class Image {
   public:
    /// An image at uri of width by height pixels.
    Image(const std::string& uri, int width, int height);
    /// An image at uri whose pixel size is read from the local file (PNG, GIF, JPEG, BMP or
    /// WebP); throws WException when the file cannot be read or its size is not found.
    Image(const std::string& uri, const std::string& file);

    /// Returns the URI.
    const std::string& uri() const { return uri_; }
    /// Returns the width in pixels.
    int width() const { return width_; }
    /// Returns the height in pixels.
    int height() const { return height_; }

   private:
    std::string uri_;
    int width_ = 0, height_ = 0;
  };

  /// Creates a painter that paints nothing until begin().
  WPainter();
  /// Creates a painter and begins painting on the device.
  explicit WPainter(WPaintDevice* device);
  /// Ends painting.
  ~WPainter();
  WPainter(const WPainter&) = delete;
  WPainter& operator=(const WPainter&) = delete;

  /// Begins painting on the device (false when already painting or the device has a painter).
  bool begin(WPaintDevice* device);
  /// Ends painting (false when not painting).
  bool end();
  /// Whether the painter is painting.
  bool isActive() const { return device_ != nullptr; }
  /// Returns the device, or null.
  WPaintDevice* device() const { return device_; }

  // --- state ----------------------------------------------------------------------------

  /// Pushes the state.
  void save();
  /// Pops the state pushed last (nothing when none is left).
  void restore();

  /// Sets the pen.
  void setPen(const WPen& pen);
  /// Returns the pen.
  const WPen& pen() const { return state_.pen; }
  /// Sets the brush.
  void setBrush(const WBrush& brush);
  /// Returns the brush.
  const WBrush& brush() const { return state_.brush; }
  /// Sets the font.
  void setFont(const WFont& font);
  /// Returns the font.
  const WFont& font() const { return state_.font; }
  /// Sets the shadow (WShadow() for none).
  void setShadow(const WShadow& shadow);
  /// Returns the shadow.
  const WShadow& shadow() const { return state_.shadow; }
  /// Turns a render hint on or off.
  void setRenderHint(RenderHint hint, bool on = true);
  /// Returns the render hints.
  WFlags<RenderHint> renderHints() const { return state_.hints; }

  // --- transforms -----------------------------------------------------------------------

  /// Sets the world transform, or combines it with the current one (transform first).
  void setWorldTransform(const WTransform& matrix, bool combine = false);
  /// Returns the world transform.
  const WTransform& worldTransform() const { return state_.worldTransform; }
  /// Restores the identity world transform.
  void resetTransform();
  /// Rotates the coordinates by angle degrees (clockwise on the screen).
  void rotate(double angle);
  /// Scales the coordinates.
  void scale(double sx, double sy);
  /// Translates the coordinates.
  void translate(double dx, double dy);
  /// Translates the coordinates by a point's.
  void translate(const WPointF& offset);

  /// Sets the viewport: the device rectangle the window maps onto.
  void setViewPort(const WRectF& viewPort);
  /// Sets the viewport.
  void setViewPort(double x, double y, double width, double height);
  /// Returns the viewport.
  const WRectF& viewPort() const { return viewPort_; }
  /// Sets the window: the logical rectangle mapped onto the viewport.
  void setWindow(const WRectF& window);
  /// Sets the window.
  void setWindow(double x, double y, double width, double height);
  /// Returns the window.
  const WRectF& window() const { return window_; }

  /// Returns the world transform followed by the window-to-viewport mapping: what a device
  /// applies to the coordinates it is given.
  WTransform combinedTransform() const;

  // --- clipping -------------------------------------------------------------------------

  /// Turns clipping to the clip path on or off.
  void setClipping(bool enable);
  /// Whether clipping is on.
  bool hasClipping() const { return state_.clipping; }
  /// Sets the clip path, in the coordinates current now (and turns clipping on).
  void setClipPath(const WPainterPath& clipPath);
  /// Returns the clip path.
  const WPainterPath& clipPath() const { return state_.clipPath; }
  /// Returns the transform the clip path was set under (combined).
  const WTransform& clipPathTransform() const { return state_.clipPathTransform; }

  // --- drawing --------------------------------------------------------------------------

  /// Draws an arc of the ellipse inscribed in rect; angles in 1/16 of a degree, 0 is 3
  /// o'clock, positive counter-clockwise.
  void drawArc(const WRectF& rect, int startAngle, int spanAngle);
  /// Draws an arc of the ellipse inscribed in (x, y, width, height).
  void drawArc(double x, double y, double width, double height, int startAngle, int spanAngle);
  /// Draws a chord: an arc closed by a straight line, filled.
  void drawChord(const WRectF& rect, int startAngle, int spanAngle);
  /// Draws a chord.
  void drawChord(double x, double y, double width, double height, int startAngle, int spanAngle);
  /// Draws a pie: an arc closed through the centre, filled.
  void drawPie(const WRectF& rect, int startAngle, int spanAngle);
  /// Draws a pie.
  void drawPie(double x, double y, double width, double height, int startAngle, int spanAngle);
  /// Draws the ellipse inscribed in rect.
  void drawEllipse(const WRectF& rect);
  /// Draws the ellipse inscribed in (x, y, width, height).
  void drawEllipse(double x, double y, double width, double height);

  /// Draws an image at its size with its top-left corner at point.
  void drawImage(const WPointF& point, const Image& image);
  /// Draws the part sourceRect of an image at its size at point.
  void drawImage(const WPointF& point, const Image& image, const WRectF& sourceRect);
  /// Draws an image scaled into rect.
  void drawImage(const WRectF& rect, const Image& image);
  /// Draws the part sourceRect of an image scaled into rect.
  void drawImage(const WRectF& rect, const Image& image, const WRectF& sourceRect);
  /// Draws the part (sx, sy, sw, sh) of an image at (x, y); a negative sw or sh means up to
  /// the image's edge.
  void drawImage(double x, double y, const Image& image, double sx = 0, double sy = 0,
                 double sw = -1, double sh = -1);

  /// Draws a line.
  void drawLine(const WLineF& line);
  /// Draws a line from p1 to p2.
  void drawLine(const WPointF& p1, const WPointF& p2);
  /// Draws a line from (x1, y1) to (x2, y2).
  void drawLine(double x1, double y1, double x2, double y2);
  /// Draws lineCount lines.
  void drawLines(const WLineF* lines, int lineCount);
  /// Draws lines.
  void drawLines(const std::vector<WLineF>& lines);
  /// Draws a line between each pair of points.
  void drawLines(const std::vector<WPointF>& pointPairs);

  /// Draws a path, filled with the brush and stroked with the pen.
  void drawPath(const WPainterPath& path);
  /// Fills a path with a brush (no outline).
  void fillPath(const WPainterPath& path, const WBrush& brush);
  /// Strokes a path with a pen (no fill).
  void strokePath(const WPainterPath& path, const WPen& pen);

  /// Draws a point (a one-pixel mark in the pen's colour).
  void drawPoint(const WPointF& position);
  /// Draws a point at (x, y).
  void drawPoint(double x, double y);
  /// Draws pointCount points.
  void drawPoints(const WPointF* points, int pointCount);

  /// Draws a closed polygon through the points.
  void drawPolygon(const WPointF* points, int pointCount, FillRule fillRule = FillRule::OddEven);
  /// Draws a closed polygon through the points.
  void drawPolygon(const std::vector<WPointF>& points, FillRule fillRule = FillRule::OddEven);
  /// Draws an open line through the points.
  void drawPolyline(const WPointF* points, int pointCount);
  /// Draws an open line through the points.
  void drawPolyline(const std::vector<WPointF>& points);

  /// Draws a rectangle.
  void drawRect(const WRectF& rectangle);
  /// Draws the rectangle (x, y, width, height).
  void drawRect(double x, double y, double width, double height);
  /// Draws rectCount rectangles.
  void drawRects(const WRectF* rectangles, int rectCount);
  /// Draws rectangles.
  void drawRects(const std::vector<WRectF>& rectangles);
  /// Fills a rectangle with a brush (no outline).
  void fillRect(const WRectF& rectangle, const WBrush& brush);
  /// Fills the rectangle (x, y, width, height) with a brush.
  void fillRect(double x, double y, double width, double height, const WBrush& brush);

  /// Draws text in rect, aligned by the flags (Left and Top where a direction has no flag).
  void drawText(const WRectF& rect, WFlags<AlignmentFlag> alignmentFlags, const WString& text);
  /// Draws text in rect, on one line or wrapped; see WPaintDevice::drawText() for clipPoint.
  void drawText(const WRectF& rect, WFlags<AlignmentFlag> alignmentFlags, TextFlag textFlag,
                const WString& text, const WPointF* clipPoint = nullptr);
  /// Draws text in the rectangle (x, y, width, height).
  void drawText(double x, double y, double width, double height,
                WFlags<AlignmentFlag> alignmentFlags, const WString& text);
  /// Draws text in the rectangle (x, y, width, height), on one line or wrapped.
  void drawText(double x, double y, double width, double height,
                WFlags<AlignmentFlag> alignmentFlags, TextFlag textFlag, const WString& text);

 private:
  struct State {
    WPen pen;
    WBrush brush;
    WFont font;
    WShadow shadow;
    WFlags<RenderHint> hints;
    WTransform worldTransform;
    bool clipping = false;
    WPainterPath clipPath;
    WTransform clipPathTransform;
  };

  WPaintDevice* device_ = nullptr;
  State state_;
  std::vector<State> saved_;
  WRectF viewPort_, window_;

  void changed(WFlags<PainterChangeFlag> flags);
  void recalculateViewTransform();
  WTransform viewTransform_;
};

}  // namespace Wt
