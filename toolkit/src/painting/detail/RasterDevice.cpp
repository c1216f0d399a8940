// The raster device: painting rasterised by cairo into an ARGB image and written as PNG.
//
// Sections: set-up; the painter's state; primitives; the finished image.
//
// cairo's y axis points down and its unit is the pixel, as the painter's: the painter's
// combined transform becomes cairo's matrix, and its clip path is set under the clip's own
// transform. Pens and brushes become cairo sources when a shape is stroked or filled.
#include "painting/detail/RasterDevice.h"

#include <Wt/WException.h>
#include <Wt/WFontMetrics.h>
#include <Wt/WPainter.h>
#include <Wt/WPainterPath.h>
#include <Wt/WShadow.h>
#include <Wt/WTextItem.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "painting/detail/DeviceStyle.h"
#include "painting/detail/PathWalk.h"
#include "painting/detail/TextMetrics.h"

namespace Wt::painting::detail {

namespace {

constexpr int kLargestSide = 8192;  // pixels

int checkedPixels(const WLength& length, const char* what) {
  const double pixels = length.toPixels();
  if (length.isAuto() || !std::isfinite(pixels) || pixels < 1 || pixels > kLargestSide)
    throw WException(std::string("a raster image's ") + what + " must be 1 to 8192 pixels");
  return static_cast<int>(std::lround(pixels));
}

// True only when every listed number is finite; an empty list counts as finite.
bool finite(std::initializer_list<double> numbers) {
  return std::all_of(numbers.begin(), numbers.end(), [](double v) { return std::isfinite(v); });
}

// Clamps a 0–255 colour component and scales it to cairo's 0–1 range: 128 gives about 0.502, while
// 300 and -5 give 1 and 0.
double unit(int component) { return std::clamp(component, 0, 255) / 255.0; }

// Wt's m11, m12, m21, m22, dx, dy go into cairo's xx, yx, xy, yy, x0, y0 in that order, so a point
// maps to (m11·x + m21·y + dx, m12·x + m22·y + dy) in both libraries.
cairo_matrix_t matrixOf(const WTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
  return m;
}

// A source for a colour or, when there is one with stops, a gradient.
cairo_pattern_t* sourceOf(const WColor& color, const WGradient* gradient) {
  // A missing gradient, or one without stops, falls through to a plain colour. Either way the
  // caller receives a new pattern reference and must destroy it.
  if (gradient && !gradient->isEmpty()) {
    cairo_pattern_t* pattern = nullptr;
    if (gradient->style() == GradientStyle::Radial) {
      const WPointF c = gradient->radialCenterPoint(), f = gradient->radialFocalPoint();
      // The inner circle has radius 0 at the focal point and the outer circle sits at the centre.
      // A negative radius is clamped to 0 so cairo never receives one.
      pattern = cairo_pattern_create_radial(f.x(), f.y(), 0, c.x(), c.y(),
                                            std::max(0.0, gradient->radialRadius()));
    } else {
      const WLineF& v = gradient->linearGradientVector();
      pattern = cairo_pattern_create_linear(v.x1(), v.y1(), v.x2(), v.y2());
    }
    // Stops are added in the gradient's own order, with positions clamped into 0–1.
    for (const WGradient::ColorStop& stop : gradient->colorstops()) {
      const WColor& c = stop.color();
      cairo_pattern_add_color_stop_rgba(pattern, std::clamp(stop.position(), 0.0, 1.0),
                                        unit(c.red()), unit(c.green()), unit(c.blue()),
                                        unit(c.alpha()));
    }
    return pattern;
  }
  return cairo_pattern_create_rgba(unit(color.red()), unit(color.green()), unit(color.blue()),
                                   unit(color.alpha()));
}

// Appends an arc: Wt's angles are in degrees and counter-clockwise on the screen (y down),
// cairo's in radians and clockwise, so a positive sweep is cairo's negative arc.
void traceArc(cairo_t* cr, double cx, double cy, double rx, double ry, double startDeg,
              double sweepDeg) {
  // The negated comparisons also reject NaN radii, as well as zero and negative ones; nothing is
  // appended in those cases.
  if (!(rx > 0) || !(ry > 0)) return;
  // Both angles are negated, and the sweep is clamped to one full turn. For example, start 0° and
  // sweep 90° give cairo start 0 and end -π/2. With y pointing down, that is a quarter turn upward
  // from the right-hand point.
  const double start = -startDeg * std::numbers::pi / 180;
  const double end = -(startDeg + std::clamp(sweepDeg, -360.0, 360.0)) * std::numbers::pi / 180;
  // Restoring afterwards drops the translate and the per-axis scale, so the line width and any
  // later drawing use the caller's matrix rather than the unit-circle one.
  cairo_save(cr);  // the scale shapes the arc; the path stays in user space
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // cairo_arc_negative decreases the angle from start to end, which matches the negated positive
  // sweep. A negative sweep gives an end above the start, so it takes cairo_arc.
  if (sweepDeg >= 0)
    cairo_arc_negative(cr, 0, 0, 1, start, end);
  else
    cairo_arc(cr, 0, 0, 1, start, end);
  cairo_restore(cr);
}

// A read cursor over PNG bytes held elsewhere: at counts the bytes already handed to cairo and
// only grows after a successful bounds check, so it never passes size().
struct PngReader {
  const std::string* bytes;
  std::size_t at = 0;
};

// Fails the read when fewer than length bytes remain, instead of copying past the end. The
// subtraction cannot wrap because at never exceeds the size.
cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  if (reader->bytes->size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes->data() + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// Each chunk cairo encodes is appended to the output string, and the write always reports success.
cairo_status_t writePng(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Returns an empty string when encoding fails; done() and png() both treat empty output as "no
// image".
std::string pngOf(cairo_surface_t* surface) {
  std::string out;
  if (cairo_surface_write_to_png_stream(surface, writePng, &out) != CAIRO_STATUS_SUCCESS) return {};
  return out;
}

}  // namespace

// What one painting draws on.
struct RasterDevice::Canvas {
  // The canvas owns both handles; the destructor releases the context before the surface it draws
  // on.
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // Painter changes gathered between draws. applyState() consumes them and clears the set.
  WFlags<PainterChangeFlag> changed;
  // The line width last given to cairo, in user-space units.
  double penWidth = 1;

  ~Canvas() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
};

// --- set-up ------------------------------------------------------------------------------

RasterDevice::RasterDevice(const WLength& width, const WLength& height)
    : width_(width),
      height_(height),
      pixelWidth_(checkedPixels(width, "width")),
      pixelHeight_(checkedPixels(height, "height")) {}

RasterDevice::~RasterDevice() = default;

// The only feature reported is font metrics, which fontMetrics() and measureText() answer through
// the system font.
WFlags<PaintDeviceFeatureFlag> RasterDevice::features() const {
  return PaintDeviceFeatureFlag::FontMetrics;
}

// Changes that arrive outside an init()/done() pair are dropped; init() marks everything changed
// anyway.
void RasterDevice::setChanged(WFlags<PainterChangeFlag> flags) {
  if (canvas_) canvas_->changed |= flags;
}

// Each painting starts a fresh surface, which is transparent until something is drawn. Every state
// flag is raised so the first primitive applies the pen, transform and clip from scratch.
void RasterDevice::init() {
  canvas_ = std::make_unique<Canvas>();
  canvas_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_);
  canvas_->cr = cairo_create(canvas_->surface);
  canvas_->changed = PainterChangeFlag::Pen | PainterChangeFlag::Brush |
                     PainterChangeFlag::Transform | PainterChangeFlag::Clipping;
}

// Pixels are flushed before encoding. The canvas is then freed whatever the outcome, and the
// painter's state is not carried into the next painting.
void RasterDevice::done() {
  if (!canvas_) return;
  cairo_surface_flush(canvas_->surface);
  std::string bytes = pngOf(canvas_->surface);
  canvas_.reset();
  if (!bytes.empty()) png_ = std::move(bytes);  // else the last good image stays
}

// Before any painting has encoded successfully, each call encodes a new transparent surface of the
// device's pixel size.
std::string RasterDevice::png() const {
  if (!png_.empty()) return png_;
  cairo_surface_t* blank =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_);
  std::string out = pngOf(blank);
  cairo_surface_destroy(blank);
  return out;
}

// --- the painter's state -----------------------------------------------------------------

bool RasterDevice::pen() const { return painter_ && painter_->pen().style() != PenStyle::None; }

bool RasterDevice::brush() const {
  return painter_ && painter_->brush().style() != BrushStyle::None;
}

void RasterDevice::applyState() {
  Canvas& c = *canvas_;
  cairo_t* cr = c.cr;
  // The clip and the transform are rebuilt together. The clip path must be traced under the clip's
  // own matrix, and that matrix is then replaced by the combined transform.
  if (c.changed.test(PainterChangeFlag::Transform) || c.changed.test(PainterChangeFlag::Clipping)) {
    // cairo clips only ever intersect, so the old clip is removed before a new one can widen the
    // drawable area.
    cairo_reset_clip(cr);
    cairo_identity_matrix(cr);
    if (painter_ && painter_->hasClipping()) {
      const cairo_matrix_t clip = matrixOf(painter_->clipPathTransform());
      cairo_set_matrix(cr, &clip);
      cairo_new_path(cr);
      tracePath(painter_->clipPath());
      // cairo_clip fixes the clip in device space when it is called, so switching the matrix
      // afterwards does not move it.
      cairo_clip(cr);
    }
    const WTransform t = painter_ ? painter_->combinedTransform() : WTransform();
    const cairo_matrix_t m = matrixOf(t);
    // A singular or non-finite transform is not installed; drawing then proceeds under the
    // identity matrix set above.
    if (std::abs(t.determinant()) > 0 && std::isfinite(t.determinant())) cairo_set_matrix(cr, &m);
    c.changed |= PainterChangeFlag::Pen;  // a one-pixel pen depends on the transform
  }
  if (painter_ && c.changed.test(PainterChangeFlag::Pen)) {
    const WPen& pen = painter_->pen();
    double width = pen.width().toPixels();
    // Zero, negative and NaN widths all count as a cosmetic pen.
    if (!(width > 0)) {
      // One pixel whatever the transform: the user-space width that the transform makes one.
      const double scale = std::sqrt(std::abs(painter_->combinedTransform().determinant()));
      // For a uniform scale of 2 the determinant is 4 and the scale is 2, so the user width is
      // 0.5, which draws 1 pixel. A singular transform falls back to width 1.
      width = scale > 0 && std::isfinite(scale) ? 1 / scale : 1;
    }
    c.penWidth = width;
    cairo_set_line_width(cr, width);
    // Any cap style other than Flat or Round becomes square. Likewise, any join other than Miter
    // or Round becomes bevel.
    cairo_set_line_cap(cr, pen.capStyle() == PenCapStyle::Flat    ? CAIRO_LINE_CAP_BUTT
                           : pen.capStyle() == PenCapStyle::Round ? CAIRO_LINE_CAP_ROUND
                                                                  : CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr, pen.joinStyle() == PenJoinStyle::Miter   ? CAIRO_LINE_JOIN_MITER
                            : pen.joinStyle() == PenJoinStyle::Round ? CAIRO_LINE_JOIN_ROUND
                                                                     : CAIRO_LINE_JOIN_BEVEL);
    // The dash lengths come back already scaled by the line width, so dashes stay proportional to
    // the stroke.
    const std::vector<double> dashes = dashPattern(pen.style(), width);
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  }
  // All flags are cleared, including brush changes. The brush needs no work here because paint()
  // builds the fill source for every shape.
  c.changed = {};
}

// Adapts walkPath's callbacks to cairo path calls, appending to whatever path is current, so
// callers clear the path first. The arc callback reports where the arc ended so the walk can
// continue from that point.
void RasterDevice::tracePath(const WPainterPath& path) {
  struct Builder {
    cairo_t* cr;
    void moveTo(double x, double y) { cairo_move_to(cr, x, y); }
    void lineTo(double x, double y) { cairo_line_to(cr, x, y); }
    void curveTo(double x1, double y1, double x2, double y2, double x, double y) {
      cairo_curve_to(cr, x1, y1, x2, y2, x, y);
    }
    std::optional<WPointF> arc(double cx, double cy, double rx, double ry, double startDeg,
                               double sweepDeg, bool) {
      traceArc(cr, cx, cy, rx, ry, startDeg, sweepDeg);  // cairo joins it to the current point
      // With no current point, for example after a zero-radius arc on an empty path, there is no
      // end to report.
      if (!cairo_has_current_point(cr)) return std::nullopt;
      double x, y;
      cairo_get_current_point(cr, &x, &y);
      return WPointF(x, y);
    }
  } builder{canvas_->cr};
  walkPath(path, builder);
}

void RasterDevice::paint(bool fill, bool stroke) {
  cairo_t* cr = canvas_->cr;
  const WShadow& shadow = painter_->shadow();
  // A shadow is drawn only for a visible shape and a colour that is not fully transparent.
  if ((fill || stroke) && !shadow.none() && shadow.color().alpha() > 0) {
    // The shape again, offset in device pixels, in the shadow's colour (not blurred).
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_translate(cr, shadow.offsetX(), shadow.offsetY());
    cairo_transform(cr, &m);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    const WColor& c = shadow.color();
    cairo_set_source_rgba(cr, unit(c.red()), unit(c.green()), unit(c.blue()), unit(c.alpha()));
    if (fill) cairo_fill_preserve(cr);
    if (stroke) cairo_stroke_preserve(cr);
    cairo_restore(cr);
    // The path left after restore is the shifted one, held in device space, so it is replaced by
    // the unshifted copy before the real fill and stroke.
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
  }
  if (fill) {
    const WBrush& b = painter_->brush();
    // The brush's gradient is used only when the brush style says so, whereas the pen's gradient
    // (below) is used whenever it has stops.
    cairo_pattern_t* source =
        sourceOf(b.color(), b.style() == BrushStyle::Gradient ? &b.gradient() : nullptr);
    cairo_set_source(cr, source);
    // cairo_set_source keeps its own reference, so the local one can be released immediately. The
    // same holds for the pen source.
    cairo_pattern_destroy(source);
    // The fill goes first so the stroke lies on top of it. The preserve variants keep the path for
    // the next step, and the final cairo_new_path discards it.
    cairo_fill_preserve(cr);
  }
  if (stroke) {
    const WPen& p = painter_->pen();
    cairo_pattern_t* source = sourceOf(p.color(), p.gradient().isEmpty() ? nullptr : &p.gradient());
    cairo_set_source(cr, source);
    cairo_pattern_destroy(source);
    cairo_stroke_preserve(cr);
  }
  cairo_new_path(cr);
}

// --- primitives --------------------------------------------------------------------------

void RasterDevice::drawArc(const WRectF& rect, double startAngle, double spanAngle) {
  // A missing canvas or painter, or any non-finite input, draws nothing.
  if (!canvas_ || !painter_ ||
      !finite({rect.x(), rect.y(), rect.width(), rect.height(), startAngle, spanAngle}))
    return;
  applyState();
  cairo_new_path(canvas_->cr);
  traceArc(canvas_->cr, rect.center().x(), rect.center().y(), rect.width() / 2, rect.height() / 2,
           startAngle, spanAngle);
  // The arc path is never closed, so it is filled only when it makes a full turn; partial arcs are
  // stroked only.
  paint(std::abs(spanAngle) >= 360 && brush(), pen());
}

void RasterDevice::drawImage(const WRectF& rect, const std::string& imageUri, int imgWidth,
                             int imgHeight, const WRectF& sourceRect) {
  // A zero, negative or NaN source size would make the scale factors below infinite, so such calls
  // draw nothing.
  if (!canvas_ ||
      !finite({rect.x(), rect.y(), rect.width(), rect.height(), sourceRect.x(), sourceRect.y(),
               sourceRect.width(), sourceRect.height()}) ||
      !(sourceRect.width() > 0) || !(sourceRect.height() > 0))
    return;
  const std::string bytes = imageBytes(imageUri);
  // Anything that does not start with the 8-byte PNG signature is ignored.
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return;  // PNG only
  PngReader reader{&bytes};
  cairo_surface_t* image = cairo_image_surface_create_from_png_stream(readPng, &reader);
  // A failed decode still returns a surface object, in an error state, which must be destroyed.
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return;
  }
  applyState();
  cairo_t* cr = canvas_->cr;
  // Positive imgWidth and imgHeight give the image's nominal size. Otherwise the decoded pixel
  // size is used.
  const double w = imgWidth > 0 ? imgWidth : cairo_image_surface_get_width(image);
  const double h = imgHeight > 0 ? imgHeight : cairo_image_surface_get_height(image);
  // With rect width 100 and a source rect at x 50 of width 50, sx is 2. The translation is then
  // rect.x − 100, which puts source x 50 at rect.x.
  const double sx = rect.width() / sourceRect.width(), sy = rect.height() / sourceRect.height();
  cairo_save(cr);
  cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
  // The clip hides the parts of the image outside the source rectangle; save and restore remove it
  // again.
  cairo_clip(cr);
  // The whole image, scaled so that its source part covers rect.
  cairo_translate(cr, rect.x() - sourceRect.x() * sx, rect.y() - sourceRect.y() * sy);
  // The second factor maps decoded pixels onto nominal units: a 400-pixel PNG with nominal width
  // 200 is halved before sx applies.
  cairo_scale(cr, sx * w / cairo_image_surface_get_width(image),
              sy * h / cairo_image_surface_get_height(image));
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

void RasterDevice::drawLine(double x1, double y1, double x2, double y2) {
  // pen() is false without a painter, so this also covers drawing without one. A line is only ever
  // stroked.
  if (!canvas_ || !finite({x1, y1, x2, y2}) || !pen()) return;
  applyState();
  cairo_new_path(canvas_->cr);
  cairo_move_to(canvas_->cr, x1, y1);
  cairo_line_to(canvas_->cr, x2, y2);
  paint(false, true);
}

void RasterDevice::drawRect(const WRectF& rectangle) {
  if (!canvas_ || !painter_ ||
      !finite({rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height()}))
    return;
  applyState();
  cairo_new_path(canvas_->cr);
  cairo_rectangle(canvas_->cr, rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height());
  paint(brush(), pen());
}

void RasterDevice::drawPath(const WPainterPath& path) {
  if (!canvas_ || !painter_) return;
  // Every segment's coordinates are checked before anything is traced. One non-finite value skips
  // the whole path.
  for (const auto& s : path.segments())
    if (!finite({s.x(), s.y()})) return;
  applyState();
  cairo_new_path(canvas_->cr);
  tracePath(path);
  paint(brush(), pen());
}

void RasterDevice::drawText(const WRectF& rect, WFlags<AlignmentFlag> alignmentFlags, TextFlag,
                            const WString& text, const WPointF*) {
  if (!canvas_ || !painter_ || !finite({rect.x(), rect.y(), rect.width(), rect.height()})) return;
  applyState();
  cairo_t* cr = canvas_->cr;
  const WFont& font = painter_->font();
  const FontQuery query = fontQuery(font);
  // Weights of 600 and above select cairo's bold face; every other weight selects normal.
  cairo_select_font_face(cr, query.family.c_str(),
                         query.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         query.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, fontPixelSize(font));
  const std::string utf8 = text.toUTF8();
  cairo_font_extents_t font_extents;
  cairo_font_extents(cr, &font_extents);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, utf8.c_str(), &extents);
  const TextPlacement place =
      placeText(rect, alignmentFlags, font_extents.ascent, font_extents.descent);
  // For a centred anchor at x 100 with an advance of 40, the text starts at 80. A positive anchor
  // right-aligns the text by subtracting the full advance.
  const double left = place.anchor < 0    ? place.x
                      : place.anchor == 0 ? place.x - extents.x_advance / 2
                                          : place.x - extents.x_advance;
  // Text takes the pen's colour.
  const WColor& color = painter_->pen().color();
  cairo_set_source_rgba(cr, unit(color.red()), unit(color.green()), unit(color.blue()),
                        unit(color.alpha()));
  // The text is drawn without the brush and without a shadow, and cairo_show_text moves the
  // current point, so the path is cleared on both sides.
  cairo_new_path(cr);
  cairo_move_to(cr, left, place.baseline);
  cairo_show_text(cr, utf8.c_str());
  cairo_new_path(cr);
}

// Works without a painter by measuring the default font. The returned item carries only the
// leading UTF-8 bytes that the measurement accepted, with their width.
WTextItem RasterDevice::measureText(const WString& text, double maxWidth, bool wordWrap) {
  const WFont font = painter_ ? painter_->font() : WFont();
  const std::string utf8 = text.toUTF8();
  const auto extent = painting::detail::measureText(systemFont(font), fontPixelSize(font), utf8,
                                                    maxWidth, wordWrap);
  return WTextItem(WString::fromUTF8(utf8.substr(0, extent.bytes)), extent.width);
}

// Leading, ascent and descent come from the system face at the font's pixel size, using the
// painter's font or else the default font.
WFontMetrics RasterDevice::fontMetrics() {
  const WFont font = painter_ ? painter_->font() : WFont();
  const auto m = faceMetrics(systemFont(font), fontPixelSize(font));
  return WFontMetrics(font, m.leading, m.ascent, m.descent);
}

}  // namespace Wt::painting::detail
