// Wt::WBorderLayout: a layout of five regions, four along the edges and one in the centre.
#pragma once

#include <Wt/WLayout.h>

#include <memory>
#include <vector>

namespace Wt {

/// A region of a border layout.
enum class LayoutPosition {
  North = 0,   ///< the top edge, the whole width
  East = 1,    ///< the right edge, between north and south
  South = 2,   ///< the bottom edge, the whole width
  West = 3,    ///< the left edge, between north and south
  Center = 4,  ///< the rest
};

/// A layout of five regions (a CSS grid): north and south span the width at their natural
/// height, west and east take their natural width between them, and the centre takes the
/// room left. Regions are spacing() pixels apart (6 by default). A region holds one item:
/// adding to a taken one throws.
class WBorderLayout : public WLayout {
 public:
  /// Creates an empty border layout.
  WBorderLayout();
  /// Destroys the layout and its items.
  ~WBorderLayout() override;

  /// Adds an item in the centre.
  void addItem(std::unique_ptr<WLayoutItem> item) override;
  /// Adds an item in a region; throws WException when it is taken.
  void add(std::unique_ptr<WLayoutItem> item, LayoutPosition position);
  /// Adds a widget in a region; throws WException when it is taken.
  void addWidget(std::unique_ptr<WWidget> widget, LayoutPosition position);
  /// Removes an item and hands it back; null when it is not here.
  std::unique_ptr<WLayoutItem> removeItem(WLayoutItem* item) override;
  /// Returns the item at index (in the order they were added), or null.
  WLayoutItem* itemAt(int index) const override;
  /// Returns the number of items.
  int count() const override;

  /// Returns the item in a region, or null.
  WLayoutItem* itemAt(LayoutPosition position) const;
  /// Throws the WException that add() throws when the region is taken, so a caller can
  /// refuse before it gives anything away.
  void checkFree(LayoutPosition position) const;
  /// Returns the widget in a region, or null.
  WWidget* widgetAt(LayoutPosition position) const;
  /// Returns the region of an item (Center when it is not here).
  LayoutPosition position(WLayoutItem* item) const;

  /// Sets the room between regions, in pixels.
  void setSpacing(int size);
  /// Returns the room between regions, in pixels.
  int spacing() const { return spacing_; }

 protected:
  void styleContainer(dom::DomElement& element) const override;
  void styleItem(int index, dom::DomElement& element) const override;

 private:
  struct Entry {
    std::unique_ptr<WLayoutItem> item;
    LayoutPosition position;
  };

  std::vector<Entry> entries_;
  int spacing_ = 6;
};

}  // namespace Wt
