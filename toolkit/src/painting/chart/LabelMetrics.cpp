/*
 * Measures chart label text in one font, either through a painter's device that reports
 * FontMetrics or else with the system font file matched to the font. For the system font, each
 * character's advance and each pair's kerning are cached in a process-wide map keyed by file path,
 * face index and pixel size, all under one mutex; a label's width is the sum of its advances plus
 * the kerning of each adjacent pair. Where measuring gives nothing, widths and heights fall back
 * to fixed fractions of the font size. elided binary-searches the longest code-point start that
 * fits with an ellipsis.
 */
#include "painting/chart/LabelMetrics.h"

#include <Wt/WPaintDevice.h>
#include <Wt/WPainter.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>

#include "core/detail/utf8.h"
#include "painting/detail/DeviceStyle.h"

namespace Wt::Chart::detail {

namespace {

// The estimate where no font can be loaded, in units of the font size.
constexpr double kAverageWidth = 0.55, kAscent = 0.8, kDescent = 0.2;

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "é", two bytes, counts as
// one.
std::size_t glyphCount(const std::string& utf8) {
  std::size_t glyphs = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++glyphs;
  return glyphs;
}

WPaintDevice* measuringDevice(WPainter* painter) {
  WPaintDevice* device = painter ? painter->device() : nullptr;
  // A device that cannot measure fonts is not used, and the system font is used instead.
  return device && device->features().test(PaintDeviceFeatureFlag::FontMetrics) ? device : nullptr;
}

}  // namespace

// The advances and kernings measured of one font file at one size, under the mutex. Pairs
// are forgotten past a bound (label text is the program's, of any script).
struct GlyphWidths {
  std::unordered_map<char32_t, double> advances;
  std::unordered_map<std::uint64_t, double> kernings;  // by both characters
};

namespace {

// Each cache is cleared whole once it holds this many entries, which bounds its memory.
constexpr std::size_t kMostKept = 1 << 16;

std::mutex widthsMutex;

GlyphWidths* glyphWidths(const painting::detail::FontFile& file, double size) {
  static std::map<std::tuple<std::string, int, double>, GlyphWidths> all;
  std::lock_guard lock(widthsMutex);
  // The pointer stays valid after the lock is released, because std::map nodes do not move on
  // insertion.
  return &all[{file.path, file.index, size}];  // a handful of fonts: kept for good
}

// With widthsMutex held.
double advanceOf(GlyphWidths& widths, const painting::detail::FontFile& file, double size,
                 char32_t c) {
  auto it = widths.advances.find(c);
  if (it != widths.advances.end()) return it->second;
  std::string one;
  Wt::detail::appendUtf8(one, c);
  const double width = painting::detail::textWidth(file, size, one);
  // Clears everything at the bound rather than evicting one entry.
  if (widths.advances.size() >= kMostKept) widths.advances.clear();
  widths.advances.emplace(c, width);
  return width;
}

}  // namespace

LabelMetrics::LabelMetrics(const WFont& font, WPainter* painter)
    : font_(font),
      painter_(measuringDevice(painter) ? painter : nullptr),
      size_(painting::detail::fontPixelSize(font)) {
  if (!painter_) {
    file_ = painting::detail::systemFont(font_);
    widths_ = glyphWidths(file_, size_);
  }
  if (painter_) {
    // Font set in a saved state and restored, so the caller's painter keeps its own font.
    painter_->save();
    painter_->setFont(font_);
    const WFontMetrics m = painter_->device()->fontMetrics();
    painter_->restore();
    ascent_ = m.ascent();
    descent_ = m.descent();
  } else {
    const auto m = painting::detail::faceMetrics(file_, size_);
    ascent_ = m.ascent;
    descent_ = m.descent;
  }
  // A zero or NaN sum falls back to the estimate: size 20 gives ascent 16 and descent 4.
  if (!(ascent_ + descent_ > 0)) {
    ascent_ = kAscent * size_;
    descent_ = kDescent * size_;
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
    width = systemWidth(utf8);
  }
  // Text measures as nothing only where no font loaded.
  if (!(width > 0))
    width = glyphCount(utf8) * kAverageWidth * painting::detail::fontPixelSize(font_);
  return width;
}

double LabelMetrics::systemWidth(const std::string& utf8) const {
  const std::u32string text = Wt::detail::decodeUtf8(utf8);
  std::lock_guard lock(widthsMutex);
  double width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    width += advanceOf(*widths_, file_, size_, text[i]);
    if (i == 0) continue;
    // What the pair measures less its two advances: the kerning between them.
    const std::uint64_t key = (std::uint64_t(text[i - 1]) << 32) | text[i];
    auto it = widths_->kernings.find(key);
    if (it == widths_->kernings.end()) {
      std::string pair;
      Wt::detail::appendUtf8(pair, text[i - 1]);
      Wt::detail::appendUtf8(pair, text[i]);
      // A pair measuring 25 with advances 13 and 14 gives a kerning of −2.
      const double kerning = painting::detail::textWidth(file_, size_, pair) -
                             advanceOf(*widths_, file_, size_, text[i - 1]) -
                             advanceOf(*widths_, file_, size_, text[i]);
      if (widths_->kernings.size() >= kMostKept) widths_->kernings.clear();
      it = widths_->kernings.emplace(key, kerning).first;
    }
    width += it->second;
  }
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
    // Rounding up makes mid greater than lo, so setting lo = mid always shrinks the range and the
    // loop ends.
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
