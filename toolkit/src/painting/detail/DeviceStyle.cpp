// What the devices share about the painter's state (see DeviceStyle.h).
#include "painting/detail/DeviceStyle.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

namespace Wt::painting::detail {

namespace {

// Turns a WFont, a pen style and an alignment into plain values the paint devices use: a font
// query (family, weight, italic), a pixel size, a matched system font file, dash lengths, and a
// text anchor with its baseline. systemFont builds its query through fontQuery and keeps
// matchSystemFont's answer per family, weight and italic in a static map behind a mutex. The lock
// is not held while matching, so two threads may match the same query at once, and emplace then
// keeps the first result. The other functions share no state.
std::string genericName(FontFamily family) {
  switch (family) {
    case FontFamily::Serif:
      return "serif";
    case FontFamily::Cursive:
      return "cursive";
    case FontFamily::Fantasy:
      return "fantasy";
    case FontFamily::Monospace:
      return "monospace";
    case FontFamily::Default:
    case FontFamily::SansSerif:
      break;
  }
  return "sans-serif";
}

}  // namespace

FontQuery fontQuery(const WFont& font) {
  FontQuery query;
  query.family = genericName(font.genericFamily());
  // The first of the specific families ("'DejaVu Serif', Georgia"), without its quotes.
  std::string specific = font.specificFamilies().toUTF8();
  // With no comma, find returns npos and substr keeps the whole string.
  specific = specific.substr(0, specific.find(','));
  std::erase_if(specific, [](char c) { return c == '\'' || c == '"'; });
  // A string that is empty or only blanks keeps the generic family; "'DejaVu Serif', Georgia" is
  // cut to "'DejaVu Serif'", loses its quotes, and is trimmed to DejaVu Serif.
  const auto first = specific.find_first_not_of(" \t");
  if (first != std::string::npos) {
    const auto last = specific.find_last_not_of(" \t");
    query.family = specific.substr(first, last - first + 1);
  }
  query.weight = std::clamp(font.weightValue(), 100, 900);
  query.italic = font.style() != FontStyle::Normal;
  return query;
}

double fontPixelSize(const WFont& font) {
  const double size = font.sizeLength().toPixels();
  // A zero or negative pixel size falls back to 16.
  return size > 0 ? size : 16;
}

FontFile systemFont(const WFont& font) {
  static std::mutex mutex;
  static std::map<std::tuple<std::string, int, bool>, FontFile> found;
  const FontQuery query = fontQuery(font);
  auto key = std::make_tuple(query.family, query.weight, query.italic);
  {
    std::lock_guard lock(mutex);
    if (auto it = found.find(key); it != found.end()) return it->second;
  }
  // Matching runs outside the lock, so other lookups are not held up by a slow match.
  FontFile file = matchSystemFont(query);
  std::lock_guard lock(mutex);
  found.emplace(key, file);
  return file;
}

std::vector<double> dashPattern(PenStyle style, double width) {
  // A width below 1, such as a 0 hairline, counts as 1, so DashLine at width 0.5 gives {4, 2}.
  const double w = std::max(1.0, width);
  switch (style) {
    case PenStyle::DashLine:
      return {4 * w, 2 * w};
    case PenStyle::DotLine:
      return {w, 2 * w};
    case PenStyle::DashDotLine:
      return {4 * w, 2 * w, w, 2 * w};
    case PenStyle::DashDotDotLine:
      return {4 * w, 2 * w, w, 2 * w, w, 2 * w};
    case PenStyle::None:
    case PenStyle::SolidLine:
      break;
  }
  return {};
}

TextPlacement placeText(const WRectF& rect, WFlags<AlignmentFlag> flags, double ascent,
                        double descent) {
  TextPlacement placement;
  // Right is tested first and wins over Center; with neither, the anchor stays -1 (start).
  if (flags.test(AlignmentFlag::Right)) {
    placement.x = rect.right();
    placement.anchor = 1;
  } else if (flags.test(AlignmentFlag::Center)) {
    placement.x = rect.center().x();
    placement.anchor = 0;
  } else {
    placement.x = rect.left();
  }
  if (flags.test(AlignmentFlag::Bottom))
    placement.baseline = rect.bottom() - descent;
  else if (flags.test(AlignmentFlag::Middle))
    placement.baseline = rect.center().y() + (ascent - descent) / 2;
  else
    placement.baseline = rect.top() + ascent;
  return placement;
}

}  // namespace Wt::painting::detail
