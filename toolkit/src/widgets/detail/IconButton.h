// A small text that acts as a button (a close icon, a collapse button): the keyboard reaches
// it, and Enter or Space clicks it (the runtime's icon-button adapter).
#pragma once

#include <Wt/WText.h>

#include "dom/DomElement.h"

namespace Wt::detail {

class IconButton : public WText {
 public:
  /// Creates the button showing text (plain), described by tip.
  IconButton(const WString& text, const WString& tip) : WText(text, TextFormat::Plain) {
    setToolTip(tip);
    setTabIndex(0);
    setAttributeValue("role", "button");
  }

 protected:
  void createDomElement(dom::DomElement& element) override {
    WText::createDomElement(element);
    element.setKind("icon-button");
  }
};

}  // namespace Wt::detail
