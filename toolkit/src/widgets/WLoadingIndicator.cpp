/*
 * Two loading indicators: a small fixed text at the top right of the page, and an overlay that
 * dims the page behind a centred message. Each constructor builds its widgets as the
 * implementation, keeps the message widget in text_ for setMessage and message, and marks the
 * element as a loading indicator through markIndicator.
 */
#include <Wt/WContainerWidget.h>
#include <Wt/WLoadingIndicator.h>
#include <Wt/WText.h>

#include "dom/DomAttributes.h"

namespace Wt {

namespace {

const char* const kLoading = "Loading...";

}  // namespace

// The attribute's value is empty; only its presence marks the element.
void WLoadingIndicator::markIndicator() { setAttributeValue(dom::attributes::loading, ""); }

WDefaultLoadingIndicator::WDefaultLoadingIndicator() {
  text_ = setNewImplementation<WText>(WString::fromUTF8(kLoading), TextFormat::Plain);
  text_->setStyleClass("Wt-loading");
  text_->setAttributeValue("style",
                           "position: fixed; top: 0; right: 0; z-index: 2147483000; "
                           "padding: 0.2em 0.6em; background: #fff3cd; color: #333; "
                           "font-size: 0.85em");
  markIndicator();
}

void WDefaultLoadingIndicator::setMessage(const WString& text) { text_->setText(text); }

WString WDefaultLoadingIndicator::message() const { return text_->text(); }

WOverlayLoadingIndicator::WOverlayLoadingIndicator(const WString& styleClass,
                                                   const WString& backgroundStyleClass,
                                                   const WString& textStyleClass) {
  auto* box = setNewImplementation<WContainerWidget>();
  // Each empty style class argument has a fallback. The box gets "Wt-loadingoverlay", while the
  // cover and the text get inline styles instead of a class.
  box->setStyleClass(styleClass.empty() ? WString::fromUTF8("Wt-loadingoverlay") : styleClass);
  auto* cover = box->addNew<WContainerWidget>();
  if (backgroundStyleClass.empty())
    cover->setAttributeValue("style",
                             "position: fixed; inset: 0; z-index: 2147483000; "
                             "background: rgba(0, 0, 0, 0.35)");
  else
    cover->setStyleClass(backgroundStyleClass);
  // In the inline style, the text's z-index is one above the cover's, so the message shows over
  // the dimmed background.
  text_ = box->addNew<WText>(WString::fromUTF8(kLoading), TextFormat::Plain);
  if (textStyleClass.empty())
    text_->setAttributeValue("style",
                             "position: fixed; left: 50%; top: 50%; z-index: 2147483001; "
                             "transform: translate(-50%, -50%); padding: 0.8em 1.4em; "
                             "background: #fff; border-radius: 4px; "
                             "box-shadow: 0 2px 10px rgba(0, 0, 0, 0.3)");
  else
    text_->setStyleClass(textStyleClass);
  markIndicator();
}

void WOverlayLoadingIndicator::setMessage(const WString& text) { text_->setText(text); }

WString WOverlayLoadingIndicator::message() const { return text_->text(); }

}  // namespace Wt
