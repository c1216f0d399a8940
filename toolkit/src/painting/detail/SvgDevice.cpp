// Sections: numbers and escaping; groups and their attributes; primitives; document.
#include "painting/detail/SvgDevice.h"

#include <Wt/WPainter.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <numbers>

#include "core/detail/number.h"

namespace Wt::detail {

// --- numbers and escaping ----------------------------------------------------------------

void appendSvgNumber(std::string& out, double value) {
  // Non-finite values are written as 0, so no "nan" or "inf" can reach the SVG.
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  // Values below 1e12 in magnitude are rounded to three decimals, so 1.23456 becomes 1.235. Larger
  // values are written as they are.
  if (std::abs(value) < 1e12) value = std::round(value * 1000) / 1000;
  // For example, -0.0001 rounds to -0, which compares equal to 0; assigning 0 turns it into +0.
  if (value == 0) value = 0;  // no "-0"
  // Shortest round-trip text in fixed notation: never an exponent, never the locale's.
  char buffer[400];  // the largest double has 309 digits before the point
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // A to_chars failure also falls back to 0.
  if (ec != std::errc()) {
    out += '0';
    return;
  }
  out.append(buffer, end);
}

// Writes text for use in XML content or in an attribute. The five markup characters become
// entities, disallowed bytes are dropped, and every other byte is copied, so multi-byte UTF-8
// passes through unchanged.
void appendXmlEscaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') break;  // not allowed in XML
        // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are not XML characters either.
        if (c == 0xef && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xbf &&
            (static_cast<unsigned char>(text[i + 2]) & 0xfe) == 0xbe) {
          // Together with the loop's increment, this skips all three bytes of the character.
          i += 2;
          break;
        }
        out += static_cast<char>(c);
    }
  }
}

namespace {

// The string form of appendSvgNumber, for building markup by concatenation.
std::string num(double v) {
  std::string s;
  appendSvgNumber(s, v);
  return s;
}

// Appends ` name="value"`.
void appendAttribute(std::string& out, const char* name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendSvgNumber(out, value);
  out += '"';
}

void appendPoint(std::string& out, double x, double y) {
  appendSvgNumber(out, x);
  out += ',';
  appendSvgNumber(out, y);
}

// Counts devices created in this process, giving each one a distinct id prefix. Relaxed ordering
// suffices because only distinct values matter.
std::atomic<unsigned> devices{0};

// The same point but for rounding (an arc's end computed from its angle).
bool near(const WPointF& a, const WPointF& b) {
  // The tolerance grows with the size of a's coordinates: it is 1e-9 up to 1 and 1e-6 at x = 1000.
  const double scale = std::max({1.0, std::abs(a.x()), std::abs(a.y())});
  return std::abs(a.x() - b.x()) <= 1e-9 * scale && std::abs(a.y() - b.y()) <= 1e-9 * scale;
}

// Text metrics without a font file: the proportions of a common sans-serif face.
constexpr double kAscent = 0.8, kDescent = 0.2, kAverageWidth = 0.55;

// A zero or negative font size falls back to 16 pixels.
double fontPixels(const WFont& font) {
  const double px = font.sizeLength().toPixels();
  return px > 0 ? px : 16;
}

}  // namespace

SvgDevice::SvgDevice(const WLength& width, const WLength& height, bool paintUpdate)
    : width_(width), height_(height), paintUpdate_(paintUpdate) {
  // The first device gets the prefix "wsvg0-", and its ids are the prefix followed by newId's
  // counter, so gradients, clip paths and filters from two devices on one page do not collide.
  idPrefix_ = "wsvg" + formatInt(devices.fetch_add(1, std::memory_order_relaxed)) + "-";
  // Running done() here makes document_ an empty but complete SVG element before any painting.
  done();  // an empty drawing until the first one is finished
}

SvgDevice::~SvgDevice() = default;

WFlags<PaintDeviceFeatureFlag> SvgDevice::features() const { return {}; }

// Any change at all reopens the style group; only a clipping change also rebuilds the clip group
// around it.
void SvgDevice::setChanged(WFlags<PainterChangeFlag> flags) {
  if (flags.test(PainterChangeFlag::Clipping)) clipDirty_ = true;
  if (!flags.empty()) groupDirty_ = true;
}

// The counter is never reset, so ids stay distinct across repeated paintings of one device.
std::string SvgDevice::newId() { return idPrefix_ + formatInt(nextId_++); }

