// What the canvas, measuring and PDF devices share about the painter's state: the font a
// WFont asks for, the dash pattern of a pen, and where a text's baseline goes.
#pragma once

#include <Wt/WFont.h>
#include <Wt/WGlobal.h>
#include <Wt/WPen.h>
#include <Wt/WRectF.h>

#include <vector>

#include "painting/detail/TextMetrics.h"

namespace Wt::painting::detail {

/// The family (the first specific family, else the generic one as CSS names it), weight and
/// style a font asks for.
FontQuery fontQuery(const WFont& font);

/// The font's size in pixels (a keyword size from the medium size of 16 px).
double fontPixelSize(const WFont& font);

/// The system font that renders font (fontconfig's match, remembered per query).
FontFile systemFont(const WFont& font);

/// The dash lengths of a pen's style at a line width (empty for a solid line): dashes four
/// widths long, dots one, gaps two, so that every device draws the same pattern.
std::vector<double> dashPattern(PenStyle style, double width);

/// Where text goes in rect: the x its anchor is at, the y of its baseline, and the anchor
/// (-1 start, 0 middle, 1 end). Vertically: Top puts the ascent at the top, Bottom the
/// descent at the bottom, Middle the middle of the two at the middle; without a flag, Top.
struct TextPlacement {
  double x = 0;
  double baseline = 0;
  int anchor = -1;
};
TextPlacement placeText(const WRectF& rect, WFlags<AlignmentFlag> flags, double ascent,
                        double descent);

}  // namespace Wt::painting::detail
