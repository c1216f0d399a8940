// How a chart measures its labels: the width of a text and the height of a line in the
// label font, so that labels are placed (and the plot area sized) by their real extent.
#pragma once

#include <Wt/WFont.h>
#include <Wt/WString.h>

namespace Wt {

class WPainter;

namespace Chart::detail {

/// Measures text in one font: through the painter's device when it measures text (a PDF
/// image with fonts of its own, a measuring device), otherwise with the system font that
/// the measuring, PDF and canvas devices use (FreeType over fontconfig). Where the system
/// has no font at all, an estimate from an average glyph width.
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
  WPainter* painter_ = nullptr;  // measures through its device, when set and able
  double ascent_ = 0, descent_ = 0;
};

}  // namespace Chart::detail
}  // namespace Wt
