// Walking a painter path for the paint devices. readSegments() gives each drawing step whole
// (the segments after a curve's or an arc's first are read with it); walkPath(), for the
// devices that build a path of moves, lines, cubic curves and arcs (the raster and PDF
// devices), also keeps the current point: a quadratic curve becomes the cubic one it is, and a
// line or curve drawn with no current point starts with a move to where the path stands.
#pragma once

#include <Wt/WPainterPath.h>
#include <Wt/WPointF.h>

#include <cstddef>
#include <optional>

namespace Wt::painting::detail {

/// Reads path into reader, which has moveTo(x, y), lineTo(x, y),
/// cubicTo(x1, y1, x2, y2, x, y), quadTo(x1, y1, x, y) and
/// arcTo(cx, cy, rx, ry, startDeg, sweepDeg) (the painter's degrees, counter-clockwise on the
/// screen). A curve or arc cut short at the end of the path is left out.
template <class Reader>
void readSegments(const WPainterPath& path, Reader& reader) {
  using Type = WPainterPath::SegmentType;
  const auto& segments = path.segments();
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const auto& s = segments[i];
    switch (s.type()) {
      case Type::MoveTo:
        reader.moveTo(s.x(), s.y());
        break;
      case Type::LineTo:
        reader.lineTo(s.x(), s.y());
        break;
      case Type::CubicC1:
        if (i + 2 < segments.size()) {
          const auto &c2 = segments[i + 1], &end = segments[i + 2];
          reader.cubicTo(s.x(), s.y(), c2.x(), c2.y(), end.x(), end.y());
          i += 2;
        }
        break;
      case Type::QuadC:
        if (i + 1 < segments.size()) {
          const auto& end = segments[i + 1];
          reader.quadTo(s.x(), s.y(), end.x(), end.y());
          i += 1;
        }
        break;
      case Type::ArcC:
        if (i + 2 < segments.size()) {
          const auto &r = segments[i + 1], &angles = segments[i + 2];
          reader.arcTo(s.x(), s.y(), r.x(), r.y(), angles.x(), angles.y());
          i += 2;
        }
        break;
      case Type::CubicC2:
      case Type::CubicEnd:
      case Type::QuadEnd:
      case Type::ArcR:
      case Type::ArcAngleSweep:
        break;  // read with the segment that starts them
    }
  }
}

/// Walks path into builder, which has moveTo(x, y), lineTo(x, y),
/// curveTo(x1, y1, x2, y2, x, y), and
/// arc(cx, cy, rx, ry, startDeg, sweepDeg, started) -> std::optional<WPointF>: an arc joined
/// to the current point by a line when started, returning the current point after it (none
/// when the path still has none).
template <class Builder>
void walkPath(const WPainterPath& path, Builder& builder) {
  struct Walk {
    Builder& builder;
    double x = 0, y = 0;  // the current point
    bool started = false;

    void start() {
      if (!started) builder.moveTo(x, y), started = true;
    }
    void moveTo(double toX, double toY) {
      builder.moveTo(x = toX, y = toY);
      started = true;
    }
    void lineTo(double toX, double toY) {
      start();
      builder.lineTo(x = toX, y = toY);
    }
    void cubicTo(double x1, double y1, double x2, double y2, double toX, double toY) {
      start();
      builder.curveTo(x1, y1, x2, y2, x = toX, y = toY);
    }
    void quadTo(double cx, double cy, double toX, double toY) {
      start();
      // The cubic curve that is this quadratic one.
      builder.curveTo(x + 2.0 / 3 * (cx - x), y + 2.0 / 3 * (cy - y), toX + 2.0 / 3 * (cx - toX),
                      toY + 2.0 / 3 * (cy - toY), toX, toY);
      x = toX, y = toY;
    }
    void arcTo(double cx, double cy, double rx, double ry, double startDeg, double sweepDeg) {
      const std::optional<WPointF> end = builder.arc(cx, cy, rx, ry, startDeg, sweepDeg, started);
      started = end.has_value();
      if (end) x = end->x(), y = end->y();
    }
  } walk{builder};
  readSegments(path, walk);
}

}  // namespace Wt::painting::detail