// --- groups and their attributes ---------------------------------------------------------

std::string SvgDevice::paint(const WBrush& brush, const char* what) {
  // Returns the attributes for fill or stroke; gradients are defined on the way.
  std::string out;
  // The returned attributes are meant to be appended to an element. Gradient definitions are a
  // side effect: they are appended to body_ at once, which startGroups relies on when it measures
  // the definitions added.
  if (brush.style() == BrushStyle::None) {
    out += ' ';
    out += what;
    out += "=\"none\"";
    return out;
  }
  if (brush.style() == BrushStyle::Gradient && !brush.gradient().isEmpty()) {
    const WGradient& g = brush.gradient();
    const std::string id = newId();
    std::string defs = "<defs>";
    if (g.style() == GradientStyle::Linear) {
      const WLineF& l = g.linearGradientVector();
      defs += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" +
              num(l.x1()) + "\" y1=\"" + num(l.y1()) + "\" x2=\"" + num(l.x2()) + "\" y2=\"" +
              num(l.y2()) + "\">";
    } else {
      defs += "<radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" +
              num(g.radialCenterPoint().x()) + "\" cy=\"" + num(g.radialCenterPoint().y()) +
              "\" r=\"" + num(g.radialRadius()) + "\" fx=\"" + num(g.radialFocalPoint().x()) +
              "\" fy=\"" + num(g.radialFocalPoint().y()) + "\">";
    }
    for (const auto& stop : g.colorstops()) {
      defs += "<stop offset=\"" + num(std::clamp(stop.position(), 0.0, 1.0)) + "\" stop-color=\"" +
              stop.color().cssText() + "\"";
      // Transparency becomes a separate stop-opacity; alpha 128 gives 0.502.
      const int alpha = std::clamp(stop.color().alpha(), 0, 255);
      if (alpha != 255) defs += " stop-opacity=\"" + num(alpha / 255.0) + "\"";
      defs += "/>";
    }
    defs += g.style() == GradientStyle::Linear ? "</linearGradient>" : "</radialGradient>";
    defs += "</defs>";
    body_ += defs;
    out += ' ';
    out += what;
    out += "=\"url(#" + id + ")\"";
    return out;
  }
  const WColor& c = brush.color();
  // A default colour is written as opaque black.
  std::string css = c.isDefault() ? std::string("black") : c.cssText();
  std::string attribute;
  appendXmlEscaped(attribute, css);
  out += ' ';
  out += what;
  out += "=\"" + attribute + "\"";
  const int alpha = c.isDefault() ? 255 : std::clamp(c.alpha(), 0, 255);
  if (alpha != 255) {
    out += ' ';
    out += what;
    out += "-opacity=\"" + num(alpha / 255.0) + "\"";
  }
  return out;
}

std::string SvgDevice::strokeAttributes() {
  const WPen& pen = painter_->pen();
  // A pen with no style strokes nothing, and no width or dash attributes follow.
  if (pen.style() == PenStyle::None) return " stroke=\"none\"";
  WBrush stroke(pen.color());
  // A pen gradient with stops replaces the pen colour.
  if (!pen.gradient().isEmpty()) stroke = WBrush(pen.gradient());
  std::string out = paint(stroke, "stroke");
  const double width = pen.width().toPixels();
  // Width 0 is a cosmetic pen: one pixel wide whatever the transform.
  const double w = width > 0 ? width : 1;
  out += " stroke-width=\"" + num(w) + "\"";
  // The cap and join names are looked up by the enum's numeric value, so the order of these arrays
  // must follow the enum order.
  static constexpr const char* kCaps[] = {"butt", "square", "round"};
  static constexpr const char* kJoins[] = {"miter", "bevel", "round"};
  out += " stroke-linecap=\"";
  out += kCaps[static_cast<int>(pen.capStyle())];
  out += "\" stroke-linejoin=\"";
  out += kJoins[static_cast<int>(pen.joinStyle())];
  out += '"';
  // The dash table is likewise indexed by PenStyle value, and its lengths are multiples of the
  // stroke width: width 2 with {4, 2} gives "8,4".
  static const std::vector<double> kDashes[] = {{},     {},           {4, 2},
                                                {1, 2}, {4, 2, 1, 2}, {4, 2, 1, 2, 1, 2}};
  const auto& dashes = kDashes[static_cast<int>(pen.style())];
  if (!dashes.empty()) {
    out += " stroke-dasharray=\"";
    for (std::size_t i = 0; i < dashes.size(); ++i) {
      if (i) out += ',';
      appendSvgNumber(out, dashes[i] * w);
    }
    out += '"';
  }
  return out;
}

