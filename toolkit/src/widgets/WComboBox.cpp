#include <Wt/WComboBox.h>

#include <algorithm>
#include <string_view>

#include "core/detail/number.h"
#include "dom/DomElement.h"
#include "dom/DomProperties.h"
#include "widgets/detail/Renderer.h"

namespace Wt {

namespace {

// The selection as the select adapter reads and writes it: "0,2".
std::string selectionText(const std::set<int>& selection) {
  std::string out;
  for (int index : selection) {
    if (!out.empty()) out += ',';
    detail::appendInt(out, index);
  }
  return out;
}

// The indexes below count in text; anything else is dropped.
std::set<int> parseSelection(std::string_view text, int count) {
  std::set<int> out;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    int index = 0;
    if (detail::parseInt(text.substr(0, comma), index) && index >= 0 && index < count)
      out.insert(index);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace

WComboBox::WComboBox() {
  setInline(true);
  changed().connect(this, &WComboBox::propagateChange);
}

WComboBox::~WComboBox() = default;

void WComboBox::addItem(const WString& text) { insertItem(count(), text); }

void WComboBox::insertItem(int index, const WString& text) {
  index = std::clamp(index, 0, count());
  items_.insert(items_.begin() + index, text);
  std::set<int> shifted;
  for (int i : selection_) shifted.insert(i >= index ? i + 1 : i);
  selection_ = std::move(shifted);
  makeCurrentIndexValid();
  repaint();
}

void WComboBox::removeItem(int index) {
  if (index < 0 || index >= count()) return;
  items_.erase(items_.begin() + index);
  std::set<int> shifted;
  for (int i : selection_)
    if (i != index) shifted.insert(i > index ? i - 1 : i);
  selection_ = std::move(shifted);
  makeCurrentIndexValid();
  repaint();
}

void WComboBox::setItemText(int index, const WString& text) {
  if (index < 0 || index >= count()) return;
  items_[index] = text;
  repaint();
}

const WString WComboBox::itemText(int index) const {
  if (index < 0 || index >= count()) return WString();
  return items_[index];
}

int WComboBox::count() const { return static_cast<int>(items_.size()); }

int WComboBox::findText(const WString& text) const {
  for (int i = 0; i < count(); ++i)
    if (itemText(i) == text) return i;
  return -1;
}

void WComboBox::clear() {
  if (items_.empty()) return;
  items_.clear();
  selection_.clear();
  repaint();
}

void WComboBox::setCurrentIndex(int index) {
  index = std::min(index, count() - 1);
  setSelection(index < 0 ? std::set<int>{} : std::set<int>{index});
}

int WComboBox::currentIndex() const { return selection_.empty() ? -1 : *selection_.begin(); }

const WString WComboBox::currentText() const { return itemText(currentIndex()); }

void WComboBox::setNoSelectionEnabled(bool enabled) {
  noSelectionEnabled_ = enabled;
  makeCurrentIndexValid();
}

bool WComboBox::isNoSelectionEnabled() const { return noSelectionEnabled_; }

bool WComboBox::supportsNoSelection() const { return noSelectionEnabled_; }

WString WComboBox::valueText() const { return currentText(); }

void WComboBox::setValueText(const WString& value) {
  const int index = findText(value);
  if (index >= 0) setCurrentIndex(index);
}

void WComboBox::setSelection(const std::set<int>& indexes) {
  std::set<int> kept;
  for (int i : indexes) {
    if (i < 0 || i >= count()) continue;
    kept.insert(i);
    if (!isMultiple()) break;
  }
  assignAndRepaint(selection_, std::move(kept));
}

void WComboBox::makeCurrentIndexValid() {
  if (selection_.empty() && !items_.empty() && !supportsNoSelection()) setSelection({0});
}

void WComboBox::setFormData(const std::string& value) {
  std::set<int> chosen = parseSelection(value, count());
  if (!isMultiple() && chosen.size() > 1) chosen = {*chosen.begin()};
  selection_ = std::move(chosen);
  if (dom::DomElement* shown = detail::Renderer::renderedElement(*this, {}))
    shown->setProperty(dom::properties::selected, selectionText(selection_));
}

void WComboBox::propagateChange() {
  const int index = currentIndex();
  const WString text = currentText();
  activated_.emit(index);
  if (index >= 0) sactivated_.emit(text);
}

void WComboBox::createDomElement(dom::DomElement& element) {
  const std::string id = this->id();
  for (int i = 0; i < count(); ++i) {
    dom::DomElement& option = element.addChild(dom::DomElement("option"));
    option.setId(id + "_" + detail::formatInt(i));
    option.setText(items_[i].toUTF8());
  }
  WFormWidget::createDomElement(element);
  element.setTag("select");
  element.setKind("select");
  if (isMultiple()) element.setAttribute("multiple", "multiple");
  element.setProperty(dom::properties::selected, selectionText(selection_));
  // A drop-down list shows its first option when none is marked selected.
  if (!isMultiple() && selection_.empty() && count() > 0)
    element.setScript("this.selectedIndex=-1");
}

}  // namespace Wt
