// The properties of a WWebWidget that few widgets set, kept apart to keep widgets small.
#pragma once

#include <Wt/WEvent.h>
#include <Wt/WGlobal.h>
#include <Wt/WLength.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

#include <Wt/Core/observing_ptr.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Wt::detail {

/// Box sides in CSS order: top, right, bottom, left.
enum BoxSide : int { BoxTop = 0, BoxRight = 1, BoxBottom = 2, BoxLeft = 3 };

/// The CSS name of a box side.
inline const char* boxSideName(int side) {
  static constexpr const char* names[] = {"top", "right", "bottom", "left"};
  return names[side];
}

/// The box side a Side names, or -1 for the centers and None.
inline int boxSideIndex(Side side) {
  switch (side) {
    case Side::Top:
      return BoxTop;
    case Side::Right:
      return BoxRight;
    case Side::Bottom:
      return BoxBottom;
    case Side::Left:
      return BoxLeft;
    default:
      return -1;
  }
}

/// Sets value on the given sides of a four-sided property; returns whether anything changed.
inline bool setSides(WLength (&values)[4], int& setMask, const WLength& value, WFlags<Side> sides) {
  bool changed = false;
  for (Side side : {Side::Top, Side::Right, Side::Bottom, Side::Left}) {
    if (!sides.test(side)) continue;
    const int i = boxSideIndex(side);
    if (!(setMask & (1 << i)) || values[i] != value) {
      values[i] = value;
      setMask |= 1 << i;
      changed = true;
    }
  }
  return changed;
}

/// Rarely set WWebWidget properties.
struct WebWidgetExtras {
  WString toolTip;
  TextFormat toolTipFormat = TextFormat::Plain;
  std::vector<std::pair<std::string, WString>> attributes;
  WLength minimumWidth{0}, minimumHeight{0};
  WLength maximumWidth, maximumHeight;
  WLength margins[4] = {WLength(0), WLength(0), WLength(0), WLength(0)};
  int marginsSet = 0;  // bit i: side i of margins was set
  WLength offsets[4];
  int offsetsSet = 0;  // bit i: side i of offsets was set
  PositionScheme positionScheme = PositionScheme::Static;
  int tabIndex = 0;
  bool tabIndexSet = false;

  // Drag and drop: what the widget is dragged as ("" when it is not draggable), the object a
  // drop names as its source (the widget itself unless one was given), and what it accepts.
  std::string dragMimeType;
  Core::observing_ptr<WObject> dragSource;
  bool dragSourceGiven = false;
  std::vector<std::pair<std::string, WString>> acceptedDrops;  ///< mime type, hover class
  std::unique_ptr<Signal<WDropEvent>> dropped;
};

}  // namespace Wt::detail
