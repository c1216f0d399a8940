// Wt::WDateEdit: a line edit for a date, with a calendar that pops up to pick one.
#pragma once

#include <Wt/WCalendar.h>
#include <Wt/WDate.h>
#include <Wt/WDateValidator.h>
#include <Wt/WJavaScript.h>
#include <Wt/WLineEdit.h>

#include <memory>
#include <string>

namespace Wt {

/// A line edit for a date in a format ("yyyy-MM-dd" by default), checked by its own
/// WDateValidator, with a WCalendar that pops up when the user clicks the input.
///
/// The value is the text: date() parses it, setDate() writes it. Picking a day in the
/// calendar writes it, closes the calendar and emits changed().
class WDateEdit : public WLineEdit {
 public:
  /// Creates an empty date edit.
  WDateEdit();
  /// Destroys the date edit and its calendar.
  ~WDateEdit() override;

  /// Sets the date (a null or invalid date empties the text).
  virtual void setDate(const WDate& date);
  /// Returns the date the text holds in the format, or a null date.
  WDate date() const;

  /// Sets the format, writing the current date again in it.
  virtual void setFormat(const WString& format);
  /// Returns the format.
  WString format() const;

  /// Sets the earliest date accepted and offered (null for none).
  virtual void setBottom(const WDate& bottom);
  /// Returns the earliest date accepted.
  WDate bottom() const;
  /// Sets the latest date accepted and offered (null for none).
  virtual void setTop(const WDate& top);
  /// Returns the latest date accepted.
  WDate top() const;

  /// Returns the validator the date edit made for itself.
  std::shared_ptr<WDateValidator> dateValidator() const { return validator_; }
  /// Returns the calendar that pops up.
  WCalendar* calendar() const { return calendar_.get(); }

  /// Shows or hides the calendar.
  void setPopupVisible(bool visible);
  /// Whether the calendar is shown.
  bool isPopupVisible() const;

  /// Returns the id of the <input> (what a label's for names).
  std::string formName() const override;

 protected:
  /// Renders a span holding the <input>, followed by the calendar.
  void createDomElement(dom::DomElement& element) override;
  /// Returns the <input>.
  dom::DomElement& formElement(dom::DomElement& root) override;
  /// The calendar.
  int domChildCount() const override { return 1; }
  /// The calendar.
  WWidget* domChild(int index) const override;

 private:
  std::shared_ptr<WDateValidator> validator_;
  std::unique_ptr<WCalendar> calendar_;
  // The page asks for the calendar: "open", "close" or "toggle".
  JSignal<std::string> popup_{this, "popup"};

  void onPicked(const WDate& date);
};

}  // namespace Wt
