// Wt::WFormWidget: the base of widgets that hold a value the user can change.
#pragma once

#include <Wt/WInteractWidget.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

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

  // Validation (setValidator(), validator(), validate(), validated()) arrives with the
  // validator classes; validate() will check valueText().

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
};

}  // namespace Wt
