// The change records a rendered tree produces for typical edits.
#include <Wt/WAnimation.h>
#include <Wt/WCheckBox.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WIntValidator.h>
#include <Wt/WLengthValidator.h>
#include <Wt/WLineEdit.h>
#include <Wt/WPushButton.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "widgets/detail/Renderer.h"

using namespace Wt;
using widgettest::changes;
using widgettest::make;

namespace {

// Each line goes on its own line with a two-space indent, so a failed comparison prints the got
// and expected lists one entry per line; an empty list gives an empty string.
std::string join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "\n  " + line;
  return out;
}

// root
//   t      WText "a" (plain)
//   x      WText "<b>x</b>" (XHTML)
//   e      WLineEdit "v"
//   c      WCheckBox "c"
//   b      WPushButton "go"
//   inner  WContainerWidget
//     deep WText "d"
//   other  WContainerWidget (empty)
struct Page {
  // Members are initialized in declaration order, so root has to be declared first: every later
  // initializer dereferences root, and deep dereferences inner.
  std::unique_ptr<WContainerWidget> root = make<WContainerWidget>("root");
  WText* t = root->addWidget(make<WText>("t", "a", TextFormat::Plain));
  WText* x = root->addWidget(make<WText>("x", "<b>x</b>"));
  WLineEdit* e = root->addWidget(make<WLineEdit>("e", "v"));
  WCheckBox* c = root->addWidget(make<WCheckBox>("c", "c"));
  WPushButton* b = root->addWidget(make<WPushButton>("b", "go"));
  WContainerWidget* inner = root->addWidget(make<WContainerWidget>("inner"));
  WText* deep = inner->addWidget(make<WText>("deep", "d", TextFormat::Plain));
  WContainerWidget* other = root->addWidget(make<WContainerWidget>("other"));

  // Rendering once marks the whole tree as shown on the page, so later edits are recorded as
  // changes against it. The HTML itself is thrown away. Without this render nothing would be
  // collected, as NeverRenderedRootHasNothingToCollect shows.
  Page() {
    std::string html;
    root->htmlText(html);
  }
};

