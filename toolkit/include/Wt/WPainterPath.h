// Wt::WPainterPath, a path of lines, curves and arcs the painter draws, fills or clips with.
#pragma once

#include <Wt/WPointF.h>
#include <Wt/WRectF.h>

#include <vector>

namespace Wt {

class WTransform;

/// A path made of sub-paths of straight lines, Bézier curves and arcs.
///
/// The path is a list of segments; a device walks them with segments(). A cubic curve is three
/// segments (CubicC1, CubicC2, CubicEnd), a quadratic one two (QuadC, QuadEnd), and an arc three:
/// ArcC (its centre), ArcR (its radii) and ArcAngleSweep (x: the start angle, y: the sweep, in
/// degrees, counter-clockwise from 3 o'clock as seen on the screen).
class WPainterPath {
 public:
  /// The kind of a segment.
  enum class SegmentType {
    MoveTo,         ///< starts a sub-path at the point
    LineTo,         ///< a straight line to the point
    CubicC1,        ///< a cubic curve's first control point
    CubicC2,        ///< a cubic curve's second control point
    CubicEnd,       ///< a cubic curve's end point
    QuadC,          ///< a quadratic curve's control point
    QuadEnd,        ///< a quadratic curve's end point
    ArcC,           ///< an arc's centre
    ArcR,           ///< an arc's radii (x and y)
    ArcAngleSweep,  ///< an arc's start angle (x) and sweep (y), in degrees
  };

  /// One segment: its kind and its two numbers.
  class Segment {
   public:
    /// Creates a segment.
    Segment(double x, double y, SegmentType type) : x_(x), y_(y), type_(type) {}
    /// Returns the first number.
    double x() const { return x_; }
    /// Returns the second number.
    double y() const { return y_; }
    /// Returns the kind.
    SegmentType type() const { return type_; }
    /// Same kind and numbers.
    bool operator==(const Segment& other) const {
      return type_ == other.type_ && x_ == other.x_ && y_ == other.y_;
    }

   private:
    double x_, y_;
    SegmentType type_;
  };

  /// Creates an empty path that starts at (0, 0).
  WPainterPath();
  /// Creates a path that starts at the given point.
  explicit WPainterPath(const WPointF& startPoint);

  /// Returns the end point of the last segment (the start of the sub-path after a close).
  WPointF currentPosition() const;
  /// Whether the path has no segment that draws (only moves, or none).
  bool isEmpty() const;

  /// Closes the current sub-path with a line back to its start.
  void closeSubPath();
  /// Starts a new sub-path at the point.
  void moveTo(const WPointF& point);
  /// Starts a new sub-path at (x, y).
  void moveTo(double x, double y);
  /// Draws a straight line to the point.
  void lineTo(const WPointF& point);
  /// Draws a straight line to (x, y).
  void lineTo(double x, double y);
  /// Draws a cubic Bézier curve through control points c1 and c2 to endPoint.
  void cubicTo(const WPointF& c1, const WPointF& c2, const WPointF& endPoint);
  /// Draws a cubic Bézier curve through (c1x, c1y) and (c2x, c2y) to (endPointx, endPointy).
  void cubicTo(double c1x, double c1y, double c2x, double c2y, double endPointx, double endPointy);
  /// Draws a quadratic Bézier curve through control point c to endPoint.
  void quadTo(const WPointF& c, const WPointF& endPoint);
  /// Draws a quadratic Bézier curve through (cx, cy) to (endPointx, endPointy).
  void quadTo(double cx, double cy, double endPointx, double endPointy);
  /// Draws a line to the start of an arc of the circle of radius around (cx, cy), then the arc
  /// from startAngle over sweepLength degrees (0 is 3 o'clock, positive counter-clockwise).
  void arcTo(double cx, double cy, double radius, double startAngle, double sweepLength);
  /// Moves to the point at angle degrees on the circle of radius around (cx, cy).
  void arcMoveTo(double cx, double cy, double radius, double angle);
  /// Moves to the point at angle degrees on the ellipse inscribed in the rectangle.
  void arcMoveTo(double x, double y, double width, double height, double angle);
  /// Adds the ellipse inscribed in the rectangle as a closed sub-path.
  void addEllipse(const WRectF& rect);
  /// Adds the ellipse inscribed in the rectangle (x, y, width, height) as a closed sub-path.
  void addEllipse(double x, double y, double width, double height);
  /// Adds the rectangle as a closed sub-path.
  void addRect(const WRectF& rect);
  /// Adds the rectangle (x, y, width, height) as a closed sub-path.
  void addRect(double x, double y, double width, double height);
  /// Adds a polygon through the points as a sub-path (closed when the last point is the first).
  void addPolygon(const std::vector<WPointF>& points);
  /// Adds another path's segments.
  void addPath(const WPainterPath& path);

  /// Returns the segments.
  const std::vector<Segment>& segments() const { return segments_; }

  /// Returns the bounding box of every point and control point, after the transform.
  WRectF controlPointRect(const WTransform& transform) const;
  /// Returns the bounding box of every point and control point.
  WRectF controlPointRect() const;

  /// Same segments.
  bool operator==(const WPainterPath& other) const { return segments_ == other.segments_; }
  /// Different segments.
  bool operator!=(const WPainterPath& other) const { return !(*this == other); }

 private:
  friend class WPainter;  // draws arcs of ellipses (pies, chords) as one arc segment
  std::vector<Segment> segments_;

  void ellipseArcTo(const WRectF& rect, double startAngle, double sweepLength);

  WPointF subPathStart() const;
  void startIfNeeded();
};

}  // namespace Wt
