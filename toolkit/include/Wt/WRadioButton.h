// Wt::WRadioButton: a radio button, exclusive with the others of its WButtonGroup.
#pragma once

#include <Wt/WAbstractToggleButton.h>
#include <Wt/WString.h>

#include <Wt/Core/observing_ptr.hpp>

namespace Wt {

class WButtonGroup;

/// A radio button with a text label (<input type="radio">).
///
/// The buttons of one WButtonGroup share a name in the page, so that the browser keeps one of
/// them checked, and checking one (by the user or the program) unchecks the others.
class WRadioButton : public WAbstractToggleButton {
 public:
  /// Creates an unchecked radio button without a label.
  WRadioButton();
  /// Creates an unchecked radio button with a label.
  explicit WRadioButton(const WString& text);
  /// Leaves its group and destroys the button.
  ~WRadioButton() override;

  /// Returns the group the button belongs to, or null.
  WButtonGroup* group() const { return group_.get(); }

 protected:
  /// Returns "radio".
  const char* inputType() const override;
  /// Renders the toggle button, with its group's name.
  void createDomElement(dom::DomElement& element) override;
  /// Unchecks the others of the group when this one became checked.
  void stateChanged(bool byUser) override;

 private:
  friend class WButtonGroup;

  void setGroup(WButtonGroup* group);

  Core::observing_ptr<WButtonGroup> group_;
};

}  // namespace Wt
