// Wt::WPainter: its state, its transforms, and how each drawing call becomes device primitives.
//
// Sections: WPainter::Image (sizes read from image files); lifetime; state; transforms;
// clipping; drawing.
#include <Wt/WException.h>
#include <Wt/WPainter.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>

namespace Wt {

// --- WPainter::Image ---------------------------------------------------------------------

namespace {

// Pixel dimensions read from an image header; imageSize only returns one whose sides both lie
// between 1 and 2^30.
struct Size {
  int width, height;
};

// Multi-byte readers over raw bytes: be16 and be32 take the most significant byte first, le16 and
// le32 the least significant first, so le16 over the bytes 0x34, 0x12 gives 0x1234. Callers check
// the buffer length before reading.
std::uint32_t be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }
std::uint32_t be32(const unsigned char* p) {
  // The top byte is widened to an unsigned 32-bit value before the shift by 24, so a byte of 0x80
  // or more does not shift into an int's sign bit.
  return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
std::uint32_t le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

// Reads the pixel size from the header of a PNG, GIF, BMP, WebP or JPEG image.
std::optional<Size> imageSize(const std::string& data) {
  // The format is picked from its leading signature bytes. Each branch first checks that the
  // buffer holds every byte it reads. An unmatched format or a header that is too short yields no
  // size.
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t n = data.size();
  // A zero side, or one above 2^30, is refused, which also keeps the casts to int from going
  // negative.
  auto valid = [](std::uint32_t w, std::uint32_t h) -> std::optional<Size> {
    if (w == 0 || h == 0 || w > 1u << 30 || h > 1u << 30) return std::nullopt;
    return Size{static_cast<int>(w), static_cast<int>(h)};
  };
  // PNG: width and height are big-endian 32-bit values right after the IHDR chunk name, at offsets
  // 16 and 20.
  if (n >= 24 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && data.compare(12, 4, "IHDR") == 0)
    return valid(be32(p + 16), be32(p + 20));
  // GIF: two little-endian 16-bit values at offsets 6 and 8.
  if (n >= 10 && (data.compare(0, 6, "GIF87a") == 0 || data.compare(0, 6, "GIF89a") == 0))
    return valid(le16(p + 6), le16(p + 8));
  if (n >= 26 && data.compare(0, 2, "BM") == 0) {
    // The BMP height is read as signed, and a negative height is taken by its magnitude, so -480
    // gives 480. It is widened to 64 bits first so that even the most negative value can be
    // negated.
    const std::int32_t h = static_cast<std::int32_t>(le32(p + 22));
    return valid(le32(p + 18),
                 static_cast<std::uint32_t>(h < 0 ? -static_cast<std::int64_t>(h) : h));
  }
  // WebP: the chunk tag at offset 12 picks which of three layouts holds the size. An unknown tag
  // gives no size.
  if (n >= 30 && data.compare(0, 4, "RIFF") == 0 && data.compare(8, 4, "WEBP") == 0) {
    // Extended layout: each side is a 24-bit little-endian value stored one less than the size, so
    // a stored 639 means 640.
    if (data.compare(12, 4, "VP8X") == 0)
      return valid(1 + (p[24] | (p[25] << 8) | (p[26] << 16)),
                   1 + (p[27] | (p[28] << 8) | (p[29] << 16)));
    // Lossy layout: two little-endian 16-bit values, of which only the low 14 bits are the size.
    if (data.compare(12, 4, "VP8 ") == 0)
      return valid(le16(p + 26) & 0x3fff, le16(p + 28) & 0x3fff);
    // Lossless layout: both sides are packed 14 bits each into one little-endian 32-bit word at
    // offset 21, each stored minus one.
    if (data.compare(12, 4, "VP8L") == 0 && n >= 25) {
      const std::uint32_t bits = le32(p + 21);
      return valid((bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1);
    }
    return std::nullopt;
  }
  // JPEG: walks the marker segments after the first two bytes until a frame header gives the size.
  if (n >= 4 && p[0] == 0xff && p[1] == 0xd8) {
    std::size_t i = 2;
    // The bound keeps every read in one pass, up to p[i + 8], inside the buffer, so a header
    // starting too near the end is not found.
    while (i + 9 < n) {
      // Each segment must begin with 0xff; any other byte here ends the search with no size.
      if (p[i] != 0xff) return std::nullopt;
      const unsigned marker = p[i + 1];
      // A run of 0xff bytes is padding and is skipped one byte at a time.
      if (marker == 0xff) {
        ++i;
        continue;
      }
      // These markers carry no length field and are stepped over by their two bytes alone.
      if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
        i += 2;
        continue;
      }
      // The length counts itself and the payload but not the two marker bytes, so the next marker
      // is at i + 2 + length. In a frame header the height is at i + 5 and the width at i + 7,
      // which is why valid receives them in swapped order.
      const std::uint32_t length = be16(p + i + 2);
      // SOF0..SOF15 except DHT (c4), JPG (c8) and DAC (cc) carry the frame size.
      if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
        return valid(be16(p + i + 7), be16(p + i + 5));
      // A length below 2 would point back into the segment's own length field, so the file is
      // rejected instead of walked further.
      if (length < 2) return std::nullopt;
      i += 2 + length;
    }
  }
  // Also reached when the JPEG walk runs off the end of the buffer without finding a frame header.
  return std::nullopt;
}

}  // namespace

// The caller gives the size, and uri is what devices are handed when the image is drawn.
WPainter::Image::Image(const std::string& uri, int width, int height)
    : uri_(uri), width_(width), height_(height) {}

// Reads the size from the file's header instead, and throws WException when the file cannot be
// opened or no supported header with a size in range is found.
WPainter::Image::Image(const std::string& uri, const std::string& file) : uri_(uri) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw WException("cannot open image file '" + file + "'");
  // The headers the size is in are near the start; a JPEG may carry a large EXIF block first.
  std::string data(1 << 20, '\0');
  // At most 1 MiB is read, and gcount shrinks the buffer to what a shorter file held, so imageSize
  // sees no trailing zero bytes.
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  data.resize(static_cast<std::size_t>(in.gcount()));
  const auto size = imageSize(data);
  if (!size) throw WException("cannot read the image size of '" + file + "'");
  width_ = size->width;
  height_ = size->height;
}

