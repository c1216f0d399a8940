// The date and time widgets: the browser's pattern for a format, the validators, the
// calendar and the date edit's popup.
#include <Wt/WCalendar.h>
#include <Wt/WDateEdit.h>
#include <Wt/WDateValidator.h>
#include <Wt/WJavaScript.h>
#include <Wt/WTimeEdit.h>
#include <Wt/WTimeValidator.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "core/detail/datetime.h"

using namespace Wt;
using widgettest::changes;
using widgettest::html;
using widgettest::make;

namespace {

// The browser checks typed text with formatRegExp(); the server parses it with
// parseDateTime(). Both must accept exactly the same texts.
TEST(DateTimeFormat, RegExpAcceptsWhatTheParserAccepts) {
  struct Row {
    const char* format;
    int parts;
    const char* text;
  };
  const Row rows[] = {
      {"yyyy-MM-dd", detail::DateParts, "2024-02-29"},
      {"yyyy-MM-dd", detail::DateParts, "2024-2-29"},
      {"yyyy-MM-dd", detail::DateParts, "-0044-03-15"},
      {"dd/MM/yyyy", detail::DateParts, "31/02/2024"},
      {"d/M/yy", detail::DateParts, "1/12/99"},
      {"d/M/yy", detail::DateParts, "123/1/99"},
      {"dMyyyy", detail::DateParts, "1122024"},  // greedy: d=11, M=22 (no backing off)
      {"dMyyyy", detail::DateParts, "112024"},   // d=11, M=20, then too few year digits
      {"ddd MMM d yyyy", detail::DateParts, "Thu Feb 29 2024"},
      {"ddd MMM d yyyy", detail::DateParts, "thu FEB 29 2024"},
      {"dddd d MMMM yyyy", detail::DateParts, "Monday 1 June 2024"},
      {"d MMMM yyyy", detail::DateParts, "1 Jun 2024"},
      {"'day' d 'of' M", detail::DateParts, "day 3 of 4"},
      {"'day' d 'of' M", detail::DateParts, "Day 3 of 4"},  // literals keep their case
      {"d.M.yyyy (x)", detail::DateParts, "1.2.2024 (x)"},
      {"d.M.yyyy (x)", detail::DateParts, "1a2.2024 (x)"},
      {"HH:mm:ss", detail::TimeParts, "10:30:15"},
      {"HH:mm:ss", detail::TimeParts, "10:30"},
      {"H:m", detail::TimeParts, "7:5"},
      {"hh:mm AP", detail::TimeParts, "07:05 pm"},
      {"h:mm ap", detail::TimeParts, "12:00 AM"},
      {"HH:mm:ss.zzz", detail::TimeParts, "10:30:15.999"},
      {"HH:mm:ss.zzz", detail::TimeParts, "10:30:15.99"},
      {"HH:mm:ss.z", detail::TimeParts, "10:30:15.5"},
      {"", detail::DateParts, ""},
  };
  for (const Row& row : rows) {
    std::string fields;
    const std::regex pattern(detail::formatRegExp(row.format, row.parts, fields),
                             std::regex::ECMAScript);
    detail::DateTimeFields parsed;
    const bool parses = detail::parseDateTime(row.text, row.format, row.parts, parsed);
    std::smatch match;
    const std::string text = row.text;
    const bool matches = std::regex_match(text, match, pattern);
    EXPECT_EQ(parses, matches) << row.format << " / " << row.text;
    if (matches) EXPECT_EQ(match.size(), fields.size() + 1) << row.format;
  }
}

TEST(DateTimeValidators, Validate) {
  struct Row {
    const char* row;
    std::shared_ptr<WValidator> validator;
    const char* input;
    ValidationState state;
    const char* message;
  };
  // The date bounds are 10 January and 31 December 2024, and the messages print them in this
  // validator's own format, so 10 January appears as 10/01/2024.
  auto dates =
      std::make_shared<WDateValidator>("dd/MM/yyyy", WDate(2024, 1, 10), WDate(2024, 12, 31));
  // Built with no format and no bounds; the rows show it parses text laid out as yyyy-MM-dd.
  auto open = std::make_shared<WDateValidator>();
  // The time top is inclusive: 17:30 equals it and is valid, while 08:59 is one minute short of
  // the 09:00 bottom and is refused.
  auto times = std::make_shared<WTimeValidator>("HH:mm", WTime(9, 0), WTime(17, 30));
  // A text that does not parse in the format gets the format message, whether the day does not
  // exist (31 February) or the layout differs. Only a parsed date reaches the bound check. An
  // empty text is valid because this validator is not mandatory.
  const Row rows[] = {
      {"a date in range", dates, "29/02/2024", ValidationState::Valid, ""},
      {"no such day", dates, "31/02/2024", ValidationState::Invalid,
       "Must be a date in the format 'dd/MM/yyyy'"},
      {"another format", dates, "2024-02-01", ValidationState::Invalid,
       "Must be a date in the format 'dd/MM/yyyy'"},
      {"before bottom", dates, "09/01/2024", ValidationState::Invalid,
       "The date must be between 10/01/2024 and 31/12/2024"},
      {"after top", dates, "01/01/2025", ValidationState::Invalid,
       "The date must be between 10/01/2024 and 31/12/2024"},
      {"empty is fine unless mandatory", dates, "", ValidationState::Valid, ""},
      {"the default format", open, "2024-02-29", ValidationState::Valid, ""},
      {"a time in range", times, "17:30", ValidationState::Valid, ""},
      {"no such time", times, "24:00", ValidationState::Invalid,
       "Must be a time in the format 'HH:mm'"},
      {"before bottom", times, "08:59", ValidationState::Invalid,
       "The time must be between 09:00 and 17:30"},
  };
  // The three validators are shared by all rows, so each row calls validate on the same object
  // that earlier rows used.
  for (const Row& row : rows) {
    const WValidator::Result result = row.validator->validate(row.input);
    EXPECT_EQ(row.state, result.state()) << row.row;
    EXPECT_EQ(row.message, result.message().toUTF8()) << row.row;
  }
}

// With a single bound the message names only that side; with both bounds, as in the previous test,
// it gives the range.
TEST(DateTimeValidators, OneBoundSaysWhichSide) {
  WDateValidator v;
  v.setBottom(WDate(2024, 1, 10));
  // No format was given, so the bound prints as 2024-01-10, and 9 January is one day before it.
  EXPECT_EQ("The date must be after 2024-01-10", v.validate("2024-01-09").message().toUTF8());
  // A null date removes the bottom, so the next check sees only the top.
  v.setBottom(WDate());
  v.setTop(WDate(2024, 1, 10));
  EXPECT_EQ("The date must be before 2024-01-10", v.validate("2024-01-11").message().toUTF8());
}

// Sends what the page sends for a JSignal of sender.
bool fromPage(WObject& sender, const std::string& name, const std::vector<std::string>& args) {
  // findJSignal gives null when sender has no signal of that name, and then this returns false.
  // Otherwise it returns what the signal's argument processing reports. The calendar rows expect
  // true even for refused requests, so a refusal shows only in which signals fire.
  Signals::Impl::JSignalBase* signal = sender.findJSignal(name);
  return signal && signal->processJavaScriptArgs(args);
}

TEST(WCalendar, ShowsSixWeeksFromMonday) {
  auto calendar = make<WCalendar>("c");
  calendar->select(WDate(2024, 2, 29));
  calendar->setBottom(WDate(2024, 2, 10));
  const std::string page = html(*calendar);
  // February 2024 starts on a Thursday: the grid starts on Monday January 29.
  const std::size_t first = page.find("id=\"c_d0\"");
  // Searching from the first day cell, the nearest data-date must be 29 January, three days before
  // Thursday 1 February.
  EXPECT_EQ(page.find("data-date=\"2024-01-29\""), page.find("data-date=", first)) << page;
  EXPECT_NE(page.find("February 2024"), std::string::npos);
  EXPECT_NE(page.find("data-date=\"2024-02-29\" aria-selected=\"true\""), std::string::npos);
  // With the bottom at 10 February, 9 February is disabled but the bottom itself is not, so the
  // bottom is inclusive.
  EXPECT_NE(page.find("data-date=\"2024-02-09\" aria-disabled=\"true\""), std::string::npos);
  EXPECT_EQ(page.find("data-date=\"2024-02-10\" aria-disabled"), std::string::npos);
}

// ARIA's grid pattern: a row of seven column headers, then six rows of seven days.
TEST(WCalendar, DaysSitInRowsOfSeven) {
  auto calendar = make<WCalendar>("c");
  calendar->browseTo(WDate(2024, 2, 1));
  const std::string page = html(*calendar);
  std::vector<std::pair<int, int>> rows;  // (column headers, day cells) of each row
  // Each row's text runs from one role="row" to the next, so the last row takes the rest of the
  // page.
  for (std::size_t at = page.find("role=\"row\""); at != std::string::npos;) {
    const std::size_t next = page.find("role=\"row\"", at + 1);
    // When next is npos the length passed is npos, which substr treats as "to the end".
    const std::string row = page.substr(at, next == std::string::npos ? next : next - at);
    // Counts how often what occurs in this row, starting each new search one character after the
    // last hit.
    auto count = [&row](const std::string& what) {
      int n = 0;
      for (std::size_t i = row.find(what); i != std::string::npos; i = row.find(what, i + 1)) ++n;
      return n;
    };
    rows.emplace_back(count("role=\"columnheader\""), count("role=\"gridcell\""));
    at = next;
  }
  // One header row of seven, then six weeks of seven days: 42 cells, which covers any month
  // wherever its first day falls.
  const std::vector<std::pair<int, int>> expected{{7, 0}, {0, 7}, {0, 7}, {0, 7},
                                                  {0, 7}, {0, 7}, {0, 7}};
  EXPECT_EQ(expected, rows) << page;
  // A column header carries the full day name as its label.
  EXPECT_NE(page.find("aria-label=\"Monday\""), std::string::npos) << page;
}

TEST(WCalendar, BrowsingChangesCellsInPlace) {
  auto calendar = make<WCalendar>("c");
  calendar->browseTo(WDate(2024, 2, 1));
  // The first render comes before browsing, so the changes collected next describe only the move
  // from February to March.
  html(*calendar);
  calendar->browseToNextMonth();
  EXPECT_EQ(3, calendar->currentMonth());
  const std::vector<std::string> sent = changes(*calendar);
  // The list must not be empty, so the check below cannot pass just because nothing was sent.
  ASSERT_FALSE(sent.empty());
  for (const std::string& change : sent)
    EXPECT_EQ(change.find("Replace"), std::string::npos) << change;
}

TEST(WCalendar, PageRequests) {
  struct Row {
    const char* row;
    std::vector<std::string> args;
    int clicks, selectionChanges, activations;
    WDate selected;
    int month;
  };
  // Each row starts from February 2024 with the bottom at 10 February. A click on 2 March selects
  // it and moves the view to month 3. A click on 1 February is before the bottom and is refused,
  // and so is a date containing a letter. An activate fires only activated and selects nothing.
  // browse -12 goes back a year and leaves the month at 2. browse 5 is not a step the calendar
  // takes.
  const Row rows[] = {
      {"a click selects", {"click", "2024-02-20"}, 1, 1, 0, WDate(2024, 2, 20), 2},
      {"a click on the next month's day browses there",
       {"click", "2024-03-02"},
       1,
       1,
       0,
       WDate(2024, 3, 2),
       3},
      {"a day before bottom is refused", {"click", "2024-02-01"}, 0, 0, 0, WDate(), 2},
      {"garbage is refused", {"click", "2024-02-3x"}, 0, 0, 0, WDate(), 2},
      {"a double click activates", {"activate", "2024-02-20"}, 0, 0, 1, WDate(), 2},
      {"browse a year back", {"browse", "-12"}, 0, 0, 0, WDate(), 2},
      {"browse by another step is ignored", {"browse", "5"}, 0, 0, 0, WDate(), 2},
  };
  for (const Row& row : rows) {
    // A fresh calendar for each row keeps one row's selection or month from reaching the next.
    WCalendar calendar;
    calendar.browseTo(WDate(2024, 2, 1));
    calendar.setBottom(WDate(2024, 2, 10));
    int clicks = 0, changes = 0, activations = 0;
    calendar.clicked().connect([&](const WDate&) { ++clicks; });
    calendar.selectionChanged().connect([&] { ++changes; });
    calendar.activated().connect([&](const WDate&) { ++activations; });
    // Every request, refused or not, must be taken by the signal; what it did shows only in the
    // counts below.
    EXPECT_TRUE(fromPage(calendar, "calendar", row.args)) << row.row;
    EXPECT_EQ(row.clicks, clicks) << row.row;
    EXPECT_EQ(row.selectionChanges, changes) << row.row;
    EXPECT_EQ(row.activations, activations) << row.row;
    // A null expected date means the selection must be empty; otherwise the selection must hold
    // exactly that one date.
    EXPECT_EQ(row.selected.isValid() ? 1u : 0u, calendar.selection().size()) << row.row;
    if (row.selected.isValid()) EXPECT_TRUE(calendar.selection().count(row.selected)) << row.row;
    EXPECT_EQ(row.month, calendar.currentMonth()) << row.row;
  }
}

TEST(WCalendar, SelectNullClearsAndStaysOnTheMonth) {
  WCalendar calendar;
  calendar.select(WDate(2024, 2, 29));
  // A null date clears the selection without moving the view, which stays on February 2024 from
  // the earlier select.
  calendar.select(WDate());
  EXPECT_TRUE(calendar.selection().empty());
  EXPECT_EQ(2024, calendar.currentYear());
  EXPECT_EQ(2, calendar.currentMonth());
}

TEST(WDateEdit, PickingADayFillsTheTextAndClosesThePopup) {
  auto edit = make<WDateEdit>("e");
  edit->setFormat("dd/MM/yyyy");
  edit->setDate(WDate(2024, 2, 3));
  const std::string page = html(*edit);
  // The edit renders as a span wrapping its input. The input's id adds _in, its name is the edit's
  // own id, and it shows the date in dd/MM/yyyy.
  EXPECT_EQ(0u, page.find("<span id=\"e\" data-wt class=\"Wt-dateedit\""));
  EXPECT_NE(page.find("<input id=\"e_in\" data-wt type=\"text\" size=\"10\" name=\"e\" "
                      "value=\"03/02/2024\">"),
            std::string::npos)
      << page;
  EXPECT_FALSE(edit->isPopupVisible());

  // The page opens the popup through the edit's popup signal, and the calendar then selects the
  // edit's current date.
  ASSERT_TRUE(fromPage(*edit, "popup", {"open"}));
  EXPECT_TRUE(edit->isPopupVisible());
  EXPECT_EQ(1u, edit->calendar()->selection().count(WDate(2024, 2, 3)));

  int changed = 0;
  edit->changed().connect([&] { ++changed; });
  // The click arrives through the calendar's own signal, as it would from the page. The edit then
  // rewrites its text in its format, takes the date from it, closes the popup and emits changed
  // once.
  ASSERT_TRUE(fromPage(*edit->calendar(), "calendar", {"click", "2024-02-14"}));
  EXPECT_EQ("14/02/2024", edit->text().toUTF8());
  EXPECT_EQ(WDate(2024, 2, 14), edit->date());
  EXPECT_FALSE(edit->isPopupVisible());
  EXPECT_EQ(1, changed);
  // As with browsing, picking a day must update elements in place rather than replace them.
  const std::vector<std::string> sent = changes(*edit);
  for (const std::string& change : sent)
    EXPECT_EQ(change.find("Replace"), std::string::npos) << change;
}

// The value the page reports was written into the span's snapshot instead of its <input>'s,
// so the next change sent it back: what the user typed must stay as it is.
TEST(WDateEdit, TypedTextIsNotSentBack) {
  auto edit = make<WDateEdit>("e");
  // Render first and then drain the set-up changes, so only what follows is counted.
  html(*edit);
  changes(*edit);  // the validator's set-up script
  // setFormData takes the value the page reports for the input, and the edit reads its date from
  // that text.
  edit->setFormData("2024-02-14");
  EXPECT_EQ(WDate(2024, 2, 14), edit->date());
  // The text came from the page, so nothing may be sent back to it.
  const std::vector<std::string> none = changes(*edit);
  EXPECT_TRUE(none.empty()) << none.front();
  edit->setDate(WDate(2024, 2, 15));
  const std::vector<std::string> sent = changes(*edit);
  // A date set on the server sends exactly one change, aimed at the e_in input rather than the
  // span.
  ASSERT_EQ(1u, sent.size());
  EXPECT_NE(sent[0].find("e_in"), std::string::npos) << sent[0];
}

TEST(WDateEdit, BoundsReachTheCalendarAndFormatRewritesTheDate) {
  WDateEdit edit;
  edit.setBottom(WDate(2024, 1, 10));
  edit.setTop(WDate(2024, 1, 20));
  EXPECT_EQ(WDate(2024, 1, 10), edit.calendar()->bottom());
  EXPECT_EQ(WDate(2024, 1, 20), edit.calendar()->top());
  edit.setDate(WDate(2024, 1, 15));
  // Changing the format rewrites the kept 15 January in the new format, with a short month name.
  edit.setFormat("d MMM yyyy");
  EXPECT_EQ("15 Jan 2024", edit.text().toUTF8());
  // There is no 32 January, so the text yields no date and date() is null.
  edit.setText("32 Jan 2024");
  EXPECT_TRUE(edit.date().isNull());
}

TEST(WTimeEdit, KeepsWhatTheFormatShows) {
  WTimeEdit edit;
  // The default format shows no milliseconds, so the 999 ms are dropped and the kept time is
  // 10:30:15.
  edit.setTime(WTime(10, 30, 15, 999));
  EXPECT_EQ(WTime(10, 30, 15), edit.time());
  // With zzz in the format the milliseconds are kept.
  edit.setFormat("HH:mm:ss.zzz");
  edit.setTime(WTime(10, 30, 15, 999));
  EXPECT_EQ(WTime(10, 30, 15, 999), edit.time());
  // A new format rewrites the text, here 10:30 in twelve-hour form with an AM/PM marker.
  edit.setFormat("h:mm AP");
  EXPECT_EQ("10:30 AM", edit.text().toUTF8());
}

TEST(WTimeEdit, StepsTheFieldUnderTheCursor) {
  struct Row {
    const char* format;
    const char* text;
    // position is a cursor offset into the text; steps is how many units to add to the field
    // there, or to subtract when negative.
    int position, steps;
    const char* after;  // nullptr: refused, the text unchanged
  };
  // An offset at a field's edge belongs to that field: offset 2 is the end of the hours, offset 3
  // is in the minutes. Steps carry across fields (10:59 plus a minute is 11:00; 10:30:15.999 plus
  // a millisecond is 10:30:16.000) and wrap around midnight (00:10 less an hour is 23:10). Offset
  // 6 of 9:05 AM lies in the AM marker.
  const Row rows[] = {
      {"HH:mm", "10:30", 0, 1, "11:30"},        // before the hours
      {"HH:mm", "10:30", 2, 1, "11:30"},        // at their end
      {"HH:mm", "10:30", 3, 1, "10:31"},        // in the minutes
      {"HH:mm", "10:59", 5, 1, "11:00"},        // minutes carry into the hour
      {"HH:mm", "00:10", 1, -1, "23:10"},       // around midnight
      {"h:mm AP", "9:05 AM", 6, 1, "9:05 PM"},  // AM/PM flips twelve hours
      {"HH:mm:ss.zzz", "10:30:15.999", 10, 1, "10:30:16.000"},
      {"HH:mm", "10:3x", 3, 1, nullptr},   // no time in the text
      {"HH:mm", "00:05", 4, -1, nullptr},  // before the bottom
  };
  for (const Row& row : rows) {
    WTimeEdit edit;
    edit.setFormat(row.format);
    // The bottom of 00:05 applies to every row, but only the last row steps below it (to 00:04),
    // and that step is refused.
    edit.setBottom(WTime(0, 5));
    edit.setText(row.text);
    // stepField returns whether it changed the text; when it refuses, the text stays as set.
    EXPECT_EQ(row.after != nullptr, edit.stepField(row.position, row.steps)) << row.text;
    EXPECT_EQ(row.after ? row.after : row.text, edit.text().toUTF8()) << row.text;
  }
}

}  // namespace
