// WCompositeWidget: the page shows the implementation in the composite's place, and edits of
// either reach the page as small changes.
#include <Wt/WCompositeWidget.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WException.h>
#include <Wt/WHBoxLayout.h>
#include <Wt/WPushButton.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace Wt;
using widgettest::changes;
using widgettest::html;
using widgettest::make;

namespace {

// A composite implemented by a container "impl" that holds a text "t".
class Box : public WCompositeWidget {
 public:
  Box() {
    auto impl = make<WContainerWidget>("impl");
    text = impl->addWidget(make<WText>("t", "T"));
    setImplementation(std::move(impl));
  }
  WText* text;
  using WCompositeWidget::implementation;
  using WCompositeWidget::setImplementation;
  using WCompositeWidget::takeImplementation;
};

// A rendered root "r" holding a Box.
struct Page {
  std::unique_ptr<WContainerWidget> root = make<WContainerWidget>("r");
  Box* box = root->addWidget(std::make_unique<Box>());
  Page() { html(*root); }
};

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(WCompositeWidget, RendersItsImplementationInItsPlace) {
  auto root = make<WContainerWidget>("r");
  Box* box = root->addWidget(std::make_unique<Box>());
  box->addStyleClass("framed");
  EXPECT_EQ(html(*root),
            "<div id=\"r\" data-wt><div id=\"impl\" data-wt class=\"framed\"><span id=\"t\" "
            "data-wt>T</span></div></div>");
  EXPECT_EQ(box->id(), "impl");
  EXPECT_TRUE(box->isRendered());
  EXPECT_EQ(box->children(), std::vector<WWidget*>{box->implementation()});
}

TEST(WCompositeWidget, ALayoutPlacesTheImplementationsElement) {
  auto root = make<WContainerWidget>("r");
  auto layout = std::make_unique<WHBoxLayout>();
  layout->addWidget(std::make_unique<Box>(), 2);
  root->setLayout(std::move(layout));
  const std::string out = html(*root);
  EXPECT_NE(out.find("<div id=\"impl\" data-wt style=\"flex:2 1 auto;"), std::string::npos) << out;
}

TEST(WCompositeWidget, EditsReachThePageAsSmallChanges) {
  struct Row {
    const char* row;
    std::function<void(Page&)> edit;
    const char* changes;  // what the page is sent, one change a line
  };
  const std::vector<Row> rows = {
      {"a style class of the composite is its implementation's",
       [](Page& p) { p.box->addStyleClass("x"); }, "AddClass impl x\n"},
      {"hiding the composite hides the implementation", [](Page& p) { p.box->hide(); },
       "Hide impl\n"},
      {"a change inside the implementation", [](Page& p) { p.box->text->setText("U"); },
       "SetText t 'U'\n"},
      {"removing the composite removes the implementation's element",
       [](Page& p) { p.root->removeWidget(p.box); }, "Remove impl\n"},
      {"destroying the composite removes the implementation's element",
       [](Page& p) { delete p.root->removeWidget(p.box).release(); }, "Remove impl\n"},
      {"a new implementation takes the old one's place",
       [](Page& p) { p.box->setImplementation(make<WText>("n", "N")); },
       "Remove impl\nInsert r @0 '<span id=\"n\" data-wt>N</span>'\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    Page page;
    row.edit(page);
    EXPECT_EQ(joined(changes(*page.root)), row.changes);
  }
}

TEST(WCompositeWidget, EverySecondEditIsSentToo) {
  // Regression: a composite kept the mark of a change below it once it was sent, and the
  // next change below it never reached the page.
  Page page;
  page.box->text->setText("U");
  EXPECT_EQ(changes(*page.root).size(), 1u);
  page.box->text->setText("V");
  EXPECT_EQ(joined(changes(*page.root)), "SetText t 'V'\n");
}

TEST(WCompositeWidget, DisablingAnAncestorReachesTheImplementation) {
  // Regression: disabling passed over composite children, and a button inside one stayed
  // enabled on the page.
  Page page;
  auto* impl = static_cast<WContainerWidget*>(page.box->implementation());
  impl->addWidget(make<WPushButton>("b", "B"));
  html(*page.root);
  page.root->disable();
  const std::string sent = joined(changes(*page.root));
  EXPECT_NE(sent.find(" b disabled"), std::string::npos) << sent;
}

TEST(WCompositeWidget, StateAsksTheCompositesAncestors) {
  Page page;
  EXPECT_TRUE(page.box->isVisible());
  EXPECT_TRUE(page.box->text->isEnabled());
  page.root->hide();
  page.root->disable();
  EXPECT_FALSE(page.box->isVisible());
  EXPECT_FALSE(page.box->text->isVisible());
  EXPECT_FALSE(page.box->text->isEnabled());
  EXPECT_FALSE(page.box->isHidden());
  page.box->disable();
  EXPECT_TRUE(page.box->implementation()->isDisabled());
}

TEST(WCompositeWidget, ForwardsIdAndObjectName) {
  Page page;
  page.box->setObjectName("box");
  EXPECT_EQ(page.box->implementation()->objectName(), "box");
  EXPECT_EQ(page.root->find("box"), page.box);
  auto taken = page.box->takeImplementation();
  EXPECT_EQ(taken->id(), "impl");
  EXPECT_EQ(taken->parent(), nullptr);
  EXPECT_NE(page.box->id(), "impl");
  // Without one, the composite holds its place with an empty element of its own.
  EXPECT_EQ(joined(changes(*page.root)),
            "Remove impl\nInsert r @0 '<span id=\"" + page.box->id() + "\" data-wt></span>'\n");
}

TEST(WCompositeWidget, RefusesAnImplementationWithAParent) {
  Page page;
  auto other = std::make_unique<WContainerWidget>();
  WText* owned = other->addWidget(std::make_unique<WText>("x"));
  EXPECT_THROW(page.box->setImplementation(std::unique_ptr<WWidget>(owned)), WException);
}

}  // namespace
