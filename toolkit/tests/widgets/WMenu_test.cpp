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
  std::unique_ptr<WMenu> menu = std::make_unique<WMenu>(stack.get());
  WText* aText = nullptr;
  WMenuItem* a = add("A", ContentLoading::Lazy, &aText);
  WText* bText = nullptr;
  WMenuItem* b = add("B", ContentLoading::Eager, &bText);
  WMenuItem* c = menu->addItem("C");
  std::vector<std::string> selected;  // labels itemSelected carried

  Menu() {
    menu->itemSelected().connect(
        [this](WMenuItem* item) { selected.push_back(item->text().toUTF8()); });
  }
  WMenuItem* add(const char* label, ContentLoading policy, WText** text) {
    auto contents = std::make_unique<WText>(label);
    *text = contents.get();
    return menu->addItem(label, std::move(contents), policy);
  }
  // The stack's current child: "a" or "b" for their contents, or "" for none.
  std::string shown() const {
    const WWidget* w = stack->currentWidget();
    if (!w) return "";
    if (w == bText) return "b";
    if (aText->parent() == w) return "a";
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
         m.menu->itemSelected().connect([&m](WMenuItem* i) { m.menu->select(i); });
         m.menu->select(1);
       },
       1,
       "b",
       {"B"}},
      {"a non-selectable item stays unselected",
       [](Menu& m) {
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
  menu->itemSelected().connect([&](WMenuItem*) { menu.reset(); });
  menu->itemClosed().connect([&](WMenuItem*) { closed = true; });
  menu->close(0);
  EXPECT_EQ(menu, nullptr);
  EXPECT_FALSE(closed);
}

TEST(WMenu, LazyContentsMoveToTheStackOnFirstSelection) {
  auto stack = make<WStackedWidget>("s");
  WMenu menu(stack.get());
  menu.addItem("First");
  auto text = std::make_unique<WText>("later");
  WText* later = text.get();
  WMenuItem* item = menu.addItem("Later", std::move(text));
  EXPECT_EQ(later->parent(), nullptr);
  EXPECT_EQ(item->contents(), later);
  menu.select(1);
  ASSERT_NE(later->parent(), nullptr);
  EXPECT_EQ(later->parent()->parent(), stack.get());
  EXPECT_EQ(item->contents(), later);
}

TEST(WMenu, RangeChecksIndexesAndSurvivesItsStack) {
  auto stack = std::make_unique<WStackedWidget>();
  WMenu menu(stack.get());
  EXPECT_EQ(menu.currentItem(), nullptr);
  EXPECT_THROW(menu.select(0), WException);
  menu.addItem("A");
  EXPECT_THROW(menu.select(1), WException);
  EXPECT_THROW(menu.select(-1), WException);
  EXPECT_EQ(menu.itemAt(5), nullptr);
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
  EXPECT_NE(out.find("<ul id=\"m\" data-wt class=\"Wt-menu nav\"><li id=\"i\""), std::string::npos)
      << out;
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
  EXPECT_EQ(menu.internalBasePath(), "/guide/");
  EXPECT_EQ(intro->link().type(), LinkType::InternalPath);
  EXPECT_EQ(intro->link().internalPath().toUTF8(), "/guide/getting-started");
  EXPECT_EQ(docs->link().internalPath().toUTF8(), "/guide/reference");
  docs->setInternalPathEnabled(false);
  EXPECT_EQ(docs->link().type(), LinkType::Url);
}

TEST(WMenu, CheckableAndCloseableItemsAddTheirWidgets) {
  WMenu menu;
  WMenuItem* item = menu.addItem("Opt");
  item->setChecked(true);
  item->setCheckable(true);
  EXPECT_TRUE(item->isCheckable());
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(item->count(), 2);
  item->setCloseable(true);
  EXPECT_EQ(item->count(), 3);
  item->close();
  EXPECT_TRUE(item->isHidden());
  item->setCheckable(false);
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(item->count(), 2);
}

TEST(WMenu, RemovingAnItemHandsItsContentsBack) {
  auto stack = std::make_unique<WStackedWidget>();
  WMenu menu(stack.get());
  WMenuItem* item = menu.addItem("A", std::make_unique<WText>("a"), ContentLoading::Eager);
  WWidget* contents = item->contents();
  std::unique_ptr<WMenuItem> removed = menu.removeItem(item);
  ASSERT_TRUE(removed);
  EXPECT_EQ(menu.count(), 0);
  EXPECT_EQ(menu.currentItem(), nullptr);
  EXPECT_EQ(stack->count(), 0);
  EXPECT_EQ(removed->contents(), contents);
  EXPECT_EQ(removed->menu(), nullptr);
}

}  // namespace
