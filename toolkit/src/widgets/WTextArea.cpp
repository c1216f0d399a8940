#include <Wt/WTextArea.h>

#include "core/detail/number.h"
#include "dom/DomElement.h"
#include "dom/Renderer.h"

namespace Wt {

WTextArea::WTextArea() { setInline(true); }

WTextArea::WTextArea(const WString& text) : WTextArea() { text_ = text; }

WTextArea::~WTextArea() = default;

void WTextArea::setText(const WString& text) {
  text_ = text;
  repaint();
}

void WTextArea::setColumns(int columns) { assignAndRepaint(columns_, columns); }

void WTextArea::setRows(int rows) { assignAndRepaint(rows_, rows); }

void WTextArea::setFormData(const std::string& value) {
  text_ = WString::fromUTF8(value);
  if (dom::DomElement* shown = dom::Renderer::renderedElement(*this, {}))
    shown->setProperty("value", value);
}

void WTextArea::createDomElement(dom::DomElement& element) {
  WFormWidget::createDomElement(element);
  element.setTag("textarea");
  if (rows_ > 0) element.setAttribute("rows", detail::formatInt(rows_));
  if (columns_ > 0) element.setAttribute("cols", detail::formatInt(columns_));
  element.setProperty("value", text_.toUTF8());
}

}  // namespace Wt
