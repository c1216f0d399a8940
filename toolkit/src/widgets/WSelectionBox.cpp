/*
 * A combo box shown as a list box. A positive verticalSize sets the number of visible rows through
 * the size attribute. Extended mode allows many selected indexes, and every other mode keeps at
 * most one.
 */
#include <Wt/WSelectionBox.h>

#include "core/detail/number.h"
#include "dom/DomElement.h"

namespace Wt {

WSelectionBox::WSelectionBox() = default;

WSelectionBox::~WSelectionBox() = default;

void WSelectionBox::setVerticalSize(int items) { assignAndRepaint(verticalSize_, items); }

int WSelectionBox::verticalSize() const { return verticalSize_; }

void WSelectionBox::setSelectionMode(SelectionMode mode) {
  if (!assignAndRepaint(selectionMode_, mode)) return;
  // Leaving Extended mode keeps only the lowest selected index, since the set is ordered: {2, 5}
  // becomes {2}.
  if (!isMultiple() && selection().size() > 1) setSelection({*selection().begin()});
}

SelectionMode WSelectionBox::selectionMode() const { return selectionMode_; }

void WSelectionBox::setSelectedIndexes(const std::set<int>& selection) {
  // Outside Extended mode the call is ignored.
  if (isMultiple()) setSelection(selection);
}

const std::set<int>& WSelectionBox::selectedIndexes() const { return selection(); }

void WSelectionBox::clearSelection() { setSelection({}); }

bool WSelectionBox::isMultiple() const { return selectionMode_ == SelectionMode::Extended; }

bool WSelectionBox::supportsNoSelection() const { return true; }

void WSelectionBox::createDomElement(dom::DomElement& element) {
  WComboBox::createDomElement(element);
  // Zero or a negative size leaves the attribute out, so the browser's default applies.
  if (verticalSize_ > 0) element.setAttribute("size", detail::formatInt(verticalSize_));
}

}  // namespace Wt
