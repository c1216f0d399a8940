// Wt::WPdfImage: painting written as a PDF page through the PDF writing layer.
//
// Sections: sizes and set-up; the painter's state; primitives; serving.
//
// PDF's y axis points up and its unit is the point: the page's base transform scales pixels
// to points and flips y, and every primitive is drawn under it. The transform and the clip
// live in one q ... Q frame over the base, opened again when either changes; colours, line
// styles and alpha are set inside it as they change.
#include <Wt/Http/Request.h>
#include <Wt/Http/Response.h>
#include <Wt/WException.h>
#include <Wt/WFontMetrics.h>
#include <Wt/WPainter.h>
#include <Wt/WPainterPath.h>
#include <Wt/WPdfImage.h>
#include <Wt/WTextItem.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <ostream>
#include <sstream>

#include "core/detail/log.h"
#include "core/detail/utf8.h"
#include "http/detail/RangeServing.h"
#include "painting/detail/DeviceStyle.h"
#include "painting/detail/PathWalk.h"
#include "painting/detail/PdfWriter.h"
#include "painting/detail/TextMetrics.h"

namespace Wt {

using painting::detail::PdfDocument;
using painting::detail::PdfFont;
using painting::detail::PdfImage;
using painting::detail::PdfPage;

namespace {

// Every pixel length is multiplied by this to get points, so a 400 px width becomes a 300 pt page
// side.
constexpr double kPointsPerPixel = 0.75;
// The largest page side that checkedPoints accepts, in points, matching the limit named in its
// error message.
constexpr double kLargestPage = 14400;  // points

// The style flags that a restore of the frame loses: applyState marks them dirty again after each
// reopening, and init sets them all, so the first primitive writes every style.
constexpr WFlags<PainterChangeFlag> kStyles = PainterChangeFlag::Pen | PainterChangeFlag::Brush |
                                              PainterChangeFlag::Font | PainterChangeFlag::Shadow;

// Converts length to points and throws WException unless it is absolute, not auto, finite, above
// zero and at most kLargestPage; percentages and font-relative units have no size without a layout
// and are refused.
double checkedPoints(const WLength& length, const char* what) {
  const LengthUnit unit = length.unit();
  const bool absolute = unit == LengthUnit::Pixel || unit == LengthUnit::Point ||
                        unit == LengthUnit::Pica || unit == LengthUnit::Inch ||
                        unit == LengthUnit::Centimeter || unit == LengthUnit::Millimeter;
  const double points = length.toPixels() * kPointsPerPixel;
  // Written as !(points > 0) so that NaN fails as well as zero and negative values.
  if (length.isAuto() || !absolute || !std::isfinite(points) || !(points > 0) ||
      points > kLargestPage)
    throw WException(std::string("WPdfImage: the ") + what +
                     " must be an absolute length above 0 and at most 14400 pt");
  return points;
}

// True when every number is finite, and for an empty list; primitives use it to skip a call
// instead of writing NaN or infinity into the page.
bool finite(std::initializer_list<double> numbers) {
  return std::all_of(numbers.begin(), numbers.end(), [](double v) { return std::isfinite(v); });
}

// Maps a 0–255 colour component to PDF's 0–1 range, clamping first: 128 gives about 0.502, and 300
// gives 1.
double unit(int component) { return std::clamp(component, 0, 255) / 255.0; }

// Chooses a standard PDF font name: the row by generic family (serif, monospace, any other as
// sans), the column by a bold bit plus an italic bit; a 700-weight italic serif font gives
// names[1][3], "Times-BoldItalic".
const char* baseFontName(const WFont& font) {
  const bool bold = font.weightValue() >= 600;
  const bool italic = font.style() != FontStyle::Normal;
  static const char* names[3][4] = {
      {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
      {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
      {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}};
  const int family = font.genericFamily() == FontFamily::Serif       ? 1
                     : font.genericFamily() == FontFamily::Monospace ? 2
                                                                     : 0;
  return names[family][(bold ? 1 : 0) + (italic ? 2 : 0)];
}

// Whether WinAnsi (the standard fonts' encoding) has every character of text.
bool winAnsiCovers(std::string_view utf8) {
  // ASCII and 0xA0–0xFF pass without a lookup; any other code point is encoded alone and counts as
  // missing when toWinAnsi turns it into "?".
  for (char32_t c : Wt::detail::decodeUtf8(utf8)) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) continue;
    std::string piece;
    Wt::detail::appendUtf8(piece, c);
    if (painting::detail::toWinAnsi(piece) == "?") return false;
  }
  return true;
}

// Appends an arc to the page's path as cubic curves of at most 90 degrees each: a line to its
// start when the path has a current point, else a move there. Angles in degrees,
// counter-clockwise on the screen (y down), so the point at angle a is
// (cx + rx cos a, cy - ry sin a). Returns the arc's end.
WPointF traceArc(PdfPage& page, double cx, double cy, double rx, double ry, double startDeg,
                 double sweepDeg, bool started) {
  const double start = startDeg * std::numbers::pi / 180;
  // Sweeps past a full turn are clamped to ±360 degrees, so at most four curves are written.
  const double sweep = std::clamp(sweepDeg, -360.0, 360.0) * std::numbers::pi / 180;
  auto point = [&](double a) { return WPointF(cx + rx * std::cos(a), cy - ry * std::sin(a)); };
  const WPointF first = point(start);
  if (started)
    page.lineTo(first.x(), first.y());
  else
    page.moveTo(first.x(), first.y());
  // The number of quarter turns the sweep needs, rounded up and at least one; the 1e-9 keeps an
  // exact 90 degrees at one piece instead of two from rounding, while 100 degrees gives two pieces
  // of 50.
  const int pieces =
      std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
  const double step = sweep / pieces;
  // The cubic Bézier control distance for a circular arc of angle step on a unit circle, scaled
  // below by rx and ry for an ellipse; a 90-degree step gives k ≈ 0.5523.
  const double k = 4.0 / 3 * std::tan(step / 4);
  for (int p = 0; p < pieces; ++p) {
    const double a = start + p * step, b = a + step;
    const WPointF pa = point(a), pb = point(b);
    // The control points lie along the tangent: the derivative of (cos a, -sin a) is (-sin a, -cos
    // a), so the first one steps forward from pa and the second steps back from pb.
    page.curveTo(pa.x() - k * rx * std::sin(a), pa.y() - k * ry * std::cos(a),
                 pb.x() + k * rx * std::sin(b), pb.y() + k * ry * std::cos(b), pb.x(), pb.y());
  }
  // Computed from the clamped sweep, so it matches the last curve's end point.
  return point(start + sweep);
}

}  // namespace

// What one painting builds: the document, its page, and what it loaded.
struct WPdfImage::Drawing {
  // Owns every object of the painting; page points into it and lives as long as it.
  PdfDocument document;
  PdfPage* page = nullptr;
  // Whether applyState has an unbalanced save on the page, which must be restored before the next
  // frame and before done saves the document.
  bool frameOpen = false;
  // Set when the last pen applied had no positive width, so its width was derived from the
  // transform.
  bool cosmeticPen = false;
  // Painter changes not yet written to the page; applyState writes them and clears the set.
  WFlags<PainterChangeFlag> changed;
  // Images embedded so far, keyed by URI, so each URI is read once per painting; a failed load
  // stays in the map too and is not read again.
  std::map<std::string, PdfImage> images;
};

// --- sizes and set-up --------------------------------------------------------------------

WPdfImage::WPdfImage(const WLength& width, const WLength& height) : width_(width), height_(height) {
  // Checked here so a bad size throws at construction; the results are dropped and init converts
  // again.
  checkedPoints(width, "width");
  checkedPoints(height, "height");
}

WPdfImage::~WPdfImage() { beingDeleted(); }

// The collection is created on first use; drawText consults it only when it exists.
void WPdfImage::addFontCollection(const std::string& directory, bool recursive) {
  if (!fonts_) fonts_ = std::make_unique<painting::detail::FontCollection>();
  fonts_->addDirectory(directory, recursive);
}

// LabelMetrics checks this flag before measuring labels through this device.
WFlags<PaintDeviceFeatureFlag> WPdfImage::features() const {
  return PaintDeviceFeatureFlag::FontMetrics;
}

// Outside a painting there is nothing to mark; init marks every flag when the next one starts.
void WPdfImage::setChanged(WFlags<PainterChangeFlag> flags) {
  if (drawing_) drawing_->changed |= flags;
}

// Each painting starts from a new document with one page of the checked size, and every flag dirty
// so the first primitive opens the frame and writes all styles.
void WPdfImage::init() {
  drawing_ = std::make_unique<Drawing>();
  drawing_->page =
      &drawing_->document.addPage(checkedPoints(width_, "width"), checkedPoints(height_, "height"));
  drawing_->changed = kStyles | PainterChangeFlag::Transform | PainterChangeFlag::Clipping;
}

void WPdfImage::done() {
  if (!drawing_) return;
  // Balances the last frame's save before the document is serialized.
  if (drawing_->frameOpen) drawing_->page->restore();
  std::string bytes;
  try {
    // A failing save is logged and leaves bytes empty, which keeps the previous rendering.
    bytes = drawing_->document.save();
  } catch (const WException& e) {
    detail::logError(std::string("WPdfImage: ") + e.what());
  }
  drawing_.reset();
  if (bytes.empty()) return;  // the last good document stays served
  {
    std::lock_guard lock(renderedMutex_);
    rendered_ = std::move(bytes);
  }
  // Called only after rendered_ holds the new bytes.
  WResource::setChanged();
}

// Returns the last good document or, before any painting succeeded, a freshly built blank page of
// the image's size.
std::string WPdfImage::rendered() const {
  {
    std::lock_guard lock(renderedMutex_);
    if (!rendered_.empty()) return rendered_;
  }
  PdfDocument blank;
  blank.addPage(width_.toPixels() * kPointsPerPixel, height_.toPixels() * kPointsPerPixel);
  return blank.save();
}

// --- the painter's state -----------------------------------------------------------------

bool WPdfImage::pen() const { return painter_ && painter_->pen().style() != PenStyle::None; }

// False without a painter, so primitives called outside a painting neither fill nor stroke.
bool WPdfImage::brush() const { return painter_ && painter_->brush().style() != BrushStyle::None; }

void WPdfImage::applyState() {
  Drawing& d = *drawing_;
  PdfPage& page = *d.page;
  // A change of transform or clip reopens the frame, because a PDF clip can only be narrowed and
  // is undone only by restoring the saved state.
  if (d.changed.test(PainterChangeFlag::Transform) || d.changed.test(PainterChangeFlag::Clipping)) {
    if (d.frameOpen) page.restore();
    page.save();
    d.frameOpen = true;
    // Base transform: x' = 0.75x, y' = height − 0.75y; on a 300 pt high page, pixel (0,0) lands at
    // (0,300), the top left, and (400,400) at (300,0).
    page.concat(kPointsPerPixel, 0, 0, -kPointsPerPixel, 0, page.height());
    const WTransform t = painter_ ? painter_->combinedTransform() : WTransform();
    if (painter_ && painter_->hasClipping()) {
      const WTransform& c = painter_->clipPathTransform();
      // The clip path is traced in its own coordinates, so its transform c is applied before
      // tracing and undone after, leaving the base for t.
      page.concat(c.m11(), c.m12(), c.m21(), c.m22(), c.dx(), c.dy());
      tracePath(painter_->clipPath());
      page.clip();
      // Back from the clip's coordinates to the base: the inverse of c. A clip transform
      // that cannot be inverted has no area, and nothing shows through it anyway.
      const WTransform back = c.inverted();
      page.concat(back.m11(), back.m12(), back.m21(), back.m22(), back.dx(), back.dy());
    }
    // The painter's combined transform comes last, so a primitive's coordinates pass through t and
    // then the base.
    page.concat(t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
    d.changed |= kStyles;  // Q dropped them
  }
  // Without a painter no style can be read; the flags are cleared so they are not carried over.
  if (!painter_) {
    d.changed = {};
    return;
  }
  const WPen& pen = painter_->pen();
  const WBrush& brush = painter_->brush();
  if (d.changed.test(PainterChangeFlag::Pen)) {
    // A gradient pen strokes in the colour of its first stop; an empty gradient, or one with no
    // stops, uses the plain colour.
    const WColor& color = pen.gradient().isEmpty() || pen.gradient().colorstops().empty()
                              ? pen.color()
                              : pen.gradient().colorstops().front().color();
    page.setStrokeColor(unit(color.red()), unit(color.green()), unit(color.blue()));
    double width = pen.width().toPixels();
    // A width of zero, below zero or NaN makes a cosmetic pen.
    d.cosmeticPen = !(width > 0);
    if (d.cosmeticPen) {
      // One pixel whatever the transform: the user-space width that the transform makes one.
      const WTransform t = painter_->combinedTransform();
      // The square root of |determinant| is the transform's mean linear scale: scaling by 2 on
      // both axes gives determinant 4 and scale 2, so a width of 0.5 user units draws one pixel. A
      // singular or non-finite transform falls back to width 1.
      const double scale = std::sqrt(std::abs(t.determinant()));
      width = scale > 0 && std::isfinite(scale) ? 1 / scale : 1;
    }
    page.setLineWidth(width);
    // PDF cap codes: 0 butt, 1 round, 2 projecting square, which any style other than Flat and
    // Round gets; the join codes below are 0 miter, 1 round and 2 bevel.
    page.setLineCap(pen.capStyle() == PenCapStyle::Flat    ? 0
                    : pen.capStyle() == PenCapStyle::Round ? 1
                                                           : 2);
    page.setLineJoin(pen.joinStyle() == PenJoinStyle::Miter   ? 0
                     : pen.joinStyle() == PenJoinStyle::Round ? 1
                                                              : 2);
    // The dash lengths are built from the final width, so dashes scale with the line.
    page.setDash(painting::detail::dashPattern(pen.style(), width));
  }
  if (d.changed.test(PainterChangeFlag::Brush)) {
    const WColor& color = brush.style() == BrushStyle::Gradient && !brush.gradient().isEmpty()
                              ? brush.gradient().colorstops().front().color()
                              : brush.color();
    page.setFillColor(unit(color.red()), unit(color.green()), unit(color.blue()));
  }
  // setAlpha writes stroke and fill alpha together, so a change of either pen or brush rewrites
  // both.
  if (d.changed.test(PainterChangeFlag::Pen) || d.changed.test(PainterChangeFlag::Brush)) {
    const WColor& fill = brush.style() == BrushStyle::Gradient && !brush.gradient().isEmpty()
                             ? brush.gradient().colorstops().front().color()
                             : brush.color();
    page.setAlpha(unit(pen.color().alpha()), unit(fill.alpha()));
  }
  d.changed = {};
}

// Feeds the path's segments to the page through walkPath; arcs become cubic curves through
// traceArc, whose end point is handed back.
void WPdfImage::tracePath(const WPainterPath& path) {
  struct Builder {
    PdfPage& page;
    void moveTo(double x, double y) { page.moveTo(x, y); }
    void lineTo(double x, double y) { page.lineTo(x, y); }
    void curveTo(double x1, double y1, double x2, double y2, double x, double y) {
      page.curveTo(x1, y1, x2, y2, x, y);
    }
    std::optional<WPointF> arc(double cx, double cy, double rx, double ry, double startDeg,
                               double sweepDeg, bool started) {
      return traceArc(page, cx, cy, rx, ry, startDeg, sweepDeg, started);
    }
  } builder{*drawing_->page};
  painting::detail::walkPath(path, builder);
}

// Maps the two flags to one PDF painting operator; with neither, endPath ends the traced path
// without painting so it does not join the next one.
void WPdfImage::paint(bool fill, bool stroke) {
  PdfPage& page = *drawing_->page;
  if (fill && stroke)
    page.fillStroke();
  else if (fill)
    page.fill();
  else if (stroke)
    page.stroke();
  else
    page.endPath();
}

// --- primitives --------------------------------------------------------------------------

void WPdfImage::drawArc(const WRectF& rect, double startAngle, double spanAngle) {
  // Non-finite geometry skips the primitive.
  if (!drawing_ ||
      !finite({rect.x(), rect.y(), rect.width(), rect.height(), startAngle, spanAngle}))
    return;
  applyState();
  traceArc(*drawing_->page, rect.center().x(), rect.center().y(), rect.width() / 2,
           rect.height() / 2, startAngle, spanAngle, false);
  // Only a full turn is filled; a shorter arc is an open curve and is only stroked.
  paint(std::abs(spanAngle) >= 360 && brush(), pen());
}

void WPdfImage::drawImage(const WRectF& rect, const std::string& imageUri, int imgWidth,
                          int imgHeight, const WRectF& sourceRect) {
  // A source side of zero or below would divide by zero in the scale below.
  if (!drawing_ ||
      !finite({rect.x(), rect.y(), rect.width(), rect.height(), sourceRect.x(), sourceRect.y(),
               sourceRect.width(), sourceRect.height()}) ||
      !(sourceRect.width() > 0) || !(sourceRect.height() > 0))
    return;
  Drawing& d = *drawing_;
  auto it = d.images.find(imageUri);
  if (it == d.images.end())
    it = d.images.emplace(imageUri, d.document.image(painting::detail::imageBytes(imageUri))).first;
  // An image that failed to load draws nothing.
  if (!it->second) return;
  applyState();
  PdfPage& page = *d.page;
  // The declared size wins; otherwise the decoded image's own pixel size.
  const double w = imgWidth > 0 ? imgWidth : it->second.width;
  const double h = imgHeight > 0 ? imgHeight : it->second.height;
  // Target pixels per source pixel: a 200 px wide rect showing a 100 px wide source part gives sx
  // = 2.
  const double sx = rect.width() / sourceRect.width(), sy = rect.height() / sourceRect.height();
  // The clip to rect sits in its own frame, so it ends with this image and does not narrow later
  // drawing.
  page.save();
  page.rectangle(rect.x(), rect.y(), rect.width(), rect.height());
  page.clip();
  // The whole image, scaled so that its source part covers rect; flipped back upright.
  const double x = rect.x() - sourceRect.x() * sx, y = rect.y() - sourceRect.y() * sy;
  // Anchored at the image's bottom edge with a negative height, which undoes the base transform's
  // y flip for the image.
  page.drawImage(it->second, x, y + h * sy, w * sx, -h * sy);
  page.restore();
}

void WPdfImage::drawLine(double x1, double y1, double x2, double y2) {
  // Without a pen a line has nothing to paint.
  if (!drawing_ || !finite({x1, y1, x2, y2}) || !pen()) return;
  applyState();
  drawing_->page->moveTo(x1, y1);
  drawing_->page->lineTo(x2, y2);
  paint(false, true);
}

void WPdfImage::drawRect(const WRectF& rectangle) {
  if (!drawing_ || !finite({rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height()}))
    return;
  applyState();
  drawing_->page->rectangle(rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height());
  paint(brush(), pen());
}

void WPdfImage::drawPath(const WPainterPath& path) {
  if (!drawing_) return;
  // Any non-finite segment coordinate skips the whole path.
  for (const auto& s : path.segments())
    if (!finite({s.x(), s.y()})) return;
  applyState();
  tracePath(path);
  paint(brush(), pen());
}

void WPdfImage::drawText(const WRectF& rect, WFlags<AlignmentFlag> alignmentFlags, TextFlag,
                         const WString& text, const WPointF*) {
  // Needs a painter for the font and the pen colour.
  if (!drawing_ || !painter_ || !finite({rect.x(), rect.y(), rect.width(), rect.height()})) return;
  applyState();
  Drawing& d = *drawing_;
  const WFont& font = painter_->font();
  const std::string utf8 = text.toUTF8();
  const double size = painting::detail::fontPixelSize(font);

  // Font choice in order: a match in the added collection; a system font only when the text has
  // characters outside WinAnsi; otherwise a standard base font.
  PdfFont pdfFont;
  if (fonts_) {
    const painting::detail::FontFile file = fonts_->match(painting::detail::fontQuery(font));
    if (file.found()) pdfFont = d.document.trueTypeFont(file.path, file.index);
  }
  if (!pdfFont && !winAnsiCovers(utf8)) {
    const painting::detail::FontFile file = painting::detail::systemFont(font);
    if (file.found()) pdfFont = d.document.trueTypeFont(file.path, file.index);
  }
  if (!pdfFont) pdfFont = d.document.baseFont(baseFontName(font));

  // Vertical placement uses fontMetrics(), which measures the system font, while the horizontal
  // extent below uses the font that draws.
  const WFontMetrics metrics = fontMetrics();
  const auto place =
      painting::detail::placeText(rect, alignmentFlags, metrics.ascent(), metrics.descent());
  const double width = d.page->textWidth(pdfFont, size, utf8);
  // Anchor below zero starts at x, zero centres on x, above zero ends at x: x 100 with width 40
  // centred gives left 80.
  const double left = place.anchor < 0    ? place.x
                      : place.anchor == 0 ? place.x - width / 2
                                          : place.x - width;
  // Text takes the pen's colour; the brush's comes back with the next shape.
  const WColor& color = painter_->pen().color();
  d.page->setFillColor(unit(color.red()), unit(color.green()), unit(color.blue()));
  // setAlpha also overwrote the stroke alpha, which is why the pen is marked dirty along with the
  // brush.
  d.page->setAlpha(unit(color.alpha()), unit(color.alpha()));
  d.changed |= PainterChangeFlag::Brush | PainterChangeFlag::Pen;
  // The flip for the text lives in its own frame, so later primitives keep the page's orientation.
  d.page->save();
  d.page->concat(1, 0, 0, -1, left, place.baseline);  // upright again under the flipped page
  // The origin of this frame is (left, baseline), so the text starts at (0, 0).
  d.page->text(pdfFont, size, 0, 0, utf8);
  d.page->restore();
}

// Measures with the system font matching the painter's font, or a default font outside a painting.
WTextItem WPdfImage::measureText(const WString& text, double maxWidth, bool wordWrap) {
  const WFont font = painter_ ? painter_->font() : WFont();
  const std::string utf8 = text.toUTF8();
  const auto extent = painting::detail::measureText(painting::detail::systemFont(font),
                                                    painting::detail::fontPixelSize(font), utf8,
                                                    maxWidth, wordWrap);
  // extent.bytes counts the bytes of utf8 that fit; the item holds that start and its width.
  return WTextItem(WString::fromUTF8(utf8.substr(0, extent.bytes)), extent.width);
}

// Uses the same system-font lookup as measureText, so measuring and placing agree.
WFontMetrics WPdfImage::fontMetrics() {
  const WFont font = painter_ ? painter_->font() : WFont();
  const auto m = painting::detail::faceMetrics(painting::detail::systemFont(font),
                                               painting::detail::fontPixelSize(font));
  return WFontMetrics(font, m.leading, m.ascent, m.descent);
}

// --- serving -----------------------------------------------------------------------------

void WPdfImage::handleRequest(const Http::Request& request, Http::Response& response) {
  // A copy taken under the mutex, so a done() running meanwhile cannot change the data being
  // written.
  const std::string data = rendered();
  response.setMimeType("application/pdf");
  // Writes only the byte range startEntityResponse returns; a length of zero writes no body.
  const Http::detail::BodyPart part =
      Http::detail::startEntityResponse(request, response, data.size());
  if (part.length > 0)
    response.out().write(data.data() + part.offset, static_cast<std::streamsize>(part.length));
}

}  // namespace Wt
