// Wt::WTimeEdit: a line edit for a time of day.
#pragma once

#include <Wt/WJavaScript.h>
#include <Wt/WLineEdit.h>
#include <Wt/WTime.h>
#include <Wt/WTimeValidator.h>

#include <memory>

namespace Wt {

/// A line edit for a time in a format ("HH:mm:ss" by default), checked by its own
/// WTimeValidator. The arrow keys step the field under the cursor (hours, minutes, ...)
/// up or down, within the bounds, and emit changed().
///
/// The value is the text: time() parses it, setTime() writes it, so only what the format
/// shows is kept: milliseconds need z or zzz in it ("HH:mm:ss.zzz").
class WTimeEdit : public WLineEdit {
 public:
  /// Creates an empty time edit.
  WTimeEdit();
  /// Destroys the time edit.
  ~WTimeEdit() override;

  /// Sets the time (a null or invalid time empties the text).
  virtual void setTime(const WTime& time);
  /// Returns the time the text holds in the format, or a null time.
  WTime time() const;

  /// Sets the format, writing the current time again in it.
  virtual void setFormat(const WString& format);
  /// Returns the format.
  WString format() const;

  /// Sets the earliest time accepted (null for none).
  virtual void setBottom(const WTime& bottom);
  /// Returns the earliest time accepted.
  WTime bottom() const;
  /// Sets the latest time accepted (null for none).
  virtual void setTop(const WTime& top);
  /// Returns the latest time accepted.
  WTime top() const;

  /// Returns the validator the time edit made for itself.
  std::shared_ptr<WTimeValidator> timeValidator() const { return validator_; }

  /// Steps the field of the text at position (a character index) by steps; false, with
  /// nothing changed, when the text holds no time or the result is out of bounds.
  bool stepField(int position, int steps);

 protected:
  /// Renders the <input> with the time edit's kind.
  void createDomElement(dom::DomElement& element) override;

 private:
  std::shared_ptr<WTimeValidator> validator_;
  // The page's arrow keys: the steps and the cursor's position.
  JSignal<int, int> step_{this, "step"};
};

}  // namespace Wt
