// Wt::WSuggestionPopup: a list of completions that pops up under the form widgets it assists.
#pragma once

#include <Wt/WFlags.h>
#include <Wt/WJavaScript.h>
#include <Wt/WModelIndex.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>
#include <Wt/WWebWidget.h>

#include <Wt/Core/observing_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

namespace Wt {

class WAbstractItemModel;
class WFormWidget;

/// What shows a suggestion popup.
enum class PopupTrigger {
  Editing = 0x1,       ///< typing in the edit
  DropDownIcon = 0x2,  ///< a click on a drop-down icon drawn in the edit
};

W_DECLARE_OPERATORS_FOR_FLAGS(PopupTrigger)

/// A popup of suggestions for one or more form widgets (line edits, text areas).
///
/// The suggestions are the rows of an item model (a WStringListModel unless setModel() gave
/// another): the display role is the text shown, editRole() (ItemDataRole::User) the value
/// inserted, or the text when it has none. The page filters them as the user types, with the
/// matching and replacing rules of Options, and moves through them with Up, Down, Enter, Tab
/// and Escape or the mouse; a chosen row goes into the edit and activated() is emitted.
///
/// The popup needs no parent: one without a parent joins the page of the application that is
/// current when it is given an edit (forEdit()), floating above the page as a popup menu does,
/// and leaves it when it is destroyed or placed in a container; it may also be placed in any
/// container. It shows itself under the edit it assists. An attached edit that is destroyed
/// is simply gone from its list.
/// A model belongs to one session: the popup follows its changes on that session's thread.
class WSuggestionPopup : public WWebWidget {
 public:
  /// How the page matches the typed text against suggestions and replaces it by a choice.
  struct Options {
    std::string highlightBeginTag;   ///< markup opening a matched part (such as <b>)
    std::string highlightEndTag;     ///< markup closing a matched part (such as </b>)
    char listSeparator = 0;          ///< separator of a list of values; 0 for a single value
    std::string whitespace;          ///< characters skipped before the edited value
    std::string wordSeparators;      ///< characters after which a word of a suggestion starts
    std::string appendReplacedText;  ///< text appended after a chosen value
    std::string wordStartRegexp;     ///< regular expression that starts a word of a suggestion
  };

  /// Creates a popup with matching and replacing rules.
  explicit WSuggestionPopup(const Options& options);
  /// Destroys the popup.
  ~WSuggestionPopup() override;

  /// Returns the matching and replacing rules.
  const Options& options() const { return options_; }

  /// Lets the popup assist edit, shown by triggers (bits outside PopupTrigger are dropped);
  /// a popup without a parent joins the current application's page.
  void forEdit(WFormWidget* edit, WFlags<PopupTrigger> triggers = PopupTrigger::Editing);
  /// Stops assisting edit.
  void removeEdit(WFormWidget* edit);
  /// Shows the popup at edit, filtered by what it holds.
  void showAt(WFormWidget* edit);
  /// Returns the triggers edit is assisted with (none when it is not).
  WFlags<PopupTrigger> editTriggers(const WFormWidget* edit) const;
  /// Returns the edits assisted, in the order they were added (destroyed ones left out).
  std::vector<WFormWidget*> edits() const;

  /// Removes every suggestion from the model.
  void clearSuggestions();
  /// Appends a suggestion: text shown, value inserted (the text when empty).
  void addSuggestion(const WString& suggestionText, const WString& suggestionValue = WString());

  /// Sets the model of suggestions (null for an empty WStringListModel); the popup shares it.
  void setModel(const std::shared_ptr<WAbstractItemModel>& model);
  /// Returns the model of suggestions.
  std::shared_ptr<WAbstractItemModel> model() const { return model_; }
  /// Sets the column of the model the suggestions are taken from (0 by default).
  void setModelColumn(int column);
  /// Returns the column of the model the suggestions are taken from.
  int modelColumn() const { return modelColumn_; }
  /// Sets the role that holds a suggestion's value (ItemDataRole::User by default).
  void setEditRole(ItemDataRole role);
  /// Returns the role that holds a suggestion's value.
  ItemDataRole editRole() const { return editRole_; }

  /// Sets how many characters must be typed before the popup shows (0 by default); with a
  /// slot on filterModel(), that many characters are sent to the server to filter the model.
  void setFilterLength(int count);
  /// Returns how many characters must be typed before the popup shows.
  int filterLength() const { return filterLength_; }
  /// Sets the row highlighted when the popup opens (-1, the default, for none).
  void setDefaultIndex(int row);
  /// Returns the row highlighted when the popup opens.
  int defaultIndex() const { return defaultIndex_; }
  /// Sets whether the drop-down icon shows every suggestion, whatever the edit holds.
  void setDropDownIconUnfiltered(bool unfiltered);
  /// Whether the drop-down icon shows every suggestion.
  bool isDropDownIconUnfiltered() const { return dropDownIconUnfiltered_; }
  /// Sets whether the first match is highlighted as the user types (true by default).
  void setAutoSelectEnabled(bool enabled);
  /// Whether the first match is highlighted as the user types.
  bool isAutoSelectEnabled() const { return autoSelect_; }

  /// Returns the row highlighted on the page, as it reported it with the last event; -1 if none.
  int currentItem() const { return currentItem_; }

  /// Signal emitted with the typed prefix (filterLength() characters) to filter the model by.
  Signal<WString>& filterModel() { return filterModel_; }
  /// Signal emitted when the user chose a row for an edit, after the edit took its value.
  Signal<int, WFormWidget*>& activated() { return activated_; }

  /// Takes the highlighted row the page reports.
  void setFormData(const std::string& value) override;

 protected:
  /// Renders the hidden list: a row per suggestion, the rules and edits as data-wt-suggest.
  void createDomElement(dom::DomElement& element) override;

 private:
  struct Edit {
    Core::observing_ptr<WFormWidget> widget;
    WFlags<PopupTrigger> triggers;
  };

  void connectModel();
  void modelChanged();
  void onSelect(int row, const std::string& editId);
  WString suggestionText(int row) const;
  WString suggestionValue(int row) const;
  std::string configJson() const;

  Options options_;
  std::vector<Edit> edits_;
  std::shared_ptr<WAbstractItemModel> model_;
  std::vector<Signals::connection> modelConnections_;
  int modelColumn_ = 0;
  ItemDataRole editRole_ = ItemDataRole::User;
  int filterLength_ = 0;
  int defaultIndex_ = -1;
  bool dropDownIconUnfiltered_ = false;
  bool autoSelect_ = true;
  int currentItem_ = -1;
  Signal<WString> filterModel_;
  Signal<int, WFormWidget*> activated_;
  // From the page: a chosen row and the id of its edit (whose new text comes as its form
  // value with the same event); a prefix to filter the model by.
  JSignal<int, std::string> select_{this, "select"};
  JSignal<std::string> filter_{this, "filter"};
};

}  // namespace Wt
