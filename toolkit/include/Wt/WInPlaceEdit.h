// Wt::WInPlaceEdit: a text that the user edits in place by clicking it.
#pragma once

#include <Wt/WCompositeWidget.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

namespace Wt {

class WContainerWidget;
class WLineEdit;
class WPushButton;
class WText;

/// A text shown as plain text that turns into a line edit when clicked.
///
/// Renders as a <span> holding a WText, a WLineEdit and, with buttons, a Save and a Cancel
/// WPushButton. With buttons, Save or Enter saves and Cancel or Escape cancels; without
/// them, Enter or leaving the edit saves and Escape cancels. Saving sets the text and emits
/// valueChanged(); cancelling leaves the text as it was. The text shows the placeholder
/// while it is empty, so that there is always something to click.
class WInPlaceEdit : public WCompositeWidget {
 public:
  /// Creates an in-place edit with Save and Cancel buttons and an empty text.
  WInPlaceEdit();
  /// Creates an in-place edit with Save and Cancel buttons showing text.
  explicit WInPlaceEdit(const WString& text);
  /// Creates an in-place edit showing text, with or without Save and Cancel buttons.
  WInPlaceEdit(bool buttons, const WString& text);
  /// Destroys the in-place edit.
  ~WInPlaceEdit() override;

  /// Returns the current value.
  const WString& text() const { return text_; }
  /// Sets the current value (and the edit's text).
  void setText(const WString& text);

  /// Sets the text shown while the value is empty (also the line edit's placeholder).
  void setPlaceholderText(const WString& placeholder);
  /// Returns the text shown while the value is empty.
  const WString& placeholderText() const { return placeholder_; }

  /// Shows or hides the Save and Cancel buttons.
  void setButtonsEnabled(bool enabled = true);

  /// Returns the line edit (it lives as long as the in-place edit).
  WLineEdit* lineEdit() const { return edit_; }
  /// Returns the text widget that shows the value.
  WText* textWidget() const { return textWidget_; }
  /// Returns the Save button (null without buttons).
  WPushButton* saveButton() const { return buttonsEnabled_ ? save_ : nullptr; }
  /// Returns the Cancel button (null without buttons).
  WPushButton* cancelButton() const { return buttonsEnabled_ ? cancel_ : nullptr; }

  /// Signal emitted with the new value when the user saved an edit.
  Signal<WString>& valueChanged() { return valueChanged_; }

  /// Whether the line edit is shown (the user is editing).
  bool isEditing() const { return editing_; }

 private:
  WContainerWidget* impl_ = nullptr;
  WText* textWidget_ = nullptr;
  WLineEdit* edit_ = nullptr;
  WPushButton* save_ = nullptr;
  WPushButton* cancel_ = nullptr;
  WString text_;
  WString placeholder_;
  bool buttonsEnabled_ = true;
  bool editing_ = false;
  Signal<WString> valueChanged_;

  void edit();
  void save();
  void cancel();
  void showView();
  void updateText();
};

}  // namespace Wt