// Each row gets a fresh Page, so no row's edits or pending changes leak into the next row.
TEST(WidgetChanges, TypicalEdits) {
  struct Row {
    const char* row;
    // Edits the page, returns the changes expected.
    std::function<std::vector<std::string>(Page&)> edit;
  };
  const std::vector<Row> rows = {
      {"unchanged tree: nothing", [](Page&) { return std::vector<std::string>{}; }},
      {"set text twice: one change with the final text",
       [](Page& p) {
         // Only the state at collection time counts: two writes before one update give one record
         // carrying the last value.
         p.t->setText("first");
         p.t->setText("second");
         return std::vector<std::string>{"SetText t 'second'"};
       }},
      {"set text back to what the page shows: nothing",
       [](Page& p) {
         // Changes are measured against what the page last showed, not against the previous write,
         // so returning to "a" cancels the edit.
         p.t->setText("other");
         p.t->setText("a");
         return std::vector<std::string>{};
       }},
      {"xhtml text is sent as markup",
       [](Page& p) {
         // Text that contains markup replaces the element's inner HTML rather than its text.
         p.x->setText("<i>y</i>");
         return std::vector<std::string>{"SetInnerHtml x '<i>y</i>'"};
       }},
      {"xhtml text with nothing the page would parse is sent as text",
       [](Page& p) {
         // An XHTML text with no tag, reference or carriage return reads the same as plain text,
         // so the cheaper SetText record is used.
         p.x->setText("y, z");
         return std::vector<std::string>{"SetText x 'y, z'"};
       }},
      {"xhtml text with a character reference is markup",
       [](Page& p) {
         p.x->setText("y &amp; z");
         return std::vector<std::string>{"SetInnerHtml x 'y &amp; z'"};
       }},
      {"xhtml text with a carriage return is markup (the page folds it)",
       [](Page& p) {
         // A carriage return is sent as markup, because the page would fold it if it were set as
         // text.
         p.x->setText("y\r\nz");
         return std::vector<std::string>{"SetInnerHtml x 'y\r\nz'"};
       }},
      {"add a style class",
       [](Page& p) {
         p.t->addStyleClass("big");
         return std::vector<std::string>{"AddClass t big"};
       }},
      {"replace the style classes",
       [](Page& p) {
         // "one" never reached the page and t had no classes, so only the final set is sent, added
         // in the order it was written.
         p.t->setStyleClass("one");
         p.t->setStyleClass("two three");
         return std::vector<std::string>{"AddClass t two", "AddClass t three"};
       }},
      {"hide",
       [](Page& p) {
         p.t->hide();
         return std::vector<std::string>{"Hide t"};
       }},
      {"animated hide carries the animation",
       [](Page& p) {
         // The animation's parameters go into the Hide record, so the page can play it.
         p.t->animateHide(WAnimation(AnimationEffect::Fade, TimingFunction::EaseIn, 300));
         return std::vector<std::string>{"Hide t '256 ease-in 300'"};
       }},
      {"hide and show again: nothing",
       [](Page& p) {
         // Hiding and showing again before an update leaves the page as it was, so nothing is
         // sent.
         p.t->hide();
         p.t->show();
         return std::vector<std::string>{};
       }},
      {"resize",
       [](Page& p) {
         // A WLength built from a bare number is in pixels, so 10 becomes '10px'.
         p.t->setWidth(WLength(10));
         return std::vector<std::string>{"SetStyle t width '10px'"};
       }},
      {"tool tip",
       [](Page& p) {
         // A tool tip is sent as the element's title attribute, even on a widget nested in another
         // container.
         p.deep->setToolTip("tip");
         return std::vector<std::string>{"SetAttribute deep title 'tip'"};
       }},
      {"insert a child: one insert with the child's html",
       [](Page& p) {
         // The new child goes in at position 1 because deep already occupies position 0 of inner.
         p.inner->addWidget(make<WText>("n", "new", TextFormat::Plain));
         return std::vector<std::string>{"Insert inner @1 '<span id=\"n\" data-wt>new</span>'"};
       }},
      {"a new child edited before the update is sent as it ends up",
       [](Page& p) {
         // Edits made to a widget that is not yet on the page are folded into its insert HTML. No
         // separate SetText or AddClass record follows.
         WText* n = p.inner->insertWidget(0, make<WText>("n", "new", TextFormat::Plain));
         n->setText("newer");
         n->addStyleClass("k");
         return std::vector<std::string>{
             "Insert inner @0 '<span id=\"n\" data-wt class=\"k\">newer</span>'"};
       }},
      {"remove a child",
       [](Page& p) {
         // Keeping the returned pointer holds the widget alive until the lambda returns. The
         // removal is reported by the widget's id.
         std::unique_ptr<WWidget> removed = p.root->removeWidget(p.t);
         return std::vector<std::string>{"Remove t"};
       }},
      {"add and remove a child before the update: nothing",
       [](Page& p) {
         // The discarded unique_ptr destroys n at the end of this statement. Because n was never
         // sent, neither its insert nor its removal is reported.
         WText* n = p.inner->addWidget(make<WText>("n", "new"));
         p.inner->removeWidget(n);
         return std::vector<std::string>{};
       }},
      {"clear a container of one child",
       [](Page& p) {
         // With a single child, clearing is sent as one removal of that child.
         p.inner->clear();
         return std::vector<std::string>{"Remove deep"};
       }},
      {"clear a container of several children: one change",
       [](Page& p) {
         // With several children, clearing sends one inner-HTML reset of the container instead of
         // one removal per child.
         p.root->clear();
         return std::vector<std::string>{"SetInnerHtml root"};
       }},
      {"clear and refill",
       [](Page& p) {
         // The reset must come before the insert, otherwise it would wipe the new child out again.
         p.root->clear();
         p.root->addWidget(make<WText>("n", "n", TextFormat::Plain));
         return std::vector<std::string>{"SetInnerHtml root",
                                         "Insert root @0 '<span id=\"n\" data-wt>n</span>'"};
       }},
      {"a child destroyed directly is removed",
       [](Page& p) {
         // Deleting a child through its raw pointer detaches it from its parent, which leaves
         // inner empty and records a removal.
         delete p.deep;
         EXPECT_EQ(p.inner->count(), 0);
         return std::vector<std::string>{"Remove deep"};
       }},
      {"move a child to another container",
       [](Page& p) {
         // A move is a removal from the old parent followed by an insert into the new one. The
         // insert carries the widget's current HTML.
         p.other->addWidget(p.root->removeWidget(p.t));
         return std::vector<std::string>{"Remove t",
                                         "Insert other @0 '<span id=\"t\" data-wt>a</span>'"};
       }},
      {"move a child to a container earlier in the tree: the removal still comes first",
       [](Page& p) {
         // Collecting here puts n on the page, so the later move is a real move and not a
         // never-sent insert.
         WText* n = p.other->addWidget(make<WText>("n", "n", TextFormat::Plain));
         changes(*p.root);
         // inner comes before other in the tree, yet the removal from other is still listed before
         // the insert into inner. The insert lands at @1, after deep.
         p.inner->addWidget(p.other->removeWidget(n));
         return std::vector<std::string>{"Remove n",
                                         "Insert inner @1 '<span id=\"n\" data-wt>n</span>'"};
       }},
      {"move a child to another position",
       [](Page& p) {
         // Moving within the same parent is sent the same way: the whole subtree's HTML is removed
         // and re-inserted at the new index.
         p.root->insertWidget(0, p.root->removeWidget(p.inner));
         return std::vector<std::string>{
             "Remove inner",
             "Insert root @0 '<div id=\"inner\" data-wt><span id=\"deep\" data-wt>d</span></div>'"};
       }},
      {"connect a signal after the first render: one listener",
       [](Page& p) {
         // The page needs only one listener per signal, so two connections give a single
         // AddListener record keyed by the signal's id.
         p.deep->clicked().connect([] {});
         p.deep->clicked().connect([] {});
         return std::vector<std::string>{"AddListener deep click '" +
                                         std::to_string(p.deep->clicked().id()) + "'"};
       }},
      {"line edit text",
       [](Page& p) {
         // A line edit's text is its input's value property, not an attribute or text content.
         p.e->setText("w");
         return std::vector<std::string>{"SetProperty e value 'w'"};
       }},
      {"check box state is on its input",
       [](Page& p) {
         // A check box's state lives on its inner input, whose id is the widget id plus "_in".
         p.c->setChecked(true);
         return std::vector<std::string>{"SetProperty c_in checked 'checked'"};
       }},
      {"check box text is on its label span",
       [](Page& p) {
         // The label text lives on the inner span, whose id is the widget id plus "_t".
         p.c->setText("label");
         return std::vector<std::string>{"SetText c_t 'label'"};
       }},
      {"disable a container: its form widgets",
       [](Page& p) {
         // Disabling a container only sets the attribute on the form elements below it, in tree
         // order. The texts and containers get nothing.
         p.root->disable();
         return std::vector<std::string>{"SetAttribute e disabled 'disabled'",
                                         "SetAttribute c_in disabled 'disabled'",
                                         "SetAttribute b disabled 'disabled'"};
       }},
      {"a widget disabled itself stays disabled when its container is enabled",
       [](Page& p) {
         // b is disabled by its own call, so re-enabling root leaves it disabled. The root disable
         // and enable cancel out, leaving one record.
         p.b->disable();
         p.root->disable();
         p.root->enable();
         return std::vector<std::string>{"SetAttribute b disabled 'disabled'"};
       }},
      {"change of element: replaced",
       [](Page& p) {
         // Going from inline to block changes the tag from span to div. A tag cannot be changed in
         // place, so the whole element is replaced.
         p.deep->setInline(false);
         return std::vector<std::string>{"Replace deep '<div id=\"deep\" data-wt>d</div>'"};
       }},
      {"new id after render renames the element",
       [](Page& p) {
         // After a rename the page element is addressed by its new id, so the class record that
         // follows uses "renamed".
         p.deep->setId("renamed");
         p.deep->addStyleClass("k");
         return std::vector<std::string>{"SetAttribute deep id 'renamed'", "AddClass renamed k"};
       }},
      {"renamed and emptied: the removal uses the old id, as it runs first",
       [](Page& p) {
         // The reset is addressed by the old id "root" because it runs before the rename reaches
         // the page.
         p.root->setId("page");
         p.root->clear();
         return std::vector<std::string>{"SetInnerHtml root", "SetAttribute root id 'page'"};
       }},
      {"script and focus run after the changes",
       [](Page& p) {
         // The script is queued before the text edit, yet property changes come first, then
         // scripts, then focus.
         p.e->doJavaScript("go()");
         p.e->setText("w");
         p.e->setFocus();
         return std::vector<std::string>{"SetProperty e value 'w'", "RunJavaScript e 'go()'",
                                         "Focus e"};
       }},
      {"forced class is sent although it is set",
       [](Page& p) {
         // A forced add is sent even though the class is already present, which gives two
         // identical records.
         p.t->addStyleClass("k");
         p.t->addStyleClass("k", true);
         return std::vector<std::string>{"AddClass t k", "AddClass t k"};
       }},
  };
  for (const Row& r : rows) {
    Page page;
    const std::vector<std::string> expected = r.edit(page);
    // The marks are checked only for rows that expect changes. Rows whose edits cancel out are not
    // required to be unmarked before collection.
    if (!expected.empty()) {
      EXPECT_TRUE(detail::hasChanges(*page.root)) << "row: " << r.row;
    }
    const std::vector<std::string> got = changes(*page.root);
    EXPECT_EQ(got, expected) << "row: " << r.row << "\ngot:" << join(got)
                             << "\nexpected:" << join(expected);
    // Collecting consumes the pending changes: a second pass right after finds nothing.
    EXPECT_TRUE(changes(*page.root).empty()) << "row: " << r.row << " (collected twice)";
    // It also clears the marks that hasChanges reads.
    EXPECT_FALSE(detail::hasChanges(*page.root)) << "row: " << r.row;
  }
}

