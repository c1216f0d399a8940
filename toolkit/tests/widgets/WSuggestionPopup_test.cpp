// The suggestion popup: its rows and rules as the page gets them, the edits it assists, the
// model it follows, and what it takes from the page.
#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WDialog.h>
#include <Wt/WException.h>
#include <Wt/WLineEdit.h>
#include <Wt/WStringListModel.h>
#include <Wt/WSuggestionPopup.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WidgetTestSupport.h"
#include "web/Environment.h"
#include "widgets/detail/DialogLayer.h"

using namespace Wt;
using widgettest::changes;
using widgettest::html;
using widgettest::make;

namespace {

// Finds the signal the page would fire under this name and feeds it the string arguments as the
// browser would send them. Returns false when no such signal exists or when processJavaScriptArgs
// rejects the arguments.
bool fromPage(WObject& sender, const std::string& name, const std::vector<std::string>& args) {
  Signals::Impl::JSignalBase* signal = sender.findJSignal(name);
  return signal && signal->processJavaScriptArgs(args);
}

// A plain substring test, used to look for fragments in rendered HTML.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Sets every option to a recognizable value, so each can be found in the rules the page receives.
WSuggestionPopup::Options htmlOptions() {
  WSuggestionPopup::Options o;
  o.highlightBeginTag = "<b>";
  o.highlightEndTag = "</b>";
  o.listSeparator = ',';
  o.whitespace = " ";
  o.wordSeparators = "-";
  o.appendReplacedText = ", ";
  o.wordStartRegexp = "\\b";
  return o;
}

TEST(WSuggestionPopup, RendersRowsAsEscapedTextAndRulesAsData) {
  WSuggestionPopup popup(htmlOptions());
  popup.setId("p");
  WLineEdit edit;
  edit.setId("e");
  popup.forEdit(&edit);
  // Markup as a suggestion's text shows that rows are written as escaped text, not as elements.
  popup.addSuggestion("<img src=x onerror=alert(1)>");
  // The second argument is the value written as data-wt-value, while the row shows "Alice".
  popup.addSuggestion("Alice", "alice@example.org");
  const std::string page = html(popup);
  struct Row {
    const char* part;
    bool present;
  } rows[] = {
      {"data-wt-kind=\"suggest\"", true},
      {"display:none", true},
      {"&lt;img src=x onerror=alert(1)&gt;", true},  // a suggestion is text
      {"<img", false},
      {"data-wt-value=\"alice@example.org\">Alice</div>", true},
      {"data-wt-value=\"&lt;img", true},  // no value: the text is inserted
      {"\\u003cb\\u003e", true},          // the tags, as JSON inside the attribute
      {"&quot;ls&quot;:&quot;,&quot;", true},
      {"&quot;edits&quot;:[[&quot;e&quot;,1]]", true},
  };
  // Each row requires its fragment to be present or absent. "edits" pairs each assisted edit's id
  // with its trigger bits: forEdit without triggers records 1 for e.
  for (const Row& row : rows)
    EXPECT_EQ(row.present, contains(page, row.part)) << row.part << "\nin: " << page;
}

TEST(WSuggestionPopup, MasksTriggerBitsAndForgetsDestroyedEdits) {
  struct Row {
    int bits;
    int kept;
  } rows[] = {{1, 1}, {2, 2}, {3, 3}, {0, 0}, {0xff, 3}, {-1, 3}, {4, 0}};
  // Only the two low bits survive. 0xff and -1 keep 3 and 4 keeps 0, so only bits 1 and 2 are
  // triggers, and Editing | DropDownIcon gives 3.
  for (const Row& row : rows) {
    WSuggestionPopup popup{WSuggestionPopup::Options()};
    WLineEdit edit;
    popup.forEdit(&edit, WFlags<PopupTrigger>(row.bits));
    EXPECT_EQ(row.kept, popup.editTriggers(&edit).value()) << "bits " << row.bits;
  }

  WSuggestionPopup popup{WSuggestionPopup::Options()};
  auto kept = std::make_unique<WLineEdit>();
  {
    // gone lives only in this block, so its destruction at the closing brace must take it off the
    // popup's list.
    WLineEdit gone;
    popup.forEdit(kept.get());
    popup.forEdit(&gone, PopupTrigger::DropDownIcon);
    // A second forEdit for an edit already attached replaces its triggers rather than adding an
    // entry, so the count stays 2.
    popup.forEdit(kept.get(), PopupTrigger::Editing | PopupTrigger::DropDownIcon);  // updates
    EXPECT_EQ(2u, popup.edits().size());
  }
  ASSERT_EQ(1u, popup.edits().size());  // the destroyed edit is gone, not dangling
  EXPECT_EQ(kept.get(), popup.edits()[0]);
  EXPECT_EQ(3, popup.editTriggers(kept.get()).value());
  popup.removeEdit(kept.get());
  EXPECT_TRUE(popup.edits().empty());
  // A null edit is ignored and adds nothing.
  popup.forEdit(nullptr);
  EXPECT_TRUE(popup.edits().empty());
}

TEST(WSuggestionPopup, ActivatedOnlyForAnAttachedEditAndARowOfTheModel) {
  WSuggestionPopup popup{WSuggestionPopup::Options()};
  popup.addSuggestion("a");
  popup.addSuggestion("b");
  WLineEdit edit;
  edit.setId("e");
  WLineEdit other;
  other.setId("o");
  popup.forEdit(&edit);
  std::vector<std::pair<int, WFormWidget*>> got;
  popup.activated().connect([&](int row, WFormWidget* w) { got.emplace_back(row, w); });
  struct Row {
    const char* row;
    const char* edit;
    bool emitted;
  } rows[] = {
      {"1", "e", true},   {"0", "e", true},   {"2", "e", false},
      {"-1", "e", false}, {"0", "o", false},  // not assisted by this popup
      {"0", "x", false},  {"zz", "e", false},
  };
  // got is cleared per row, so each row sees only its own emission.
  for (const Row& row : rows) {
    got.clear();
    fromPage(popup, "select", {row.row, row.edit});
    ASSERT_EQ(row.emitted ? 1u : 0u, got.size()) << row.row << " " << row.edit;
    if (row.emitted) {
      EXPECT_EQ(std::stoi(row.row), got[0].first);
      EXPECT_EQ(&edit, got[0].second);
      // An accepted selection also becomes the popup's current item.
      EXPECT_EQ(got[0].first, popup.currentItem());
    }
  }
}

TEST(WSuggestionPopup, TakesTheHighlightedRowThePageReports) {
  WSuggestionPopup popup{WSuggestionPopup::Options()};
  popup.addSuggestion("a");
  popup.addSuggestion("b");
  struct Row {
    const char* value;
    int current;
  } rows[] = {
      {"1", 1}, {"", -1}, {"0", 0}, {"2", -1}, {"-1", -1}, {"1x", -1}, {"99999999999999", -1}};
  for (const Row& row : rows) {
    popup.setFormData(row.value);
    EXPECT_EQ(row.current, popup.currentItem()) << "value: " << row.value;
  }
}

TEST(WSuggestionPopup, FollowsItsModel) {
  WContainerWidget root;
  // Added to a container so that changes can be collected from the root once it has been rendered.
  auto* popup = root.addWidget(make<WSuggestionPopup>("p", WSuggestionPopup::Options()));
  popup->addSuggestion("a");
  // After this first render nothing is pending, so the next check proves that a later
  // addSuggestion queues a change.
  html(root);
  EXPECT_TRUE(changes(root).empty());

  popup->addSuggestion("b");
  EXPECT_FALSE(changes(root).empty());
  EXPECT_TRUE(contains(html(*popup), ">b</div>"));

  auto model = std::make_shared<WStringListModel>(std::vector<WString>{"x", "y", "z"});
  // setModel replaces the popup's own list, and the next render writes the rows of the new model.
  popup->setModel(model);
  EXPECT_EQ(model, popup->model());
  EXPECT_TRUE(contains(html(*popup), ">z</div>"));
  // An edit to an existing row's data, not only a change in row count, shows in the next render.
  model->setData(model->index(0, 0), cpp17::any(WString("renamed")), ItemDataRole::Display);
  EXPECT_TRUE(contains(html(*popup), ">renamed</div>"));

  // clearSuggestions empties whatever model is set, here the shared model the test still holds, so
  // its row count drops to 0.
  popup->clearSuggestions();
  EXPECT_EQ(0, model->rowCount());
  popup->setModel(nullptr);  // an empty list of its own, never no model
  ASSERT_NE(nullptr, popup->model());
  EXPECT_EQ(0, popup->model()->rowCount());
  model->addString("unseen");  // the old model is no longer followed
  EXPECT_FALSE(contains(html(*popup), "unseen"));
}

TEST(WSuggestionPopup, AsksTheServerToFilterOnlyWhenSomeoneListens) {
  WSuggestionPopup popup{WSuggestionPopup::Options()};
  // The filter length appears as "min" in the rendered rules, and "server" stays false while
  // nothing listens to filterModel.
  popup.setFilterLength(2);
  EXPECT_TRUE(contains(html(popup), "&quot;min&quot;:2,&quot;server&quot;:false"));
  std::vector<std::string> asked;
  // Connecting a listener turns "server" to true in the next render.
  popup.filterModel().connect([&](const WString& prefix) { asked.push_back(prefix.toUTF8()); });
  EXPECT_TRUE(contains(html(popup), "&quot;server&quot;:true"));
  // A "filter" signal from the page with prefix "ab" reaches the listener as the prefix it asked
  // for.
  EXPECT_TRUE(fromPage(popup, "filter", {"ab"}));
  EXPECT_EQ(std::vector<std::string>{"ab"}, asked);
}

// Without a parent, a popup that assists an edit floats in its application's dialog layer,
// as a popup menu does: the page has it, and it leaves the page when it is destroyed.
TEST(WSuggestionPopup, WithoutAParentItFloatsInItsApplicationsLayer) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  detail::DialogLayer& layer = *detail::DialogLayer::of(app);
  auto* edit = app.root()->addNew<WLineEdit>();
  edit->setId("e");
  auto popup = make<WSuggestionPopup>("p", WSuggestionPopup::Options());
  popup->addSuggestion("Apple");
  // A popup made without a parent has none until forEdit attaches it to an edit inside an
  // application. That moves it into the application's dialog layer.
  EXPECT_EQ(popup->parent(), nullptr);
  popup->forEdit(edit);
  EXPECT_EQ(popup->parent(), &layer);
  const std::string page = html(layer);
  EXPECT_TRUE(contains(page, "id=\"p\"")) << page;
  EXPECT_TRUE(contains(page, "&quot;edits&quot;:[[&quot;e&quot;,1]]")) << page;
  // Destroying the popup takes it out of the layer, and since the layer was rendered, its removal
  // is queued as "Remove p".
  popup.reset();
  EXPECT_TRUE(layer.children().empty());
  EXPECT_EQ(changes(layer), std::vector<std::string>{"Remove p"});
}

