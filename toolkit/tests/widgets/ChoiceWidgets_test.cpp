// The choice widgets (combo box, selection box, radio buttons and their group) and the
// progress bar: how they render, the changes an edit sends, and their state.
#include <Wt/WButtonGroup.h>
#include <Wt/WComboBox.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WProgressBar.h>
#include <Wt/WRadioButton.h>
#include <Wt/WSelectionBox.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "widgets/detail/Renderer.h"

using namespace Wt;
using widgettest::changes;
using widgettest::html;
using widgettest::make;

namespace {

// The listener a combo box always has: its change event, which emits activated().
std::string changeListener(WComboBox& box) {
  // Uses the numeric id of the box's own changed() signal, so the expected markup follows whatever
  // id that signal got instead of a fixed number. Every select row in Render and the Replace row
  // in Changes append this same attribute.
  return " data-wt-ev=\"change:" + std::to_string(box.changed().id()) + "\"";
}

// Items land at indexes 0, 1, 2 (apple, pear, plum), and the first one added becomes current, so
// apple starts current. Tests use these positions directly: setCurrentIndex(2) means plum, and
// form data "1" means pear.
std::unique_ptr<WComboBox> fruit(const std::string& id = "c") {
  auto box = make<WComboBox>(id);
  for (const char* item : {"apple", "pear", "plum"}) box->addItem(item);
  return box;
}

// Each row builds its widget fresh and only then computes the expected HTML from it, because the
// change listener's id can only be read from the built widget.
TEST(ChoiceWidgets, Render) {
  struct Row {
    const char* row;
    std::function<std::unique_ptr<WWidget>()> make;
    // The HTML expected of the widget made.
    std::function<std::string(WWidget&)> html;
  };
  // Casts back to WComboBox to reach changed(). The selection-box rows go through this same
  // lambda.
  auto combo = [](WWidget& w) { return changeListener(static_cast<WComboBox&>(w)); };
  const std::vector<Row> rows = {
      {"an empty combo box", [] { return make<WComboBox>("c"); },
       [&](WWidget& w) {
         // With no items there are no options and no selected mark at all.
         return "<select id=\"c\" data-wt name=\"c\" data-wt-kind=\"select\"" + combo(w) +
                "></select>";
       }},
      {"the first item added is current, option text is escaped",
       [] {
         auto box = make<WComboBox>("c");
         box->addItem("<b>&</b>");
         box->addItem("two");
         return box;
       },
       [&](WWidget& w) {
         // Option ids are the box id, an underscore and the item index. The markup in the item
         // text comes out entity-escaped, so it cannot open tags in the page.
         return "<select id=\"c\" data-wt name=\"c\" data-wt-kind=\"select\"" + combo(w) +
                "><option id=\"c_0\" data-wt selected=\"selected\">&lt;b&gt;&amp;&lt;/b&gt;"
                "</option><option id=\"c_1\" data-wt>two</option></select>";
       }},
      {"the current index marks its option",
       [] {
         // Moving the current index to 2 puts the selected mark on plum only; apple, current
         // before, loses it.
         auto box = fruit();
         box->setCurrentIndex(2);
         return box;
       },
       [&](WWidget& w) {
         return "<select id=\"c\" data-wt name=\"c\" data-wt-kind=\"select\"" + combo(w) +
                "><option id=\"c_0\" data-wt>apple</option><option id=\"c_1\" data-wt>pear"
                "</option><option id=\"c_2\" data-wt selected=\"selected\">plum</option>"
                "</select>";
       }},
      {"a selection box is a list of its vertical size with nothing selected",
       [] {
         auto box = make<WSelectionBox>("s");
         box->addItem("a");
         // The size attribute follows setVerticalSize(3) even with a single item, and no option is
         // marked selected.
         box->setVerticalSize(3);
         return box;
       },
       [&](WWidget& w) {
         return "<select id=\"s\" data-wt name=\"s\" size=\"3\" data-wt-kind=\"select\"" +
                combo(w) + "><option id=\"s_0\" data-wt>a</option></select>";
       }},
      {"an extended selection box is multiple and marks every selected option",
       [] {
         auto box = make<WSelectionBox>("s");
         for (const char* item : {"a", "b", "c"}) box->addItem(item);
         box->setSelectionMode(SelectionMode::Extended);
         // Only options 0 and 2 get the selected mark. The expected size="5" is set nowhere in
         // this row, so it is the box's own default.
         box->setSelectedIndexes({0, 2});
         return box;
       },
       [&](WWidget& w) {
         return "<select id=\"s\" data-wt name=\"s\" multiple=\"multiple\" size=\"5\" "
                "data-wt-kind=\"select\"" +
                combo(w) +
                "><option id=\"s_0\" data-wt selected=\"selected\">a</option><option "
                "id=\"s_1\" data-wt>b</option><option id=\"s_2\" data-wt selected=\"selected\">"
                "c</option></select>";
       }},
      {"a radio button on its own keeps its own name",
       [] { return make<WRadioButton>("r", "one"); },
       [](WWidget&) {
         // With no group, the input's name is the widget's own id, and there is no data-wt-field
         // attribute, unlike the grouped buttons below.
         return "<label id=\"r\" data-wt><input id=\"r_in\" data-wt type=\"radio\" name=\"r\" "
                "data-wt-kind=\"toggle\"><span id=\"r_t\" data-wt>one</span></label>";
       }},
      {"the progress bar at 0 of 0 ... 100", [] { return make<WProgressBar>("p"); },
       [](WWidget&) {
         // At the defaults (value 0 of 0 ... 100) the bar's width is 0%, the label reads "0 %",
         // and the outer span carries a 12em width.
         return "<span id=\"p\" data-wt class=\"Wt-progressbar\" style=\"display:inline-block;"
                "position:relative;width:12em;text-align:center;overflow:hidden\" "
                "role=\"progressbar\" aria-valuemin=\"0\" "
                "aria-valuemax=\"100\" aria-valuenow=\"0\" aria-labelledby=\"p_label\"><span "
                "id=\"p_bar\" data-wt "
                "class=\"Wt-pgb-bar\" style=\"position:absolute;left:0;top:0;bottom:0;"
                "width:0%\"></span><span id=\"p_label\" data-wt "
                "class=\"Wt-pgb-label\" style=\"position:relative\">0 %</span></span>";
       }},
      {"a progress bar's own width wins, its text is escaped",
       [] {
         auto bar = make<WProgressBar>("p");
         // An explicit 200 pixel width comes first in the style and replaces the 12em default. At
         // 12.25 the format "<%.1f>" gives "<12.2>", which the label shows escaped.
         bar->setWidth(WLength(200));
         bar->setFormat("<%.1f>");
         bar->setValue(12.25);
         return bar;
       },
       [](WWidget&) {
         return "<span id=\"p\" data-wt class=\"Wt-progressbar\" style=\"width:200px;"
                "display:inline-block;position:relative;text-align:center;overflow:hidden\""
                " role=\"progressbar\" "
                "aria-valuemin=\"0\" aria-valuemax=\"100\" aria-valuenow=\"12.25\" "
                "aria-labelledby=\"p_label\"><span "
                "id=\"p_bar\" data-wt class=\"Wt-pgb-bar\" style=\"position:absolute;left:0;"
                "top:0;bottom:0;width:12.25%\"></span><span "
                "id=\"p_label\" data-wt class=\"Wt-pgb-label\" style=\"position:relative\">"
                "&lt;12.2&gt;</span></span>";
       }},
  };
  for (const Row& r : rows) {
    std::unique_ptr<WWidget> widget = r.make();
    // Both sides are called with the same widget, so the expected string sees the same signal ids
    // as the rendered one.
    EXPECT_EQ(html(*widget), r.html(*widget)) << "row: " << r.row;
  }
}

TEST(ChoiceWidgets, RadioButtonsOfAGroupShareTheGroupsName) {
  auto root = make<WContainerWidget>("root");
  auto* a = root->addWidget(make<WRadioButton>("a", "A"));
  auto* b = root->addWidget(make<WRadioButton>("b", "B"));
  auto group = std::make_shared<WButtonGroup>();
  group->addButton(a);
  group->addButton(b);
  const std::string page = html(*root);
  // Grouped buttons take the group's id as their shared name, and each input gets a data-wt-field
  // that holds its button's own id.
  const std::string name = "name=\"" + group->id() + "\"";
  EXPECT_NE(page.find("<input id=\"a_in\" data-wt type=\"radio\" " + name +
                      " data-wt-field=\"a\" data-wt-kind=\"toggle\">"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<input id=\"b_in\" data-wt type=\"radio\" " + name +
                      " data-wt-field=\"b\" data-wt-kind=\"toggle\">"),
            std::string::npos)
      << page;

  // Leaving the group gives the button its own name again.
  group->removeButton(b);
  // Removing one button produces exactly these two changes, both on b's input only; a's input is
  // not touched.
  EXPECT_EQ(changes(*root), (std::vector<std::string>{"SetAttribute b_in name 'b'",
                                                      "RemoveAttribute b_in data-wt-field"}));
}

// root
//   c  WComboBox apple, pear, plum (apple current)
//   s  WSelectionBox a, b, c (extended, nothing selected)
//   r1, r2  WRadioButton in a group (r1 checked)
//   p  WProgressBar
struct Page {
  // Members initialize in declaration order, so root must stay first: every later member adds its
  // widget to root before the constructor body runs.
  std::unique_ptr<WContainerWidget> root = make<WContainerWidget>("root");
  WComboBox* c = root->addWidget(fruit());
  WSelectionBox* s = root->addWidget(make<WSelectionBox>("s"));
  WRadioButton* r1 = root->addWidget(make<WRadioButton>("r1", "one"));
  WRadioButton* r2 = root->addWidget(make<WRadioButton>("r2", "two"));
  WProgressBar* p = root->addWidget(make<WProgressBar>("p"));
  std::shared_ptr<WButtonGroup> group = std::make_shared<WButtonGroup>();