// --- lifetime ----------------------------------------------------------------------------

WPainter::WPainter() = default;

// The result of begin is dropped. A painter handed a null or busy device is left without a device,
// and its drawing calls reach nothing.
WPainter::WPainter(WPaintDevice* device) { begin(device); }

// Ending here means a painter going out of scope finishes its drawing on the device without an
// explicit end.
WPainter::~WPainter() { end(); }

// Refuses when this painter is already active, the device is null, or the device reports a paint
// in progress. Otherwise it starts from a default state and an empty save stack, with window and
// viewport both set to the device's pixel size, so the view transform is the identity; a 300 by
// 200 device gives 0,0,300,200 for both and sx = sy = 1.
bool WPainter::begin(WPaintDevice* device) {
  if (device_ || !device || device->paintActive()) return false;
  device_ = device;
  state_ = State();
  saved_.clear();
  const double w = device->width().toPixels(), h = device->height().toPixels();
  viewPort_ = WRectF(0, 0, w, h);
  window_ = viewPort_;
  // device_ is already set, so the Transform change raised here reaches the device before
  // setPainter and init.
  recalculateViewTransform();
  device_->setPainter(this);
  device_->init();
  return true;
}

// Returns false when not active. done is called while the device still has this painter, and only
// then is it detached, so a second end, including the destructor's, does nothing.
bool WPainter::end() {
  if (!device_) return false;
  WPaintDevice* device = device_;
  device->done();
  device->setPainter(nullptr);
  device_ = nullptr;
  saved_.clear();
  return true;
}

// Every state change ends up here; with no device attached, it only updates the painter's own
// state.
void WPainter::changed(WFlags<PainterChangeFlag> flags) {
  if (device_) device_->setChanged(flags);
}

// --- state -------------------------------------------------------------------------------

void WPainter::save() { saved_.push_back(state_); }