TEST(WSuggestionPopup, PlacedInAContainerItIsTheContainersOnly) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  detail::DialogLayer& layer = *detail::DialogLayer::of(app);
  auto* edit = app.root()->addNew<WLineEdit>();
  // Placed first: assisting an edit leaves it where it is.
  auto* placed = app.root()->addNew<WSuggestionPopup>(WSuggestionPopup::Options());
  placed->forEdit(edit);
  EXPECT_EQ(placed->parent(), app.root());
  // Placed after it floated: it leaves the layer for the container.
  auto floating = std::make_unique<WSuggestionPopup>(WSuggestionPopup::Options());
  WSuggestionPopup* moved = floating.get();
  // forEdit moves the popup into the layer here, because at that moment it has no parent.
  moved->forEdit(edit);
  ASSERT_EQ(moved->parent(), &layer);
  // Handing ownership to a container takes the popup out of the layer, leaving the layer empty.
  app.root()->addWidget(std::move(floating));
  EXPECT_EQ(moved->parent(), app.root());
  EXPECT_TRUE(layer.children().empty());
  // A dialog is the layer's for good: placing it is still refused.
  auto dialog = std::make_unique<WDialog>("stays");
  EXPECT_THROW(app.root()->addWidget(std::move(dialog)), WException);
}

TEST(WSuggestionPopup, OutlivesItsApplication) {
  const auto env = web::makeTestEnvironment();
  auto app = std::make_unique<WApplication>(*env);
  auto popup = std::make_unique<WSuggestionPopup>(WSuggestionPopup::Options());
  popup->forEdit(app->root()->addNew<WLineEdit>());
  // Destroying the application destroys its widgets, including the edit. The popup, which it does
  // not own, loses its parent and its list of edits but keeps working.
  app.reset();
  EXPECT_EQ(popup->parent(), nullptr);
  EXPECT_TRUE(popup->edits().empty());  // its edit went with the application
  popup->addSuggestion("still usable");
  EXPECT_EQ(popup->model()->rowCount(), 1);
}

}  // namespace
