#include "painting/chart/LabelMetrics.h"

#include <Wt/WPaintDevice.h>
#include <Wt/WPainter.h>

#include <string>

#include "painting/detail/DeviceStyle.h"

namespace Wt::Chart::detail {

namespace {

// The estimate where no font can be loaded, in units of the font size.
constexpr double kAverageWidth = 0.55, kAscent = 0.8, kDescent = 0.2;

std::size_t glyphCount(const std::string& utf8) {
  std::size_t glyphs = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++glyphs;
  return glyphs;
}

WPaintDevice* measuringDevice(WPainter* painter) {
  WPaintDevice* device = painter ? painter->device() : nullptr;
  return device && device->features().test(PaintDeviceFeatureFlag::FontMetrics) ? device : nullptr;
}

}  // namespace

LabelMetrics::LabelMetrics(const WFont& font, WPainter* painter)
    : font_(font), painter_(measuringDevice(painter) ? painter : nullptr) {
  if (painter_) {
    painter_->save();
    painter_->setFont(font_);
    const WFontMetrics m = painter_->device()->fontMetrics();
    painter_->restore();
    ascent_ = m.ascent();
    descent_ = m.descent();
  } else {
    const auto m = painting::detail::faceMetrics(painting::detail::systemFont(font_),
                                                 painting::detail::fontPixelSize(font_));
    ascent_ = m.ascent;
    descent_ = m.descent;
  }
  if (!(ascent_ + descent_ > 0)) {
    const double size = painting::detail::fontPixelSize(font_);
    ascent_ = kAscent * size;
    descent_ = kDescent * size;
  }
}

double LabelMetrics::width(const WString& text) const {
  const std::string utf8 = text.toUTF8();
  if (utf8.empty()) return 0;
  double width = 0;
  if (painter_) {
    painter_->save();
    painter_->setFont(font_);
    width = painter_->device()->measureText(text).width();
    painter_->restore();
  } else {
    width = painting::detail::textWidth(painting::detail::systemFont(font_),
                                        painting::detail::fontPixelSize(font_), utf8);
  }
  // Text measures as nothing only where no font loaded.
  if (!(width > 0))
    width = glyphCount(utf8) * kAverageWidth * painting::detail::fontPixelSize(font_);
  return width;
}

WString LabelMetrics::elided(const WString& text, double maxWidth) const {
  if (width(text) <= maxWidth) return text;
  static const std::string ellipsis = "\xE2\x80\xA6";
  const std::string utf8 = text.toUTF8();
  // The longest start (whole code points) that fits with the ellipsis.
  std::size_t lo = 0, hi = glyphCount(utf8);
  auto prefix = [&](std::size_t glyphs) {
    std::size_t seen = 0, i = 0;
    for (; i < utf8.size(); ++i) {
      if ((static_cast<unsigned char>(utf8[i]) & 0xc0) != 0x80) {
        if (seen == glyphs) break;
        ++seen;
      }
    }
    return utf8.substr(0, i);
  };
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (width(WString::fromUTF8(prefix(mid) + ellipsis)) <= maxWidth)
      lo = mid;
    else
      hi = mid - 1;
  }
  std::string kept = prefix(lo);
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();  // "word…", not "word …"
  return WString::fromUTF8(kept + ellipsis);
}

}  // namespace Wt::Chart::detail
