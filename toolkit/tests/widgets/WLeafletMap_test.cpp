// WLeafletMap: the state the page is sent, what the page's reports change (without sending
// it back), and the lifetime of items and their content widgets.
#include <Wt/Json/Array.h>
#include <Wt/Json/Object.h>
#include <Wt/Json/Parser.h>
#include <Wt/Json/Value.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WException.h>
#include <Wt/WLeafletMap.h>
#include <Wt/WObject.h>
#include <Wt/WPushButton.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace Wt;
using widgettest::changes;
using widgettest::html;
using widgettest::make;
using Coordinate = WLeafletMap::Coordinate;

namespace {

// The map's state as the page has it: the data-wt-leaflet attribute of the last rendering.
Json::Object stateOf(WLeafletMap& map) {
  // Renders the map and looks for the attribute's opening; the JSON sits between this key and the
  // next raw quote.
  const std::string page = html(map);
  const std::string key = "data-wt-leaflet=\"";
  const auto start = page.find(key);
  EXPECT_NE(std::string::npos, start);
  std::string text = page.substr(start + key.size());
  // The first raw quote closes the attribute, because any quote inside the JSON arrives escaped as
  // &quot;.
  text = text.substr(0, text.find('"'));
  std::string json;  // undo the attribute escaping
  // Decodes left to right, one entity at a time, so "&amp;quot;" gives "&quot;" and not a quote:
  // after &amp; matches, the letters "quot;" are copied as plain text.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 6, "&quot;") == 0) {
      json += '"';
      // The match is 6 characters long; adding 5 here and 1 from ++i puts i just past it. The
      // other branches do the same for their own lengths.
      i += 5;
    } else if (text.compare(i, 5, "&amp;") == 0) {
      json += '&';
      i += 4;
    } else if (text.compare(i, 4, "&lt;") == 0) {
      json += '<';
      i += 3;
    } else if (text.compare(i, 4, "&gt;") == 0) {
      json += '>';
      i += 3;
    } else {
      json += text[i];
    }
  }
  Json::Object state;
  Json::parse(json, state);
  return state;
}

// The items array is in the order the items were added, and the element is used as an object.
const Json::Object& item(const Json::Object& state, std::size_t i) {
  const Json::Array& items = state.get("items");
  return items.at(i);
}

// Returns false when the map has no signal by that name, or when the signal rejects the arguments.
bool emit(WObject& map, const std::string& name, const std::vector<std::string>& args) {
  auto* signal = map.findJSignal(name);
  return signal && signal->processJavaScriptArgs(args);
}

}  // namespace

TEST(WLeafletMap, StateCarriesItemsAndEscapesText) {
  auto map = make<WLeafletMap>("m");
  // The quotes in the URL check that the state's escaping and stateOf's decoding give back the
  // exact string.
  map->addTileLayer("tiles/{z}/{x}/{y}.png?\"quote\"", Json::Object{{"maxZoom", Json::Value(9)}});
  // The raw pointer stays usable after the map takes ownership, so a popup can still be added to
  // the marker.
  auto* marker = new WLeafletMap::LeafletMarker(Coordinate(50.5, 4.25));
  map->addMarker(std::unique_ptr<WLeafletMap::Marker>(marker));
  // Text that would end a script element or open a tag; it must never reach the page unescaped.
  auto content = make<WText>("c", "</script><b>");
  marker->addPopup(std::make_unique<WLeafletMap::Popup>(std::move(content)));
  auto button = make<WPushButton>("w", "press");
  map->addMarker(std::make_unique<WLeafletMap::WidgetMarker>(Coordinate(1, 2), std::move(button)));

  const Json::Object state = stateOf(*map);
  const Json::Array& layers = state.get("layers");
  EXPECT_EQ("tiles/{z}/{x}/{y}.png?\"quote\"",
            static_cast<std::string>(static_cast<const Json::Object&>(layers[0]).get("url")));
  const Json::Object& pin = item(state, 0);
  EXPECT_EQ("marker", static_cast<std::string>(pin.get("kind")));
  // 50.5 is exact in binary, so comparing doubles with EXPECT_EQ is exact here.
  EXPECT_EQ(50.5, static_cast<double>(pin.get("lat")));
  const Json::Object& popup = pin.get("popup");
  // The popup refers to its content by widget id rather than inlining it, which keeps the markup
  // text out of the JSON.
  EXPECT_EQ("c", static_cast<std::string>(popup.get("content")));  // the widget's id
  EXPECT_EQ("w", static_cast<std::string>(item(state, 1).get("widget")));
  // The content widgets are the map's children, rendered inside it.
  const std::string page = html(*map);
  EXPECT_NE(std::string::npos, page.find("id=\"c\""));
  EXPECT_NE(std::string::npos, page.find("id=\"w\""));
  EXPECT_EQ(std::string::npos, page.find("</script><b>"));
}