// Pops the last saved state, doing nothing on an empty stack, and reports to the device only the
// parts that differ from the current state; a setPen with a different pen between save and restore
// raises just the Pen flag.
void WPainter::restore() {
  if (saved_.empty()) return;
  State previous = std::move(saved_.back());
  saved_.pop_back();
  WFlags<PainterChangeFlag> flags;
  if (previous.pen != state_.pen) flags |= PainterChangeFlag::Pen;
  if (previous.brush != state_.brush) flags |= PainterChangeFlag::Brush;
  if (previous.font != state_.font) flags |= PainterChangeFlag::Font;
  if (previous.shadow != state_.shadow) flags |= PainterChangeFlag::Shadow;
  if (previous.hints != state_.hints) flags |= PainterChangeFlag::Hints;
  if (previous.worldTransform != state_.worldTransform) flags |= PainterChangeFlag::Transform;
  if (previous.clipping != state_.clipping || previous.clipPath != state_.clipPath ||
      previous.clipPathTransform != state_.clipPathTransform)
    flags |= PainterChangeFlag::Clipping;
  // Copied into the same storage, so pen() and brush() references stay valid.
  state_ = std::move(previous);
  if (!flags.empty()) changed(flags);
}

// Each setter stores its value and signals its flag even when the value equals the old one.
void WPainter::setPen(const WPen& pen) {
  state_.pen = pen;
  changed(PainterChangeFlag::Pen);
}

void WPainter::setBrush(const WBrush& brush) {
  state_.brush = brush;
  changed(PainterChangeFlag::Brush);
}

void WPainter::setFont(const WFont& font) {
  state_.font = font;
  changed(PainterChangeFlag::Font);
}

void WPainter::setShadow(const WShadow& shadow) {
  state_.shadow = shadow;
  changed(PainterChangeFlag::Shadow);
}

// Turns a single hint on or off and leaves the other hints as they are.
void WPainter::setRenderHint(RenderHint hint, bool on) {
  if (on)
    state_.hints |= hint;
  else
    state_.hints.clear(hint);
  changed(PainterChangeFlag::Hints);
}

// --- transforms --------------------------------------------------------------------------

void WPainter::setWorldTransform(const WTransform& matrix, bool combine) {
  // With combine, the given matrix is composed with the current one as matrix * current; otherwise
  // it replaces it.
  state_.worldTransform = combine ? matrix * state_.worldTransform : matrix;
  changed(PainterChangeFlag::Transform);
}

// Resets only the world transform to the identity; the view transform built from window and
// viewport is untouched.
void WPainter::resetTransform() { setWorldTransform(WTransform()); }

// rotate, scale and translate change the current world transform in place and signal Transform on
// each call.
void WPainter::rotate(double angle) {
  state_.worldTransform.rotate(angle);
  changed(PainterChangeFlag::Transform);
}

void WPainter::scale(double sx, double sy) {
  state_.worldTransform.scale(sx, sy);
  changed(PainterChangeFlag::Transform);
}

void WPainter::translate(double dx, double dy) {
  state_.worldTransform.translate(dx, dy);
  changed(PainterChangeFlag::Transform);
}

void WPainter::translate(const WPointF& offset) { translate(offset.x(), offset.y()); }

// Viewport and window are members outside State, so save and restore leave them alone.
void WPainter::setViewPort(const WRectF& viewPort) {
  viewPort_ = viewPort;
  recalculateViewTransform();
}

void WPainter::setViewPort(double x, double y, double width, double height) {
  setViewPort(WRectF(x, y, width, height));
}

void WPainter::setWindow(const WRectF& window) {
  window_ = window;
  recalculateViewTransform();
}

void WPainter::setWindow(double x, double y, double width, double height) {
  setWindow(WRectF(x, y, width, height));
}

// Maps the window rectangle onto the viewport. Each axis is scaled by viewport size over window
// size, or by 1 when the window side is zero, and the window origin is shifted onto the viewport
// origin. A window of 10,0,100,50 on a viewport of 0,0,200,100 gives sx = sy = 2 and dx = 0 - 10 *
// 2 = -20.
void WPainter::recalculateViewTransform() {
  const double sx = window_.width() != 0 ? viewPort_.width() / window_.width() : 1;
  const double sy = window_.height() != 0 ? viewPort_.height() / window_.height() : 1;
  viewTransform_ =
      WTransform(sx, 0, 0, sy, viewPort_.x() - window_.x() * sx, viewPort_.y() - window_.y() * sy);
  changed(PainterChangeFlag::Transform);
}

