// What the members that take a widget (or an item) refuse: a widget that owns the new owner,
// or one that has a parent already. Each throws before anything changes, and lets go of the
// refused object instead of destroying it (it owns the caller, or another parent owns it).
#include <Wt/WContainerWidget.h>
#include <Wt/WException.h>
#include <Wt/WLeafletMap.h>
#include <Wt/WMenu.h>
#include <Wt/WMenuItem.h>
#include <Wt/WNavigationBar.h>
#include <Wt/WPanel.h>
#include <Wt/WPopupMenu.h>
#include <Wt/WPopupWidget.h>
#include <Wt/WSplitButton.h>
#include <Wt/WStandardItem.h>
#include <Wt/WTabWidget.h>
#include <Wt/WTemplate.h>
#include <Wt/WText.h>
#include <Wt/WToolBar.h>
#include <Wt/WVideo.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Wt;
using Coordinate = WLeafletMap::Coordinate;

namespace {

int widgetsIn(const WWidget& widget) {
  int n = 1;
  for (const WWidget* child : widget.children()) n += widgetsIn(*child);
  return n;
}

// A member of owner (a widget of the kind the member belongs to, made inside the tree's root)
// given a widget to take.
struct Taking {
  const char* name;
  std::function<WWidget*(WContainerWidget& root)> makeOwner;
  std::function<void(WWidget& owner, std::unique_ptr<WWidget> widget)> take;
};

template <class W>
W& as(WWidget& widget) {
  return dynamic_cast<W&>(widget);
}

const std::vector<Taking> kTakings = {
    {"WTemplate::bindWidget", [](WContainerWidget& r) { return r.addNew<WTemplate>("${x}"); },
     [](WWidget& o, std::unique_ptr<WWidget> w) {
       as<WTemplate>(o).bindWidget("x", std::move(w));
     }},
    {"WAbstractMedia::setAlternativeContent",
     [](WContainerWidget& r) { return r.addNew<WVideo>(); },
     [](WWidget& o, std::unique_ptr<WWidget> w) {
       as<WVideo>(o).setAlternativeContent(std::move(w));
     }},
    {"WPanel::setCentralWidget",
     [](WContainerWidget& r) {
       auto* panel = r.addNew<WPanel>();
       panel->setCentralWidget(std::make_unique<WText>("stays"));
       return panel;
     },
     [](WWidget& o, std::unique_ptr<WWidget> w) { as<WPanel>(o).setCentralWidget(std::move(w)); }},
    {"WToolBar::addWidget", [](WContainerWidget& r) { return r.addNew<WToolBar>(); },
     [](WWidget& o, std::unique_ptr<WWidget> w) { as<WToolBar>(o).addWidget(std::move(w)); }},
    {"WNavigationBar::addWidget", [](WContainerWidget& r) { return r.addNew<WNavigationBar>(); },
     [](WWidget& o, std::unique_ptr<WWidget> w) { as<WNavigationBar>(o).addWidget(std::move(w)); }},
    {"WNavigationBar::addFormField", [](WContainerWidget& r) { return r.addNew<WNavigationBar>(); },
     [](WWidget& o, std::unique_ptr<WWidget> w) {
       as<WNavigationBar>(o).addFormField(std::move(w));
     }},
    {"WTabWidget::addTab", [](WContainerWidget& r) { return r.addNew<WTabWidget>(); },
     [](WWidget& o, std::unique_ptr<WWidget> w) { as<WTabWidget>(o).addTab(std::move(w), "t"); }},
    {"WMenu::addItem", [](WContainerWidget& r) { return r.addNew<WMenu>(); },
     [](WWidget& o, std::unique_ptr<WWidget> w) { as<WMenu>(o).addItem("t", std::move(w)); }},
};

TEST(HandOverRefusals, AWidgetThatOwnsTheNewOwnerIsRefusedAndTheTreeStaysAsItWas) {
  for (const Taking& taking : kTakings) {
    SCOPED_TRACE(taking.name);
    auto root = std::make_unique<WContainerWidget>();
    WContainerWidget* kept = root.get();
    WWidget* owner = taking.makeOwner(*root);
    const int before = widgetsIn(*kept);
    bool refused = false;
    try {
      taking.take(*owner, std::move(root));
    } catch (const WException&) {
      refused = true;
    }
    EXPECT_TRUE(refused);
    if (!refused) continue;  // the tree owns itself now: neither walked nor freed
    EXPECT_EQ(nullptr, kept->parent());
    EXPECT_EQ(before, widgetsIn(*kept));
    delete kept;  // let go of, not destroyed under the caller
  }
}

// The constructors that take a widget, given one that has a parent already.
TEST(HandOverRefusals, AConstructorRefusesAWidgetThatHasAParent) {
  const std::vector<std::pair<const char*, std::function<void(std::unique_ptr<WWidget>)>>> makes = {
      {"WPopupWidget", [](auto w) { WPopupWidget popup(std::move(w)); }},
      {"WMenuItem", [](auto w) { WMenuItem item("t", std::move(w)); }},
      {"WLeafletMap::Popup", [](auto w) { WLeafletMap::Popup popup(Coordinate(), std::move(w)); }},
      {"WLeafletMap::Tooltip",
       [](auto w) { WLeafletMap::Tooltip tooltip(Coordinate(), std::move(w)); }},
      {"WLeafletMap::WidgetMarker",
       [](auto w) { WLeafletMap::WidgetMarker marker(Coordinate(), std::move(w)); }},
  };
  for (const auto& [name, make] : makes) {
    SCOPED_TRACE(name);
    WContainerWidget parent;
    auto* child = parent.addNew<WText>("mine");
    EXPECT_THROW(make(std::unique_ptr<WWidget>(child)), WException);
    EXPECT_EQ(&parent, child->parent());
    EXPECT_EQ(1, parent.count());
  }
}

TEST(HandOverRefusals, AMapItemsWidgetThatHoldsTheMapIsRefused) {
  auto root = std::make_unique<WContainerWidget>();
  WContainerWidget* kept = root.get();
  auto* map = root->addNew<WLeafletMap>();
  auto* popup = new WLeafletMap::Popup(Coordinate());
  map->addPopup(std::unique_ptr<WLeafletMap::Popup>(popup));
  EXPECT_THROW(popup->setContent(std::move(root)), WException);
  EXPECT_EQ(nullptr, popup->content());
  // An item whose widget holds the map, refused whole.
  auto* marker = new WLeafletMap::WidgetMarker(Coordinate(), std::unique_ptr<WWidget>(kept));
  EXPECT_THROW(map->addMarker(std::unique_ptr<WLeafletMap::Marker>(marker)), WException);
  EXPECT_EQ(nullptr, marker->map());
  EXPECT_EQ(nullptr, kept->parent());
  delete marker;  // with the tree it holds
}

TEST(HandOverRefusals, ASplitButtonRefusesAMenuThatHoldsIt) {
  auto menu = std::make_unique<WPopupMenu>();
  WPopupMenu* kept = menu.get();
  auto* button = menu->addItem("a")->addNew<WSplitButton>("s");
  EXPECT_THROW(button->setMenu(std::move(menu)), WException);
  EXPECT_EQ(nullptr, button->menu());
  delete kept;
}

TEST(HandOverRefusals, AnItemRefusesItselfAndItsAncestors) {
  auto root = std::make_unique<WStandardItem>("root");
  WStandardItem* kept = root.get();
  root->appendRow(std::make_unique<WStandardItem>("child"));
  WStandardItem* child = root->child(0);
  EXPECT_THROW(child->appendRow(std::move(root)), WException);
  EXPECT_THROW(kept->setChild(0, 1, std::unique_ptr<WStandardItem>(kept)), WException);
  EXPECT_EQ(1, kept->rowCount());
  EXPECT_EQ(1, kept->columnCount());
  EXPECT_EQ(0, child->rowCount());
  delete kept;
}

}  // namespace