void SvgDevice::closeGroups() {
  // The style group sits inside the clip group, so it closes first.
  if (groupOpen_) body_ += "</g>";
  if (clipOpen_) body_ += "</g>";
  groupOpen_ = clipOpen_ = false;
}

void SvgDevice::startGroups() {
  if (!clipDirty_ && !groupDirty_) return;
  // Changing the clip closes both groups, and the new clip group always needs a new style group
  // inside it.
  if (clipDirty_) {
    closeGroups();
    clipDirty_ = false;
    groupDirty_ = true;
    if (painter_->hasClipping()) {
      const std::string id = newId();
      const WTransform& t = painter_->clipPathTransform();
      std::string d;
      writePath(d, painter_->clipPath());
      // The clip path carries the clip's own transform, while the style group inside it carries
      // the combined transform, so the clip does not move with later transforms.
      body_ += "<defs><clipPath id=\"" + id + "\"><path transform=\"matrix(" + num(t.m11()) + ' ' +
               num(t.m12()) + ' ' + num(t.m21()) + ' ' + num(t.m22()) + ' ' + num(t.dx()) + ' ' +
               num(t.dy()) + ")\" d=\"" + d + "\"/></clipPath></defs><g clip-path=\"url(#" + id +
               ")\">";
      clipOpen_ = true;
    }
  }
  if (!groupDirty_) return;
  groupDirty_ = false;
  // Defs this group needs are written before it opens.
  const std::size_t defsAt = body_.size();
  const WTransform t = painter_->combinedTransform();
  std::string g;
  if (!t.isIdentity())
    g += " transform=\"matrix(" + num(t.m11()) + ' ' + num(t.m12()) + ' ' + num(t.m21()) + ' ' +
         num(t.m22()) + ' ' + num(t.dx()) + ' ' + num(t.dy()) + ")\"";
  g += paint(painter_->brush(), "fill");
  g += strokeAttributes();
  // SVG takes vector-effect on shapes only: the shapes drawn with this pen carry it.
  const WPen& pen = painter_->pen();
  // A cosmetic pen (zero or NaN width) is written as width 1. Each shape then adds
  // non-scaling-stroke so the width stays one pixel under any transform.
  shapeEffect_ = pen.style() != PenStyle::None && !(pen.width().toPixels() > 0)
                     ? " vector-effect=\"non-scaling-stroke\""
                     : "";
  const WFont& font = painter_->font();
  std::string family = font.cssFamily();
  g += " font-family=\"";
  appendXmlEscaped(g, family.empty() ? std::string("sans-serif") : family);
  g += "\" font-size=\"" + num(fontPixels(font)) + "px\"";
  if (font.style() != FontStyle::Normal) g += " font-style=\"" + font.cssStyle() + "\"";
  if (font.variant() != FontVariant::Normal) g += " font-variant=\"" + font.cssVariant() + "\"";
  if (font.weight() != FontWeight::Normal) g += " font-weight=\"" + font.cssWeight() + "\"";
  const WShadow& shadow = painter_->shadow();
  if (!shadow.none()) {
    const std::string id = newId();
    const WColor& c = shadow.color();
    // The shadow is the source alpha, blurred with a standard deviation of half the blur value and
    // offset. It is flooded with the shadow colour, masked to the blurred shape and merged beneath
    // the original graphic. The filter region is enlarged by half the box on every side so the
    // blur is not cut off.
    body_ += "<defs><filter id=\"" + id +
             "\" x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\"><feGaussianBlur "
             "in=\"SourceAlpha\" stdDeviation=\"" +
             num(shadow.blur() / 2) + "\"/><feOffset dx=\"" + num(shadow.offsetX()) + "\" dy=\"" +
             num(shadow.offsetY()) + "\" result=\"offsetblur\"/><feFlood flood-color=\"" +
             (c.isDefault() ? std::string("black") : c.cssText()) + "\" flood-opacity=\"" +
             num(c.isDefault() ? 1 : std::clamp(c.alpha(), 0, 255) / 255.0) +
             "\"/><feComposite in2=\"offsetblur\" operator=\"in\"/><feMerge><feMergeNode/>"
             "<feMergeNode in=\"SourceGraphic\"/></feMerge></filter></defs>";
    g += " filter=\"url(#" + id + ")\"";
  }
  // The open group is kept only if its attributes match and no new definitions were written. A
  // gradient or shadow writes new definitions on every call, so those always reopen the group.
  if (groupOpen_ && g == groupAttributes_ && body_.size() == defsAt) return;
  std::string defs = body_.substr(defsAt);
  body_.resize(defsAt);
  // The old group closes before the definitions, so they land between groups rather than inside
  // the one being closed.
  if (groupOpen_) body_ += "</g>";
  body_ += defs;
  body_ += "<g" + g + ">";
  groupAttributes_ = std::move(g);
  groupOpen_ = true;
}