TEST(WLeafletMap, PageReportsChangeStateWithoutARepaint) {
  auto map = make<WLeafletMap>("m");
  auto* popup = new WLeafletMap::Popup(WString("p"));
  map->addPopup(std::unique_ptr<WLeafletMap::Popup>(popup));
  auto* marker = new WLeafletMap::LeafletMarker(Coordinate(0, 0));
  map->addMarker(std::unique_ptr<WLeafletMap::Marker>(marker));
  int opened = 0, closed = 0, clicked = 0, zoomed = 0;
  popup->opened().connect([&] { ++opened; });
  popup->closed().connect([&] { ++closed; });
  marker->clicked().connect([&] { ++clicked; });
  // One rendering first, so the changes() check at the end starts from a page that already shows
  // these items.
  map->zoomLevelChanged().connect([&](int) { ++zoomed; });
  (void)html(*map);

  // One page report: the signal name, its arguments, and whether processJavaScriptArgs is expected
  // to accept them.
  struct Row {
    const char* signal;
    std::vector<std::string> args;
    bool parses;
  } rows[] = {
      {"zoomLevelChanged", {"7"}, true},
      {"zoomLevelChanged", {"seven"}, false},  // not a number: no emission
      {"panChanged", {"51.5", "-0.125"}, true},
      {"panChanged", {"NaN", "1"}, true},  // ignored: the position stays
      {"itemEvent", {"1", "open"}, true},
      {"itemEvent", {"1", "open"}, true},  // already open: no second signal
      {"itemEvent", {"2", "click"}, true},
      {"itemEvent", {"99", "click"}, true},  // no such item: nothing
      {"itemEvent", {"1", "close"}, true},
      {"itemMoved", {"2", "10", "20"}, true},
  };
  // Streaming the signal name into the failure message identifies the row that failed.
  for (const Row& r : rows) EXPECT_EQ(r.parses, emit(*map, r.signal, r.args)) << r.signal;

  // Only "7" counts: "seven" was rejected before any emission, so zoomed is 1.
  EXPECT_EQ(7, map->zoomLevel());
  EXPECT_EQ(1, zoomed);
  // The NaN report was dropped, so the last valid pan is still the position.
  EXPECT_EQ(Coordinate(51.5, -0.125), map->position());
  // The popup was added first and the marker second, so the events address them as 1 and 2; the
  // repeated "open" did not signal again, and item 99 did nothing.
  EXPECT_EQ(1, opened);
  EXPECT_EQ(1, closed);
  EXPECT_FALSE(popup->isOpen());
  EXPECT_EQ(1, clicked);
  EXPECT_EQ(Coordinate(10, 20), marker->position());
  // Reports from the page update the server state, but the page already shows that state, so
  // nothing is queued to send back.
  EXPECT_TRUE(changes(*map).empty()) << "the page shows what it reported";

  // A change made on the server emits the same opened() signal and also queues an update for the
  // page.
  popup->open();  // the server's own change goes to the page
  EXPECT_TRUE(popup->isOpen());
  EXPECT_EQ(2, opened);
  EXPECT_FALSE(changes(*map).empty());
}

TEST(WLeafletMap, ItemsAndTheirWidgetsGoWithTheMap) {
  // Counts the live objects before the block, so any leaked item or content widget shows up as a
  // difference at the end.
  const auto before = WObject::liveCount();
  {
    auto map = make<WLeafletMap>("m");
    auto* marker = new WLeafletMap::WidgetMarker(Coordinate(1, 1), make<WPushButton>("b", "x"));
    map->addMarker(std::unique_ptr<WLeafletMap::Marker>(marker));
    marker->addPopup(std::make_unique<WLeafletMap::Popup>(WString("one")));
    // The second popup replaces the first and the first popup's text goes with it; that is why the
    // count below is 3 and not 4.
    marker->addPopup(std::make_unique<WLeafletMap::Popup>(WString("two")));  // replaces it
    marker->addTooltip(std::make_unique<WLeafletMap::Tooltip>(WString("tip")));
    EXPECT_EQ(3u, map->children().size());  // the button, the popup's and the tooltip's text
    // The returned tooltip is detached from the map, and its content is no longer among the map's
    // children.
    std::unique_ptr<WLeafletMap::Tooltip> tooltip = marker->removeTooltip();
    EXPECT_EQ(nullptr, tooltip->map());
    EXPECT_EQ(2u, map->children().size());
    EXPECT_EQ(nullptr, tooltip->content()->parent());
    // Taking the marker also takes its button and its popup, so the map has no children left.
    std::unique_ptr<WLeafletMap::Marker> taken = map->removeMarker(marker);
    EXPECT_TRUE(map->children().empty());
    EXPECT_EQ(nullptr, map->removeMarker(marker));  // not on the map any more
    // A content widget destroyed from outside leaves its overlay empty, not dangling.
    auto* popup = new WLeafletMap::Popup(make<WText>("t", "x"));
    map->addPopup(std::unique_ptr<WLeafletMap::Popup>(popup));
    delete popup->content();
    EXPECT_EQ(nullptr, popup->content());
    (void)html(*map);
  }
  // Everything made in the block is gone, including the taken marker and tooltip, which their
  // unique_ptrs destroyed at the end of the block.
  EXPECT_EQ(before, WObject::liveCount());
}

TEST(WLeafletMap, AddingWhatIsElsewhereAlreadyThrows) {
  WLeafletMap first, second;
  auto* marker = new WLeafletMap::LeafletMarker(Coordinate());
  first.addMarker(std::unique_ptr<WLeafletMap::Marker>(marker));
  // A marker that already belongs to one map is refused by another, and it stays with the first.
  EXPECT_THROW(second.addMarker(std::unique_ptr<WLeafletMap::Marker>(marker)), WException);
  EXPECT_EQ(&first, marker->map());
  WText outside("x");
  WContainerWidget holder;
  auto* owned = holder.addWidget(std::make_unique<WText>("y"));
  WLeafletMap::Popup popup;
  // Content that already has a parent is refused, and the holder keeps it.
  EXPECT_THROW(popup.setContent(std::unique_ptr<WWidget>(owned)), WException);
  EXPECT_EQ(&holder, owned->parent());
}
