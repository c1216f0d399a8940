// Wt::WAbstractToggleButton: the base of check boxes and radio buttons.
#pragma once

#include <Wt/WFormWidget.h>
#include <Wt/WGlobal.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

namespace Wt {

/// A button with a checked state and a text label (a label around an input and the text).
class WAbstractToggleButton : public WFormWidget {
 public:
  /// Destroys the button.
  ~WAbstractToggleButton() override;

  /// Sets the label text.
  void setText(const WString& text);
  /// Returns the label text.
  const WString& text() const;

  /// Sets the label format (Plain by default); false when the label is not well-formed XHTML.
  bool setTextFormat(TextFormat textFormat);
  /// Returns the label format.
  TextFormat textFormat() const;

  /// Whether the button is checked.
  bool isChecked() const;
  /// Checks or unchecks the button (no signal is emitted).
  void setChecked(bool checked);
  /// Checks the button.
  virtual void setChecked();
  /// Unchecks the button.
  virtual void setUnChecked();

  /// Signal emitted when the user checks the button.
  EventSignal<>& checked();
  /// Signal emitted when the user unchecks the button.
  EventSignal<>& unChecked();

  /// Returns "yes", "no" or, partially checked, "maybe".
  WString valueText() const override;
  /// Sets the state from "yes", "no" or "maybe"; other text is ignored.
  void setValueText(const WString& value) override;

  /// Takes the state the browser reports: "true", "false" or "indeterminate".
  void setFormData(const std::string& value) override;

  /// Returns the id of the input inside the label.
  std::string formName() const override;

 protected:
  /// Creates an unchecked button without a label.
  WAbstractToggleButton();
  /// Creates an unchecked button with a label.
  explicit WAbstractToggleButton(const WString& text);

  /// Renders <label><input type=...><span>text</span></label>.
  void createDomElement(dom::DomElement& element) override;
  /// Returns the input element.
  dom::DomElement& formElement(dom::DomElement& root) override;

  /// Returns the input type ("checkbox" or "radio").
  virtual const char* inputType() const = 0;

  /// Sets the state, repainting when it changes.
  void setState(CheckState state);
  /// Returns the state.
  CheckState state() const { return state_; }

  /// Called after the state changed: by the browser (byUser), or by setState().
  virtual void stateChanged(bool byUser);

 private:
  WString text_;
  TextFormat textFormat_ = TextFormat::Plain;
  CheckState state_ = CheckState::Unchecked;
};

}  // namespace Wt