// --- primitives --------------------------------------------------------------------------

void SvgDevice::writePath(std::string& d, const WPainterPath& path) const {
  using T = WPainterPath::SegmentType;
  const auto& s = path.segments();
  // start is the current sub-path's first point and here is the current point. drawn records
  // whether anything was drawn since the last move.
  WPointF start, here;
  bool drawn = false;  // the sub-path has drawn since its start
  auto arcPoint = [](double cx, double cy, double rx, double ry, double angle) {
    const double a = angle * std::numbers::pi / 180.0;
    // The y term is subtracted because angles run counter-clockwise on screen while y points down:
    // 90° is straight up from the centre.
    return WPointF(cx + rx * std::cos(a), cy - ry * std::sin(a));
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    switch (s[i].type()) {
      case T::MoveTo:
        // A move to the sub-path's own start, made while the pen is already back there, is written
        // as Z. The result is the same point but with a closed sub-path.
        if (drawn && near(here, start) && near(WPointF(s[i].x(), s[i].y()), start)) {
          d += 'Z';
        } else {
          d += 'M';
          appendPoint(d, s[i].x(), s[i].y());
        }
        start = here = WPointF(s[i].x(), s[i].y());
        drawn = false;
        break;
      case T::LineTo:
        d += 'L';
        appendPoint(d, s[i].x(), s[i].y());
        here = WPointF(s[i].x(), s[i].y());
        drawn = true;
        break;
      case T::CubicC1:
        // A cubic takes three segments: two control points and the end. A truncated one stops the
        // whole path.
        if (i + 2 >= s.size()) return;
        d += 'C';
        appendPoint(d, s[i].x(), s[i].y());
        d += ' ';
        appendPoint(d, s[i + 1].x(), s[i + 1].y());
        d += ' ';
        appendPoint(d, s[i + 2].x(), s[i + 2].y());
        here = WPointF(s[i + 2].x(), s[i + 2].y());
        drawn = true;
        i += 2;
        break;
      case T::QuadC:
        if (i + 1 >= s.size()) return;
        d += 'Q';
        appendPoint(d, s[i].x(), s[i].y());
        d += ' ';
        appendPoint(d, s[i + 1].x(), s[i + 1].y());
        here = WPointF(s[i + 1].x(), s[i + 1].y());
        drawn = true;
        i += 1;
        break;
      case T::ArcC: {
        // An arc takes three segments: the centre, the radii, then the start angle and sweep.
        // SVG's A draws from the current point, so the path must already be at the arc's start.
        if (i + 2 >= s.size()) return;
        const double cx = s[i].x(), cy = s[i].y(), rx = s[i + 1].x(), ry = s[i + 1].y();
        const double a0 = s[i + 2].x();
        double sweep = std::clamp(s[i + 2].y(), -360.0, 360.0);
        i += 2;
        // One A command cannot draw a whole turn: longer arcs go in two halves.
        const int pieces = std::abs(sweep) > 180 ? 2 : 1;
        for (int p = 1; p <= pieces; ++p) {
          const double part = sweep / pieces;
          const WPointF end = arcPoint(cx, cy, rx, ry, a0 + part * p);
          d += 'A';
          appendPoint(d, rx, ry);
          // Counter-clockwise on the screen is SVG's negative-angle direction.
          d += std::abs(part) > 180 ? " 0 1," : " 0 0,";
          d += part > 0 ? "0 " : "1 ";
          appendPoint(d, end.x(), end.y());
          here = end;
        }
        drawn = true;
        break;
      }
      default:
        break;
    }
  }
}

