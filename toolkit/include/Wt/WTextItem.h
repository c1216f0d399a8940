// Wt::WTextItem, a measured piece of text.
#pragma once

#include <Wt/WString.h>

namespace Wt {

/// Text that fits a width, as a device measured it.
class WTextItem {
 public:
  /// Creates the item: the text, its width, and the width the text with the next word would take
  /// (-1 when not known).
  WTextItem(const WString& text, double width, double nextWidth = -1)
      : text_(text), width_(width), nextWidth_(nextWidth) {}

  /// Returns the text that fits.
  const WString& text() const { return text_; }
  /// Returns its width in pixels.
  double width() const { return width_; }
  /// Returns the width with the next word, or -1.
  double nextWidth() const { return nextWidth_; }

 private:
  WString text_;
  double width_, nextWidth_;
};

}  // namespace Wt