TEST(WidgetChanges, NeverRenderedRootHasNothingToCollect) {
  WContainerWidget root;
  root.addNew<WText>("a");
  // The tree was never rendered, so there is no page to change and collection reports nothing.
  EXPECT_TRUE(changes(root).empty());
  // Collecting changes does not render the tree as a side effect.
  EXPECT_FALSE(root.isRendered());
}

TEST(WidgetChanges, FullRenderClearsTheMarks) {
  Page page;
  page.deep->setText("changed");
  page.inner->addNew<WText>("more");
  std::string html;
  // A full render writes the edits straight into the HTML, so they need not be sent again as
  // changes.
  page.root->htmlText(html);
  EXPECT_NE(html.find("changed"), std::string::npos);
  // The full render cleared the marks, which leaves nothing to collect.
  EXPECT_TRUE(changes(*page.root).empty());
}

TEST(WidgetChanges, ScriptQueuedBeforeTheFirstRender) {
  // htmlText() keeps the script for the next update: the page has to exist first.
  WText text("a");
  // The id is fixed so the expected record can name it.
  text.setId("t");
  text.doJavaScript("init()");
  std::string html;
  text.htmlText(html);
  // The script survived htmlText() and is handed out by the next collection.
  EXPECT_EQ(changes(text), std::vector<std::string>{"RunJavaScript t 'init()'"});

  // renderHtml() hands the scripts out with the page instead.
  WContainerWidget root;
  root.setId("root");
  auto* child = root.addNew<WText>("b");
  child->setId("c");
  child->doJavaScript("one()");
  std::vector<dom::DomChange> actions;
  html.clear();
  // renderHtml() returns the queued scripts in actions next to the HTML.
  detail::renderHtml(root, html, actions);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(dom::describe(actions[0]), "RunJavaScript c 'one()'");
  // The scripts returned by renderHtml() are not queued a second time.
  EXPECT_TRUE(changes(root).empty());

  // A script of a widget inserted later follows its insert.
  WText* late = root.addNew<WText>("late");
  late->setId("l");
  late->doJavaScript("two()");
  // The late widget lands at @1, after child. Its script follows its insert so that the element
  // exists when the script runs.
  EXPECT_EQ(changes(root),
            (std::vector<std::string>{"Insert root @1 '<span id=\"l\" data-wt>late</span>'",
                                      "RunJavaScript l 'two()'"}));
}

