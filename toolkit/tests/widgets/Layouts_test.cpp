// The layouts: what they render, who owns their widgets, and what an edit sends.
#include <Wt/WBorderLayout.h>
#include <Wt/WBoxLayout.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WException.h>
#include <Wt/WFitLayout.h>
#include <Wt/WGridLayout.h>
#include <Wt/WHBoxLayout.h>
#include <Wt/WPushButton.h>
#include <Wt/WText.h>
#include <Wt/WVBoxLayout.h>
#include <gtest/gtest.h>

#include <Wt/Core/observing_ptr.hpp>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace Wt;
using widgettest::changes;
using widgettest::html;
using widgettest::make;
using Wt::Core::observing_ptr;

namespace {

// Wraps the shared make helper so every container built for a case carries a fixed id. The
// expected HTML can then name it; none of the ids given here start with "o", so withSpacerIds
// leaves them alone.
std::unique_ptr<WContainerWidget> box(const std::string& id) { return make<WContainerWidget>(id); }

// One render case. name becomes the test-name suffix through the last lambda of
// INSTANTIATE_TEST_SUITE_P, so it must be unique and a valid identifier. build makes a fresh
// layout on each run, and html is the exact markup expected once generated spacer ids are masked.
struct RenderCase {
  const char* name;
  std::function<std::unique_ptr<WLayout>()> build;
  const char* html;
};

// Holds no state of its own; each parameter is rendered into a new container by
// WritesTheContainerAndItsItems.
class LayoutRender : public ::testing::TestWithParam<RenderCase> {};

// The HTML with the object ids of the empty room of stretches and spacings as "*".
std::string withSpacerIds(std::string text) {
  // Matches id attributes of the form o followed by lowercase letters or digits, which are the
  // generated ids. It is static so the pattern is compiled once, not on each call.
  static const std::regex objectId("id=\"o[0-9a-z]+\"");
  return std::regex_replace(text, objectId, "id=\"*\"");
}

// The container id is fixed to "c" to match the outer div. The layout is set before the single
// render, so the HTML shows its full item list.
TEST_P(LayoutRender, WritesTheContainerAndItsItems) {
  WContainerWidget c;
  c.setId("c");
  c.setLayout(GetParam().build());
  EXPECT_EQ(withSpacerIds(html(c)), GetParam().html);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutRender,
    ::testing::Values(
        RenderCase{
            "HBoxWithStretch",
            [] {
              // Stretches 1, 2 and the default 0 become flex-grow 1, 2 and 0 in item order. The
              // 9px padding and 6px gap appear without being set here.
              auto l = std::make_unique<WHBoxLayout>();
              l->addWidget(box("a"), 1);
              l->addWidget(box("b"), 2);
              l->addWidget(box("n"));
              return l;
            },
            "<div id=\"c\" data-wt style=\"display:flex;flex-direction:row;gap:6px;"
            "box-sizing:border-box;padding-top:9px;padding-right:9px;padding-bottom:9px;"
            "padding-left:9px\">"
            "<div id=\"a\" data-wt style=\"flex:1 1 auto;min-width:0;min-height:0\"></div>"
            "<div id=\"b\" data-wt style=\"flex:2 1 auto;min-width:0;min-height:0\"></div>"
            "<div id=\"n\" data-wt style=\"flex:0 1 auto;min-width:0;min-height:0\"></div></div>"},
        RenderCase{
            "AllStretchZeroShareEqually",
            [] {
              // One widget with stretch 0 and one stretch item with its default factor both render
              // as flex:1. Where every factor is zero, the items share the room equally.
              auto l = std::make_unique<WVBoxLayout>();
              l->addWidget(box("a"));
              // The stretch is an empty item with a generated id, which the expected string shows
              // as "*".
              l->addStretch();
              return l;
            },
            "<div id=\"c\" data-wt style=\"display:flex;flex-direction:column;gap:6px;"
            "box-sizing:border-box;padding-top:9px;padding-right:9px;padding-bottom:9px;"
            "padding-left:9px\">"
            "<div id=\"a\" data-wt style=\"flex:1 1 auto;min-width:0;min-height:0\"></div>"
            "<div id=\"*\" data-wt style=\"flex:1 1 auto;min-width:0;min-height:0\"></div></div>"},
        RenderCase{
            "ReversedWithSpacing",
            [] {
              // RightToLeft renders as flex-direction:row-reverse, while the items stay in the
              // order they were added.
              auto l = std::make_unique<WBoxLayout>(LayoutDirection::RightToLeft);
              // Spacing 0 renders as gap:0px instead of the default 6px.
              l->setSpacing(0);
              l->addWidget(box("a"));
              // A fixed spacing becomes an item that neither grows nor shrinks, flex:0 0 20px,
              // without the min-width and min-height the widgets get.
              l->addSpacing(WLength(20));
              l->addWidget(box("b"), 3);
              return l;
            },
            "<div id=\"c\" data-wt style=\"display:flex;flex-direction:row-reverse;gap:0px;"
            "box-sizing:border-box;padding-top:9px;padding-right:9px;padding-bottom:9px;"
            "padding-left:9px\">"
            "<div id=\"a\" data-wt style=\"flex:0 1 auto;min-width:0;min-height:0\"></div>"
            "<div id=\"*\" data-wt style=\"flex:0 0 20px\"></div>"
            "<div id=\"b\" data-wt style=\"flex:3 1 auto;min-width:0;min-height:0\"></div></div>"},
        RenderCase{
            "GridWithSpansAndStretch",
            [] {
              // Grid positions are 0-based here and 1-based in the CSS, so cell (0,0) renders as
              // grid-row 1 and grid-column 1.
              auto l = std::make_unique<WGridLayout>();
              // One row by two columns. Column 0 has no stretch and renders as auto; column 1,
              // stretched by 2 below, renders as minmax(0,2fr).
              l->addWidget(box("a"), 0, 0, 1, 2);
              l->addWidget(box("b"), 1, 1);
              l->setColumnStretch(1, 2);
              // Arguments run left, top, right, bottom: 0,1,2,3 renders as padding-left 0px, top
              // 1px, right 2px, bottom 3px.
              l->setContentsMargins(0, 1, 2, 3);
              return l;
            },
            "<div id=\"c\" data-wt style=\"display:grid;grid-template-columns:auto minmax(0,2fr);"
            "grid-template-rows:auto auto;column-gap:6px;row-gap:6px;box-sizing:border-box;"
            "padding-top:1px;padding-right:2px;padding-bottom:3px;padding-left:0px\">"
            "<div id=\"a\" data-wt style=\"grid-row:1 / span 1;grid-column:1 / span 2;"
            "min-width:0;min-height:0\"></div>"
            "<div id=\"b\" data-wt style=\"grid-row:2 / span 1;grid-column:2 / span 1;"
            "min-width:0;min-height:0\"></div></div>"},
        RenderCase{
            "BorderTracksFollowTheRegionsInUse",
            [] {
              // With only North, Center and East in use there are two columns (center
              // minmax(0,1fr), east auto) and two rows (north auto, center minmax(0,1fr)). North
              // spans columns 1 to 3, covering both.
              auto l = std::make_unique<WBorderLayout>();
              l->addWidget(box("n"), LayoutPosition::North);
              l->addWidget(box("m"), LayoutPosition::Center);
              l->addWidget(box("e"), LayoutPosition::East);
              return l;
            },
            "<div id=\"c\" data-wt style=\"display:grid;grid-template-columns:minmax(0,1fr) auto;"
            "grid-template-rows:auto minmax(0,1fr);gap:6px;box-sizing:border-box;padding-top:9px;"
            "padding-right:9px;padding-bottom:9px;padding-left:9px\">"
            "<div id=\"n\" data-wt style=\"grid-row:1;grid-column:1 / 3;min-width:0;"
            "min-height:0\"></div>"
            "<div id=\"m\" data-wt style=\"grid-row:2;grid-column:1 / 2;min-width:0;"
            "min-height:0\"></div>"
            "<div id=\"e\" data-wt style=\"grid-row:2;grid-column:2 / 3;min-width:0;"
            "min-height:0\"></div></div>"},
        RenderCase{"AlignmentKeepsTheNaturalSizeAcross",
                   [] {
                     // Right|Middle on a grid item renders as justify-self:end and
                     // align-self:center, so the item keeps its natural size across the cell.
                     auto l = std::make_unique<WGridLayout>();
                     l->setContentsMargins(0, 0, 0, 0);
                     l->addWidget(box("r"), 0, 0, AlignmentFlag::Right | AlignmentFlag::Middle);
                     // The nested box layout lives on the child container "row". That div's own
                     // flex styles come first in its style, followed by its grid placement.
                     auto inner = std::make_unique<WHBoxLayout>();
                     inner->setContentsMargins(0, 0, 0, 0);
                     // In a row, Bottom|Left yields only the cross-axis part, align-self:end.
                     // Stretch 0 is the only factor, so it still renders flex:1.
                     inner->addWidget(box("b"), 0, AlignmentFlag::Bottom | AlignmentFlag::Left);
                     auto row = box("row");
                     row->setLayout(std::move(inner));
                     l->addWidget(std::move(row), 1, 0);
                     return l;
                   },
                   "<div id=\"c\" data-wt style=\"display:grid;grid-template-columns:auto;"
                   "grid-template-rows:auto auto;column-gap:6px;row-gap:6px;box-sizing:border-box;"
                   "padding-top:0px;padding-right:0px;padding-bottom:0px;padding-left:0px\">"
                   "<div id=\"r\" data-wt style=\"grid-row:1 / span 1;grid-column:1 / span 1;"
                   "min-width:0;min-height:0;justify-self:end;align-self:center\"></div>"
                   "<div id=\"row\" data-wt style=\"display:flex;flex-direction:row;gap:6px;"
                   "box-sizing:border-box;padding-top:0px;padding-right:0px;padding-bottom:0px;"
                   "padding-left:0px;grid-row:2 / span 1;grid-column:1 / span 1;min-width:0;"
                   "min-height:0\">"
                   "<div id=\"b\" data-wt style=\"flex:1 1 auto;min-width:0;min-height:0;"
                   "align-self:end\"></div></div></div>"},
        RenderCase{"FitHasNoMargins",
                   [] {
                     // A fit layout renders as a one-cell grid with zero padding and no gap.
                     auto l = std::make_unique<WFitLayout>();
                     l->addWidget(box("f"));
                     return l;
                   },
                   "<div id=\"c\" data-wt style=\"display:grid;grid-template-columns:minmax(0,1fr);"
                   "grid-template-rows:minmax(0,1fr);box-sizing:border-box;padding-top:0px;"
                   "padding-right:0px;padding-bottom:0px;padding-left:0px\">"
                   "<div id=\"f\" data-wt style=\"grid-row:1;grid-column:1;min-width:0;"
                   "min-height:0\"></div></div>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks that the container, once given the layout, parents and owns the layout's widgets, and
// that clear() tears both down.
TEST(Layouts, TheContainerIsTheParentAndOwnerOfTheLayoutsWidgets) {
  auto layout = std::make_unique<WVBoxLayout>();
  // addWidget hands back a raw pointer to the added widget while the layout keeps ownership.
  WText* a = layout->addWidget(std::make_unique<WText>("a"));
  layout->addStretch(1);
  EXPECT_EQ(a->parent(), nullptr) << "no container yet";

  WContainerWidget c;
  WLayout* l = layout.get();
  c.setLayout(std::move(layout));
  EXPECT_EQ(c.layout(), l);
  EXPECT_EQ(l->parentWidget(), &c);
  EXPECT_EQ(a->parent(), &c);
  // A widget added after setLayout is parented to the container at once; the cast reaches the
  // box-specific addWidget through the WLayout pointer.
  auto* b = static_cast<WVBoxLayout*>(l)->addWidget(std::make_unique<WText>("b"));
  EXPECT_EQ(b->parent(), &c) << "added after setLayout";

  // count(), widget() and indexOf() answer for the widgets, not the stretch.
  EXPECT_EQ(l->count(), 3);
  // The layout's count of 3 includes the stretch item. The container counts only the two widgets,
  // so index 2 is past the end and reads nullptr.
  EXPECT_EQ(c.count(), 2);
  EXPECT_EQ(c.widget(0), a);
  EXPECT_EQ(c.widget(1), b);
  EXPECT_EQ(c.widget(2), nullptr);
  EXPECT_EQ(c.indexOf(b), 1);
  // The stretch's empty room is a child object of the container, so children() reports 3 while
  // count() reports 2.
  EXPECT_EQ(c.children().size(), 3u) << "the stretch's empty room is a child too";

  // removeWidget returns ownership to the caller and takes the item out of the layout, dropping
  // both counts by one.
  std::unique_ptr<WWidget> back = c.removeWidget(a);
  EXPECT_EQ(back.get(), a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(l->count(), 2);
  EXPECT_EQ(c.count(), 1);

  // observing_ptr turns false when its widget is destroyed, so the test can detect destruction
  // without reading a freed pointer.
  observing_ptr<WText> watched(b);
  c.clear();
  EXPECT_EQ(c.layout(), nullptr) << "clear() destroys the layout";
  EXPECT_FALSE(watched) << "with its widgets";
}

TEST(Layouts, ALayoutDestroysItsWidgetsWhetherSetOrNot) {
  observing_ptr<WText> loose, replaced, kept;
  {
    // This layout is never set on a container; it is destroyed at the closing brace together with
    // its widget.
    auto layout = std::make_unique<WHBoxLayout>();
    loose = layout->addWidget(std::make_unique<WText>("x"));
  }
  EXPECT_FALSE(loose) << "a layout never set owns its widgets";

  WContainerWidget c;
  auto first = std::make_unique<WHBoxLayout>();
  replaced = first->addWidget(std::make_unique<WText>("old"));
  c.setLayout(std::move(first));
  auto second = std::make_unique<WFitLayout>();
  second->addWidget(std::make_unique<WText>("new"));
  // itemAt(0) is the fit layout's only item. Its widget comes back as a WWidget, hence the cast to
  // observe it as a WText.
  kept = static_cast<WText*>(second->itemAt(0)->widget());
  // Replacing the layout destroys the first one along with "old", while the widgets of the new
  // layout become children of c.
  c.setLayout(std::move(second));
  EXPECT_FALSE(replaced) << "setLayout() destroys the previous layout and its widgets";
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->parent(), &c);

  {
    // inner owns the layout after setLayout, so leaving this scope destroys the container, the
    // layout and "t" in one go.
    auto inner = std::make_unique<WContainerWidget>();
    auto l = std::make_unique<WVBoxLayout>();
    kept = l->addWidget(std::make_unique<WText>("t"));
    inner->setLayout(std::move(l));
  }
  EXPECT_FALSE(kept) << "destroyed with the container";
}

TEST(Layouts, AWidgetDestroyedInALayoutLeavesIt) {
  WContainerWidget c;
  auto layout = std::make_unique<WHBoxLayout>();
  WText* a = layout->addWidget(std::make_unique<WText>("a"));
  layout->addWidget(std::make_unique<WText>("b"));
  WLayout* l = layout.get();
  c.setLayout(std::move(layout));
  // After removal the widget is owned by the test. Re-adding it creates a fresh layout item, which
  // should also go away when the widget is deleted directly.
  std::unique_ptr<WWidget> owned = c.removeWidget(a);
  ASSERT_TRUE(owned);
  // Put it back through a fresh item, then destroy it behind the layout's back.
  l->addWidget(std::move(owned));
  ASSERT_EQ(l->count(), 2);
  delete a;
  // Both the layout and the container now see only "b"; the item of the deleted widget is gone
  // rather than left dangling.
  EXPECT_EQ(l->count(), 1);
  EXPECT_EQ(c.count(), 1);
}

TEST(Layouts, OccupiedPlacesAndBadPositionsThrowAndKeepTheLayout) {
  struct Case {
    const char* what;
    std::function<void()> add;
  };
  // One widget at (1,1) spanning 2x2 covers rows 1–2 and columns 1–2, giving a 3x3 grid before any
  // refused call.
  WGridLayout grid;
  grid.addWidget(std::make_unique<WText>("a"), 1, 1, 2, 2);
  WBorderLayout border;
  border.addWidget(std::make_unique<WText>("n"), LayoutPosition::North);
  WFitLayout fit;
  fit.addWidget(std::make_unique<WText>("f"));
  // A bare box layout with a direction and no items, used only for the refused stretch and
  // spacing.
  WBoxLayout hbox(LayoutDirection::LeftToRight);
  // Each case must throw WException. The count checks below then show that a refused call adds
  // nothing and does not grow the grid.
  const std::vector<Case> cases = {
      {"a spanned cell", [&] { grid.addWidget(std::make_unique<WText>("x"), 2, 2); }},
      {"a span over a taken cell",
       [&] { grid.addWidget(std::make_unique<WText>("x"), 0, 0, 2, 2); }},
      {"a negative row", [&] { grid.addWidget(std::make_unique<WText>("x"), -1, 0); }},
      {"a zero span", [&] { grid.addWidget(std::make_unique<WText>("x"), 5, 5, 0, 1); }},
      {"a negative stretch", [&] { grid.setColumnStretch(0, -1); }},
      {"a taken region",
       [&] { border.addWidget(std::make_unique<WText>("x"), LayoutPosition::North); }},
      {"a second fitted item", [&] { fit.addWidget(std::make_unique<WText>("x")); }},
      {"a negative box stretch", [&] { hbox.addWidget(std::make_unique<WText>("x"), -2); }},
      {"a negative spacing", [&] { hbox.addSpacing(WLength(-1)); }},
  };
  // Every case runs even if an earlier one fails; c.what names the case that did not throw.
  for (const Case& c : cases) EXPECT_THROW(c.add(), WException) << c.what;
  // Only the first widget remains. The refused position (5,5) and the negative row left rowCount
  // and columnCount at 3.
  EXPECT_EQ(grid.count(), 1);
  EXPECT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(grid.columnCount(), 3);
  EXPECT_EQ(border.count(), 1);
  EXPECT_EQ(fit.count(), 1);
  // Neither the widget with stretch -2 nor the -1 spacing was added.
  EXPECT_EQ(hbox.count(), 0);
}

TEST(Layouts, GridCountsGrowWithItemsAndStretch) {
  WGridLayout grid;
  EXPECT_EQ(grid.rowCount(), 0);
  // Row 2 with span 1 gives rowCount 3. Column 3 with span 2 covers columns 3 and 4, giving
  // columnCount 5.
  grid.addWidget(std::make_unique<WText>("a"), 2, 3, 1, 2);
  EXPECT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(grid.columnCount(), 5);
  // A stretch on row 6 grows rowCount to 7 without adding any item.
  grid.setRowStretch(6, 1);
  EXPECT_EQ(grid.rowCount(), 7);
  EXPECT_EQ(grid.rowStretch(6), 1);
  // (2,4) lies inside the span and finds the item; (2,5) is one column past it.
  EXPECT_NE(grid.itemAtPosition(2, 4), nullptr);
  EXPECT_EQ(grid.itemAtPosition(2, 5), nullptr);
}

TEST(Layouts, ACycleOrAWidgetWithAParentIsRefused) {
  // The container's own parent cannot go into the container's layout.
  auto outer = std::make_unique<WContainerWidget>();
  // addNew makes inner a child of outer, so outer is an ancestor of the container that will hold
  // the layout.
  WContainerWidget* inner = outer->addNew<WContainerWidget>();
  // A raw pointer is kept so the test can still call the layout after inner takes ownership of it.
  auto* layout = new WHBoxLayout();
  inner->setLayout(std::unique_ptr<WLayout>(layout));
  WContainerWidget* raw = outer.get();
  // Putting outer into the layout of its own descendant would form a cycle, so the call throws and
  // count stays 0.
  EXPECT_THROW(layout->addWidget(std::move(outer)), WException);
  EXPECT_EQ(layout->count(), 0);
  // Deleting outer also destroys its child inner along with that child's layout.
  delete raw;  // the refused widget was let go, not destroyed
}

TEST(Layouts, EditsOfARenderedLayoutSendSmallChanges) {
  WContainerWidget c;
  c.setId("c");
  auto layout = std::make_unique<WGridLayout>();
  layout->addWidget(box("a"), 0, 0);
  WGridLayout* grid = layout.get();
  c.setLayout(std::move(layout));
  // The first render marks everything as sent, so each later changes() reports only the edits made
  // since.
  html(c);

  // A widget in a new column sends two changes: a SetStyle for the column template and an Insert
  // at index 1.
  grid->addWidget(box("b"), 0, 1);
  const std::vector<std::string> added = changes(c);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0], "SetStyle c grid-template-columns 'auto auto'");
  // rfind with position 0 returning 0 is a starts-with check; the rest of the inserted markup is
  // not compared.
  EXPECT_EQ(added[1].rfind("Insert c @1 '<div id=\"b\"", 0), 0u) << added[1];

  // A stretch on an existing column only rewrites the column template: auto becomes minmax(0,1fr).
  grid->setColumnStretch(1, 1);
  EXPECT_EQ(changes(c),
            (std::vector<std::string>{"SetStyle c grid-template-columns 'auto minmax(0,1fr)'"}));

  // c.widget(1) is "b". Removing it sends only Remove b, and b stays alive in the unique_ptr until
  // the test ends.
  std::unique_ptr<WWidget> b = c.removeWidget(c.widget(1));
  EXPECT_EQ(changes(c), (std::vector<std::string>{"Remove b"}));
}

TEST(Layouts, ALayoutHidesTheContainersOwnChildrenUntilRemoved) {
  WContainerWidget c;
  c.setId("c");
  // A plain child added before any layout; the later Insert shows it renders as a span.
  c.addWidget(make<WText>("t", "plain"));
  html(c);
  auto layout = std::make_unique<WFitLayout>();
  layout->addWidget(box("f"));
  // Setting a layout takes the container's own children off the page, so the first change is
  // Remove t and the last inserts f at index 0.
  c.setLayout(std::move(layout));
  std::vector<std::string> sent = changes(c);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], "Remove t");
  EXPECT_EQ(sent.back().rfind("Insert c @0 '<div id=\"f\"", 0), 0u) << sent.back();
  // t is still a child of c while hidden, next to f, which gives two children.
  EXPECT_EQ(c.children().size(), 2u);

  // Removing the layout takes f off the page and puts t back at index 0.
  c.setLayout(nullptr);
  sent = changes(c);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], "Remove f");
  EXPECT_EQ(sent.back().rfind("Insert c @0 '<span id=\"t\"", 0), 0u) << sent.back();
}

}  // namespace
