/*
 * Shows a text that turns into a line edit when clicked, optionally with Save and Cancel buttons,
 * and turns back when saved or cancelled. All four child widgets live in one inline container.
 * editing_ decides which of them are visible: edit() switches to the editor and showView()
 * switches back. text_ holds the committed value. save() copies the editor's text into it and
 * emits valueChanged_, while cancel() resets the editor from it. An empty value shows the
 * placeholder with an extra style class.
 */
#include <Wt/WContainerWidget.h>
#include <Wt/WInPlaceEdit.h>
#include <Wt/WLineEdit.h>
#include <Wt/WPushButton.h>
#include <Wt/WText.h>

#include "dom/DomElement.h"

namespace Wt {

namespace {

// The in-place edit's line edit: the page selects its text when it gets the focus, so that
// typing replaces the text and a click places the cursor.
class InPlaceLineEdit : public WLineEdit {
 public:
  using WLineEdit::WLineEdit;

 protected:
  void createDomElement(dom::DomElement& element) override {
    WLineEdit::createDomElement(element);
    element.setKind("select-on-focus");
  }
};

}  // namespace

WInPlaceEdit::WInPlaceEdit() : WInPlaceEdit(true, WString()) {}

WInPlaceEdit::WInPlaceEdit(const WString& text) : WInPlaceEdit(true, text) {}

WInPlaceEdit::WInPlaceEdit(bool buttons, const WString& text) : text_(text) {
  auto impl = std::make_unique<WContainerWidget>();
  impl_ = impl.get();
  impl_->setInline(true);
  impl_->addStyleClass("Wt-in-place-edit");
  textWidget_ = impl_->addNew<WText>();
  textWidget_->setTextFormat(TextFormat::Plain);  // what the user typed is text, not markup
  textWidget_->addStyleClass("Wt-in-place-text");
  edit_ = impl_->addNew<InPlaceLineEdit>(text);
  edit_->setHidden(true);
  save_ = impl_->addNew<WPushButton>(WString("Save"));
  cancel_ = impl_->addNew<WPushButton>(WString("Cancel"));
  save_->setHidden(true);
  cancel_->setHidden(true);
  setImplementation(std::move(impl));

  textWidget_->clicked().connect([this] { edit(); });
  edit_->enterPressed().connect([this] { save(); });
  edit_->escapePressed().connect([this] { cancel(); });
  // Without buttons, losing focus saves. With buttons, a blur does nothing, so the user can still
  // choose Save or Cancel.
  edit_->blurred().connect([this] {
    if (!buttonsEnabled_) save();
  });
  save_->clicked().connect([this] { save(); });
  cancel_->clicked().connect([this] { cancel(); });

  // updateText sets the initial view, showing the placeholder style when the text is empty.
  buttonsEnabled_ = buttons;
  updateText();
}

WInPlaceEdit::~WInPlaceEdit() = default;

void WInPlaceEdit::setText(const WString& text) {
  text_ = text;
  edit_->setText(text);
  updateText();
}

void WInPlaceEdit::setPlaceholderText(const WString& placeholder) {
  placeholder_ = placeholder;
  edit_->setPlaceholderText(placeholder);
  updateText();
}

void WInPlaceEdit::setButtonsEnabled(bool enabled) {
  if (enabled == buttonsEnabled_) return;
  buttonsEnabled_ = enabled;
  // Only shows or hides the buttons while editing. In view mode they stay hidden.
  save_->setHidden(!(editing_ && enabled));
  cancel_->setHidden(!(editing_ && enabled));
}

void WInPlaceEdit::edit() {
  // A click while already editing would otherwise reset the user's typing.
  if (editing_) return;
  editing_ = true;
  // Reloading the editor from text_ drops anything left over from an earlier edit.
  edit_->setText(text_);
  textWidget_->setHidden(true);
  edit_->setHidden(false);
  save_->setHidden(!buttonsEnabled_);
  cancel_->setHidden(!buttonsEnabled_);
  edit_->setFocus(true);
}

void WInPlaceEdit::save() {
  // The guard makes a second trigger do nothing and emit no second valueChanged, for example a
  // blur after Enter.
  if (!editing_) return;
  text_ = edit_->text();
  showView();
  // The signal is emitted after switching back, so listeners see the widget in view mode with the
  // new text.
  valueChanged_.emit(text_);
}

void WInPlaceEdit::cancel() {
  if (!editing_) return;
  edit_->setText(text_);
  showView();
}

void WInPlaceEdit::showView() {
  editing_ = false;
  edit_->setHidden(true);
  save_->setHidden(true);
  cancel_->setHidden(true);
  textWidget_->setHidden(false);
  updateText();
}

void WInPlaceEdit::updateText() {
  const bool empty = text_.empty();
  // Empty text shows the placeholder, which may itself be empty.
  textWidget_->setText(empty ? placeholder_ : text_);
  if (empty)
    textWidget_->addStyleClass("Wt-in-place-empty");
  else
    textWidget_->removeStyleClass("Wt-in-place-empty");
}

}  // namespace Wt
