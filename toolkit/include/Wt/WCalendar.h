// Wt::WCalendar: a month of days to pick dates from.
#pragma once

#include <Wt/WDate.h>
#include <Wt/WGlobal.h>
#include <Wt/WInteractWidget.h>
#include <Wt/WJavaScript.h>
#include <Wt/WSignal.h>

#include <set>
#include <string>

namespace Wt {

/// A calendar: one month at a time (weeks start on Monday), with buttons to the previous and
/// next month and year, from which the user picks dates.
///
/// A click on a day selects it (in the selection mode) and emits clicked(); a double click
/// emits activated(). Days before bottom() or after top() cannot be picked.
class WCalendar : public WInteractWidget {
 public:
  /// Creates a calendar showing the current month, with single selection.
  WCalendar();
  /// Destroys the calendar.
  ~WCalendar() override;

  /// Selects date alone and shows its month; a null or invalid date clears the selection.
  void select(const WDate& date);
  /// Selects the dates within range (only the first in single selection).
  void select(const std::set<WDate>& dates);
  /// Clears the selection.
  void clearSelection();
  /// Returns the selected dates.
  const std::set<WDate>& selection() const { return selection_; }

  /// Sets the selection mode (SelectionMode::Single by default), keeping what still fits.
  void setSelectionMode(SelectionMode mode);
  /// Returns the selection mode.
  SelectionMode selectionMode() const { return selectionMode_; }

  /// Shows the previous month.
  void browseToPreviousMonth();
  /// Shows the next month.
  void browseToNextMonth();
  /// Shows the same month of the previous year.
  void browseToPreviousYear();
  /// Shows the same month of the next year.
  void browseToNextYear();
  /// Shows the month of date (ignored for an invalid date).
  void browseTo(const WDate& date);

  /// Returns the month shown (1-12).
  int currentMonth() const { return month_; }
  /// Returns the year shown.
  int currentYear() const { return year_; }

  /// Sets the earliest date the user can pick (null for none).
  void setBottom(const WDate& bottom);
  /// Returns the earliest date the user can pick.
  const WDate& bottom() const { return bottom_; }
  /// Sets the latest date the user can pick (null for none).
  void setTop(const WDate& top);
  /// Returns the latest date the user can pick.
  const WDate& top() const { return top_; }

  /// Signal emitted when the user changed the selection.
  Signal<>& selectionChanged() { return selectionChanged_; }
  /// Signal emitted when the user double-clicked a date.
  Signal<WDate>& activated() { return activated_; }
  /// Signal emitted when the user clicked a date.
  Signal<WDate>& clicked() { return clicked_; }

 protected:
  /// Renders the header (navigation and title) and the grid of six weeks, all spans.
  void createDomElement(dom::DomElement& element) override;

 private:
  int year_, month_;
  WDate bottom_, top_;
  std::set<WDate> selection_;
  SelectionMode selectionMode_ = SelectionMode::Single;
  Signal<> selectionChanged_;
  Signal<WDate> activated_;
  Signal<WDate> clicked_;
  // The page's requests: ("click" | "activate", "yyyy-MM-dd") or ("browse", months).
  JSignal<std::string, std::string> request_{this, "calendar"};

  bool inRange(const WDate& date) const;
  void onRequest(const std::string& what, const std::string& argument);
  void showMonth(int year, int month);
};

}  // namespace Wt