// World and view transforms combined as world * view.
WTransform WPainter::combinedTransform() const { return state_.worldTransform * viewTransform_; }

// --- clipping ----------------------------------------------------------------------------

void WPainter::setClipping(bool enable) {
  // Setting clipping to the value it already has raises no change.
  if (state_.clipping == enable) return;
  state_.clipping = enable;
  changed(PainterChangeFlag::Clipping);
}

// Stores the transform in effect now with the path, so later transform changes do not move the
// clip area. Setting a path also turns clipping on.
void WPainter::setClipPath(const WPainterPath& clipPath) {
  state_.clipPath = clipPath;
  state_.clipPathTransform = combinedTransform();
  state_.clipping = true;
  changed(PainterChangeFlag::Clipping);
}

// --- drawing -----------------------------------------------------------------------------

namespace {

// A primitive with a coordinate that is not finite draws nothing on any device.
bool finite(std::initializer_list<double> values) {
  // NaN and both infinities fail, for example 1.0 / 0.0.
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

// Angles arrive in sixteenths of a degree and reach the device in degrees, so 1440 and 2880 mean a
// 90-degree start and a 180-degree span. The rectangle is normalized first.
void WPainter::drawArc(const WRectF& rect, int startAngle, int spanAngle) {
  if (!device_ || !finite({rect.x(), rect.y(), rect.width(), rect.height()})) return;
  device_->drawArc(rect.normalized(), startAngle / 16.0, spanAngle / 16.0);
}

void WPainter::drawArc(double x, double y, double width, double height, int startAngle,
                       int spanAngle) {
  drawArc(WRectF(x, y, width, height), startAngle, spanAngle);
}

// Closing the sub-path adds the straight line from the arc's end back to its start. Device and
// finiteness checks happen in drawPath.
void WPainter::drawChord(const WRectF& rect, int startAngle, int spanAngle) {
  WPainterPath chord;
  chord.ellipseArcTo(rect.normalized(), startAngle / 16.0, spanAngle / 16.0);
  chord.closeSubPath();
  drawPath(chord);
}

void WPainter::drawChord(double x, double y, double width, double height, int startAngle,
                         int spanAngle) {
  drawChord(WRectF(x, y, width, height), startAngle, spanAngle);
}

// The path starts at the centre, ellipseArcTo adds a line out to the arc's start, and closing
// joins the arc's end back to the centre, which gives the wedge.
void WPainter::drawPie(const WRectF& rect, int startAngle, int spanAngle) {
  const WRectF r = rect.normalized();
  WPainterPath pie(r.center());
  pie.ellipseArcTo(r, startAngle / 16.0, spanAngle / 16.0);
  pie.closeSubPath();
  drawPath(pie);
}

void WPainter::drawPie(double x, double y, double width, double height, int startAngle,
                       int spanAngle) {
  drawPie(WRectF(x, y, width, height), startAngle, spanAngle);
}

// A full arc from 0 to 360 degrees on the device.
void WPainter::drawEllipse(const WRectF& rect) {
  if (!device_ || !finite({rect.x(), rect.y(), rect.width(), rect.height()})) return;
  device_->drawArc(rect.normalized(), 0, 360);
}

void WPainter::drawEllipse(double x, double y, double width, double height) {
  drawEllipse(WRectF(x, y, width, height));
}

// Drawn at the image's own size from the whole image, so it is not scaled.
void WPainter::drawImage(const WPointF& point, const Image& image) {
  drawImage(WRectF(point.x(), point.y(), image.width(), image.height()), image,
            WRectF(0, 0, image.width(), image.height()));
}

// The target takes the source rectangle's size, so the cut-out is drawn 1:1.
void WPainter::drawImage(const WPointF& point, const Image& image, const WRectF& sourceRect) {
  drawImage(WRectF(point.x(), point.y(), sourceRect.width(), sourceRect.height()), image,
            sourceRect);
}

void WPainter::drawImage(const WRectF& rect, const Image& image) {
  drawImage(rect, image, WRectF(0, 0, image.width(), image.height()));
}

// The device receives both rectangles normalized, together with the image's uri and stated size.
void WPainter::drawImage(const WRectF& rect, const Image& image, const WRectF& sourceRect) {
  if (!device_ || !finite({rect.x(), rect.y(), rect.width(), rect.height(), sourceRect.x(),
                           sourceRect.y(), sourceRect.width(), sourceRect.height()}))
    return;
  device_->drawImage(rect.normalized(), image.uri(), image.width(), image.height(),
                     sourceRect.normalized());
}

void WPainter::drawImage(double x, double y, const Image& image, double sx, double sy, double sw,
                         double sh) {
  // A negative width or height means up to the image's edge: an image 100 wide with sx 30 and sw
  // -1 gives sw 70. The target gets the same size as the source.
  if (sw < 0) sw = image.width() - sx;
  if (sh < 0) sh = image.height() - sy;
  drawImage(WRectF(x, y, sw, sh), image, WRectF(sx, sy, sw, sh));
}

void WPainter::drawLine(const WLineF& line) {
  drawLine(line.x1(), line.y1(), line.x2(), line.y2());
}

void WPainter::drawLine(const WPointF& p1, const WPointF& p2) {
  drawLine(p1.x(), p1.y(), p2.x(), p2.y());
}

void WPainter::drawLine(double x1, double y1, double x2, double y2) {
  if (!device_ || !finite({x1, y1, x2, y2})) return;
  device_->drawLine(x1, y1, x2, y2);
}

// Each line goes through drawLine, so a non-finite line is skipped without stopping the rest. A
// count of zero or less draws nothing.
void WPainter::drawLines(const WLineF* lines, int lineCount) {
  for (int i = 0; i < lineCount; ++i) drawLine(lines[i]);
}

void WPainter::drawLines(const std::vector<WLineF>& lines) {
  for (const WLineF& line : lines) drawLine(line);
}

// Points are taken in pairs, and a last unpaired point is ignored.
void WPainter::drawLines(const std::vector<WPointF>& pointPairs) {
  for (std::size_t i = 0; i + 1 < pointPairs.size(); i += 2)
    drawLine(pointPairs[i], pointPairs[i + 1]);
}

// A single non-finite value in any segment drops the whole path. For arc segments these values are
// the centre, the radii and the angles.
void WPainter::drawPath(const WPainterPath& path) {
  if (!device_) return;
  for (const auto& s : path.segments())
    if (!finite({s.x(), s.y()})) return;
  device_->drawPath(path);
}

// Draws with no pen and the given brush, then puts both back through the setters, so the device is
// told of each change and the painter ends with its own pen and brush.
void WPainter::fillPath(const WPainterPath& path, const WBrush& brush) {
  const WPen pen = state_.pen;
  const WBrush old = state_.brush;
  setPen(WPen(PenStyle::None));
  setBrush(brush);
  drawPath(path);
  setPen(pen);
  setBrush(old);
}

// Like fillPath with the roles swapped: the given pen and a default brush, for this one path only.
void WPainter::strokePath(const WPainterPath& path, const WPen& pen) {
  const WPen old = state_.pen;
  const WBrush brush = state_.brush;
  setBrush(WBrush());
  setPen(pen);
  drawPath(path);
  setPen(old);
  setBrush(brush);
}

void WPainter::drawPoint(const WPointF& position) { drawPoint(position.x(), position.y()); }

// Fills a 1 by 1 square centred on the point with the pen's colour, so (5, 5) covers 4.5 to 5.5 on
// both axes. Nothing is drawn when the pen's style is None.
void WPainter::drawPoint(double x, double y) {
  // A one-pixel square in the pen's colour.
  const WBrush brush = state_.brush;
  const WPen pen = state_.pen;
  if (pen.style() == PenStyle::None) return;
  setBrush(WBrush(pen.color()));
  setPen(WPen(PenStyle::None));
  drawRect(x - 0.5, y - 0.5, 1, 1);
  setPen(pen);
  setBrush(brush);
}

void WPainter::drawPoints(const WPointF* points, int pointCount) {
  for (int i = 0; i < pointCount; ++i) drawPoint(points[i]);
}

// Fewer than two points draw nothing. Otherwise the points are joined in order and closed back to
// the first.
void WPainter::drawPolygon(const WPointF* points, int pointCount, FillRule) {
  if (pointCount < 2) return;
  WPainterPath path(points[0]);
  for (int i = 1; i < pointCount; ++i) path.lineTo(points[i]);
  path.closeSubPath();
  drawPath(path);
}

void WPainter::drawPolygon(const std::vector<WPointF>& points, FillRule fillRule) {
  drawPolygon(points.data(), static_cast<int>(points.size()), fillRule);
}

// Like drawPolygon, but left open and drawn with a default brush, which is restored afterwards.
void WPainter::drawPolyline(const WPointF* points, int pointCount) {
  if (pointCount < 2) return;
  WPainterPath path(points[0]);
  for (int i = 1; i < pointCount; ++i) path.lineTo(points[i]);
  const WBrush brush = state_.brush;
  setBrush(WBrush());
  drawPath(path);
  setBrush(brush);
}

void WPainter::drawPolyline(const std::vector<WPointF>& points) {
  drawPolyline(points.data(), static_cast<int>(points.size()));
}

// The rectangle is normalized before it reaches the device.
void WPainter::drawRect(const WRectF& rectangle) {
  if (!device_ || !finite({rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height()}))
    return;
  device_->drawRect(rectangle.normalized());
}

void WPainter::drawRect(double x, double y, double width, double height) {
  drawRect(WRectF(x, y, width, height));
}

void WPainter::drawRects(const WRectF* rectangles, int rectCount) {
  for (int i = 0; i < rectCount; ++i) drawRect(rectangles[i]);
}

void WPainter::drawRects(const std::vector<WRectF>& rectangles) {
  for (const WRectF& r : rectangles) drawRect(r);
}

// Goes through fillPath, so only the given brush fills the rectangle and no outline is drawn.
void WPainter::fillRect(const WRectF& rectangle, const WBrush& brush) {
  WPainterPath path;
  path.addRect(rectangle.normalized());
  fillPath(path, brush);
}

void WPainter::fillRect(double x, double y, double width, double height, const WBrush& brush) {
  fillRect(WRectF(x, y, width, height), brush);
}

void WPainter::drawText(const WRectF& rect, WFlags<AlignmentFlag> alignmentFlags,
                        const WString& text) {
  drawText(rect, alignmentFlags, TextFlag::SingleLine, text, nullptr);
}

void WPainter::drawText(const WRectF& rect, WFlags<AlignmentFlag> alignmentFlags, TextFlag textFlag,
                        const WString& text, const WPointF* clipPoint) {
  if (!device_ || !finite({rect.x(), rect.y(), rect.width(), rect.height()})) return;
  // Left and Top where a direction has no flag; bits that name no flag are dropped.
  WFlags<AlignmentFlag> h = alignmentFlags & AlignHorizontalMask;
  WFlags<AlignmentFlag> v = alignmentFlags & AlignVerticalMask;
  // Passing only Bottom, for example, yields Left | Bottom.
  if (h.empty()) h = AlignmentFlag::Left;
  if (v.empty()) v = AlignmentFlag::Top;
  // A device without word-wrap support gets single-line text instead.
  if (textFlag == TextFlag::WordWrap && !device_->features().test(PaintDeviceFeatureFlag::WordWrap))
    textFlag = TextFlag::SingleLine;
  device_->drawText(rect.normalized(), h | v, textFlag, text, clipPoint);
}

void WPainter::drawText(double x, double y, double width, double height,
                        WFlags<AlignmentFlag> alignmentFlags, const WString& text) {
  drawText(WRectF(x, y, width, height), alignmentFlags, text);
}

void WPainter::drawText(double x, double y, double width, double height,
                        WFlags<AlignmentFlag> alignmentFlags, TextFlag textFlag,
                        const WString& text) {
  drawText(WRectF(x, y, width, height), alignmentFlags, textFlag, text, nullptr);
}

}  // namespace Wt
