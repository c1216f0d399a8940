// Wt::WFormWidget: the base of widgets that hold a value the user can change.
#pragma once

#include <Wt/WInteractWidget.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>
#include <Wt/WValidator.h>

#include <memory>

namespace Wt {

/// A widget with a value the user edits: enabled state, read-only state, placeholder, changes.
///
/// The element that holds the value carries name="<id()>", by which the page reports the
/// value back (see WWebWidget::setFormData()).
class WFormWidget : public WInteractWidget {
 public:
  /// Destroys the widget.
  ~WFormWidget() override;

  /// Enables or disables the widget (the same as setDisabled(!enabled)).
  void setEnabled(bool enabled);

  /// Sets whether the value is read-only for the user.
  virtual void setReadOnly(bool readOnly);
  /// Whether the value is read-only for the user.
  bool isReadOnly() const;

  /// Sets the text shown while the value is empty.
  virtual void setPlaceholderText(const WString& placeholder);
  /// Returns the text shown while the value is empty.
  const WString& placeholderText() const;

  /// Returns the value as text.
  virtual WString valueText() const = 0;
  /// Sets the value from text.
  virtual void setValueText(const WString& value) = 0;

  /// Signal emitted when the user changed the value.
  EventSignal<>& changed();

  /// Returns the DOM id of the element that holds the value (what a label's for names).
  virtual std::string formName() const;

  /// Sets the validator of the value (null removes it); a validator may be shared.
  virtual void setValidator(const std::shared_ptr<WValidator>& validator);
  /// Returns the validator, or null.
  std::shared_ptr<WValidator> validator() const { return validator_; }

  /// Validates valueText() with the validator, marks the widget valid or invalid (the
  /// Wt-valid and Wt-invalid style classes, and the message as its tool tip), and emits
  /// validated(). Without a validator the value is valid and nothing is emitted.
  virtual ValidationState validate();

  /// Signal emitted by validate() with its result.
  Signal<WValidator::Result>& validated() { return validated_; }

  /// Called by a validator whose rules changed (holding the widget's session).
  void validatorChanged();

 protected:
  /// Creates the widget.
  WFormWidget();

  /// Adds name, disabled, readonly and placeholder to formElement(element).
  void createDomElement(dom::DomElement& element) override;

  /// Returns the element that holds the value: the root unless the widget nests it.
  virtual dom::DomElement& formElement(dom::DomElement& root);

 private:
  WString placeholder_;
  bool readOnly_ = false;
  std::shared_ptr<WValidator> validator_;
  Signal<WValidator::Result> validated_;
  // The last validation's outcome as the page shows it; Valid with no message until then.
  bool validatedOnce_ = false;
  bool hadValidator_ = false;  // the page has been told of a validator
  WValidator::Result lastResult_{ValidationState::Valid};
};

}  // namespace Wt
