// Wt::WBoxLayout: a layout that arranges its items in a row or a column.
#pragma once

#include <Wt/WFlags.h>
#include <Wt/WGlobal.h>
#include <Wt/WLayout.h>
#include <Wt/WLength.h>

#include <memory>
#include <utility>
#include <vector>

namespace Wt {

/// The direction in which a box layout places its items.
enum class LayoutDirection {
  LeftToRight = 0,  ///< a row, first item on the left
  RightToLeft = 1,  ///< a row, first item on the right
  TopToBottom = 2,  ///< a column, first item at the top
  BottomToTop = 3,  ///< a column, first item at the bottom
};

/// A layout that arranges its items in a row or a column (a CSS flexbox).
///
/// Each item gets its natural size along the direction; the room left over is shared in
/// proportion to the stretch factors (when every factor is 0, equally). When room is short
/// the items shrink, down to their minimum size (0 unless the widget sets one). Across the
/// direction every item fills the layout. Items are spacing() pixels apart (6 by default).
class WBoxLayout : public WLayout {
 public:
  /// Creates a layout in the given direction.
  explicit WBoxLayout(LayoutDirection dir);
  /// Destroys the layout and its items.
  ~WBoxLayout() override;

  /// Adds an item at the end with stretch 0.
  void addItem(std::unique_ptr<WLayoutItem> item) override;
  /// Removes an item and hands it back; null when it is not here.
  std::unique_ptr<WLayoutItem> removeItem(WLayoutItem* item) override;
  /// Returns the item at index, or null.
  WLayoutItem* itemAt(int index) const override;
  /// Returns the number of items (widgets, stretches and spacings).
  int count() const override;

  /// Sets the direction.
  void setDirection(LayoutDirection direction);
  /// Returns the direction.
  LayoutDirection direction() const { return direction_; }

  /// Sets the room between items, in pixels.
  void setSpacing(int size);
  /// Returns the room between items, in pixels.
  int spacing() const { return spacing_; }

  /// Adds a widget at the end with a stretch factor. Without alignment the widget fills the
  /// layout across the direction; a flag across it (Top, Middle, Bottom in a row; Left,
  /// Center, Right in a column) keeps its natural size there, so aligned.
  void addWidget(std::unique_ptr<WWidget> widget, int stretch = 0,
                 WFlags<AlignmentFlag> alignment = {});

  /// Adds a widget at the end and returns it.
  template <typename Widget>
  Widget* addWidget(std::unique_ptr<Widget> widget, int stretch = 0,
                    WFlags<AlignmentFlag> alignment = {}) {
    Widget* result = widget.get();
    addWidget(std::unique_ptr<WWidget>(std::move(widget)), stretch, alignment);
    return result;
  }

  /// Adds empty room that takes a share of the surplus by its stretch factor.
  void addStretch(int stretch = 0);
  /// Adds empty room of a fixed size along the direction.
  void addSpacing(const WLength& size);

  /// Sets the stretch factor of a widget's item; false when widget is not here.
  bool setStretchFactor(WWidget* widget, int stretch);
  /// Returns the stretch factor of the item at index (0 when out of range).
  int stretchFactor(int index) const;

 protected:
  void styleContainer(dom::DomElement& element) const override;
  void styleItem(int index, dom::DomElement& element) const override;

 private:
  struct Entry {
    std::unique_ptr<WLayoutItem> item;
    int stretch = 0;
    WFlags<AlignmentFlag> alignment;
    WLength fixedSize = WLength::Auto;  // a spacing's size; auto for the others
  };

  LayoutDirection direction_;
  int spacing_ = 6;
  std::vector<Entry> entries_;

  void add(Entry entry);
  bool anyStretch() const;
  void updateAll();
};

/// A box layout from left to right.
class WHBoxLayout : public WBoxLayout {
 public:
  /// Creates a layout from left to right.
  WHBoxLayout();
};

/// A box layout from top to bottom.
class WVBoxLayout : public WBoxLayout {
 public:
  /// Creates a layout from top to bottom.
  WVBoxLayout();
};

}  // namespace Wt
