/*
 * Draws a container as a fieldset and appends a legend that holds the title. setTitle repaints so
 * the legend follows the current title.
 */
#include <Wt/WGroupBox.h>

#include "dom/DomElement.h"

namespace Wt {

WGroupBox::WGroupBox() = default;

WGroupBox::WGroupBox(const WString& title) : title_(title) {}

WGroupBox::~WGroupBox() = default;

void WGroupBox::setTitle(const WString& title) { assignAndRepaint(title_, title); }

void WGroupBox::createDomElement(dom::DomElement& element) {
  WContainerWidget::createDomElement(element);
  element.setTag("fieldset");
  dom::DomElement& legend = element.addChild(dom::DomElement("legend"));
  // The legend's id is derived from the widget's id with the suffix "_l".
  legend.setId(id() + "_l");
  legend.setText(title_.toUTF8());
}

}  // namespace Wt
