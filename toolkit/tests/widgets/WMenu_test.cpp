// WMenu and WMenuItem: selection, the contents stack, closing and internal-path links.
#include <Wt/WAnchor.h>
#include <Wt/WException.h>
#include <Wt/WMenu.h>
#include <Wt/WMenuItem.h>
#include <Wt/WStackedWidget.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace Wt;
using widgettest::html;
using widgettest::make;

namespace {

// A menu over a stack, with items a (lazy contents), b (eager contents) and c (none).
struct Menu {
  std::unique_ptr<WStackedWidget> stack = make<WStackedWidget>("s");
  // Declaration order matters: the stack must exist before the menu, and the menu before add()
  // runs. aText and bText are declared before a and b so that their nullptr initialisers run first
  // and do not overwrite what add() stored.
  std::unique_ptr<WMenu> menu = std::make_unique<WMenu>(stack.get());
  WText* aText = nullptr;
  // With no item selected yet, the first item added becomes current.
  WMenuItem* a = add("A", ContentLoading::Lazy, &aText);
  WText* bText = nullptr;
  WMenuItem* b = add("B", ContentLoading::Eager, &bText);
  WMenuItem* c = menu->addItem("C");
  std::vector<std::string> selected;  // labels itemSelected carried

  Menu() {
    // Connected only after the items exist, so only later selections are recorded.
    menu->itemSelected().connect(
        [this](WMenuItem* item) { selected.push_back(item->text().toUTF8()); });
  }
  WMenuItem* add(const char* label, ContentLoading policy, WText** text) {
    // The raw pointer is taken before ownership moves into the menu.
    auto contents = std::make_unique<WText>(label);
    *text = contents.get();
    return menu->addItem(label, std::move(contents), policy);
  }
  // The stack's current child: "a" or "b" for their contents, or "" for none.
  std::string shown() const {
    const WWidget* w = stack->currentWidget();
    if (!w) return "";
    // Eager contents are the stack's child directly.
    if (w == bText) return "b";
    // Lazy contents sit inside another widget, and that widget is the stack's child.
    if (aText->parent() == w) return "a";
    // Any other child of the stack is reported as "holder".
    return "holder";
  }
};

TEST(WMenu, SelectionSwitchesTheStack) {
  struct Row {
    const char* row;
    std::function<void(Menu&)> act;
    int current;
    const char* shown;
    std::vector<std::string> selected;
  };
  // Each row gives the expected current index, which contents the stack shows, and the labels
  // itemSelected() carried.
  const std::vector<Row> rows = {
      {"the first item is current without a signal", [](Menu&) {}, 0, "a", {}},
      {"select by index", [](Menu& m) { m.menu->select(1); }, 1, "b", {"B"}},
      {"select by item", [](Menu& m) { m.b->select(); }, 1, "b", {"B"}},
      {"the current item again is quiet", [](Menu& m) { m.menu->select(0); }, 0, "a", {}},
      {"an item without contents leaves the stack",
       [](Menu& m) { m.menu->select(2); },
       2,
       "a",
       {"C"}},
      {"a slot that selects does not recurse",
       [](Menu& m) {
         // This slot selects the item that was just selected; the row expects a single "B", so
         // selecting inside the slot emits nothing further.
         m.menu->itemSelected().connect([&m](WMenuItem* i) { m.menu->select(i); });
         m.menu->select(1);
       },
       1,
       "b",
       {"B"}},
      {"a non-selectable item stays unselected",
       [](Menu& m) {
         // B refuses selection, so index 0 stays current and no signal is emitted.
         m.b->setSelectable(false);
         m.menu->select(1);
       },
       0,
       "a",
       {}},
      {"closing the current item passes the selection on",
       [](Menu& m) { m.menu->close(0); },
       1,
       "b",
       {"B"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    // A fresh menu for each row keeps one row's changes from leaking into the next.
    Menu m;
    row.act(m);
    EXPECT_EQ(m.menu->currentIndex(), row.current);
    EXPECT_EQ(m.shown(), row.shown);
    EXPECT_EQ(m.selected, row.selected);
  }
}

TEST(WMenu, ASlotMayDestroyTheMenuWhileItCloses) {
  // Regression: closing the current item went on to emit itemClosed() on a menu that a slot
  // of itemSelected() had destroyed.
  auto menu = std::make_unique<WMenu>();
  menu->addItem("A");
  menu->addItem("B");
  bool closed = false;
  // The slot destroys the menu during close(); the test expects close() to stop there, without
  // touching the menu again.
  menu->itemSelected().connect([&](WMenuItem*) { menu.reset(); });
  menu->itemClosed().connect([&](WMenuItem*) { closed = true; });
  menu->close(0);
  EXPECT_EQ(menu, nullptr);
  EXPECT_FALSE(closed);
}

// Items One, Two and Three over a stack, each with contents; a row disables, hides and selects
// before the current item is closed or removed.
struct ThreeItems {
  std::unique_ptr<WStackedWidget> stack = std::make_unique<WStackedWidget>();
  std::unique_ptr<WMenu> menu = std::make_unique<WMenu>(stack.get());
  std::vector<WMenuItem*> items;
  std::vector<std::string> selected;  // labels itemSelected carried after the set-up

  ThreeItems() {
    for (const char* label : {"One", "Two", "Three"})
      items.push_back(menu->addItem(label, std::make_unique<WText>(label), ContentLoading::Eager));
  }
  // Connected after select() and the disable/hide calls, so only the selection that follows the
  // close or removal is recorded.
  void follow() {
    menu->itemSelected().connect(
        [this](WMenuItem* item) { selected.push_back(item->text().toUTF8()); });
  }
  // The label of the contents the stack shows, or "" when it shows none.
  std::string shown() const {
    const WWidget* w = stack->currentWidget();
    if (!w || w->isHidden()) return "";
    for (WMenuItem* item : items)
      if (item->contents() == w) return item->text().toUTF8();
    return "?";
  }
};

TEST(WMenu, TheCurrentItemPassesToTheNearestVisibleEnabledItem) {
  struct Row {
    const char* row;
    std::vector<int> disabled;
    std::vector<int> hidden;
    int current;
    bool remove;  // removeItem() instead of close()
    int after;    // the index of the new current item, among the items left
    const char* shown;
  };
  // Example: current 1 with both neighbours usable moves to 2, because the item after wins.
  // Current 2 with 1 disabled moves to 0. With 0 and 1 disabled, closing 2 leaves index -1 and no
  // contents shown.
  const std::vector<Row> rows = {
      {"closing the last item skips a disabled one before it", {1}, {}, 2, false, 0, "One"},
      {"closing the first item skips a disabled one after it", {1}, {}, 0, false, 2, "Three"},
      {"the nearest after comes before the nearest before", {}, {}, 1, false, 2, "Three"},
      {"a hidden item is skipped", {}, {2}, 1, false, 0, "One"},
      {"none left: no current item, no contents shown", {0, 1}, {}, 2, false, -1, ""},
      {"removing skips a disabled item too", {1}, {}, 2, true, 0, "One"},
      {"removing with none left shows no contents", {0}, {2}, 1, true, -1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    ThreeItems m;
    m.menu->select(row.current);
    for (int i : row.disabled) m.menu->setItemDisabled(i, true);
    for (int i : row.hidden) m.menu->setItemHidden(i, true);
    m.follow();
    // Taken before close or removal so the check at the end can still inspect the item.
    WMenuItem* gone = m.items[row.current];
    // Holds the removed item so that gone stays valid until the end of the iteration. A closed
    // item stays in the menu instead.
    std::unique_ptr<WMenuItem> removed;
    if (row.remove) {
      removed = m.menu->removeItem(gone);
      // Keeps items matching the menu, so that shown() only searches items that are still in it.
      std::erase(m.items, gone);
    } else {
      m.menu->close(gone);
    }
    EXPECT_EQ(m.menu->currentIndex(), row.after);
    EXPECT_EQ(m.shown(), row.shown);
    // Exactly one selection of the new current item is expected, or none when no item is left.
    const std::vector<std::string> signalled =
        row.after < 0 ? std::vector<std::string>{} : std::vector<std::string>{row.shown};
    EXPECT_EQ(m.selected, signalled);
    // The item that left no longer carries the "active" style.
    EXPECT_FALSE(gone->hasStyleClass("active"));
  }
}

TEST(WMenu, AnItemShownAgainAfterNoneWasLeftShowsItsContents) {
  ThreeItems m;
  m.menu->setItemDisabled(0, true);
  m.menu->setItemDisabled(1, true);
  m.menu->select(2);
  m.menu->close(2);
  ASSERT_EQ(m.shown(), "");
  // close() hid item 2, so it has to be shown again before it can be selected.
  m.menu->setItemHidden(2, false);
  m.menu->select(2);
  EXPECT_EQ(m.menu->currentIndex(), 2);
  // The stack's current widget was hidden when no item was left, so selecting again has to make
  // the contents visible.
  EXPECT_EQ(m.shown(), "Three");
}

TEST(WMenu, LazyContentsMoveToTheStackOnFirstSelection) {
  auto stack = make<WStackedWidget>("s");
  WMenu menu(stack.get());
  // Added first so that it, and not "Later", becomes current at once; otherwise Later's contents
  // would load immediately.
  menu.addItem("First");
  // No loading policy is given below, and the contents stay without a parent until the item is
  // first selected.
  auto text = std::make_unique<WText>("later");
  WText* later = text.get();
  WMenuItem* item = menu.addItem("Later", std::move(text));
  EXPECT_EQ(later->parent(), nullptr);
  EXPECT_EQ(item->contents(), later);
  menu.select(1);
  ASSERT_NE(later->parent(), nullptr);
  // The contents are wrapped: the wrapper is the stack's child, and the item still returns the
  // text itself.
  EXPECT_EQ(later->parent()->parent(), stack.get());
  EXPECT_EQ(item->contents(), later);
}

TEST(WMenu, RangeChecksIndexesAndSurvivesItsStack) {
  auto stack = std::make_unique<WStackedWidget>();
  WMenu menu(stack.get());
  EXPECT_EQ(menu.currentItem(), nullptr);
  // An empty menu has no index 0; out-of-range indexes throw, in both directions.
  EXPECT_THROW(menu.select(0), WException);
  menu.addItem("A");
  EXPECT_THROW(menu.select(1), WException);
  EXPECT_THROW(menu.select(-1), WException);
  // itemAt() returns null for a bad index instead of throwing.
  EXPECT_EQ(menu.itemAt(5), nullptr);
  // The stack is destroyed first; the menu drops its pointer to it and can still add and select
  // items with contents.
  stack.reset();
  EXPECT_EQ(menu.contentsStack(), nullptr);
  menu.addItem("B", std::make_unique<WText>("b"));
  menu.select(1);
  EXPECT_EQ(menu.currentIndex(), 1);
}

TEST(WMenu, RendersAListOfAnchors) {
  WMenu menu;
  WMenuItem* item = menu.addItem("Home");
  item->anchor()->setId("a");
  item->setId("i");
  menu.setId("m");
  const std::string out = html(menu);
  // The exact markup: a ul with the menu's id and classes, and one li per item.
  EXPECT_NE(out.find("<ul id=\"m\" data-wt class=\"Wt-menu nav\"><li id=\"i\""), std::string::npos)
      << out;
  // The first item is current, so its li carries "active".
  EXPECT_NE(out.find("class=\"nav-item active\""), std::string::npos) << out;
  EXPECT_NE(out.find("<a id=\"a\""), std::string::npos) << out;
}

TEST(WMenu, InternalPathsLinkEachItemBelowTheBasePath) {
  WMenu menu;
  WMenuItem* intro = menu.addItem("Getting Started");
  WMenuItem* docs = menu.addItem("Docs");
  docs->setPathComponent("reference");
  EXPECT_EQ(intro->link().type(), LinkType::Url);
  menu.setInternalPathEnabled("/guide");
  // The base path gets a trailing slash.
  EXPECT_EQ(menu.internalBasePath(), "/guide/");
  EXPECT_EQ(intro->link().type(), LinkType::InternalPath);
  // The path component comes from the label, lowercased and with the space turned into a hyphen.
  EXPECT_EQ(intro->link().internalPath().toUTF8(), "/guide/getting-started");
  // An explicit path component replaces the one taken from the label.
  EXPECT_EQ(docs->link().internalPath().toUTF8(), "/guide/reference");
  docs->setInternalPathEnabled(false);
  // Turning internal paths off for one item turns that item's link back into a plain URL.
  EXPECT_EQ(docs->link().type(), LinkType::Url);
}

TEST(WMenu, CheckableAndCloseableItemsAddTheirWidgets) {
  WMenu menu;
  WMenuItem* item = menu.addItem("Opt");
  // Checking before the item is checkable still sticks.
  item->setChecked(true);
  item->setCheckable(true);
  EXPECT_TRUE(item->isCheckable());
  EXPECT_TRUE(item->isChecked());
  // The item's child count rises by one when it becomes checkable and again when it becomes
  // closeable.
  EXPECT_EQ(item->count(), 2);
  item->setCloseable(true);
  EXPECT_EQ(item->count(), 3);
  // Closing an item hides it; the item stays in the menu.
  item->close();
  EXPECT_TRUE(item->isHidden());
  item->setCheckable(false);
  // Dropping the checkbox keeps the checked state and removes one child.
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(item->count(), 2);
}

TEST(WMenu, RemovingAnItemHandsItsContentsBack) {
  auto stack = std::make_unique<WStackedWidget>();
  WMenu menu(stack.get());
  WMenuItem* item = menu.addItem("A", std::make_unique<WText>("a"), ContentLoading::Eager);
  WWidget* contents = item->contents();
  // Removal hands the item back with its contents, detached from both the menu and the stack.
  std::unique_ptr<WMenuItem> removed = menu.removeItem(item);
  ASSERT_TRUE(removed);
  EXPECT_EQ(menu.count(), 0);
  EXPECT_EQ(menu.currentItem(), nullptr);
  EXPECT_EQ(stack->count(), 0);
  EXPECT_EQ(removed->contents(), contents);
  EXPECT_EQ(removed->menu(), nullptr);
}

}  // namespace
