// Font icons, icon pairs, popups, loading indicators and notifications: what they render,
// what they ask of their application, and how they outlive what they refer to.
#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WIcon.h>
#include <Wt/WIconPair.h>
#include <Wt/WLoadingIndicator.h>
#include <Wt/WNotification.h>
#include <Wt/WPopupWidget.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "web/ApplicationState.h"
#include "web/Environment.h"

using namespace Wt;
using widgettest::html;
using widgettest::make;

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(IconsAndPopups, Render) {
  struct Row {
    const char* row;
    std::function<std::unique_ptr<WWidget>()> make;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // Each row checks parts that must and must not appear rather than the whole HTML. A hostile name
  // is entity-escaped, so no tag escapes the class attribute. A pair of image URLs hides the
  // second image and uses no font classes.
  const std::vector<Row> rows = {
      {"a named icon",
       [] { return make<WIcon>("i", "gear"); },
       {"<i id=\"i\"", "fa fa-gear"},
       {"font-size"}},
      {"an unnamed icon has no icon class",
       [] { return make<WIcon>("i"); },
       {"<i id=\"i\""},
       {"fa"}},
      {"a size factor",
       [] {
         auto icon = make<WIcon>("i", "gear");
         // A factor becomes an em font size: 1.5 gives font-size:1.5em.
         icon->setSize(1.5);
         return icon;
       },
       {"font-size:1.5em"},
       {}},
      {"a factor that is no size leaves the default",
       [] {
         auto icon = make<WIcon>("i", "gear");
         // NaN is no size, so neither a font-size nor the text "nan" reaches the HTML.
         icon->setSize(std::nan(""));
         return icon;
       },
       {"fa-gear"},
       {"font-size", "nan"}},
      {"a hostile name stays inside its attribute",
       [] { return make<WIcon>("i", "x\"><script>"); },
       {"&quot;&gt;&lt;script&gt;"},
       {"<script>"}},
      {"an icon pair shows images, the second hidden",
       [] { return make<WIconPair>("p", "a.png", "b.png"); },
       {"src=\"a.png\"", "src=\"b.png\"", "display:none"},
       {"fa-"}},
      {"an icon pair of font names",
       [] {
         auto pair = make<WIconPair>("p", "gear", "play");
         // Read as font names, the pair renders font classes and no images.
         pair->setIconsType(WIconPair::IconType::IconName);
         return pair;
       },
       {"fa fa-gear", "fa fa-play"},
       {"<img"}},
      {"a popup is hidden and floats",
       [] { return make<WPopupWidget>("w", std::make_unique<WText>("in")); },
       {"data-wt-kind=\"popupwidget\"", "display:none", "position:fixed", ">in<"},
       {"data-wt-transient", "data-wt-anchor"}},
      {"a transient popup with its delay",
       [] {
         auto popup = make<WPopupWidget>("w", std::make_unique<WText>("in"));
         // Transient with 250 renders data-wt-autohide="250". A popup that is not transient has
         // neither attribute and stays hidden and fixed-position.
         popup->setTransient(true, 250);
         return popup;
       },
       {"data-wt-transient", "data-wt-autohide=\"250\""},
       {}},
      {"a negative delay is none",
       [] {
         auto popup = make<WPopupWidget>("w", std::make_unique<WText>("in"));
         // A negative delay keeps the transient marker but drops the autohide attribute.
         popup->setTransient(true, -5);
         return popup;
       },
       {"data-wt-transient"},
       {"data-wt-autohide"}},
      {"the default indicator",
       [] { return make<WDefaultLoadingIndicator>("l"); },
       {"data-wt-loading", "Loading...", "position:fixed"},
       {}},
      {"the overlay indicator's message",
       [] {
         auto indicator = make<WOverlayLoadingIndicator>("l");
         // A message replaces the default "Loading..." text. Classes given to the constructor
         // (next row) replace the inline rgba overlay colour.
         indicator->setMessage("Hold on");
         return indicator;
       },
       {"data-wt-loading", "Hold on", "rgba(0, 0, 0, 0.35)"},
       {"Loading..."}},
      {"the overlay indicator's own classes",
       [] { return make<WOverlayLoadingIndicator>("l", "box", "cover", "words"); },
       {"class=\"box\"", "class=\"cover\"", "class=\"words\""},
       {"rgba"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    auto widget = row.make();
    const std::string text = html(*widget);
    for (const std::string& part : row.present) EXPECT_TRUE(contains(text, part)) << text;
    for (const std::string& part : row.absent) EXPECT_FALSE(contains(text, part)) << text;
  }
}

// An icon made with no application, and a font load with none, do nothing. Inside an application,
// two icons and another load still give one stylesheet.
TEST(IconsAndPopups, AnIconLinksTheFontOnceInItsApplication) {
  WIcon beforeAnyApplication("gear");  // nothing to link it in
  WIcon::loadIconFont();
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  app.root()->addNew<WIcon>("gear");
  app.root()->addNew<WIcon>("play");
  WIcon::loadIconFont();
  const auto& sheets = web::ApplicationAccess::state(app).styleSheets;
  ASSERT_EQ(1u, sheets.size());
  EXPECT_EQ("/resources/node_modules/font-awesome/css/font-awesome.min.css", sheets[0].link.url());
}

TEST(IconsAndPopups, APairSwitchesOnlyWhenClicksSwitch) {
  WIconPair pair("a.png", "b.png");
  // 5 is read as state 1, which shows the second icon and hides the first.
  pair.setState(5);
  EXPECT_EQ(1, pair.state());
  EXPECT_TRUE(pair.icon1()->isHidden());
  // Going back to 0 swaps which image is hidden.
  pair.setState(0);
  EXPECT_FALSE(pair.icon1()->isHidden());
  EXPECT_TRUE(pair.icon2()->isHidden());
}

// A popup refers to its anchor without owning it: once the anchor is destroyed the popup
// forgets it and renders without it, reading nothing freed.
TEST(IconsAndPopups, APopupOutlivesItsAnchor) {
  auto popup = make<WPopupWidget>("w", std::make_unique<WText>("in"));
  auto anchor = make<WText>("anchor", "a");
  popup->setAnchorWidget(anchor.get());
  EXPECT_TRUE(contains(html(*popup), "data-wt-anchor=\"anchor\""));
  // Destroying the anchor clears the popup's pointer to it.
  anchor.reset();
  EXPECT_EQ(nullptr, popup->anchorWidget());
  popup->show();
  EXPECT_FALSE(contains(html(*popup), "data-wt-anchor"));
}

TEST(IconsAndPopups, ShowingAPopupEmitsShownOnce) {
  WPopupWidget popup(std::make_unique<WText>("in"));
  int shown = 0;
  popup.shown().connect([&shown] { ++shown; });
  // Shown fires on each change from hidden to shown. The second show finds the popup visible, so
  // the three shows around one hide count two.
  popup.show();
  popup.show();
  popup.hide();
  popup.show();
  EXPECT_EQ(2, shown);
}

// The notification's text reaches the page as JavaScript string literals, whatever it holds;
// the page emits its events by the object's id, which the application routes until the
// object is gone.
TEST(IconsAndPopups, ANotificationIsSentAsScriptAndRoutedWhileItLives) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  auto& state = web::ApplicationAccess::state(app);
  // The text holds a closing script tag and both kinds of quote, and the script must carry it
  // without a literal "</script>".
  auto notification = std::make_unique<WNotification>("</script>\"'", "body");
  const std::string id = notification->id();
  // With an icon set, the options include an icon key; no badge was set, so none appears.
  notification->setIcon(WLink("/i.png"));
  notification->send();
  ASSERT_FALSE(state.javaScriptAfter.empty());
  const std::string& js = state.javaScriptAfter.back();
  EXPECT_FALSE(contains(js, "</script>"));
  EXPECT_TRUE(contains(js, "icon:"));
  EXPECT_FALSE(contains(js, "badge:"));
  // The page addresses the notification by id, so sending registers it under that id.
  EXPECT_EQ(notification.get(), state.signalObject(id));
  notification->send();  // routed once
  EXPECT_EQ(1u, state.signalObjects.size());
  // Destroying it unregisters the id.
  notification.reset();
  EXPECT_EQ(nullptr, state.signalObject(id));
}

TEST(IconsAndPopups, ANotificationWithoutItsApplicationDoesNothing) {
  auto notification = std::make_unique<WNotification>("t");
  // No application exists yet, so these calls have no page to reach; the test checks only that
  // they return.
  notification->send();
  notification->close();
  {
    const auto env = web::makeTestEnvironment();
    WApplication app(*env);
    notification->send();
  }
  notification->close();  // its application is gone
  notification.reset();
}

// Edits reach a rendered page as small changes of the elements, never as their HTML again.
TEST(IconsAndPopups, EditsAreSmallChanges) {
  // Each row renders a fresh root, makes one edit, and expects exactly these change lines.
  struct Row {
    const char* row;
    std::function<void(WIcon&, WIconPair&, WPopupWidget&)> edit;
    std::vector<std::string> expected;
  };
  // Renaming swaps one class for another, the same name again sends nothing, and size 2 becomes
  // font-size '2em'.
  const std::vector<Row> rows = {
      {"an icon renamed",
       [](WIcon& i, WIconPair&, WPopupWidget&) { i.setName("play"); },
       {"RemoveClass i fa-gear", "AddClass i fa-play"}},
      {"the same name again", [](WIcon& i, WIconPair&, WPopupWidget&) { i.setName("gear"); }, {}},
      {"an icon resized",
       [](WIcon& i, WIconPair&, WPopupWidget&) { i.setSize(2); },
       {"SetStyle i font-size '2em'"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    WContainerWidget root;
    root.setId("root");
    auto* icon = root.addWidget(make<WIcon>("i", "gear"));
    auto* pair = root.addWidget(make<WIconPair>("p", "a.png", "b.png"));
    auto* popup = root.addWidget(make<WPopupWidget>("w", std::make_unique<WText>("in")));
    // Renders first, so changes() holds only the edit's effects.
    html(root);
    row.edit(*icon, *pair, *popup);
    EXPECT_EQ(row.expected, widgettest::changes(root));
  }
}

// Switching a pair and showing a popup change visibility only.
TEST(IconsAndPopups, SwitchingAndShowingChangeNoHtml) {
  WContainerWidget root;
  root.setId("root");
  auto* pair = root.addWidget(make<WIconPair>("p", "a.png", "b.png"));
  auto* popup = root.addWidget(make<WPopupWidget>("w", std::make_unique<WText>("in")));
  html(root);
  pair->showIcon2();
  popup->show();
  const std::vector<std::string> changes = widgettest::changes(root);
  EXPECT_FALSE(changes.empty());
  // Some change must go out, and no change may contain a tag opener, so no HTML is sent again.
  for (const std::string& change : changes)
    EXPECT_EQ(std::string::npos, change.find("<")) << change;
}

}  // namespace
