/*
 * A group of radio buttons, each held through an observing pointer with an integer id. Entries
 * whose button has been destroyed stay in buttons_ but are skipped by live(), which every query
 * goes through. Checking a button unchecks the others: from the server by setChecked, and from the
 * browser by accepting the already-unchecked state as form data. Only a check made in the browser
 * emits checkedChanged.
 */
#include <Wt/WButtonGroup.h>
#include <Wt/WRadioButton.h>

#include <algorithm>

namespace Wt {

WButtonGroup::WButtonGroup() = default;

// The buttons' observing pointers to the group turn null by themselves; they show their own
// names again when they are next rendered.
WButtonGroup::~WButtonGroup() = default;

std::vector<WButtonGroup::Entry> WButtonGroup::live() const {
  std::vector<Entry> out;
  for (const Entry& e : buttons_)
    if (e.button) out.push_back(e);
  return out;
}

void WButtonGroup::addButton(WRadioButton* button, int id) {
  if (!button) return;
  // A button belongs to one group only, so it leaves its previous group first.
  if (WButtonGroup* previous = button->group()) previous->removeButton(button);
  // With id -1, the new id is one past the largest live id, or 0 for an empty group: ids 0 and 4
  // give 5.
  if (id == -1) {
    id = 0;
    for (const Entry& e : live()) id = std::max(id, e.id + 1);
  }
  buttons_.push_back(Entry{button, id});
  button->setGroup(this);
}

void WButtonGroup::removeButton(WRadioButton* button) {
  auto it = std::find_if(buttons_.begin(), buttons_.end(),
                         [button](const Entry& e) { return e.button.get() == button; });
  // A button that is not in the group is left as it is, and its group pointer is not touched.
  if (it == buttons_.end() || !button) return;
  buttons_.erase(it);
  button->setGroup(nullptr);
}

WRadioButton* WButtonGroup::button(int id) const {
  for (const Entry& e : live())
    if (e.id == id) return e.button.get();
  return nullptr;
}

int WButtonGroup::id(WRadioButton* button) const {
  for (const Entry& e : live())
    if (e.button.get() == button) return e.id;
  return -1;
}

const std::string WButtonGroup::id() const { return WObject::id(); }

std::vector<WRadioButton*> WButtonGroup::buttons() const {
  std::vector<WRadioButton*> out;
  for (const Entry& e : live()) out.push_back(e.button.get());
  return out;
}

int WButtonGroup::count() const { return static_cast<int>(live().size()); }

int WButtonGroup::checkedId() const { return id(checkedButton()); }

void WButtonGroup::setCheckedButton(WRadioButton* button) {
  const std::vector<WRadioButton*> all = buttons();
  // A button from another group is ignored, while null unchecks every button.
  if (button && std::find(all.begin(), all.end(), button) == all.end()) return;  // not ours
  for (WRadioButton* b : all)
    if (b != button) b->setChecked(false);
  if (button) button->setChecked(true);
}

WRadioButton* WButtonGroup::checkedButton() const {
  for (const Entry& e : live())
    if (e.button->isChecked()) return e.button.get();
  return nullptr;
}

void WButtonGroup::setSelectedButtonIndex(int idx) {
  const std::vector<WRadioButton*> all = buttons();
  // Index -1 clears the check, and other out-of-range indexes do nothing. Indexes count live
  // buttons in the order they were added.
  if (idx == -1)
    setCheckedButton(nullptr);
  else if (idx >= 0 && idx < static_cast<int>(all.size()))
    setCheckedButton(all[idx]);
}

int WButtonGroup::selectedButtonIndex() const {
  const std::vector<WRadioButton*> all = buttons();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

void WButtonGroup::buttonChecked(WRadioButton* checked, bool byUser) {
  for (WRadioButton* b : buttons()) {
    if (b == checked || !b->isChecked()) continue;
    if (!byUser) {
      b->setChecked(false);
      continue;
    }
    // The browser unchecked it already, as the group's buttons share a name: take the
    // state as the page shows it, sending nothing back.
    b->setFormData("false");
  }
  if (byUser) checkedChanged_.emit(checked);
}

}  // namespace Wt
