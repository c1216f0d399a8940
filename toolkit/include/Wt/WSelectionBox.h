// Wt::WSelectionBox: a list of text items shown open, with one or several selected.
#pragma once

#include <Wt/WComboBox.h>
#include <Wt/WGlobal.h>

#include <set>

namespace Wt {

/// A list of text items shown open (<select size="N">), in single or extended selection.
///
/// In single selection it is a combo box that may have no current item; in extended
/// selection (<select multiple>) the user selects any number of items with the shift and
/// control keys, and currentIndex() is the first of them.
class WSelectionBox : public WComboBox {
 public:
  /// Creates an empty selection box showing 5 rows, in single selection.
  WSelectionBox();
  /// Destroys the selection box.
  ~WSelectionBox() override;

  /// Sets the number of rows shown at once.
  void setVerticalSize(int items);
  /// Returns the number of rows shown at once.
  int verticalSize() const;

  /// Sets the selection mode: Single or Extended (None counts as Single). Leaving extended
  /// selection keeps only the first selected item.
  void setSelectionMode(SelectionMode mode);
  /// Returns the selection mode.
  SelectionMode selectionMode() const;

  /// Selects exactly the items at indexes (extended selection only; indexes out of range are
  /// dropped).
  void setSelectedIndexes(const std::set<int>& selection);
  /// Returns the selected indexes (in single selection, the current index or nothing).
  const std::set<int>& selectedIndexes() const;
  /// Deselects every item.
  void clearSelection();

 protected:
  /// Adds size (and multiple in extended selection) to the combo box's <select>.
  void createDomElement(dom::DomElement& element) override;
  /// Whether the selection is extended.
  bool isMultiple() const override;
  /// A selection box may have nothing selected: true.
  bool supportsNoSelection() const override;

 private:
  int verticalSize_ = 5;
  SelectionMode selectionMode_ = SelectionMode::Single;
};

}  // namespace Wt