void SvgDevice::drawArc(const WRectF& rect, double startAngle, double spanAngle) {
  if (!painter_) return;
  startGroups();
  const double cx = rect.center().x(), cy = rect.center().y();
  const double rx = rect.width() / 2, ry = rect.height() / 2;
  // A full turn, or more, is written as an ellipse, which takes the group's fill as well as its
  // stroke.
  if (std::abs(spanAngle) >= 360) {
    body_ += "<ellipse cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" rx=\"" + num(rx) + "\" ry=\"" +
             num(ry) + '"' + shapeEffect_ + "/>";
    return;
  }
  const double a = startAngle * std::numbers::pi / 180.0;
  std::string d = "M";
  // For centre (0, 0), radius 10, start 0 and span 90, this gives M10,0 A10,10 0 0,0 0,-10.
  appendPoint(d, cx + rx * std::cos(a), cy - ry * std::sin(a));
  const double b = (startAngle + spanAngle) * std::numbers::pi / 180.0;
  d += 'A';
  appendPoint(d, rx, ry);
  // Spans over 180° need the large-arc flag; positive spans sweep counter-clockwise on screen,
  // which is SVG's flag 0.
  d += std::abs(spanAngle) > 180 ? " 0 1," : " 0 0,";
  d += spanAngle > 0 ? "0 " : "1 ";
  appendPoint(d, cx + rx * std::cos(b), cy - ry * std::sin(b));
  // Open arcs are stroked only; fill="none" overrides the group's fill.
  body_ += "<path fill=\"none\"" + shapeEffect_ + " d=\"" + d + "\"/>";
}

void SvgDevice::drawImage(const WRectF& rect, const std::string& imageUri, int imgWidth,
                          int imgHeight, const WRectF& sourceRect) {
  if (!painter_) return;
  startGroups();
  std::string href;
  appendXmlEscaped(href, imageUri);
  // Only a source rectangle covering exactly the image's stated size, from the origin, counts as
  // the whole image.
  const bool whole = sourceRect.x() == 0 && sourceRect.y() == 0 && sourceRect.width() == imgWidth &&
                     sourceRect.height() == imgHeight;
  if (whole) {
    body_ += "<image x=\"" + num(rect.x()) + "\" y=\"" + num(rect.y()) + "\" width=\"" +
             num(rect.width()) + "\" height=\"" + num(rect.height()) +
             "\" preserveAspectRatio=\"none\" xlink:href=\"" + href + "\"/>";
    return;
  }
  // A part of the image: a nested viewport showing the source rectangle, clipped to it.
  body_ +=
      "<svg x=\"" + num(rect.x()) + "\" y=\"" + num(rect.y()) + "\" width=\"" + num(rect.width()) +
      "\" height=\"" + num(rect.height()) + "\" viewBox=\"" + num(sourceRect.x()) + ' ' +
      num(sourceRect.y()) + ' ' + num(sourceRect.width()) + ' ' + num(sourceRect.height()) +
      "\" preserveAspectRatio=\"none\"><image x=\"0\" "
      "y=\"0\" width=\"" +
      num(imgWidth) + "\" height=\"" + num(imgHeight) + "\" xlink:href=\"" + href + "\"/></svg>";
}

void SvgDevice::drawLine(double x1, double y1, double x2, double y2) {
  if (!painter_) return;
  startGroups();
  body_ += "<line";
  appendAttribute(body_, "x1", x1);
  appendAttribute(body_, "y1", y1);
  appendAttribute(body_, "x2", x2);
  appendAttribute(body_, "y2", y2);
  body_ += shapeEffect_;
  body_ += "/>";
}

void SvgDevice::drawRect(const WRectF& r) {
  if (!painter_) return;
  startGroups();
  body_ += "<rect";
  appendAttribute(body_, "x", r.x());
  appendAttribute(body_, "y", r.y());
  appendAttribute(body_, "width", r.width());
  appendAttribute(body_, "height", r.height());
  body_ += shapeEffect_;
  body_ += "/>";
}

void SvgDevice::drawPath(const WPainterPath& path) {
  // An empty path writes no element.
  if (!painter_ || path.isEmpty()) return;
  startGroups();
  body_ += "<path";
  body_ += shapeEffect_;
  body_ += " d=\"";
  writePath(body_, path);
  body_ += "\"/>";
}

