/*
 * A slider rendered as a span holding a native range input and, when ticks are set, a datalist of
 * tick values. The range, step and value setters keep min ≤ max, step ≥ 1 and the value inside the
 * range. Values from the page arrive through setFormData(), and the change signal emits
 * valueChanged with the stored value.
 */
#include <Wt/WSlider.h>

#include <algorithm>

#include "core/detail/number.h"
#include "dom/DomAttributes.h"
#include "dom/DomElement.h"
#include "dom/DomProperties.h"
#include "widgets/detail/Renderer.h"

namespace Wt {

namespace {

// Ticks beyond this many are not worth a datalist: the browser would draw a solid bar.
constexpr long long kMaxTicks = 1000;

}  // namespace

WSlider::WSlider() : WSlider(Orientation::Horizontal) {}

WSlider::WSlider(Orientation orientation) : orientation_(orientation) {
  setInline(true);
  changed().connect([this] { onChange(); });
}

WSlider::~WSlider() = default;

void WSlider::setOrientation(Orientation orientation) {
  assignAndRepaint(orientation_, orientation);
}

void WSlider::setTickInterval(int interval) {
  assignAndRepaint(tickInterval_, std::max(interval, 0));
}

// Raising the minimum above the maximum raises the maximum with it; setMaximum below the minimum
// lowers the minimum in the same way.
void WSlider::setMinimum(int minimum) { setRange(minimum, std::max(minimum, max_)); }

void WSlider::setMaximum(int maximum) { setRange(std::min(min_, maximum), maximum); }

void WSlider::setRange(int minimum, int maximum) {
  min_ = minimum;
  max_ = std::max(minimum, maximum);
  // Narrowing the range moves the value inside it.
  value_ = std::clamp(value_, min_, max_);
  repaint();
}

// Steps below 1 are raised to 1.
void WSlider::setStep(int step) { assignAndRepaint(step_, std::max(step, 1)); }

void WSlider::setValue(int value) { assignAndRepaint(value_, std::clamp(value, min_, max_)); }

WString WSlider::valueText() const { return WString::fromUTF8(detail::formatInt(value_)); }

void WSlider::setValueText(const WString& value) {
  int parsed = 0;
  if (detail::parseInt(value.toUTF8(), parsed)) setValue(parsed);
}

void WSlider::setFormData(const std::string& value) {
  double parsed = 0;  // a range input reports a number, with a fraction for odd steps
  if (!detail::parseDouble(value, parsed)) return;
  const double clamped = std::clamp(parsed, static_cast<double>(min_), static_cast<double>(max_));
  // The clamped number is truncated toward zero: "3.7" becomes 3, and "-2.5" becomes -2 when the
  // minimum allows it.
  value_ = static_cast<int>(clamped);
  // The rendered input, if any, takes the text as the page sent it.
  if (dom::DomElement* input = detail::Renderer::renderedElement(*this, {0}))
    input->setProperty(dom::properties::value, value);
  // When the page's text differs from the stored value, as with "3.7" against 3 or a value beyond
  // the range, the repaint puts the stored value back on the page.
  if (value != detail::formatInt(value_)) repaint();  // the page shows another value: correct it
}

std::string WSlider::formName() const { return id() + "_in"; }

void WSlider::onChange() { valueChanged_.emit(value_); }

void WSlider::createDomElement(dom::DomElement& element) {
  dom::DomElement& input = element.addChild(dom::DomElement("input"));
  input.setId(formName());
  input.setAttribute("type", "range");
  input.setAttribute("min", detail::formatInt(min_));
  input.setAttribute("max", detail::formatInt(max_));
  input.setAttribute("step", detail::formatInt(step_));
  input.setKind("range");
  input.setProperty(dom::properties::value, detail::formatInt(value_));
  if (orientation_ == Orientation::Vertical) {
    // Bottom to top, as a vertical slider reads.
    input.setStyle("writing-mode", "vertical-lr");
    input.setStyle("direction", "rtl");
  }
  // The slider's size is the input's: the span around it only holds the ticks.
  if (!width().isAuto()) input.setStyle("width", "100%");
  if (!height().isAuto()) input.setStyle("height", "100%");
  // The input carries the moved attribute, naming the slider, only while sliderMoved_ is an
  // exposed signal.
  if (sliderMoved_.isExposedSignal()) input.setAttribute(dom::attributes::moved, id());
  // The span is computed in long long so max_ - min_ cannot overflow; for example, 0 to 100 with
  // interval 10 gives 10 < 1000 and eleven options, 0 to 100.
  if (tickInterval_ > 0 && (static_cast<long long>(max_) - min_) / tickInterval_ < kMaxTicks) {
    const std::string ticks = id() + "_ticks";
    input.setAttribute("list", ticks);
    dom::DomElement& list = element.addChild(dom::DomElement("datalist"));
    list.setId(ticks);
    // The tick counter is long long, so adding the interval near the int limit cannot overflow.
    for (long long tick = min_; tick <= max_; tick += tickInterval_) {
      dom::DomElement option("option");
      option.setAttribute("value", detail::formatInt(tick));
      list.addChild(std::move(option));
    }
  }

  // The base fills the outer element after the input and datalist are added, and the outer element
  // becomes the span.
  WFormWidget::createDomElement(element);
  element.setTag("span");
  element.addClass("Wt-slider");
  element.setStyle("display", "inline-block");
}

// The range input is always the first child, because createDomElement adds it before anything
// else.
dom::DomElement& WSlider::formElement(dom::DomElement& root) { return root.children().front(); }

}  // namespace Wt
