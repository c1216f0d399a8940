#include <Wt/WDateEdit.h>
#include <Wt/WLength.h>

#include "dom/DomElement.h"

namespace Wt {

WDateEdit::WDateEdit()
    : validator_(std::make_shared<WDateValidator>()), calendar_(std::make_unique<WCalendar>()) {
  setValidator(validator_);
  calendar_->setHidden(true);
  calendar_->setPositionScheme(PositionScheme::Absolute);
  calendar_->setOffsets(WLength(100, LengthUnit::Percentage), Side::Top);  // below the input
  calendar_->setOffsets(WLength(0), Side::Left);
  widgetAdded(calendar_.get());
  calendar_->clicked().connect([this](const WDate& date) { onPicked(date); });
  popup_.connect([this](const std::string& what) {
    if (what == "open")
      setPopupVisible(true);
    else if (what == "close")
      setPopupVisible(false);
    else if (what == "toggle")
      setPopupVisible(!isPopupVisible());
  });
}

WDateEdit::~WDateEdit() {
  clearParent(calendar_.get());
  calendar_.reset();
}

void WDateEdit::setDate(const WDate& date) {
  setText(date.isValid() ? date.toString(validator_->format()) : WString());
}

WDate WDateEdit::date() const {
  const WDate date = WDate::fromString(text(), validator_->format());
  return date.isValid() ? date : WDate();
}

void WDateEdit::setFormat(const WString& format) {
  const WDate current = date();
  validator_->setFormat(format);
  if (current.isValid()) setDate(current);
}

WString WDateEdit::format() const { return validator_->format(); }

void WDateEdit::setBottom(const WDate& bottom) {
  validator_->setBottom(bottom);
  calendar_->setBottom(bottom);
}

WDate WDateEdit::bottom() const { return validator_->bottom(); }

void WDateEdit::setTop(const WDate& top) {
  validator_->setTop(top);
  calendar_->setTop(top);
}

WDate WDateEdit::top() const { return validator_->top(); }

void WDateEdit::setPopupVisible(bool visible) {
  if (visible && isDisabled()) return;
  if (visible) {
    // The calendar opens on the date typed, or stays where it was.
    const WDate current = date();
    if (current.isValid())
      calendar_->select(current);
    else
      calendar_->clearSelection();
  }
  calendar_->setHidden(!visible);
}

bool WDateEdit::isPopupVisible() const { return !calendar_->isHidden(); }

void WDateEdit::onPicked(const WDate& date) {
  setDate(date);
  setPopupVisible(false);
  validate();
  changed().emit();
}

std::string WDateEdit::formName() const { return id() + "_in"; }

void WDateEdit::createDomElement(dom::DomElement& element) {
  dom::DomElement& input = element.addChild(dom::DomElement("input"));
  input.setId(formName());
  renderInput(input);
  WFormWidget::createDomElement(element);
  element.setTag("span");
  element.addClass("Wt-dateedit");
  element.setKind("dateedit");
  if (!element.style("position")) element.setStyle("position", "relative");
  element.setStyle("display", "inline-block");
}

dom::DomElement& WDateEdit::formElement(dom::DomElement& root) { return root.children().front(); }

WWidget* WDateEdit::domChild(int) const { return calendar_.get(); }

}  // namespace Wt
