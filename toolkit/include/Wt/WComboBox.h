// Wt::WComboBox: a drop-down list of text items (<select>), one of which is current.
#pragma once

#include <Wt/WFormWidget.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

#include <set>
#include <string>
#include <vector>

namespace Wt {

/// A drop-down list of text items, one of which is current (a <select>).
///
/// The items are a list of strings that every member reads and edits through count(),
/// itemText() and the item edits, so that a model can take the list's place behind the same
/// members. Indexes out of range are ignored by the edits and give an empty itemText().
class WComboBox : public WFormWidget {
 public:
  /// Creates an empty combo box.
  WComboBox();
  /// Destroys the combo box.
  ~WComboBox() override;

  /// Appends an item.
  void addItem(const WString& text);
  /// Inserts an item before index (clamped to 0 ... count()).
  void insertItem(int index, const WString& text);
  /// Removes the item at index (ignored when out of range).
  void removeItem(int index);
  /// Changes the text of the item at index (ignored when out of range).
  void setItemText(int index, const WString& text);
  /// Returns the text of the item at index (empty when out of range).
  const WString itemText(int index) const;
  /// Returns the number of items.
  int count() const;
  /// Returns the index of the first item whose text is text, or -1.
  int findText(const WString& text) const;
  /// Removes every item.
  void clear();

  /// Makes the item at index current (clamped to count() - 1; -1 or less for none). No
  /// signal is emitted.
  void setCurrentIndex(int index);
  /// Returns the index of the current item, or -1 when there is none.
  int currentIndex() const;
  /// Returns the text of the current item (empty when there is none).
  const WString currentText() const;

  /// Sets whether the combo box may have no current item while it has items (false by
  /// default: the first item added becomes current).
  void setNoSelectionEnabled(bool enabled);
  /// Whether the combo box may have no current item while it has items.
  bool isNoSelectionEnabled() const;

  /// Signal emitted when the user chose an item, with its index.
  Signal<int>& activated() { return activated_; }
  /// Signal emitted when the user chose an item, with its text.
  Signal<WString>& sactivated() { return sactivated_; }

  /// Returns the text of the current item.
  WString valueText() const override;
  /// Makes the first item with that text current.
  void setValueText(const WString& value) override;

  /// Takes the selection the browser reports: option indexes, comma separated.
  void setFormData(const std::string& value) override;

 protected:
  /// Renders <select> with an <option> per item.
  void createDomElement(dom::DomElement& element) override;

  /// Whether more than one item may be selected (WSelectionBox in extended mode).
  virtual bool isMultiple() const { return false; }
  /// Whether there may be no current item while there are items.
  virtual bool supportsNoSelection() const;

  /// Replaces the selection by indexes (those out of range are dropped; in single
  /// selection only the first counts), repainting when it changes.
  void setSelection(const std::set<int>& indexes);
  /// Returns the selected indexes.
  const std::set<int>& selection() const { return selection_; }

  /// Makes the first item current when there must be one and none is.
  void makeCurrentIndexValid();

 private:
  void propagateChange();

  std::vector<WString> items_;  // the list a model can replace
  std::set<int> selection_;     // at most one index unless isMultiple()
  bool noSelectionEnabled_ = false;
  Signal<int> activated_;
  Signal<WString> sactivated_;
};

}  // namespace Wt
