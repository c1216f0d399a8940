/*
 * Keeps the text of a multi-line input and writes it into a textarea element with optional rows
 * and cols. The selection queries read what the page last reported for this field's form name.
 * They clamp that report to the current text, counted in code points, so a selection reported for
 * an older, longer text cannot index past the end. Values posted back by the browser replace the
 * text and are mirrored into an element that is already rendered.
 */
#include <Wt/WTextArea.h>

#include <algorithm>
#include <cstddef>

#include "core/detail/number.h"
#include "core/detail/utf8.h"
#include "dom/DomElement.h"
#include "dom/DomProperties.h"
#include "widgets/detail/PageState.h"
#include "widgets/detail/Renderer.h"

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

namespace {

// The page's selection of this text area, within its text (the page counts code points).
detail::TextSelection selectionOf(const WTextArea& area) {
  detail::TextSelection selection = detail::reportedSelection(area.formName());
  // A negative end means the page reported no selection for this field.
  if (selection.end < 0) return {};
  const int length = static_cast<int>(detail::decodeUtf8(area.text().toUTF8()).size());
  // Clamping keeps selectedText's indexing in range: for a 5-code-point text like "héllo", a
  // reported 2..9 becomes 2..5.
  selection.start = std::min(selection.start, length);
  selection.end = std::min(selection.end, length);
  return selection;
}

}  // namespace

int WTextArea::selectionStart() const {
  const detail::TextSelection selection = selectionOf(*this);
  // A collapsed selection (start equal to end) is only a caret, so it counts as no selection and
  // gives -1.
  return selection.start < selection.end ? selection.start : -1;
}

WString WTextArea::selectedText() const {
  const detail::TextSelection selection = selectionOf(*this);
  if (selection.start >= selection.end) return {};
  // Decoding makes each index one code point, matching the page's count: "é" is one index here
  // though it is two UTF-8 bytes.
  const std::u32string text = detail::decodeUtf8(text_.toUTF8());
  std::string out;
  for (std::size_t i = static_cast<std::size_t>(selection.start);
       i < static_cast<std::size_t>(selection.end); ++i)
    detail::appendUtf8(out, text[i]);
  return WString::fromUTF8(out);
}

bool WTextArea::hasSelectedText() const { return selectionStart() >= 0; }

int WTextArea::cursorPosition() const { return selectionOf(*this).end; }

void WTextArea::setFormData(const std::string& value) {
  text_ = WString::fromUTF8(value);
  // Only an element that is already rendered is updated, in place and without a repaint; otherwise
  // the next render writes text_ anyway.
  if (dom::DomElement* shown = detail::Renderer::renderedElement(*this, {}))
    shown->setProperty(dom::properties::value, value);
}

void WTextArea::createDomElement(dom::DomElement& element) {
  WFormWidget::createDomElement(element);
  element.setTag("textarea");
  // Zero or negative counts write no attribute, leaving the browser's default size.
  if (rows_ > 0) element.setAttribute("rows", detail::formatInt(rows_));
  if (columns_ > 0) element.setAttribute("cols", detail::formatInt(columns_));
  element.setProperty(dom::properties::value, text_.toUTF8());
}

}  // namespace Wt