void SvgDevice::drawText(const WRectF& rect, WFlags<AlignmentFlag> flags, TextFlag,
                         const WString& text, const WPointF* clipPoint) {
  if (!painter_) return;
  // The clip point is tested against the bounding box of the clip path's control points, not
  // against the exact shape. A point outside that box drops the whole text.
  if (clipPoint && painter_->hasClipping()) {
    const WPointF p = painter_->combinedTransform().map(*clipPoint);
    const WRectF clip = painter_->clipPath().controlPointRect(painter_->clipPathTransform());
    if (!clip.contains(p)) return;
  }
  startGroups();
  const double size = fontPixels(painter_->font());
  double x = rect.x(), y;
  const char* anchor = "start";
  if (flags.test(AlignmentFlag::Center)) {
    x = rect.center().x();
    anchor = "middle";
  } else if (flags.test(AlignmentFlag::Right)) {
    x = rect.right();
    anchor = "end";
  }
  // Vertical placement uses fixed ascent and descent ratios. With 16 px, Middle puts the baseline
  // 4.8 px below the centre and top alignment puts it 12.8 px below the top.
  if (flags.test(AlignmentFlag::Middle))
    y = rect.center().y() + (kAscent - kDescent) / 2 * size;
  else if (flags.test(AlignmentFlag::Bottom) || flags.test(AlignmentFlag::TextBottom))
    y = rect.bottom() - kDescent * size;
  else if (flags.test(AlignmentFlag::Baseline))
    y = rect.bottom();
  else
    y = rect.y() + kAscent * size;
  // Text takes the pen's colour and no outline.
  const WPen& pen = painter_->pen();
  std::string fill;
  if (pen.style() == PenStyle::None) {
    fill = " fill=\"none\"";
  } else {
    // A solid brush never writes definitions, so this cannot disturb the group that startGroups
    // just opened.
    fill = paint(WBrush(pen.color()), "fill");
  }
  body_ += "<text";
  appendAttribute(body_, "x", x);
  appendAttribute(body_, "y", y);
  body_ += " text-anchor=\"";
  body_ += anchor;
  body_ += '"';
  body_ += fill;
  body_ += " stroke=\"none\">";
  appendXmlEscaped(body_, text.toUTF8());
  body_ += "</text>";
}

WTextItem SvgDevice::measureText(const WString& text, double maxWidth, bool) {
  // An estimate from the average glyph width: this device has no font metrics.
  const double size = painter_ ? fontPixels(painter_->font()) : 16;
  std::size_t glyphs = 0;
  // Glyphs are counted as bytes that are not UTF-8 continuation bytes. At 16 px, "héllo" has 6
  // bytes, 5 glyphs and width 5 × 0.55 × 16 = 44.
  for (char c : text.toUTF8())
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++glyphs;
  double width = glyphs * kAverageWidth * size;
  // The width is capped at maxWidth, but the whole text is still returned.
  if (maxWidth >= 0 && width > maxWidth) width = maxWidth;
  return WTextItem(text, width);
}

WFontMetrics SvgDevice::fontMetrics() {
  const WFont font = painter_ ? painter_->font() : WFont();
  const double size = fontPixels(font);
  // Leading is 0; ascent and descent are the fixed ratios applied to the font's pixel size.
  return WFontMetrics(font, 0, kAscent * size, kDescent * size);
}

// --- document ----------------------------------------------------------------------------

void SvgDevice::init() {
  // A paint update keeps the earlier body so the new drawing is appended to it. Groups count as
  // closed, since done() closed them, and both are marked dirty so the first primitive opens fresh
  // ones.
  if (!paintUpdate_) body_.clear();
  groupOpen_ = clipOpen_ = false;
  clipDirty_ = groupDirty_ = true;
}

void SvgDevice::done() {
  closeGroups();
  // The root's width, height and viewBox use the same pixel numbers, so one user unit is one
  // pixel.
  const double w = width_.toPixels(), h = height_.toPixels();
  std::string doc =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "version=\"1.1\" width=\"" +
      num(w) + "\" height=\"" + num(h) + "\" viewBox=\"0 0 " + num(w) + ' ' + num(h) + "\">";
  // body_ is kept after this, so a later paint update can extend it.
  doc += body_;
  doc += "</svg>";
  document_ = std::move(doc);
}

}  // namespace Wt::detail
