// WTabWidget, WPanel and WGroupBox: tabs over their stack, the panel's title bar and
// collapsing, the group box's fieldset.
#include <Wt/WException.h>
#include <Wt/WGroupBox.h>
#include <Wt/WMenu.h>
#include <Wt/WMenuItem.h>
#include <Wt/WPanel.h>
#include <Wt/WStackedWidget.h>
#include <Wt/WTabWidget.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace Wt;
using widgettest::html;

namespace {

// Tab indexes follow the order of addTab, and currentChanged records each switch, whether it is
// made by index or by widget.
TEST(WTabWidget, TabsSwitchTheirContentsAndReportTheIndex) {
  WTabWidget tabs;
  std::vector<int> changed;
  tabs.currentChanged().connect([&](int i) { changed.push_back(i); });
  auto first = std::make_unique<WText>("one");
  WText* one = first.get();
  auto second = std::make_unique<WText>("two");
  WText* two = second.get();
  // addTab takes ownership of the contents, so raw pointers are kept first for the checks below.
  WMenuItem* item = tabs.addTab(std::move(first), "One");
  tabs.addTab(std::move(second), "Two");
  EXPECT_EQ(item->text().toUTF8(), "One");
  EXPECT_EQ(tabs.count(), 2);
  EXPECT_EQ(tabs.currentIndex(), 0);
  EXPECT_EQ(tabs.indexOf(two), 1);  // lazy contents, not loaded yet
  EXPECT_EQ(tabs.indexOf(nullptr), -1);
  tabs.setCurrentIndex(1);
  EXPECT_EQ(tabs.currentWidget(), two);
  EXPECT_FALSE(two->isHidden());
  EXPECT_EQ(changed, std::vector<int>{1});
  tabs.setCurrentWidget(one);
  EXPECT_EQ(changed, (std::vector<int>{1, 0}));
  tabs.setTabText(1, "Zwei");
  EXPECT_EQ(tabs.tabText(1).toUTF8(), "Zwei");
  tabs.setTabEnabled(1, false);
  EXPECT_FALSE(tabs.isTabEnabled(1));
}

TEST(WTabWidget, ClosingTheCurrentTabMovesOnAndKeepsItsContents) {
  WTabWidget tabs;
  std::vector<int> closed;
  tabs.tabClosed().connect([&](int i) { closed.push_back(i); });
  tabs.addTab(std::make_unique<WText>("a"), "A");
  tabs.addTab(std::make_unique<WText>("b"), "B");
  tabs.setTabCloseable(0, true);
  EXPECT_TRUE(tabs.isTabCloseable(0));
  // Closing hides the tab rather than removing it, so indexes stay put, the current tab moves on
  // to index 1, tabClosed reports 0, and the contents still exist.
  tabs.closeTab(0);
  EXPECT_TRUE(tabs.isTabHidden(0));
  EXPECT_EQ(tabs.currentIndex(), 1);
  EXPECT_EQ(closed, std::vector<int>{0});
  EXPECT_NE(tabs.widget(0), nullptr);
}

// Each index-taking member called below throws WException for an index outside 0 to count - 1, and
// setCurrentWidget throws for null.
TEST(WTabWidget, EveryIndexMemberIsRangeChecked) {
  WTabWidget tabs;
  tabs.addTab(std::make_unique<WText>("a"), "A");
  // With one tab, 1 is the first index past the end and -1 the first below it; SCOPED_TRACE labels
  // each failure with the index tried.
  for (int bad : {-1, 1}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(tabs.setCurrentIndex(bad), WException);
    EXPECT_THROW(tabs.tabText(bad), WException);
    EXPECT_THROW(tabs.setTabText(bad, "x"), WException);
    EXPECT_THROW(tabs.setTabEnabled(bad, true), WException);
    EXPECT_THROW(tabs.setTabHidden(bad, true), WException);
    EXPECT_THROW(tabs.setTabCloseable(bad, true), WException);
    EXPECT_THROW(tabs.closeTab(bad), WException);
  }
  EXPECT_THROW(tabs.setCurrentWidget(nullptr), WException);
}

TEST(WPanel, TitleBarCollapsingAndTheCentralWidget) {
  WPanel panel;
  EXPECT_FALSE(panel.titleBar());
  panel.setTitle("Settings");
  EXPECT_TRUE(panel.titleBar());
  EXPECT_EQ(panel.title().toUTF8(), "Settings");
  panel.setTitleBar(false);
  // Making the panel collapsible turns the title bar back on, as the next check shows.
  panel.setCollapsible(true);
  EXPECT_TRUE(panel.titleBar());
  panel.collapse();
  EXPECT_TRUE(panel.isCollapsed());
  panel.expand();
  EXPECT_FALSE(panel.isCollapsed());

  auto text = std::make_unique<WText>("body");
  WText* body = text.get();
  panel.setCentralWidget(std::move(text));
  EXPECT_EQ(panel.centralWidget(), body);
  // A second central widget replaces the first, and null leaves the panel with none.
  panel.setCentralWidget(std::make_unique<WText>("next"));
  EXPECT_NE(panel.centralWidget(), body);
  panel.setCentralWidget(nullptr);
  EXPECT_EQ(panel.centralWidget(), nullptr);
}

TEST(WGroupBox, RendersAFieldsetWithItsLegendFirst) {
  WGroupBox box("Options <b>");
  box.setId("g");
  box.addWidget(std::make_unique<WText>("x"));
  // The legend text is escaped and comes first inside the fieldset, with the box's id plus _l as
  // its id; rfind from 0 checks only that the markup starts this way.
  const std::string out = html(box);
  EXPECT_EQ(
      out.rfind("<fieldset id=\"g\" data-wt><legend id=\"g_l\" data-wt>Options &lt;b&gt;</legend>",
                0),
      0u)
      << out;
}

}  // namespace
