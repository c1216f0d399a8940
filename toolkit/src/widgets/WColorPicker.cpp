#include <Wt/WColorPicker.h>

#include <algorithm>
#include <optional>

#include "dom/DomElement.h"
#include "dom/DomEvents.h"
#include "dom/DomProperties.h"
#include "widgets/detail/Renderer.h"

namespace Wt {

namespace {

// The colour of "#rrggbb" (either case), or none for any other text.
std::optional<WColor> parseHex(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  int components[3] = {};
  for (int i = 0; i < 6; ++i) {
    const char c = text[1 + i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    components[i / 2] = components[i / 2] * 16 + digit;
  }
  return WColor(components[0], components[1], components[2]);
}

}  // namespace

WColorPicker::WColorPicker() : WColorPicker(WColor(0, 0, 0)) {}

WColorPicker::WColorPicker(const WColor& color) : color_(color) { setInline(true); }

WColorPicker::~WColorPicker() = default;

void WColorPicker::setColor(const WColor& color) {
  color_ = color;
  repaint();
}

EventSignal<>& WColorPicker::colorInput() { return eventSignal<NoClass>(dom::events::input); }

std::string WColorPicker::hexText(const WColor& color) {
  static const char digits[] = "0123456789abcdef";
  std::string text = "#";
  for (int component : {color.red(), color.green(), color.blue()}) {
    component = std::clamp(component, 0, 255);
    text += digits[component / 16];
    text += digits[component % 16];
  }
  return text;
}

WString WColorPicker::valueText() const { return WString::fromUTF8(hexText(color_)); }

void WColorPicker::setValueText(const WString& value) {
  if (std::optional<WColor> color = parseHex(value.toUTF8())) setColor(*color);
}

void WColorPicker::setFormData(const std::string& value) {
  std::optional<WColor> color = parseHex(value);
  if (!color) return;
  color_ = *color;
  if (dom::DomElement* shown = detail::Renderer::renderedElement(*this, {}))
    shown->setProperty(dom::properties::value, hexText(color_));
}

void WColorPicker::createDomElement(dom::DomElement& element) {
  WFormWidget::createDomElement(element);
  element.setTag("input");
  element.setKind("color");
  element.setAttribute("type", "color");
  element.setProperty(dom::properties::value, hexText(color_));
}

}  // namespace Wt
