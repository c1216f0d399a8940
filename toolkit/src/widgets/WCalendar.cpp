#include <Wt/WCalendar.h>

#include <string>

#include "core/detail/number.h"
#include "dom/DomAttributes.h"
#include "dom/DomElement.h"

namespace Wt {

namespace {

constexpr int kDays = 42;  // six weeks: every month fits, whatever day it starts on

// The shown year stays where WDate can follow it.
constexpr int kMinYear = -9998, kMaxYear = 9998;

WDate parseIso(const std::string& text) {
  return WDate::fromString(WString::fromUTF8(text), "yyyy-MM-dd");
}

// The calendar's head: buttons to the previous year and month, the month shown, buttons to
// the next month and year.
void addHead(dom::DomElement& element, const std::string& base, int year, int month) {
  dom::DomElement& head = element.addChild(dom::DomElement("span"));
  head.addClass("Wt-cal-head");
  head.setStyle("display", "block");
  struct Nav {
    const char* months;
    const char* label;
    const char* glyph;
  };
  const Nav before[] = {{"-12", "Previous year", "\u00ab"}, {"-1", "Previous month", "\u2039"}};
  const Nav after[] = {{"1", "Next month", "\u203a"}, {"12", "Next year", "\u00bb"}};
  auto addNav = [&head](const Nav& nav) {
    dom::DomElement button("button");
    button.setAttribute("type", "button");
    button.setAttribute(dom::attributes::cal, nav.months);
    button.setAttribute("aria-label", nav.label);
    button.setText(nav.glyph);
    head.addChild(std::move(button));
  };
  for (const Nav& nav : before) addNav(nav);
  dom::DomElement title("span");
  title.setId(base + "_t");
  title.addClass("Wt-cal-title");
  title.setText(WDate::longMonthName(month).toUTF8() + " " + detail::formatInt(year));
  head.addChild(std::move(title));
  for (const Nav& nav : after) addNav(nav);
}

// A row of the grid: ARIA's grid pattern asks for rows of cells. It generates no box
// (display: contents), so its cells stay items of the grid's seven CSS columns.
dom::DomElement& addRow(dom::DomElement& grid) {
  dom::DomElement row("span");
  row.setAttribute("role", "row");
  row.setStyle("display", "contents");
  return grid.addChild(std::move(row));
}

// The grid's first row: the names of the days of the week.
void addWeekdayNames(dom::DomElement& grid) {
  dom::DomElement& row = addRow(grid);
  for (int weekday = 1; weekday <= 7; ++weekday) {
    dom::DomElement name("span");
    name.setAttribute("role", "columnheader");
    name.setAttribute("aria-label", WDate::longDayName(weekday).toUTF8());
    name.addClass("Wt-cal-weekday");
    name.setText(WDate::shortDayName(weekday).toUTF8());
    row.addChild(std::move(name));
  }
}

}  // namespace

WCalendar::WCalendar() {
  const WDate today = WDate::currentDate();
  year_ = today.year();
  month_ = today.month();
  request_.connect(
      [this](const std::string& what, const std::string& argument) { onRequest(what, argument); });
}

WCalendar::~WCalendar() = default;

void WCalendar::select(const WDate& date) {
  if (!date.isValid()) {
    clearSelection();
    return;
  }
  browseTo(date);
  std::set<WDate> one{date};
  if (selection_ != one) {
    selection_ = std::move(one);
    repaint();
  }
}

void WCalendar::select(const std::set<WDate>& dates) {
  std::set<WDate> chosen;
  if (selectionMode_ != SelectionMode::None)
    for (const WDate& date : dates) {
      if (!date.isValid()) continue;
      chosen.insert(date);
      if (selectionMode_ == SelectionMode::Single) break;
    }
  if (chosen == selection_) return;
  selection_ = std::move(chosen);
  repaint();
}

void WCalendar::clearSelection() {
  if (selection_.empty()) return;
  selection_.clear();
  repaint();
}

void WCalendar::setSelectionMode(SelectionMode mode) {
  if (mode == selectionMode_) return;
  selectionMode_ = mode;
  if (mode == SelectionMode::None)
    clearSelection();
  else if (mode == SelectionMode::Single && selection_.size() > 1)
    select(std::set<WDate>{*selection_.begin()});
}

void WCalendar::showMonth(int year, int month) {
  if (year < kMinYear || year > kMaxYear) return;
  if (year == year_ && month == month_) return;
  year_ = year;
  month_ = month;
  repaint();
}

void WCalendar::browseToPreviousMonth() {
  showMonth(month_ == 1 ? year_ - 1 : year_, month_ == 1 ? 12 : month_ - 1);
}

void WCalendar::browseToNextMonth() {
  showMonth(month_ == 12 ? year_ + 1 : year_, month_ == 12 ? 1 : month_ + 1);
}

void WCalendar::browseToPreviousYear() { showMonth(year_ - 1, month_); }

void WCalendar::browseToNextYear() { showMonth(year_ + 1, month_); }

void WCalendar::browseTo(const WDate& date) {
  if (date.isValid()) showMonth(date.year(), date.month());
}

void WCalendar::setBottom(const WDate& bottom) { assignAndRepaint(bottom_, bottom); }

void WCalendar::setTop(const WDate& top) { assignAndRepaint(top_, top); }

bool WCalendar::inRange(const WDate& date) const {
  return date.isValid() && !(bottom_.isValid() && date < bottom_) &&
         !(top_.isValid() && date > top_);
}

void WCalendar::onRequest(const std::string& what, const std::string& argument) {
  if (what == "browse") {
    int months = 0;
    if (!detail::parseInt(argument, months)) return;
    if (months == -12) browseToPreviousYear();
    if (months == -1) browseToPreviousMonth();
    if (months == 1) browseToNextMonth();
    if (months == 12) browseToNextYear();
    return;
  }
  // The page is not trusted: a day it could not show as enabled is not picked.
  const WDate date = parseIso(argument);
  if (!inRange(date) || isDisabled()) return;
  if (what == "click") {
    std::set<WDate> chosen = selection_;
    if (selectionMode_ == SelectionMode::Single)
      chosen = {date};
    else if (selectionMode_ == SelectionMode::Extended && !chosen.erase(date))
      chosen.insert(date);
    browseTo(date);
    const bool changed = chosen != selection_;
    select(chosen);
    if (changed) selectionChanged_.emit();
    clicked_.emit(date);
  } else if (what == "activate") {
    activated_.emit(date);
  }
}

void WCalendar::createDomElement(dom::DomElement& element) {
  WInteractWidget::createDomElement(element);
  // Spans throughout, laid out by CSS: a calendar may sit where only phrasing content is
  // allowed (a date edit inside a <p>), where a <div> or <table> would end the paragraph.
  element.setTag("span");
  element.addClass("Wt-calendar");
  element.setKind("calendar");
  // Enough style to float above the page as a date edit's popup; its look is the theme's.
  element.setStyle("display", "inline-block");
  element.setStyle("z-index", "10");
  element.setStyle("user-select", "none");
  const std::string base = element.id();

  addHead(element, base, year_, month_);

  dom::DomElement& grid = element.addChild(dom::DomElement("span"));
  grid.addClass("Wt-cal-grid");
  grid.setAttribute("role", "grid");
  grid.setStyle("display", "grid");
  grid.setStyle("grid-template-columns", "repeat(7, auto)");
  addWeekdayNames(grid);
  const WDate first(year_, month_, 1);
  const WDate start = first.addDays(1 - first.dayOfWeek());
  const WDate today = WDate::currentDate();
  dom::DomElement* week = nullptr;
  for (int i = 0; i < kDays; ++i) {
    if (i % 7 == 0) {
      week = &addRow(grid);
    }
    const WDate day = start.addDays(i);
    dom::DomElement cell("span");
    cell.setAttribute("role", "gridcell");
    cell.setId(base + "_d" + detail::formatInt(i));
    cell.setAttribute("data-date", day.toString("yyyy-MM-dd").toUTF8());
    cell.addClass("Wt-cal-day");
    const bool enabled = inRange(day);
    if (day.month() != month_) {
      cell.addClass("Wt-cal-other");
    }
    if (day == today) {
      cell.addClass("Wt-cal-today");
      cell.setAttribute("aria-current", "date");
    }
    if (selection_.count(day)) {
      cell.addClass("Wt-cal-selected");
      cell.setAttribute("aria-selected", "true");
    }
    if (!enabled) {
      cell.addClass("Wt-cal-disabled");
      cell.setAttribute("aria-disabled", "true");
    }
    cell.setText(detail::formatInt(day.day()));
    week->addChild(std::move(cell));
  }
}

}  // namespace Wt
