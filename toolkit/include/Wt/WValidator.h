// Wt::WValidator: checks the value of a form widget, on the server and in the browser.
#pragma once

#include <Wt/WString.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Wt {

class WFormWidget;

/// The outcome of a validation.
enum class ValidationState {
  Invalid = 0,       ///< the input is not valid
  InvalidEmpty = 1,  ///< the input is empty and must not be
  Valid = 2,         ///< the input is valid
};

/// Validates user input: the base class checks only that a mandatory input is not empty.
///
/// A validator may be shared by form widgets of several sessions: validate() only reads it,
/// and the links to the widgets that use it are guarded.
class WValidator {
 public:
  /// The result of a validation: a state and a message.
  class Result {
   public:
    /// Creates an invalid result with an empty message.
    Result();
    /// Creates a result with a state and a message.
    Result(ValidationState state, const WString& message);
    /// Creates a result with a state and no message.
    explicit Result(ValidationState state);

    /// Returns the state.
    ValidationState state() const { return state_; }
    /// Returns the message.
    const WString& message() const { return message_; }

   private:
    ValidationState state_ = ValidationState::Invalid;
    WString message_;
  };

  /// Creates a validator; mandatory input may not be empty.
  explicit WValidator(bool mandatory = false);
  /// Copies the settings (not the links to the widgets that use the original).
  WValidator(const WValidator& other);
  WValidator& operator=(const WValidator&) = delete;
  virtual ~WValidator();

  /// Sets whether the input is mandatory.
  void setMandatory(bool how);
  /// Whether the input is mandatory.
  bool isMandatory() const { return mandatory_; }

  /// Sets the message for empty mandatory input.
  void setInvalidBlankText(const WString& text);
  /// Returns the message for empty mandatory input ("This field cannot be empty" by default).
  WString invalidBlankText() const;

  /// Validates input: empty mandatory input is InvalidEmpty, anything else Valid.
  virtual Result validate(const WString& input) const;

  /// Returns a format hint for the input (empty here).
  virtual WString format() const;

  /// Returns a JavaScript expression for an object with validate(text) -> {valid, message},
  /// which the browser runs as the user types.
  virtual std::string javaScriptValidate() const;

  /// Returns a regular expression (ECMAScript) for the characters the browser lets the user
  /// type, or empty for any character.
  virtual std::string inputFilter() const;

  // The form widgets that use this validator (called by WFormWidget).
  void addFormWidget(WFormWidget* widget);
  void removeFormWidget(WFormWidget* widget);

 protected:
  /// Tells the widgets that use this validator that its rules changed.
  void repaint();

  /// Returns the javaScriptValidate() expression of a validator that checks only emptiness.
  std::string blankJavaScript() const;

 private:
  bool mandatory_;
  WString invalidBlankText_;
  mutable std::mutex linksMutex_;
  std::vector<WFormWidget*> formWidgets_;
};

}  // namespace Wt
