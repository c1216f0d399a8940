/*
 * Draws a label element that can point at a form widget through its for attribute and can hold a
 * text and an image as its two optional children. textWidget() creates the text lazily and copies
 * the stored word wrap and text format into it. Until then those settings live in the label's own
 * fields. domChildCount and domChild report the children in the order set by imageSide_.
 * childDestroyed drops a child that is being destroyed elsewhere.
 */
#include <Wt/WFormWidget.h>
#include <Wt/WImage.h>
#include <Wt/WLabel.h>
#include <Wt/WText.h>

#include "dom/DomElement.h"
#include "widgets/detail/Adoption.h"

namespace Wt {

WLabel::WLabel() { setInline(true); }

WLabel::WLabel(const WString& text) : WLabel() { setText(text); }

WLabel::WLabel(const WString& text, WFormWidget* buddy) : WLabel(text) { setBuddy(buddy); }

WLabel::~WLabel() {
  // Destroyed here, while this is still a whole label that can let them go.
  if (text_) clearParent(text_.get());
  if (image_) clearParent(image_.get());
  text_.reset();
  image_.reset();
}

void WLabel::setBuddy(WFormWidget* buddy) {
  // Setting the same buddy again does not repaint.
  if (buddy_.get() == buddy) return;
  buddy_ = Core::observing_ptr<WFormWidget>(buddy);
  repaint();
}

WText& WLabel::textWidget() {
  if (!text_) {
    text_ = std::make_unique<WText>();
    text_->setWordWrap(wordWrap_);
    text_->setTextFormat(textFormat_);
    widgetAdded(text_.get());
  }
  return *text_;
}

bool WLabel::setText(const WString& text) {
  // Empty text with no text widget creates none and counts as success.
  if (!text_ && text.empty()) return true;
  return textWidget().setText(text);
}

const WString& WLabel::text() const {
  static const WString empty;
  return text_ ? text_->text() : empty;
}

bool WLabel::setTextFormat(TextFormat format) {
  // The format is stored only if an existing text widget accepts it. Without a text widget it is
  // kept for later.
  if (text_ && !text_->setTextFormat(format)) return false;
  textFormat_ = format;
  return true;
}

TextFormat WLabel::textFormat() const { return text_ ? text_->textFormat() : textFormat_; }

void WLabel::setImage(std::unique_ptr<WImage> image, Side side) {
  detail::checkOrLetGo(image, [&] { checkAdoptable(image.get()); });
  if (image_) {
    // The old image is released from the label here and destroyed when this block ends.
    std::unique_ptr<WImage> old = std::move(image_);
    widgetRemoved(old.get());
  }
  // Any side other than Right becomes Left.
  imageSide_ = side == Side::Right ? Side::Right : Side::Left;
  image_ = std::move(image);
  if (image_) widgetAdded(image_.get());
  repaint();
}

void WLabel::setWordWrap(bool wordWrap) {
  wordWrap_ = wordWrap;
  if (text_) text_->setWordWrap(wordWrap);
}

void WLabel::createDomElement(dom::DomElement& element) {
  WInteractWidget::createDomElement(element);
  element.setTag("label");
  if (WFormWidget* buddy = buddy_.get()) element.setAttribute("for", buddy->formName());
}

int WLabel::domChildCount() const { return (text_ ? 1 : 0) + (image_ ? 1 : 0); }

WWidget* WLabel::domChild(int index) const {
  // For example, with an image on the Left and both children present, index 0 is the image and
  // index 1 is the text. With only the text, first is null and index 0 gives the text.
  WWidget* first = imageSide_ == Side::Left ? static_cast<WWidget*>(image_.get()) : text_.get();
  WWidget* second = imageSide_ == Side::Left ? static_cast<WWidget*>(text_.get()) : image_.get();
  if (!first) return index == 0 ? second : nullptr;
  return index == 0 ? first : index == 1 ? second : nullptr;
}

void WLabel::childDestroyed(WWidget* child) {
  if (text_.get() == child) {
    (void)text_.release();  // it is being destroyed already
    widgetRemoved(child);
  } else if (image_.get() == child) {
    (void)image_.release();
    widgetRemoved(child);
  }
}

}  // namespace Wt