TEST(WidgetChanges, CleanSubtreesAreNotVisited) {
  // Marks go up the parent chain only: a sibling subtree stays unmarked.
  Page page;
  // The edit marks deep and its ancestors, inner and root, but not other or t.
  page.deep->setText("x");
  EXPECT_TRUE(detail::hasChanges(*page.inner));
  EXPECT_FALSE(detail::hasChanges(*page.other));
  EXPECT_FALSE(detail::hasChanges(*page.t));
  EXPECT_EQ(changes(*page.root), std::vector<std::string>{"SetText deep 'x'"});
}

}  // namespace

// A form widget's validator reaches the page as a set-up script: after the element's HTML,
// again when the validator changes, and as a null validator once it is removed.
TEST(WidgetChanges, ValidatorSetUpScriptFollowsTheValidator) {
  // compare(0, n, prefix) == 0 is a starts-with test.
  auto startsWith = [](const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
  };
  Page p;
  // A length of 2 to 5 characters, matched below through the default message text.
  auto length = std::make_shared<WLengthValidator>(2, 5);
  p.e->setValidator(length);
  std::vector<std::string> got = changes(*p.root);
  ASSERT_EQ(1u, got.size()) << join(got);
  EXPECT_TRUE(startsWith(got[0], "RunJavaScript e 'Wt.validator(this,{validate:")) << got[0];
  EXPECT_NE(std::string::npos, got[0].find("\"The input must have a length between 2 and 5"))
      << got[0];

  // Changing the validator's message after it is attached sends the set-up script again without
  // another setValidator() call.
  length->setInvalidTooShortText("short");
  got = changes(*p.root);
  ASSERT_EQ(1u, got.size()) << join(got);
  EXPECT_NE(std::string::npos, got[0].find("\"short\"")) << got[0];
  // Collecting again with no change sends nothing, so the script is not repeated.
  EXPECT_TRUE(changes(*p.root).empty()) << "an unchanged script is not sent again";

  // Removing the validator sends a set-up script with null, which clears the validator on the
  // page.
  p.e->setValidator(nullptr);
  EXPECT_EQ(changes(*p.root),
            (std::vector<std::string>{"RunJavaScript e 'Wt.validator(this,null)'"}));

  // A new widget's script comes right after the insert that brings its element.
  auto* added = p.other->addWidget(make<WLineEdit>("n"));
  added->setValidator(std::make_shared<WIntValidator>(0, 9));
  got = changes(*p.root);
  ASSERT_EQ(2u, got.size()) << join(got);
  EXPECT_TRUE(startsWith(got[0], "Insert other @0")) << got[0];
  EXPECT_TRUE(startsWith(got[1], "RunJavaScript n 'Wt.validator(this,{validate:")) << got[1];
  // A WIntValidator(0, 9) script carries the character filter shown here.
  EXPECT_NE(std::string::npos, got[1].find(",\"[-+0-9]\")")) << "the input filter: " << got[1];
}

