// Wt::WCanvasPaintDevice: painting recorded as canvas 2D operations for the page's runtime.
//
// The drawing is JSON: {"images": [url, ...], "ops": [[name, arguments...], ...]}, the names
// those of the runtime's canvas adapter (toolkit/js/adapters/painting.js). The device writes
// the painter's state lazily: before each primitive, only what setChanged() named since the
// last.
#include <Wt/WCanvasPaintDevice.h>
#include <Wt/WFontMetrics.h>
#include <Wt/WPainter.h>
#include <Wt/WPainterPath.h>
#include <Wt/WTextItem.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/detail/js_literal.h"
#include "core/detail/number.h"
#include "dom/DomAttributes.h"
#include "dom/DomElement.h"
#include "painting/detail/DeviceStyle.h"
#include "painting/detail/PathWalk.h"

namespace Wt {

namespace {

using painting::detail::fontPixelSize;
using painting::detail::systemFont;

// Every piece of painter state the device writes. After a clip change all of it must be written
// again, because restoring the canvas discards it.
constexpr WFlags<PainterChangeFlag> kAllState =
    PainterChangeFlag::Pen | PainterChangeFlag::Brush | PainterChangeFlag::Font |
    PainterChangeFlag::Transform | PainterChangeFlag::Shadow;

// True when every number is finite. The primitives return early on a NaN or infinite coordinate
// and emit nothing, state included, so no such value reaches the JSON.
bool finite(std::initializer_list<double> numbers) {
  return std::all_of(numbers.begin(), numbers.end(), [](double v) { return std::isfinite(v); });
}

void appendNumber(std::string& out, double value) {
  // Hundredths of a pixel or of a unit are below what a canvas shows; fewer digits are a
  // smaller page.
  double rounded = std::round(value * 1000) / 1000;
  // A value that is non-finite, or that overflows when scaled by 1000, is written as 0 so the
  // output stays valid JSON. Example: 1.23456 scales to 1234.56, rounds to 1235 and is written as
  // 1.235.
  out += detail::formatNumber(std::isfinite(rounded) ? rounded : 0);
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// WColor::setRgb stores what it is given unchecked, so channels outside 0..255 are clamped here.
int component(int value) { return std::clamp(value, 0, 255); }

// Alpha becomes a 0..1 fraction. Alpha 128 gives 128/255 = 0.50196, rounded to 0.502, so
// half-transparent red is written as "rgba(255,0,0,0.502)".
std::string rgba(const WColor& color) {
  std::string out = "rgba(";
  out += detail::formatInt(component(color.red())) + ',';
  out += detail::formatInt(component(color.green())) + ',';
  out += detail::formatInt(component(color.blue())) + ',';
  appendNumber(out, component(color.alpha()) / 255.0);
  out += ')';
  return out;
}

// Square, and any value outside the enum, falls through to "square".
const char* capName(PenCapStyle cap) {
  switch (cap) {
    case PenCapStyle::Flat:
      return "butt";
    case PenCapStyle::Round:
      return "round";
    case PenCapStyle::Square:
      break;
  }
  return "square";
}

// Bevel, and any value outside the enum, falls through to "bevel".
const char* joinName(PenJoinStyle join) {
  switch (join) {
    case PenJoinStyle::Miter:
      return "miter";
    case PenJoinStyle::Round:
      return "round";
    case PenJoinStyle::Bevel:
      break;
  }
  return "bevel";
}

// The CSS font shorthand a canvas takes: style, weight, size, family.
std::string cssFont(const WFont& font) {
  const painting::detail::FontQuery query = painting::detail::fontQuery(font);
  std::string out;
  if (query.italic) out += "italic ";
  // Example: an italic query with weight 400, 16 px and family serif gives "italic 400 16px
  // serif".
  out += detail::formatInt(query.weight) + ' ';
  appendNumber(out, fontPixelSize(font));
  out += "px ";
  // A generic family is written bare. Any other family is quoted, with quotes, backslashes and
  // semicolons removed so it cannot close the quoted name, and sans-serif is added as the
  // fallback.
  static const char* generic[] = {"serif", "sans-serif", "monospace", "cursive", "fantasy"};
  if (std::find(std::begin(generic), std::end(generic), query.family) != std::end(generic)) {
    out += query.family;
  } else {
    std::string family = query.family;
    std::erase_if(family, [](char c) { return c == '"' || c == '\\' || c == ';'; });
    out += '"' + family + "\", sans-serif";
  }
  return out;
}

}  // namespace

// When paintUpdate is set, init() keeps the earlier operations and images, so new ones are added
// after them.
WCanvasPaintDevice::WCanvasPaintDevice(const WLength& width, const WLength& height,
                                       bool paintUpdate)
    : width_(width.toPixels()), height_(height.toPixels()), paintUpdate_(paintUpdate) {}

// WObject is not the first base here: deleting hands WObject's destroying operator delete
// the WObject part, and that operator finds the start of the allocation itself. GCC takes
// the call for a free of the part's address.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
WCanvasPaintDevice::~WCanvasPaintDevice() = default;
#pragma GCC diagnostic pop

// Claims no optional capability. measureText() and fontMetrics() still answer from the toolkit's
// own face data.
WFlags<PaintDeviceFeatureFlag> WCanvasPaintDevice::features() const { return {}; }

// Flags accumulate until applyState() writes them and clears the set, so several changes between
// two primitives cost one write each.
void WCanvasPaintDevice::setChanged(WFlags<PainterChangeFlag> flags) { changed_ |= flags; }

// Everything is marked changed so the first primitive writes the full state. The "save" recorded
// here is the point that done()'s "restore" and applyState()'s clip reset return to. Without
// paintUpdate_ the earlier ops and image list are dropped; with it they stay, and image indices
// keep pointing at the same URLs.
void WCanvasPaintDevice::init() {
  if (!paintUpdate_) {
    ops_.clear();
    images_.clear();
  }
  changed_ = kAllState | PainterChangeFlag::Clipping;
  op("save", {});
}

// Closes the save from init() and assembles the JSON that renderCanvas() attaches. Image URLs are
// written as string literals in first-use order, followed by the comma-separated ops.
void WCanvasPaintDevice::done() {
  op("restore", {});
  std::string out = "{\"images\":[";
  for (std::size_t i = 0; i < images_.size(); ++i) {
    if (i) out += ',';
    detail::appendJsStringLiteral(out, images_[i]);
  }
  out += "],\"ops\":[";
  out += ops_;
  out += "]}";
  drawing_ = std::move(out);
}

// --- writing operations ------------------------------------------------------------------

void WCanvasPaintDevice::op(const char* name, std::initializer_list<double> numbers) {
  // The separator depends on whether ops_ already holds an op, so the first op has no leading
  // comma. op("r", {0,0,10,5}) appends ["r",0,0,10,5], with each number passed through
  // appendNumber.
  if (!ops_.empty()) ops_ += ',';
  ops_ += "[\"";
  ops_ += name;
  ops_ += '"';
  for (double number : numbers) {
    ops_ += ',';
    appendNumber(ops_, number);
  }
  ops_ += ']';
}

// Like op(), but with a single argument the caller has already serialised: a string literal, a
// style array or a dash array, appended verbatim.
void WCanvasPaintDevice::opText(const char* name, const std::string& text) {
  if (!ops_.empty()) ops_ += ',';
  ops_ += "[\"";
  ops_ += name;
  ops_ += "\",";
  ops_ += text;  // already JSON
  ops_ += ']';
}

// A plain colour, or an empty gradient, becomes a string literal "rgba(...)". A gradient becomes
// ["radial",fx,fy,cx,cy,r,stops] or ["linear",x1,y1,x2,y2,stops], where each stop is
// [position,"rgba(...)"] and a negative radius is written as 0.
std::string WCanvasPaintDevice::style(const WColor& color, const WGradient* gradient) const {
  if (!gradient || gradient->isEmpty()) return detail::jsStringLiteral(rgba(color));
  std::string out;
  if (gradient->style() == GradientStyle::Radial) {
    const WPointF& f = gradient->radialFocalPoint();
    const WPointF& c = gradient->radialCenterPoint();
    out = "[\"radial\"";
    for (double v : {f.x(), f.y(), c.x(), c.y(), std::max(0.0, gradient->radialRadius())}) {
      out += ',';
      appendNumber(out, v);
    }
  } else {
    const WLineF& line = gradient->linearGradientVector();
    out = "[\"linear\"";
    for (double v : {line.x1(), line.y1(), line.x2(), line.y2()}) {
      out += ',';
      appendNumber(out, v);
    }
  }
  out += ",[";
  bool first = true;
  for (const WGradient::ColorStop& stop : gradient->colorstops()) {
    if (!first) out += ',';
    first = false;
    out += '[';
    appendNumber(out, stop.position());
    out += ',';
    detail::appendJsStringLiteral(out, rgba(stop.color()));
    out += ']';
  }
  out += "]]";
  return out;
}

// True only while a painter is set and its pen style is not None; the primitives use this to
// decide whether to stroke.
bool WCanvasPaintDevice::pen() const {
  return painter_ && painter_->pen().style() != PenStyle::None;
}

// True only while a painter is set and its brush style is not None; the primitives use this to
// decide whether to fill.
bool WCanvasPaintDevice::brush() const {
  return painter_ && painter_->brush().style() != BrushStyle::None;
}

// Writes only the state named in changed_ and then clears the set; every primitive calls this
// before its path ops. Without a painter nothing is written and the flags stay pending.
void WCanvasPaintDevice::applyState() {
  if (!painter_) return;
  if (changed_.test(PainterChangeFlag::Clipping)) {
    // Back to the state saved at the start, which has no clip; all the rest is set again.
    op("restore", {});
    op("save", {});
    // The clip is built under the clip path's own transform. The painter's transform is written
    // after it, because kAllState below includes Transform.
    if (painter_->hasClipping()) {
      const WTransform& t = painter_->clipPathTransform();
      op("tf", {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()});
      op("bp", {});
      emitPath(painter_->clipPath(), false);
      op("clip", {});
    }
    // The restore discarded pen, brush, font, transform and shadow on the canvas, so all of them
    // are written again below.
    changed_ |= kAllState;
  }
  if (changed_.test(PainterChangeFlag::Transform)) {
    const WTransform t = painter_->combinedTransform();
    op("tf", {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()});
  }
  if (changed_.test(PainterChangeFlag::Pen)) {
    const WPen& pen = painter_->pen();
    const double width = pen.width().toPixels();
    // A width that is zero, negative or NaN makes a cosmetic pen: no "lw" is written, dashes are
    // scaled as for width 1, and finishShape() strokes with "s1" instead of "s".
    cosmeticPen_ = !(width > 0);
    opText("ss", style(pen.color(), &pen.gradient()));
    if (!cosmeticPen_) op("lw", {width});
    opText("lc", detail::jsStringLiteral(capName(pen.capStyle())));
    opText("lj", detail::jsStringLiteral(joinName(pen.joinStyle())));
    std::string dash = "[";
    bool first = true;
    for (double length : painting::detail::dashPattern(pen.style(), cosmeticPen_ ? 1 : width)) {
      if (!first) dash += ',';
      first = false;
      appendNumber(dash, length);
    }
    dash += ']';
    opText("dash", dash);
  }
  if (changed_.test(PainterChangeFlag::Brush)) {
    const WBrush& brush = painter_->brush();
    // Only a gradient brush passes its gradient; every other brush style uses its plain colour.
    opText("fs", style(brush.color(),
                       brush.style() == BrushStyle::Gradient ? &brush.gradient() : nullptr));
  }
  if (changed_.test(PainterChangeFlag::Font))
    opText("font", detail::jsStringLiteral(cssFont(painter_->font())));
  if (changed_.test(PainterChangeFlag::Shadow)) {
    const WShadow& shadow = painter_->shadow();
    // A missing shadow, or one with a non-finite offset or blur, is written as zero offsets, zero
    // blur and a fully transparent colour, which also clears an earlier shadow. A negative blur is
    // written as 0.
    const bool none = shadow.none() || !finite({shadow.offsetX(), shadow.offsetY(), shadow.blur()});
    if (!ops_.empty()) ops_ += ',';
    ops_ += "[\"sh\"";
    for (double v : {shadow.offsetX(), shadow.offsetY(), std::max(0.0, shadow.blur())}) {
      ops_ += ',';
      appendNumber(ops_, none ? 0 : v);
    }
    ops_ += ',';
    detail::appendJsStringLiteral(ops_, none ? "rgba(0,0,0,0)" : rgba(shadow.color()));
    ops_ += ']';
  }
  changed_ = {};
}

// Writes the segments as m, l, r, c, q and e ops. It neither begins nor ends the path: callers
// emit "bp" before it and a fill, stroke or clip after it.
void WCanvasPaintDevice::emitPath(const WPainterPath& path, bool stroked) {
  // A rectangle that is only filled (or clips) goes as one rect(): the same area in a fifth of
  // the steps (a QR code is hundreds of them). A stroked one keeps its lines, since rect()
  // would also close the outline and join its first corner. So a move and the lines after it
  // wait in `pending` until they are four lines long or turn out to be no rectangle.
  struct Reader {
    WCanvasPaintDevice& device;
    bool stroked;
    // The last unstroked move and the lines after it (at most five points) that are not yet
    // written.
    std::vector<WPointF> pending;
    bool cornered = false;  // a rect() just ended at corner, where addRect() moves again
    WPointF corner;

    // Writes the pending points in order, as a move followed by lines, and empties the list.
    void flush() {
      for (std::size_t k = 0; k < pending.size(); ++k)
        device.op(k == 0 ? "m" : "l", {pending[k].x(), pending[k].y()});
      pending.clear();
    }
    // Accepts only an axis-aligned box drawn horizontal edge first. Example:
    // (0,0),(10,0),(10,5),(0,5),(0,0) passes; the same box started with a vertical edge fails and
    // is written as lines.
    bool rectangle() const {
      const auto &a = pending[0], &b = pending[1], &c = pending[2], &d = pending[3],
                 &e = pending[4];
      return b.y() == a.y() && c.x() == b.x() && d.y() == c.y() && d.x() == a.x() && e == a;
    }
    // Any segment that is not a line ends a possible rectangle, and the pending points are written
    // as they stand.
    void other() {
      cornered = false;
      flush();
    }
    void moveTo(double x, double y) {
      // A move straight back to the start of the rectangle just written is dropped, because the r
      // op already begins its subpath there. Otherwise a stroked path writes the move at once, and
      // a filled path holds it as the start of a possible rectangle.
      const bool repeated = cornered && corner == WPointF(x, y);
      other();
      if (repeated) return;
      if (stroked)
        device.op("m", {x, y});
      else
        pending.emplace_back(x, y);
    }
    void lineTo(double x, double y) {
      cornered = false;
      // With nothing pending (a stroked path, or lines after a flush) the line is written at once.
      if (pending.empty()) {
        device.op("l", {x, y});
        return;
      }
      pending.emplace_back(x, y);
      if (pending.size() < 5) return;
      // Five points that are not a rectangle are written as lines and pending becomes empty, so
      // the lines after them go straight out.
      if (!rectangle()) return flush();
      const WPointF& far = pending[2];
      // Width and height are taken from the opposite corner, so the example above becomes r
      // 0,0,10,5.
      device.op("r", {pending[0].x(), pending[0].y(), far.x() - pending[0].x(),
                      far.y() - pending[0].y()});
      cornered = true;
      corner = pending[0];
      pending.clear();
    }
    void cubicTo(double x1, double y1, double x2, double y2, double x, double y) {
      other();
      device.op("c", {x1, y1, x2, y2, x, y});
    }
    void quadTo(double x1, double y1, double x, double y) {
      other();
      device.op("q", {x1, y1, x, y});
    }
    void arcTo(double cx, double cy, double rx, double ry, double startDeg, double sweepDeg) {
      other();
      // The painter's angles go counter-clockwise on the screen, the canvas's clockwise.
      device.op("e", {cx, cy, std::abs(rx), std::abs(ry), -radians(startDeg),
                      -radians(startDeg + sweepDeg), sweepDeg > 0 ? 1.0 : 0.0});
    }
  } reader{*this, stroked, {}, false, {}};
  painting::detail::readSegments(path, reader);
  // Writes whatever is still pending when the path ends short of a rectangle, such as a lone move
  // or a triangle.
  reader.flush();
}

void WCanvasPaintDevice::finishShape(bool fill, bool stroke) {
  // Fill goes before stroke so the outline lies on top of the fill.
  if (fill) op("f", {});
  if (stroke) op(cosmeticPen_ ? "s1" : "s", {});
}

// --- primitives --------------------------------------------------------------------------

void WCanvasPaintDevice::drawArc(const WRectF& rect, double startAngle, double spanAngle) {
  if (!finite({rect.x(), rect.y(), rect.width(), rect.height(), startAngle, spanAngle})) return;
  applyState();
  // Only an arc spanning 360 degrees or more is filled; a partial arc is only stroked.
  const bool full = std::abs(spanAngle) >= 360;
  op("bp", {});
  // Angles are negated as in emitPath: start 0 with span 90 becomes 0 to -pi/2 with the flag set
  // to 1.
  op("e",
     {rect.center().x(), rect.center().y(), std::abs(rect.width() / 2), std::abs(rect.height() / 2),
      -radians(startAngle), -radians(startAngle + spanAngle), spanAngle > 0 ? 1.0 : 0.0});
  finishShape(full && brush(), pen());
}

void WCanvasPaintDevice::drawImage(const WRectF& rect, const std::string& imageUri, int, int,
                                   const WRectF& sourceRect) {
  if (!finite({rect.x(), rect.y(), rect.width(), rect.height(), sourceRect.x(), sourceRect.y(),
               sourceRect.width(), sourceRect.height()}))
    return;
  applyState();
  // Each URL is listed once and ops refer to it by position. The index is taken before the push,
  // so a new URL gets the old list size: the third distinct image gets index 2.
  auto it = std::find(images_.begin(), images_.end(), imageUri);
  const auto index = static_cast<double>(it - images_.begin());
  if (it == images_.end()) images_.push_back(imageUri);
  // The source rectangle comes first, then the destination.
  op("img", {index, sourceRect.x(), sourceRect.y(), sourceRect.width(), sourceRect.height(),
             rect.x(), rect.y(), rect.width(), rect.height()});
}

void WCanvasPaintDevice::drawLine(double x1, double y1, double x2, double y2) {
  // Without a pen a line shows nothing, so nothing is written, not even pending state.
  if (!finite({x1, y1, x2, y2}) || !pen()) return;
  applyState();
  op("bp", {});
  op("m", {x1, y1});
  op("l", {x2, y2});
  finishShape(false, true);
}

void WCanvasPaintDevice::drawRect(const WRectF& rectangle) {
  if (!finite({rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height()})) return;
  applyState();
  op("bp", {});
  op("r", {rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height()});
  finishShape(brush(), pen());
}

void WCanvasPaintDevice::drawPath(const WPainterPath& path) {
  // A single non-finite segment coordinate cancels the whole path before anything is written.
  for (const auto& s : path.segments())
    if (!finite({s.x(), s.y()})) return;
  applyState();
  op("bp", {});
  // Passing pen() as stroked keeps rectangles as lines when an outline is drawn; they merge into r
  // ops only in a fill-only path.
  emitPath(path, pen());
  finishShape(brush(), pen());
}

void WCanvasPaintDevice::drawText(const WRectF& rect, WFlags<AlignmentFlag> alignmentFlags,
                                  TextFlag, const WString& text, const WPointF*) {
  // Nothing is drawn without a painter, because the colour and the font come from it.
  if (!painter_ || !finite({rect.x(), rect.y(), rect.width(), rect.height()})) return;
  applyState();
  const WFontMetrics metrics = fontMetrics();
  // placeText picks the anchor x and the baseline from the alignment and the face's ascent and
  // descent. The sign of the anchor selects left, center or right.
  const auto place =
      painting::detail::placeText(rect, alignmentFlags, metrics.ascent(), metrics.descent());
  opText("ta", detail::jsStringLiteral(place.anchor < 0    ? "left"
                                       : place.anchor == 0 ? "center"
                                                           : "right"));
  // Always alphabetic, to match the baseline that placeText returns.
  opText("tb", detail::jsStringLiteral("alphabetic"));
  opText("fs", style(painter_->pen().color(), nullptr));  // text takes the pen's colour
  if (!ops_.empty()) ops_ += ',';
  ops_ += "[\"t\",";
  detail::appendJsStringLiteral(ops_, text.toUTF8());
  ops_ += ',';
  appendNumber(ops_, place.x);
  ops_ += ',';
  appendNumber(ops_, place.baseline);
  ops_ += ']';
  changed_ |= PainterChangeFlag::Brush;  // the fill style is the brush's again next time
}

// The item holds the prefix of the text that the measurement accepted (extent.bytes of UTF-8) and
// its width. Without a painter the default font is used.
WTextItem WCanvasPaintDevice::measureText(const WString& text, double maxWidth, bool wordWrap) {
  const WFont font = painter_ ? painter_->font() : WFont();
  const std::string utf8 = text.toUTF8();
  const auto extent = painting::detail::measureText(systemFont(font), fontPixelSize(font), utf8,
                                                    maxWidth, wordWrap);
  return WTextItem(WString::fromUTF8(utf8.substr(0, extent.bytes)), extent.width);
}

WFontMetrics WCanvasPaintDevice::fontMetrics() {
  const WFont font = painter_ ? painter_->font() : WFont();
  const auto m = painting::detail::faceMetrics(systemFont(font), fontPixelSize(font));
  return WFontMetrics(font, m.leading, m.ascent, m.descent);
}

// The canvas is sized in whole pixels, rounded, with negative sizes written as 0. Before the first
// done() the element carries an empty op list.
void WCanvasPaintDevice::renderCanvas(dom::DomElement& canvas) const {
  canvas.setTag("canvas");
  canvas.setAttribute("width", detail::formatInt(std::lround(std::max(0.0, width_.toPixels()))));
  canvas.setAttribute("height", detail::formatInt(std::lround(std::max(0.0, height_.toPixels()))));
  canvas.setKind("canvas");
  canvas.setAttribute(dom::attributes::paint, drawing_.empty() ? "{\"ops\":[]}" : drawing_);
}

}  // namespace Wt
