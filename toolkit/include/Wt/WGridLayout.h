// Wt::WGridLayout: a layout that arranges its items in the cells of a grid.
#pragma once

#include <Wt/WFlags.h>
#include <Wt/WGlobal.h>
#include <Wt/WLayout.h>

#include <memory>
#include <utility>
#include <vector>

namespace Wt {

/// A layout that places items in the cells of a grid, an item spanning one or more rows
/// and columns (a CSS grid).
///
/// A row or column with stretch 0 takes its natural size; those with a stretch factor share
/// the room left over in proportion to it (when every factor is 0, the room is shared
/// equally). Items fill their cells unless given an alignment: a horizontal flag (Left,
/// Center, Right) or a vertical one (Top, Middle, Bottom) keeps the item's natural size in
/// that direction, so aligned in its cell. Cells are horizontalSpacing() and verticalSpacing()
/// pixels apart (6 by default). A cell holds one item: adding to a taken cell throws.
class WGridLayout : public WLayout {
 public:
  /// The most rows, and the most columns, a grid has: browsers place no item past the
  /// thousandth track of a CSS grid.
  static constexpr int MaxTracks = 1000;

  /// Creates an empty grid.
  WGridLayout();
  /// Destroys the layout and its items.
  ~WGridLayout() override;

  /// Adds an item in the first column of a new row at the bottom.
  void addItem(std::unique_ptr<WLayoutItem> item) override;
  /// Adds an item in a cell (and the cells it spans); throws WException when one is taken,
  /// or the position is negative, or a span is below 1 or reaches past MaxTracks.
  void addItem(std::unique_ptr<WLayoutItem> item, int row, int column, int rowSpan = 1,
               int columnSpan = 1, WFlags<AlignmentFlag> alignment = {});
  /// Removes an item and hands it back; null when it is not here.
  std::unique_ptr<WLayoutItem> removeItem(WLayoutItem* item) override;
  /// Returns the item at index (in the order they were added), or null.
  WLayoutItem* itemAt(int index) const override;
  /// Returns the number of items.
  int count() const override;

  /// Adds a widget in a cell (see addItem()).
  void addWidget(std::unique_ptr<WWidget> widget, int row, int column,
                 WFlags<AlignmentFlag> alignment = {});
  /// Adds a widget spanning rows and columns (see addItem()).
  void addWidget(std::unique_ptr<WWidget> widget, int row, int column, int rowSpan, int columnSpan,
                 WFlags<AlignmentFlag> alignment = {});

  /// Adds a widget in a cell and returns it.
  template <typename Widget>
  Widget* addWidget(std::unique_ptr<Widget> widget, int row, int column, int rowSpan = 1,
                    int columnSpan = 1) {
    Widget* result = widget.get();
    addWidget(std::unique_ptr<WWidget>(std::move(widget)), row, column, rowSpan, columnSpan);
    return result;
  }

  /// Returns the item that covers a cell, or null.
  WLayoutItem* itemAtPosition(int row, int column) const;
  /// Whether every cell of the block at (row, column) spanning rowSpan by columnSpan is free.
  bool isFree(int row, int column, int rowSpan = 1, int columnSpan = 1) const;

  /// Sets the stretch factor of a row (the grid grows to have it); throws WException for a
  /// row outside [0, MaxTracks) or a negative factor.
  void setRowStretch(int row, int stretch);
  /// Returns the stretch factor of a row.
  int rowStretch(int row) const;
  /// Sets the stretch factor of a column (as setRowStretch()).
  void setColumnStretch(int column, int stretch);
  /// Returns the stretch factor of a column.
  int columnStretch(int column) const;

  /// Sets the room between columns, in pixels.
  void setHorizontalSpacing(int size);
  /// Returns the room between columns, in pixels.
  int horizontalSpacing() const { return horizontalSpacing_; }
  /// Sets the room between rows, in pixels.
  void setVerticalSpacing(int size);
  /// Returns the room between rows, in pixels.
  int verticalSpacing() const { return verticalSpacing_; }

  /// Returns the number of rows: past the furthest item or stretch factor.
  int rowCount() const { return static_cast<int>(rowStretch_.size()); }
  /// Returns the number of columns: past the furthest item or stretch factor.
  int columnCount() const { return static_cast<int>(columnStretch_.size()); }

 protected:
  void styleContainer(dom::DomElement& element) const override;
  void styleItem(int index, dom::DomElement& element) const override;

 private:
  struct Entry {
    std::unique_ptr<WLayoutItem> item;
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    WFlags<AlignmentFlag> alignment;
  };

  std::vector<Entry> entries_;
  std::vector<int> rowStretch_;
  std::vector<int> columnStretch_;
  int horizontalSpacing_ = 6;
  int verticalSpacing_ = 6;

  void grow(int rows, int columns);
};

}  // namespace Wt