// A container of many rows: inserting, removing and moving one row sends that row alone,
// never the container again.
TEST(WidgetChanges, OneRowOfManyIsSentAlone) {
  auto list = make<WContainerWidget>("list");
  std::vector<WText*> rows;
  // Two hundred rows, r0 to r199, all rendered once below so that later edits are measured against
  // them.
  for (int i = 0; i < 200; ++i)
    rows.push_back(list->addWidget(make<WText>("r" + std::to_string(i), "row", TextFormat::Plain)));
  std::string html;
  list->htmlText(html);

  // Only the new row's HTML is sent, at its index, and not the container's 201 rows.
  list->insertWidget(100, make<WText>("n", "new", TextFormat::Plain));
  EXPECT_EQ(changes(*list),
            (std::vector<std::string>{"Insert list @100 '<span id=\"n\" data-wt>new</span>'"}));

  // The returned pointer is discarded, which destroys r7. rows[7] dangles from here on and is not
  // used again.
  list->removeWidget(rows[7]);
  EXPECT_EQ(changes(*list), (std::vector<std::string>{"Remove r7"}));

  // Moved from the end to the front: removed where it was, inserted where it goes.
  std::unique_ptr<WWidget> last = list->removeWidget(rows[199]);
  // rows keeps widget pointers, not indices, so rows[199] still names r199 after r7's removal
  // shifted the positions.
  list->insertWidget(0, std::move(last));
  EXPECT_EQ(changes(*list),
            (std::vector<std::string>{"Remove r199",
                                      "Insert list @0 '<span id=\"r199\" data-wt>row</span>'"}));

  // An edit deep in a long list yields one record for that row alone.
  rows[50]->setText("changed");
  EXPECT_EQ(changes(*list), (std::vector<std::string>{"SetText r50 'changed'"}));
}