  Page() {
    for (const char* item : {"a", "b", "c"}) s->addItem(item);
    s->setSelectionMode(SelectionMode::Extended);
    group->addButton(r1);
    group->addButton(r2);
    r1->setChecked(true);
    // Rendering once here marks everything as shown, so a later changes() reports only the edits a
    // row makes after construction.
    html(*root);
  }
};

TEST(ChoiceWidgets, Changes) {
  using Lines = std::vector<std::string>;
  struct Row {
    const char* row;
    std::function<Lines(Page&)> edit;  // returns the changes expected
  };
  const std::vector<Row> rows = {
      {"current index: one property of the select",
       [](Page& p) {
         p.c->setCurrentIndex(2);
         // A new current index goes out as a single property update carrying the index, with no
         // replacement of the options.
         return Lines{"SetProperty c selected '2'"};
       }},
      {"current index set to what the page shows: nothing",
       [](Page& p) {
         p.c->setCurrentIndex(1);
         // Going to pear and back to apple, which the page already shows, nets no change: what is
         // sent is measured against the rendered state.
         p.c->setCurrentIndex(0);
         return Lines{};
       }},
      {"no current index: the empty selection",
       [](Page& p) {
         p.c->setCurrentIndex(-1);
         // Clearing the current index sends the property with no value, plus script that sets the
         // select's selectedIndex to -1.
         return Lines{"SetProperty c selected", "RunJavaScript c 'this.selectedIndex=-1'"};
       }},
      {"item text: the option's text",
       [](Page& p) {
         p.c->setItemText(1, "quince");
         return Lines{"SetText c_1 'quince'"};
       }},
      {"an added item replaces the select, which carries its selection",
       [&](Page& p) {
         // Inserting at 0 shifts apple to c_1. The whole select is replaced instead of patched,
         // and apple keeps its selected mark at its new index.
         p.c->insertItem(0, "fig");
         return Lines{"Replace c '<select id=\"c\" data-wt name=\"c\" data-wt-kind=\"select\"" +
                      changeListener(*p.c) +
                      "><option id=\"c_0\" data-wt>fig</option><option id=\"c_1\" data-wt "
                      "selected=\"selected\">apple</option><option id=\"c_2\" data-wt>pear"
                      "</option><option id=\"c_3\" data-wt>plum</option></select>'"};
       }},
      {"extended selection: the indexes, comma separated",
       [](Page& p) {
         p.s->setSelectedIndexes({2, 0});
         // The indexes are given as {2, 0} but sent sorted, as "0,2".
         return Lines{"SetProperty s selected '0,2'"};
       }},
      {"vertical size",
       [](Page& p) {
         p.s->setVerticalSize(2);
         return Lines{"SetAttribute s size '2'"};
       }},
      {"back to single selection keeps the first selected",
       [](Page& p) {
         p.s->setSelectedIndexes({1, 2});
         p.s->setSelectionMode(SelectionMode::Single);
         // Of the selection {1, 2}, only index 1 is left after the switch. The earlier extended
         // selection never goes out as its own change; only the final state is sent.
         return Lines{"RemoveAttribute s multiple", "SetProperty s selected '1'"};
       }},
      {"checking a radio button unchecks the other of its group",
       [](Page& p) {
         p.r2->setChecked(true);
         // r1 was checked in the constructor, so the change unchecks r1's input (a property with
         // no value) and checks r2's.
         return Lines{"SetProperty r1_in checked", "SetProperty r2_in checked 'checked'"};
       }},
      {"progress value: the bar's width, its text and the value for assistive tools",
       [](Page& p) {
         p.p->setValue(40);
         // 40 in the default range 0 ... 100 gives a bar width of 40% and the label "40 %",
         // alongside the aria value.
         return Lines{"SetAttribute p aria-valuenow '40'", "SetStyle p_bar width '40%'",
                      "SetText p_label '40 %'"};
       }},
      {"progress format: the text only",
       [](Page& p) {
         p.p->setFormat("done: %.1f%%");
         // Only the label changes. The value stays 0, so "%.1f" prints 0.0, and "%%" becomes a
         // single percent sign.
         return Lines{"SetText p_label 'done: 0.0%'"};
       }},
  };
  for (const Row& r : rows) {
    // A fresh Page for each row, so no row sees another row's edits or undrained changes.
    Page page;
    const Lines expected = r.edit(page);
    EXPECT_EQ(changes(*page.root), expected) << "row: " << r.row;
    // A second collection must come back empty, which shows that changes() drains what it returns.
    EXPECT_TRUE(changes(*page.root).empty()) << "row: " << r.row << " (collected twice)";
  }
}

// Each row feeds values as if from the browser. Afterwards nothing may be pending, because the
// page already shows what the user chose.
TEST(ChoiceWidgets, BrowserValuesSendNothingBack) {
  struct Row {
    const char* row;
    std::function<void(Page&)> report;  // what the browser reports
    std::function<void(Page&)> check;   // the state it leaves
  };
  const std::vector<Row> rows = {
      {"a chosen item", [](Page& p) { p.c->setFormData("2"); },
       [](Page& p) { EXPECT_EQ(p.c->currentIndex(), 2); }},
      {"a combo box takes the first of several, and drops what is no index",
       [](Page& p) { p.c->setFormData("x,9,1,2"); },
       [](Page& p) { EXPECT_EQ(p.c->currentIndex(), 1); }},
      {"an extended selection", [](Page& p) { p.s->setFormData("0,2"); },
       [](Page& p) {
         EXPECT_EQ(p.s->selectedIndexes(), (std::set<int>{0, 2}));
       }},
      {"an emptied selection",
       [](Page& p) {
         p.s->setSelectedIndexes({1});
         // Drains the change caused by the programmatic selection, so that only the empty form
         // data's effect is checked afterwards.
         changes(*p.root);
         p.s->setFormData("");
       },
       [](Page& p) {
         EXPECT_TRUE(p.s->selectedIndexes().empty());
         // Emptying the selection also leaves no current index.
         EXPECT_EQ(p.s->currentIndex(), -1);
       }},
      {"a radio button checked by the user unchecks the other on the server too",
       [](Page& p) { p.r2->setFormData("true"); },
       [](Page& p) {
         EXPECT_FALSE(p.r1->isChecked());
         EXPECT_TRUE(p.r2->isChecked());
         // Id 1 is r2's, since the group numbered r1 and r2 as 0 and 1 in the order they were
         // added.
         EXPECT_EQ(p.group->checkedId(), 1);
       }},
  };
  for (const Row& r : rows) {
    Page page;
    r.report(page);
    r.check(page);
    EXPECT_TRUE(changes(*page.root).empty()) << "row: " << r.row;
  }
}

TEST(ChoiceWidgets, ComboBoxItemEditsKeepTheCurrentItem) {
  struct Row {
    const char* row;
    std::function<void(WComboBox&)> edit;
    int current;
    int count;
  };
  // fruit(): apple, pear, plum; the rows make pear current first.
  const std::vector<Row> rows = {
      {"insert before the current item", [](WComboBox& b) { b.insertItem(0, "fig"); }, 2, 4},
      {"insert after it", [](WComboBox& b) { b.insertItem(2, "fig"); }, 1, 4},
      {"insert far past the end appends", [](WComboBox& b) { b.insertItem(99, "fig"); }, 1, 4},
      {"insert before the start prepends", [](WComboBox& b) { b.insertItem(-5, "fig"); }, 2, 4},
      {"remove an item before it", [](WComboBox& b) { b.removeItem(0); }, 0, 2},
      {"remove the current item: the first becomes current", [](WComboBox& b) { b.removeItem(1); },
       0, 2},
      {"remove out of range: nothing", [](WComboBox& b) { b.removeItem(3); }, 1, 3},
      {"set current past the end: the last", [](WComboBox& b) { b.setCurrentIndex(7); }, 2, 3},
      {"set current below -1: none", [](WComboBox& b) { b.setCurrentIndex(-4); }, -1, 3},
      {"set by value text", [](WComboBox& b) { b.setValueText("plum"); }, 2, 3},
      {"set by an unknown value text: unchanged", [](WComboBox& b) { b.setValueText("kiwi"); }, 1,
       3},
      {"clear", [](WComboBox& b) { b.clear(); }, -1, 0},
      {"clear, then add: the first is current",
       [](WComboBox& b) {
         b.clear();
         // After clear() the box is empty, so the next item added becomes current again, as on a
         // new box.
         b.addItem("x");
       },
       0, 1},
  };
  for (const Row& r : rows) {
    auto box = fruit();
    // Every row starts with pear (index 1) current, so inserts before it shift the current index
    // and inserts after it do not.
    box->setCurrentIndex(1);
    r.edit(*box);
    EXPECT_EQ(box->currentIndex(), r.current) << "row: " << r.row;
    EXPECT_EQ(box->count(), r.count) << "row: " << r.row;
  }
  auto box = fruit();
  // Out-of-range reads, both past the end and negative, give an empty string instead of failing.
  EXPECT_EQ(box->itemText(3), WString());
  EXPECT_EQ(box->itemText(-1), WString());
  // Setting the text of a nonexistent item changes nothing; plum is still at index 2.
  box->setItemText(5, "ignored");
  EXPECT_EQ(box->itemText(2), WString("plum"));
}

TEST(ChoiceWidgets, ComboBoxActivationCarriesIndexAndText) {
  auto box = fruit();
  std::vector<int> indexes;
  std::vector<std::string> texts;
  box->activated().connect([&](int i) { indexes.push_back(i); });
  box->sactivated().connect([&](const WString& t) { texts.push_back(t.toUTF8()); });
  box->setCurrentIndex(2);  // not the user: nothing
  // Form data alone only moves the current index to pear; the signals fire at the changed() emit
  // that follows.
  box->setFormData("1");
  box->changed().emit();
  box->setCurrentIndex(-1);
  box->changed().emit();  // no current item: the index only
  EXPECT_EQ(indexes, (std::vector<int>{1, -1}));
  // The text signal did not fire for -1 because there was no current item, so texts holds only
  // pear.
  EXPECT_EQ(texts, (std::vector<std::string>{"pear"}));
}

TEST(ChoiceWidgets, SelectionBoxSelection) {
  WSelectionBox box;
  for (const char* item : {"a", "b", "c", "d"}) box.addItem(item);
  EXPECT_EQ(box.currentIndex(), -1);
  // In single mode setSelectedIndexes is ignored; the selection follows the current index instead,
  // as the next lines show.
  box.setSelectedIndexes({1});  // single selection: extended only
  EXPECT_TRUE(box.selectedIndexes().empty());
  box.setCurrentIndex(2);
  EXPECT_EQ(box.selectedIndexes(), (std::set<int>{2}));

  box.setSelectionMode(SelectionMode::Extended);
  // 9 and -1 are not valid indexes and are dropped, leaving {0, 3}. The current index becomes 0,
  // the lowest index selected.
  box.setSelectedIndexes({3, 0, 9, -1});
  EXPECT_EQ(box.selectedIndexes(), (std::set<int>{0, 3}));
  EXPECT_EQ(box.currentIndex(), 0);
  box.removeItem(0);
  // Removing item 0 drops its selection, and item 3 shifts down to 2.
  EXPECT_EQ(box.selectedIndexes(), (std::set<int>{2}));
  box.insertItem(0, "z");
  // Inserting at 0 shifts the selected item up again, from 2 to 3.
  EXPECT_EQ(box.selectedIndexes(), (std::set<int>{3}));
  box.clearSelection();
  EXPECT_TRUE(box.selectedIndexes().empty());
}

TEST(ChoiceWidgets, ButtonGroup) {
  auto group = std::make_shared<WButtonGroup>();
  auto a = std::make_unique<WRadioButton>("a");
  auto b = std::make_unique<WRadioButton>("b");
  auto c = std::make_unique<WRadioButton>("c");
  group->addButton(a.get());
  group->addButton(b.get(), 7);
  // With no id given, the group assigns the highest id so far plus one, so c gets 8, not 2.
  group->addButton(c.get());  // one above the highest
  EXPECT_EQ(group->count(), 3);
  EXPECT_EQ(group->id(a.get()), 0);
  EXPECT_EQ(group->id(b.get()), 7);
  EXPECT_EQ(group->id(c.get()), 8);
  EXPECT_EQ(group->button(8), c.get());
  EXPECT_EQ(a->group(), group.get());
  EXPECT_EQ(group->checkedId(), -1);
  // No button is checked yet, so both the id and the index report -1.
  EXPECT_EQ(group->selectedButtonIndex(), -1);

  std::vector<WRadioButton*> checked;
  group->checkedChanged().connect([&](WRadioButton* r) { checked.push_back(r); });
  // The index is the position in the order added, so index 1 is b, whose id is 7.
  group->setSelectedButtonIndex(1);
  EXPECT_EQ(group->checkedId(), 7);
  group->setSelectedButtonIndex(5);  // out of range: nothing
  EXPECT_EQ(group->checkedButton(), b.get());
  c->setChecked(true);
  EXPECT_FALSE(b->isChecked());
  // Checking c programmatically unchecked b, and the index reports c's position, 2, not its id 8.
  EXPECT_EQ(group->selectedButtonIndex(), 2);
  a->setFormData("true");  // the user: the signal
  // Only a, checked by the user, emitted the signal; the programmatic checks through
  // setSelectedButtonIndex and setChecked did not.
  EXPECT_EQ(checked, (std::vector<WRadioButton*>{a.get()}));
  EXPECT_FALSE(c->isChecked());
  group->setSelectedButtonIndex(-1);
  EXPECT_EQ(group->checkedButton(), nullptr);

  // A destroyed button leaves the group; a destroyed group leaves its buttons alone.
  c.reset();
  // Destroying c removed it from the group, so its id 8 no longer finds a button.
  EXPECT_EQ(group->count(), 2);
  EXPECT_EQ(group->button(8), nullptr);
  auto other = std::make_shared<WButtonGroup>();
  // Adding b to a second group takes it out of the first, whose count drops to 1.
  other->addButton(b.get());  // moves it
  EXPECT_EQ(group->count(), 1);
  EXPECT_EQ(b->group(), other.get());
  other.reset();
  EXPECT_EQ(b->group(), nullptr);
  b->setChecked(true);
  a->setChecked(true);
  // Once its group is gone, b is checked independently, so checking a no longer unchecks b.
  EXPECT_TRUE(b->isChecked());
}

TEST(ChoiceWidgets, ProgressBarRangeAndValue) {
  WProgressBar bar;
  std::vector<double> values;
  int completed = 0;
  bar.valueChanged().connect([&](double v) { values.push_back(v); });
  bar.progressCompleted().connect([&] { ++completed; });
  // 150 is clamped to the default maximum 100. This emits 100 and counts the first completion.
  bar.setValue(150);  // clamped
  bar.setValue(100);  // unchanged: no signal
  // NaN is refused: values gets no entry for it, and the value stays 100.
  bar.setValue(std::nan(""));
  // The value 100 falls outside 10 ... 20 and is clamped to 20, which emits 20 and completes
  // again.
  bar.setRange(10, 20);  // the value follows the range
  // The maximum 5 is raised to the minimum 30, and the value moves to 30, which emits and
  // completes a third time.
  bar.setRange(30, 5);   // a maximum below the minimum is the minimum
  EXPECT_EQ(values, (std::vector<double>{100, 20, 30}));
  EXPECT_EQ(completed, 3);
  EXPECT_EQ(bar.minimum(), 30);
  EXPECT_EQ(bar.maximum(), 30);
  // With minimum equal to maximum the percentage cannot be derived, so the text shows 0 instead of
  // dividing by a zero span.
  EXPECT_EQ(bar.text(), WString("0 %"));  // an empty range shows 0
  bar.setRange(0, 1e308);
  // The span from -1e308 to 1e308 overflows a double to infinity, and the text again falls back to
  // 0.
  bar.setMinimum(-1e308);  // a span too large for a double
  EXPECT_EQ(bar.text(), WString("0 %"));
}

TEST(ChoiceWidgets, ProgressFormatIsNeverPrintf) {
  struct Row {
    const char* format;
    // The value 12.5 is an exact binary fraction, so "%.0f" sits exactly on a tie, which rounds to
    // even and gives 12.
    const char* text;  // at 12.5 of 0 ... 100
  };
  const std::vector<Row> rows = {
      {"%.0f %%", "12 %"},  // printf rounds 12.5 to even too
      {"%5.1f", " 12.5"},
      {"%-6.1f|", "12.5  |"},
      {"%06.2f", "012.50"},
      {"%+.1f", "+12.5"},
      {"% .1f", " 12.5"},
      {"%f", "12.500000"},
      {"%.2e", "1.25e+01"},
      {"%G", "12.5"},
      {"%#.0f", "12."},
      {"%.1f of %.1f", "12.5 of %.1f"},  // one conversion; the second is text
      {"%s %d %n %x %p", "%s %d %n %x %p"},
      {"%999999999f", "%999999999f"},  // a width beyond the bound is text
      {"%.65f", "%.65f"},
      {"100%", "100%"},
      {"%", "%"},
      {"%%%.0f%%", "%12%"},
      {"", ""},
  };
  // A fresh bar for each row, with the value set before the format, so the text is read at 12.5 in
  // the default range.
  for (const Row& r : rows) {
    WProgressBar bar;
    bar.setValue(12.5);
    bar.setFormat(r.format);
    // Only one floating conversion per format is filled in. Other conversions, an unterminated %,
    // and a width or precision beyond the bound all stay literal text.
    EXPECT_EQ(bar.text().toUTF8(), r.text) << "format: " << r.format;
  }
}

}  // namespace
