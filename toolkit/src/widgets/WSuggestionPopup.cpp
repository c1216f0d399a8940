/*
 * Keeps suggestions in an item model and a list of form widgets it serves, and renders both into
 * one hidden div: its attributes carry a JSON configuration and its child divs carry each row's
 * value and text. The page answers through select_ (a chosen row and an edit's id), filter_ (a
 * typed prefix, passed on as filterModel_) and form data (the highlighted row). Model signals,
 * edit changes and option setters all end in repaint(), so the next render rebuilds the element
 * from the current model and options.
 */
#include <Wt/WAny.h>
#include <Wt/WFormWidget.h>
#include <Wt/WStringListModel.h>
#include <Wt/WSuggestionPopup.h>

#include <algorithm>
#include <string>

#include "core/detail/js_literal.h"
#include "dom/DomAttributes.h"
#include "dom/DomElement.h"
#include "widgets/detail/DialogLayer.h"

namespace Wt {

namespace {

// The only trigger bits kept; forEdit() masks any others away.
constexpr int AllTriggers =
    static_cast<int>(PopupTrigger::Editing) | static_cast<int>(PopupTrigger::DropDownIcon);

}  // namespace

WSuggestionPopup::WSuggestionPopup(const Options& options)
    : options_(options), model_(std::make_shared<WStringListModel>()) {
  connectModel();
  select_.connect([this](int row, const std::string& editId) { onSelect(row, editId); });
  filter_.connect(
      [this](const std::string& prefix) { filterModel_.emit(WString::fromUTF8(prefix)); });
}

WSuggestionPopup::~WSuggestionPopup() {
  // The model is shared and can outlive the popup, so its connections are cut before the popup
  // goes.
  for (auto& c : modelConnections_) c.disconnect();
  if (auto* layer = dynamic_cast<detail::DialogLayer*>(parent())) layer->removePopup(*this);
}

void WSuggestionPopup::forEdit(WFormWidget* edit, WFlags<PopupTrigger> triggers) {
  if (!edit) return;
  // Without a parent it floats in the dialog layer of the application it assists in, as a
  // popup menu does, so that the page has it.
  if (!parent())
    if (detail::DialogLayer* layer = detail::DialogLayer::current()) layer->addPopup(*this);
  // Bits outside AllTriggers are dropped before comparing or storing.
  const WFlags<PopupTrigger> masked(static_cast<int>(triggers.value()) & AllTriggers);
  // An edit that is already listed only has its triggers replaced, with a repaint only when they
  // differ; no edit is listed twice.
  for (auto& e : edits_) {
    if (e.widget.get() == edit) {
      if (e.triggers != masked) {
        e.triggers = masked;
        repaint();
      }
      return;
    }
  }
  // Entries are tested for a null widget elsewhere, so an edit that is gone is skipped in edits(),
  // editTriggers() and configJson().
  edits_.push_back(Edit{Core::observing_ptr<WFormWidget>(edit), masked});
  repaint();
}

void WSuggestionPopup::removeEdit(WFormWidget* edit) {
  // Entries whose widget is gone are erased too, so one call can remove more than the given edit.
  const auto gone = std::remove_if(edits_.begin(), edits_.end(), [edit](const Edit& e) {
    return !e.widget || e.widget.get() == edit;
  });
  if (gone == edits_.end()) return;
  edits_.erase(gone, edits_.end());
  repaint();
}

void WSuggestionPopup::showAt(WFormWidget* edit) {
  // Only an edit registered with at least one trigger is served; the page is asked through a
  // custom event that carries the edit's DOM id.
  if (!edit || !editTriggers(edit).value()) return;
  doJavaScript("this.dispatchEvent(new CustomEvent('wt-suggest-show',{detail:" +
               detail::jsStringLiteral(edit->id()) + "}));");
}

WFlags<PopupTrigger> WSuggestionPopup::editTriggers(const WFormWidget* edit) const {
  for (const auto& e : edits_)
    if (e.widget && e.widget.get() == edit) return e.triggers;
  return WFlags<PopupTrigger>();
}

std::vector<WFormWidget*> WSuggestionPopup::edits() const {
  std::vector<WFormWidget*> result;
  for (const auto& e : edits_)
    if (e.widget) result.push_back(e.widget.get());
  return result;
}

void WSuggestionPopup::clearSuggestions() {
  // Skipped on an empty model, so removeRows() is never asked for zero rows.
  if (model_->rowCount() > 0) model_->removeRows(0, model_->rowCount());
}

void WSuggestionPopup::addSuggestion(const WString& suggestionText,
                                     const WString& suggestionValue) {
  const int row = model_->rowCount();
  // Appends at the end; if the model refuses the row, nothing is set.
  if (!model_->insertRows(row, 1)) return;
  model_->setData(row, modelColumn_, suggestionText, ItemDataRole::Display);
  // An empty value is not stored: suggestionValue() then falls back to the display text.
  if (!suggestionValue.empty()) model_->setData(row, modelColumn_, suggestionValue, editRole_);
}

void WSuggestionPopup::setModel(const std::shared_ptr<WAbstractItemModel>& model) {
  // Setting the same non-null model does nothing; null installs a fresh empty list model, so
  // model_ is never null.
  if (model == model_ && model) return;
  for (auto& c : modelConnections_) c.disconnect();
  modelConnections_.clear();
  model_ = model ? model : std::make_shared<WStringListModel>();
  connectModel();
  // Run by hand because replacing the model emits none of the signals it listens to.
  modelChanged();
}

void WSuggestionPopup::setModelColumn(int column) { assignAndRepaint(modelColumn_, column); }

void WSuggestionPopup::setEditRole(ItemDataRole role) { assignAndRepaint(editRole_, role); }

void WSuggestionPopup::connectModel() {
  auto& c = modelConnections_;
  const auto changed = [this] { modelChanged(); };
  c.push_back(model_->rowsInserted().connect(this, changed));
  c.push_back(model_->rowsRemoved().connect(this, changed));
  c.push_back(model_->dataChanged().connect(this, changed));
  c.push_back(model_->layoutChanged().connect(this, changed));
  c.push_back(model_->modelReset().connect(this, changed));
}

void WSuggestionPopup::modelChanged() {
  // A model lent to another session changes on that session's thread: this popup is not
  // touched from there.
  if (!isAccessibleFromThisThread()) return;
  // A highlighted row past the end is forgotten: currentItem_ 5 after the model shrinks to 3 rows
  // becomes -1.
  if (currentItem_ >= model_->rowCount()) currentItem_ = -1;
  repaint();
}

void WSuggestionPopup::setFilterLength(int count) { assignAndRepaint(filterLength_, count); }

void WSuggestionPopup::setDefaultIndex(int row) { assignAndRepaint(defaultIndex_, row); }

void WSuggestionPopup::setDropDownIconUnfiltered(bool unfiltered) {
  assignAndRepaint(dropDownIconUnfiltered_, unfiltered);
}

void WSuggestionPopup::setAutoSelectEnabled(bool enabled) {
  assignAndRepaint(autoSelect_, enabled);
}

void WSuggestionPopup::setFormData(const std::string& value) {
  // The page reports the highlighted row; anything but a row of the model is none.
  int row = -1;
  // Only all-digit strings under 10 characters are parsed, so stoi() cannot overflow (at most
  // 999999999); "", "-1" or "3a" leave -1.
  if (!value.empty() && value.size() < 10 &&
      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
    row = std::stoi(value);
  // A parsed row at or past rowCount() counts as no row.
  currentItem_ = row < model_->rowCount() ? row : -1;
}

void WSuggestionPopup::onSelect(int row, const std::string& editId) {
  // Rows outside the model are ignored; the edit is matched by DOM id and only the first match
  // emits activated_.
  if (row < 0 || row >= model_->rowCount()) return;
  for (const auto& e : edits_) {
    WFormWidget* edit = e.widget.get();
    if (edit && edit->id() == editId) {
      currentItem_ = row;
      activated_.emit(row, edit);
      return;
    }
  }
}

WString WSuggestionPopup::suggestionText(int row) const {
  return asString(model_->data(row, modelColumn_, ItemDataRole::Display));
}

WString WSuggestionPopup::suggestionValue(int row) const {
  WString value = asString(model_->data(row, modelColumn_, editRole_));
  return value.empty() ? suggestionText(row) : value;
}

std::string WSuggestionPopup::configJson() const {
  using detail::jsStringLiteral;
  // "ls" is an empty string when listSeparator is 0; "server" tells the page whether anything
  // listens on filterModel_.
  std::string json = "{\"hb\":" + jsStringLiteral(options_.highlightBeginTag) +
                     ",\"he\":" + jsStringLiteral(options_.highlightEndTag) + ",\"ls\":" +
                     jsStringLiteral(options_.listSeparator ? std::string(1, options_.listSeparator)
                                                            : std::string()) +
                     ",\"ws\":" + jsStringLiteral(options_.whitespace) +
                     ",\"sep\":" + jsStringLiteral(options_.wordSeparators) +
                     ",\"app\":" + jsStringLiteral(options_.appendReplacedText) +
                     ",\"re\":" + jsStringLiteral(options_.wordStartRegexp) +
                     ",\"min\":" + std::to_string(filterLength_) +
                     ",\"server\":" + (filterModel_.isConnected() ? "true" : "false") +
                     ",\"def\":" + std::to_string(defaultIndex_) +
                     ",\"auto\":" + (autoSelect_ ? "true" : "false") +
                     ",\"all\":" + (dropDownIconUnfiltered_ ? "true" : "false") + ",\"edits\":[";
  // "edits" is a list of [id, trigger bits] pairs, with the first pair written without a leading
  // comma.
  bool first = true;
  for (const auto& e : edits_) {
    if (!e.widget) continue;
    json += first ? "[" : ",[";
    first = false;
    json += jsStringLiteral(e.widget->id()) + "," + std::to_string(e.triggers.value()) + "]";
  }
  return json + "]}";
}

void WSuggestionPopup::createDomElement(dom::DomElement& element) {
  WWebWidget::createDomElement(element);
  element.setTag("div");
  element.addClass("Wt-suggest");
  element.setKind("suggest");
  element.setAttribute(dom::attributes::field, id());
  element.setAttribute(dom::attributes::suggest, configJson());
  // Rendered hidden; the page shows it when one of an edit's triggers fires.
  element.setStyle("display", "none");
  const int rows = model_->rowCount();
  for (int row = 0; row < rows; ++row) {
    dom::DomElement item("div");
    item.addClass("Wt-suggest-item");
    // Each row becomes a div whose value attribute holds suggestionValue() and whose text holds
    // suggestionText().
    item.setAttribute(dom::attributes::value, suggestionValue(row).toUTF8());
    item.setText(suggestionText(row).toUTF8());
    element.addChild(std::move(item));
  }
}

}  // namespace Wt
