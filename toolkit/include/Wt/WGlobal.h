// Small enumerations shared by many widgets (text formats, check states, alignment, sides,
// selection modes, ...): one family, declared together.
#pragma once

#include <Wt/WFlags.h>

namespace Wt {

/// How a widget interprets the text it shows.
enum class TextFormat {
  XHTML = 0,        ///< XHTML markup, with active content (scripts, event attributes) removed
  UnsafeXHTML = 1,  ///< XHTML markup, shown as it is
  Plain = 2,        ///< plain text, every character shown literally
};

/// The state of a check box.
enum class CheckState {
  Unchecked,         ///< not checked
  PartiallyChecked,  ///< neither checked nor unchecked (tri-state check boxes only)
  Checked,           ///< checked
};

/// Horizontal and vertical alignment; one horizontal and one vertical flag may be combined.
enum class AlignmentFlag {
  Left = 0x1,          ///< align to the left
  Right = 0x2,         ///< align to the right
  Center = 0x4,        ///< center horizontally
  Justify = 0x8,       ///< justify the text
  Baseline = 0x10,     ///< align the baseline with the parent's baseline
  Sub = 0x20,          ///< align as subscript
  Super = 0x40,        ///< align as superscript
  Top = 0x80,          ///< align to the top
  TextTop = 0x100,     ///< align to the top of the parent's font
  Middle = 0x200,      ///< center vertically
  Bottom = 0x400,      ///< align to the bottom
  TextBottom = 0x800,  ///< align to the bottom of the parent's font
};

W_DECLARE_OPERATORS_FOR_FLAGS(AlignmentFlag)

/// The horizontal alignment flags combined.
inline constexpr WFlags<AlignmentFlag> AlignHorizontalMask =
    AlignmentFlag::Left | AlignmentFlag::Right | AlignmentFlag::Center | AlignmentFlag::Justify;

/// The vertical alignment flags combined.
inline constexpr WFlags<AlignmentFlag> AlignVerticalMask =
    AlignmentFlag::Baseline | AlignmentFlag::Sub | AlignmentFlag::Super | AlignmentFlag::Top |
    AlignmentFlag::TextTop | AlignmentFlag::Middle | AlignmentFlag::Bottom |
    AlignmentFlag::TextBottom;

/// A direction.
enum class Orientation {
  Horizontal = 0x1,  ///< left to right
  Vertical = 0x2,    ///< top to bottom
};

W_DECLARE_OPERATORS_FOR_FLAGS(Orientation)

/// A side of a box.
enum class Side {
  None = 0x0,      ///< no side
  Top = 0x1,       ///< the top side
  Bottom = 0x2,    ///< the bottom side
  Left = 0x4,      ///< the left side
  Right = 0x8,     ///< the right side
  CenterX = 0x10,  ///< centered horizontally
  CenterY = 0x20,  ///< centered vertically
};

W_DECLARE_OPERATORS_FOR_FLAGS(Side)

/// All four sides of a box.
inline constexpr WFlags<Side> AllSides = Side::Left | Side::Right | Side::Top | Side::Bottom;

/// The CSS position scheme of a widget.
enum class PositionScheme {
  Static,    ///< in the normal flow (the default)
  Relative,  ///< in the normal flow, moved by its offsets
  Absolute,  ///< placed by its offsets within the nearest positioned ancestor
  Fixed,     ///< placed by its offsets within the window
};

/// Where a link opens.
enum class LinkTarget {
  Self,        ///< in the current frame
  ThisWindow,  ///< in the whole current window, leaving any frames
  NewWindow,   ///< in a new window or tab
  Download,    ///< downloaded rather than shown
};

/// How many items of a list the user can select.
enum class SelectionMode {
  None = 0,      ///< none
  Single = 1,    ///< at most one
  Extended = 3,  ///< any number (with the shift and control keys)
};

/// What a user may do with an item of a model.
enum class ItemFlag {
  Selectable = 0x1,         ///< the item can be selected
  Editable = 0x2,           ///< the item can be edited
  UserCheckable = 0x4,      ///< the item has a check box the user can tick
  DragEnabled = 0x8,        ///< the item can be dragged
  DropEnabled = 0x10,       ///< something can be dropped on the item
  Tristate = 0x20,          ///< the check box has a third, partial state
  XHTMLText = 0x40,         ///< the item's text is XHTML markup
  Dirty = 0x80,             ///< the item was edited and should be rendered again
  DeferredToolTip = 0x100,  ///< the tool tip is fetched only when it is shown
};

W_DECLARE_OPERATORS_FOR_FLAGS(ItemFlag)

/// What a user may do with a header section of a model.
enum class HeaderFlag {
  ColumnIsCollapsed = 0x1,      ///< the column is collapsed (it can be expanded)
  ColumnIsExpandedLeft = 0x2,   ///< the column is expanded to its left
  ColumnIsExpandedRight = 0x4,  ///< the column is expanded to its right
  UserCheckable = 0x8,          ///< the header has a check box the user can tick
  Tristate = 0x10,              ///< the check box has a third, partial state
  XHTMLText = 0x20,             ///< the header's text is XHTML markup
};

W_DECLARE_OPERATORS_FOR_FLAGS(HeaderFlag)

/// The direction of a sort.
enum class SortOrder {
  Ascending = 0,   ///< smallest first
  Descending = 1,  ///< largest first
};

}  // namespace Wt
