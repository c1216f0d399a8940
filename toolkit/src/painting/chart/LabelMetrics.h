// How a chart measures its labels: the width of a text and the height of a line in the
// label font, so that labels are placed (and the plot area sized) by their real extent.
#pragma once

#include <Wt/WFont.h>
#include <Wt/WString.h>

#include <string>

#include "painting/detail/TextMetrics.h"

namespace Wt {

class WPainter;

namespace Chart::detail {

struct GlyphWidths;

/// Measures text in one font: through the painter's device when it measures text (a PDF
/// image with fonts of its own, a measuring device), otherwise with the system font that
/// the measuring, PDF and canvas devices use (FreeType over fontconfig). Where the system
/// has no font at all, an estimate from an average glyph width.
///
/// With the system font, the advance of each character and the kerning of each pair are
/// measured once per process and added up after: a category axis measures every row's
/// label at every paint.
class LabelMetrics {
 public:
  explicit LabelMetrics(const WFont& font, WPainter* painter = nullptr);

  /// The advance width of text.
  double width(const WString& text) const;
  /// The longest start of text that fits maxWidth, with "…" at its end when it was cut.
  WString elided(const WString& text, double maxWidth) const;

  double ascent() const { return ascent_; }
  double descent() const { return descent_; }
  /// The height of a line's glyph box: ascent and descent.
  double height() const { return ascent_ + descent_; }

 private:
  WFont font_;
  WPainter* painter_ = nullptr;      // measures through its device, when set and able
  painting::detail::FontFile file_;  // otherwise this system font, at this size
  double size_ = 0;
  GlyphWidths* widths_ = nullptr;  // what was measured of that font before
  double ascent_ = 0, descent_ = 0;

  double systemWidth(const std::string& utf8) const;
};

}  // namespace Chart::detail
}  // namespace Wt
