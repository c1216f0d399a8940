// WPopupMenu: where it floats, what a popup sends to a page that has it, which selections it
// reports, and what becomes of it when its anchor, its button or its place go first.
#include <Wt/WAnchor.h>
#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WEnvironment.h>
#include <Wt/WMenuItem.h>
#include <Wt/WNavigationBar.h>
#include <Wt/WPopupMenu.h>
#include <Wt/WPushButton.h>
#include <Wt/WSplitButton.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "web/ApplicationState.h"
#include "web/Environment.h"

using namespace Wt;

namespace {

detail::DialogLayer& layerOf(WApplication& app) { return *detail::DialogLayer::of(app); }

std::string html(WWidget& widget) {
  std::string out;
  widget.htmlText(out);
  return out;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(WPopupMenu, FloatsInTheLayerOnceItPopsUp) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  WPopupMenu menu;
  menu.addItem("Copy");
  EXPECT_EQ(nullptr, menu.parent());
  EXPECT_TRUE(menu.isHidden());
  menu.popup(WPoint(12, 34));
  EXPECT_EQ(&layerOf(app), menu.parent());
  const std::string page = html(layerOf(app));
  EXPECT_NE(std::string::npos, page.find("data-wt-kind=\"popup\"")) << page;
  EXPECT_NE(std::string::npos, page.find("left:12px")) << page;
  EXPECT_NE(std::string::npos, page.find("top:34px")) << page;
  // A list of actions: no item looks current, neither the first nor one selected.
  EXPECT_EQ(std::string::npos, page.find("active")) << page;
  menu.addItem("Paste");
  menu.select(1);
  EXPECT_EQ(std::string::npos, html(layerOf(app)).find("active"));
}

TEST(WPopupMenu, PoppingUpAgainSendsSmallChangesNotTheMenu) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  auto* anchor = app.root()->addNew<WText>("anchor");
  WPopupMenu menu;
  menu.addItem("Copy");
  menu.popup(WPoint(1, 2));
  html(*app.root());
  html(layerOf(app));
  menu.hide();
  menu.popup(anchor);
  const std::vector<std::string> changes = widgettest::changes(layerOf(app));
  ASSERT_FALSE(changes.empty());
  for (const std::string& change : changes)
    EXPECT_EQ(std::string::npos, change.find("Copy")) << "the items went again: " << change;
}

// The anchor and the button are observed: a popup whose anchor is gone stays at its point.
TEST(WPopupMenu, OutlivesItsAnchorAndItsButton) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  WPopupMenu menu;
  menu.addItem("Copy");
  auto anchor = std::make_unique<WText>("anchor");
  auto button = std::make_unique<WPushButton>("open");
  menu.setButton(button.get());
  menu.popup(WPoint(5, 6));
  menu.popup(anchor.get());
  EXPECT_NE(std::string::npos, html(layerOf(app)).find("data-wt-anchor"));
  anchor.reset();
  button.reset();
  EXPECT_EQ(nullptr, menu.button());
  const std::string page = html(layerOf(app));
  EXPECT_EQ(std::string::npos, page.find("data-wt-anchor")) << page;
  EXPECT_NE(std::string::npos, page.find("left:5px")) << page;
}

TEST(WPopupMenu, AnchoredToItselfItShowsAtItsPoint) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  WPopupMenu menu;
  WMenuItem* item = menu.addItem("Copy");
  menu.popup(WPoint(7, 8));
  for (WWidget* anchor : {static_cast<WWidget*>(&menu), static_cast<WWidget*>(item)}) {
    menu.popup(anchor);
    const std::string page = html(layerOf(app));
    EXPECT_EQ(std::string::npos, page.find("data-wt-anchor")) << page;
    EXPECT_NE(std::string::npos, page.find("left:7px")) << page;
  }
}

TEST(WPopupMenu, ReportsTheUsersPicksOnlyAndHidesOncePerHide) {
  WPopupMenu menu;
  WMenuItem* copy = menu.addItem("Copy");
  WMenuItem* paste = menu.addItem("Paste");
  std::vector<std::string> seen;
  menu.triggered().connect([&](WMenuItem* item) { seen.push_back(item->text().toUTF8()); });
  menu.aboutToHide().connect([&] { seen.push_back("hide"); });
  menu.popup(WPoint());
  menu.select(paste);  // the program's choice: not a pick
  EXPECT_TRUE(seen.empty());
  copy->anchor()->clicked().emit(WMouseEvent());
  EXPECT_EQ((std::vector<std::string>{"Copy", "hide"}), seen);
  EXPECT_EQ(copy, menu.result());
  menu.hide();  // hidden already: no second aboutToHide
  EXPECT_EQ(2u, seen.size());
  menu.setHideOnSelect(false);
  menu.popup(WPoint());
  EXPECT_EQ(nullptr, menu.result());
  paste->anchor()->clicked().emit(WMouseEvent());
  EXPECT_FALSE(menu.isHidden());
  EXPECT_EQ((std::vector<std::string>{"Copy", "hide", "Paste"}), seen);
}

// A popup the program places in a navigation bar is the bar's: the page has it once, popping
// it up leaves it there, and destroying it there leaves the layer nothing dangling.
TEST(WPopupMenu, PlacedElsewhereLeavesTheLayer) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  auto* bar = app.root()->addNew<WNavigationBar>();
  auto menu = std::make_unique<WPopupMenu>();
  menu->setId("moved");
  auto* placed = static_cast<WPopupMenu*>(bar->addMenu(std::move(menu)));
  placed->popup(WPoint(1, 1));
  EXPECT_EQ(0u, layerOf(app).children().size());
  EXPECT_EQ(1u, occurrences(html(*app.root()) + html(layerOf(app)), "id=\"moved\""));
  app.root()->clear();
  EXPECT_EQ(0u, layerOf(app).children().size());
  html(layerOf(app));
}

TEST(WSplitButton, ItsDropDownButtonOpensItsMenuAndANewMenuReplacesIt) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  auto* split = app.root()->addNew<WSplitButton>("Save");
  auto first = std::make_unique<WPopupMenu>();
  split->setMenu(std::move(first));
  split->setMenu(std::make_unique<WPopupMenu>());  // the first goes, with its connection
  WPopupMenu* menu = split->menu();
  EXPECT_TRUE(menu->isHidden());
  split->dropDownButton()->clicked().emit(WMouseEvent());
  EXPECT_FALSE(menu->isHidden());
  split->dropDownButton()->clicked().emit(WMouseEvent());
  EXPECT_TRUE(menu->isHidden());
  EXPECT_EQ(1u, layerOf(app).children().size());
}

}  // namespace
