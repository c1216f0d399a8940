// Wt::WPasswordEdit: a line edit whose characters are hidden, with password rules.
#pragma once

#include <Wt/WLineEdit.h>
#include <Wt/WPasswordValidator.h>

#include <memory>

namespace Wt {

/// A password edit (<input type="password">). Its rules (minimum length, required, pattern
/// and their messages) live in a WPasswordValidator the edit creates and keeps; the maximum
/// length is the line edit's. With the native control on, the rules are also written as the
/// input's minlength, maxlength, required and pattern attributes and the browser applies
/// them; with it off (the default) the page checks them as the user types and marks the
/// edit in the toolkit's style. The server always validates with validate().
class WPasswordEdit : public WLineEdit {
 public:
  /// Creates an empty password edit.
  WPasswordEdit();
  /// Creates a password edit holding content.
  explicit WPasswordEdit(const WString& content);
  /// Destroys the password edit.
  ~WPasswordEdit() override;

  /// Sets the maximum length, for the input and the password rules alike.
  void setMaxLength(int length) override;

  /// Sets whether the browser's own password control applies the rules.
  void setNativeControl(bool nativeControl);
  /// Whether the browser's own password control applies the rules.
  bool nativeControl() const { return nativeControl_; }

  /// Sets the minimum length (0 for none).
  void setMinLength(int length);
  /// Returns the minimum length.
  int minLength() const { return validator_->minLength(); }

  /// Sets whether an empty password fails validation.
  void setRequired(bool required);
  /// Whether an empty password fails validation.
  bool isRequired() const { return validator_->isMandatory(); }

  /// Sets the regular expression the whole password must match (empty for none).
  void setPattern(const WString& pattern);
  /// Returns the pattern.
  WString pattern() const { return validator_->regExpPattern(); }

  /// Sets the message for a password longer than the maximum length.
  void setInvalidTooLongText(const WString& text);
  /// Returns the message for a password longer than the maximum length.
  WString invalidTooLongText() const { return validator_->invalidTooLongText(); }
  /// Sets the message for a password shorter than the minimum length.
  void setInvalidTooShortText(const WString& text);
  /// Returns the message for a password shorter than the minimum length.
  WString invalidTooShortText() const { return validator_->invalidTooShortText(); }
  /// Sets the message for a password that does not match the pattern.
  void setInvalidNoMatchText(const WString& text);
  /// Sets the message for an empty password that is required.
  void setInvalidBlankText(const WString& text);

  /// Returns the edit's own rules, whatever validator is set with setValidator().
  std::shared_ptr<WPasswordValidator> passwordValidator() const { return validator_; }

 protected:
  /// Renders <input type="password">, with the rules as attributes under the native control.
  void createDomElement(dom::DomElement& element) override;

 private:
  std::shared_ptr<WPasswordValidator> validator_;
  bool nativeControl_ = false;
};

}  // namespace Wt
