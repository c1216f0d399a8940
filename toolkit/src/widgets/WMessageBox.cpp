/*
 * Shows a dialog with an optional icon and a text in its contents, and a row of standard buttons
 * in its footer. setStandardButtons() rebuilds the footer buttons and records each one in shown_,
 * where button() and setFocus() look them up. A button click records the button as buttonResult_,
 * accepts the dialog through WDialog::done() and then emits buttonClicked(). A call to the
 * overridden done() on this box sets the result back to None first.
 */
#include <Wt/WContainerWidget.h>
#include <Wt/WIcon.h>
#include <Wt/WMessageBox.h>
#include <Wt/WPushButton.h>
#include <Wt/WText.h>

namespace Wt {

namespace {

// Buttons appear in the footer in this order, whatever order the flags were given in; None is not
// listed, so it never gets a button.
constexpr StandardButton kButtons[] = {
    StandardButton::Ok,     StandardButton::Cancel, StandardButton::Yes,
    StandardButton::No,     StandardButton::Abort,  StandardButton::Retry,
    StandardButton::Ignore, StandardButton::YesAll, StandardButton::NoAll,
};

// The icon's name in the icon font WIcon shows: a browser's fonts need not have the
// symbols (Debian's have no "no entry" sign).
const char* iconName(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return "info-circle";
    case Icon::Warning:
      return "exclamation-triangle";
    case Icon::Critical:
      return "times-circle";
    case Icon::Question:
      return "question-circle";
    case Icon::None:
      break;
  }
  return "";
}

}  // namespace

WMessageBox::WMessageBox() {
  addStyleClass("Wt-messagebox");
  // XHTML, so that the icon markup built by setIcon() renders; hidden until an icon other than
  // None is set.
  iconText_ = contents()->addNew<WText>(WString(), TextFormat::XHTML);
  iconText_->setStyleClass("Wt-msgbox-icon");
  iconText_->setAttributeValue("style", "font-size: 1.6em; margin-right: 0.5em");
  iconText_->setHidden(true);
  text_ = contents()->addNew<WText>(WString());  // XHTML, as a WText shows it
  text_->setStyleClass("Wt-msgbox-text");
  rejectWhenEscapePressed();
}

WMessageBox::WMessageBox(const WString& caption, const WString& text, Icon icon,
                         WFlags<StandardButton> buttons)
    : WMessageBox() {
  setWindowTitle(caption);
  setText(text);
  setIcon(icon);
  setStandardButtons(buttons);
}

WMessageBox::~WMessageBox() = default;

void WMessageBox::setText(const WString& text) { text_->setText(text); }

WString WMessageBox::text() const { return text_->text(); }

void WMessageBox::setIcon(Icon icon) {
  icon_ = icon;
  // The icon font is loaded only when an icon will show; for None the old markup stays but is
  // hidden.
  if (icon != Icon::None) {
    WIcon::loadIconFont();
    // For example, Icon::Warning gives an element with the classes "fa fa-exclamation-triangle".
    iconText_->setText(WString::fromUTF8(std::string("<i class=\"fa fa-") + iconName(icon) +
                                         "\" aria-hidden=\"true\"></i>"));
  }
  iconText_->setHidden(icon == Icon::None);
}

// None and any value not listed give an empty string.
WString WMessageBox::standardButtonText(StandardButton b) {
  switch (b) {
    case StandardButton::Ok:
      return "Ok";
    case StandardButton::Cancel:
      return "Cancel";
    case StandardButton::Yes:
      return "Yes";
    case StandardButton::No:
      return "No";
    case StandardButton::Abort:
      return "Abort";
    case StandardButton::Retry:
      return "Retry";
    case StandardButton::Ignore:
      return "Ignore";
    case StandardButton::YesAll:
      return "Yes to All";
    case StandardButton::NoAll:
      return "No to All";
    case StandardButton::None:
      break;
  }
  return WString();
}

void WMessageBox::setStandardButtons(WFlags<StandardButton> buttons) {
  // Removes the buttons from an earlier call; an entry whose button no longer exists is skipped.
  for (auto& [b, button] : shown_)
    if (button) footer()->removeWidget(button.get());
  shown_.clear();
  // Only flags that have an entry in kButtons end up in buttons_.
  buttons_ = WFlags<StandardButton>();
  for (StandardButton b : kButtons) {
    if (!buttons.test(b)) continue;
    buttons_ |= b;
    WPushButton* button = footer()->addNew<WPushButton>(standardButtonText(b));
    button->setAttributeValue("style", "margin-left: 0.4em");
    button->clicked().connect([this, b] { onButtonClick(b); });
    shown_.emplace_back(b, button);
  }
}

WPushButton* WMessageBox::button(StandardButton b) const {
  for (const auto& [shown, button] : shown_)
    if (shown == b) return button.get();
  return nullptr;
}

// Focus goes to Ok, else Yes, else the first button shown. For example, with Cancel|No, Cancel is
// focused, because it comes first in kButtons. With no buttons, or when focus is false, the dialog
// handles it.
void WMessageBox::setFocus(bool focus) {
  WPushButton* target = nullptr;
  if (focus) {
    target = button(StandardButton::Ok);
    if (!target) target = button(StandardButton::Yes);
    if (!target && !shown_.empty()) target = shown_.front().second.get();
  }
  if (target)
    target->setFocus(true);
  else
    WDialog::setFocus(focus);
}

void WMessageBox::done(DialogCode r) {
  buttonResult_ = StandardButton::None;
  WDialog::done(r);
}

void WMessageBox::onButtonClick(StandardButton b) {
  buttonResult_ = b;
  // A slot of finished() may destroy the box: buttonClicked() goes only to a box still alive.
  Core::observing_ptr<WMessageBox> self(this);
  // Calls the base class directly, so the override does not clear buttonResult_ before finished()
  // slots read it.
  WDialog::done(DialogCode::Accepted);
  if (!self) return;
  buttonClicked_.emit(b);
}

}  // namespace Wt
