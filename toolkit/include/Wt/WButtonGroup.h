// Wt::WButtonGroup: radio buttons made exclusive of each other.
#pragma once

#include <Wt/WObject.h>
#include <Wt/WSignal.h>

#include <Wt/Core/observing_ptr.hpp>
#include <memory>
#include <vector>

namespace Wt {

class WRadioButton;

/// A set of radio buttons of which at most one is checked: a logical grouping, not a widget.
///
/// The group refers to its buttons by observing pointer: a button destroyed leaves the group.
/// Each button has an id in the group; -1 stands for no button.
class WButtonGroup : public WObject, public std::enable_shared_from_this<WButtonGroup> {
 public:
  /// Creates an empty group.
  WButtonGroup();
  /// Destroys the group; its buttons belong to no group any more.
  ~WButtonGroup() override;

  /// Adds button (leaving the group it was in) with id; -1 gives it one more than the
  /// highest id in the group (0 for the first).
  void addButton(WRadioButton* button, int id = -1);
  /// Removes button from the group.
  void removeButton(WRadioButton* button);

  /// Returns the button with that id, or null.
  WRadioButton* button(int id) const;
  /// Returns the id of button, or -1 when it is not in the group.
  int id(WRadioButton* button) const;
  /// Returns the object id (the name the group's buttons share in the page).
  const std::string id() const override;

  /// Returns the buttons, in the order they were added.
  std::vector<WRadioButton*> buttons() const;
  /// Returns the number of buttons.
  int count() const;

  /// Returns the id of the checked button, or -1.
  int checkedId() const;
  /// Checks button, unchecking the others (null unchecks them all).
  void setCheckedButton(WRadioButton* button);
  /// Returns the checked button, or null.
  WRadioButton* checkedButton() const;

  /// Checks the button at index idx in buttons() (-1 unchecks all; ignored when out of range).
  void setSelectedButtonIndex(int idx);
  /// Returns the index of the checked button in buttons(), or -1.
  int selectedButtonIndex() const;

  /// Signal emitted when the user checked a button, with that button.
  Signal<WRadioButton*>& checkedChanged() { return checkedChanged_; }

 private:
  friend class WRadioButton;

  struct Entry {
    Core::observing_ptr<WRadioButton> button;
    int id;
  };

  // Called by a button of the group that became checked.
  void buttonChecked(WRadioButton* button, bool byUser);

  std::vector<Entry> live() const;

  std::vector<Entry> buttons_;
  Signal<WRadioButton*> checkedChanged_;
};

}  // namespace Wt
