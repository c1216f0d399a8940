// Drag and drop between widgets: what the page is told (draggable, the accepted types), and
// which drops the page reports reach dropEvent(), with which source.
#include <Wt/WApplication.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WEnvironment.h>
#include <Wt/WSignal.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dom/DomElement.h"
#include "web/Environment.h"
#include "widgets/detail/Renderer.h"

using namespace Wt;

namespace {

// Renders w to HTML. The renderer also produces DOM changes; they are collected here and thrown
// away.
std::string html(WWidget& w) {
  std::string out;
  std::vector<dom::DomChange> actions;
  detail::renderHtml(w, out, actions);
  return out;
}

// The page's report of a drop on target: the event its drop listener emits.
void reportDrop(WWebWidget& target, const std::string& sourceId, const std::string& mimeType) {
  // The element from the last render. A null result fails the test, so target must be rendered
  // before a drop is reported.
  const dom::DomElement* rendered = detail::Renderer::renderedElement(target, {});
  ASSERT_NE(nullptr, rendered);
  // Each listener pairs an event name with the id of the signal it triggers; only the first drop
  // listener is used.
  for (const auto& [event, id] : rendered->listeners()) {
    if (event != "drop") continue;
    JavaScriptEvent e;
    e.type = "drop";
    // The dropped handler reads clientX 11 back as the mouse event's window x.
    e.clientX = 11;
    // The page names the dragged element by its id and gives the type it was dragged as; the
    // target decides whether these match.
    e.dragSource = sourceId;
    e.dragMimeType = mimeType;
    detail::findEventSignal(target, id)->processJavaScriptEvent(e);
    return;
  }
  FAIL() << "no drop listener";
}

TEST(DragDrop, RendersWhatThePageNeeds) {
  WText card("card");
  card.setDraggable("text/x-card");
  WContainerWidget bin;
  bin.acceptDrops("text/x-card", "over");
  bin.acceptDrops("text/plain");
  const std::string c = html(card), b = html(bin);
  // The drag attribute carries the type given to setDraggable.
  EXPECT_NE(std::string::npos, c.find("draggable=\"true\" data-wt-drag=\"text/x-card\"")) << c;
  EXPECT_NE(std::string::npos,
            b.find("data-wt-drop=\"[[&quot;text/x-card&quot;,&quot;over&quot;],[&quot;text/"
                   "plain&quot;,&quot;&quot;]]\""))
      << b;
  EXPECT_NE(std::string::npos, b.find("drop:")) << b;  // the page reports drops on it

  card.unsetDraggable();
  bin.stopAcceptDrops("text/x-card");
  bin.stopAcceptDrops("text/plain");
  // After unsetDraggable no drag markup remains, and a bin that accepts nothing has no drop
  // attribute.
  EXPECT_EQ(std::string::npos, html(card).find("drag")) << html(card);
  EXPECT_EQ(std::string::npos, html(bin).find("data-wt-drop")) << html(bin);

  // An empty type, or one containing a space or tab, is rejected by both calls.
  for (const char* bad : {"", "text/x card", "a\tb"}) {
    EXPECT_THROW(bin.acceptDrops(bad), std::invalid_argument) << bad;
    EXPECT_THROW(card.setDraggable(bad), std::invalid_argument) << bad;
  }
}

TEST(DragDrop, OnlyAcceptedDropsOfDraggableWidgetsArrive) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  WObject model;  // a source object other than the widget
  auto* card = app.root()->addNew<WText>("card");
  card->setDraggable("text/x-card");
  auto* note = app.root()->addNew<WText>("note");
  // note names model as its source, so drops of note report model rather than the widget.
  note->setDraggable("text/x-note", nullptr, false, &model);
  auto* plain = app.root()->addNew<WText>("plain");  // not draggable
  auto* bin = app.root()->addNew<WContainerWidget>();
  bin->acceptDrops("text/x-card");
  bin->acceptDrops("text/x-note");
  std::vector<std::pair<WObject*, std::string>> drops;
  // Records the source and type of each drop that arrives. The handler also checks that the drop
  // carries the mouse event built in reportDrop.
  bin->dropped().connect([&drops](const WDropEvent& e) {
    ASSERT_NE(nullptr, e.mouseEvent());
    EXPECT_EQ(11, e.mouseEvent()->window().x);
    EXPECT_EQ(nullptr, e.touchEvent());
    EXPECT_EQ(WDropEvent::OriginalEventType::Mouse, e.originalEventType());
    drops.emplace_back(e.source(), e.mimeType());
  });
  html(*app.root());

  // A drop arrives only when the id names a draggable widget, the type is the one that widget
  // drags as, and the bin accepts that type. A card reported as a note, a plain text, an unknown
  // id and the bin itself are all ignored.
  const struct {
    const char* row;
    std::string source, mime;
    WObject* expected;  // null: ignored
  } cases[] = {
      {"a card", card->id(), "text/x-card", card},
      {"a note names its model", note->id(), "text/x-note", &model},
      {"a card as a note", card->id(), "text/x-note", nullptr},
      {"a type the bin does not take", card->id(), "text/plain", nullptr},
      {"a widget that is not draggable", plain->id(), "text/x-card", nullptr},
      {"no such element", "o0zz", "text/x-card", nullptr},
      {"the bin itself", bin->id(), "text/x-card", nullptr},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so a drop left over from one case cannot be counted against the next.
    drops.clear();
    reportDrop(*bin, c.source, c.mime);
    if (c.expected) {
      ASSERT_EQ(1u, drops.size()) << c.row;
      EXPECT_EQ(c.expected, drops[0].first) << c.row;
      EXPECT_EQ(c.mime, drops[0].second) << c.row;
    } else {
      EXPECT_TRUE(drops.empty()) << c.row;
    }
  }
}

// The source object given to setDraggable() is observed, not owned: once it is gone, a drop
// names no source rather than a dangling one.
TEST(DragDrop, AGoneSourceObjectIsNoSource) {
  const auto env = web::makeTestEnvironment();
  WApplication app(*env);
  auto model = std::make_unique<WObject>();
  auto* card = app.root()->addNew<WText>("card");
  // Only a raw pointer is passed; the unique_ptr keeps ownership of the model.
  card->setDraggable("text/x-card", nullptr, false, model.get());
  auto* bin = app.root()->addNew<WContainerWidget>();
  bin->acceptDrops("text/x-card");
  std::vector<WObject*> sources;
  bin->dropped().connect([&sources](const WDropEvent& e) { sources.push_back(e.source()); });
  html(*app.root());
  reportDrop(*bin, card->id(), "text/x-card");
  // The model is destroyed before the second drop, and the same card then reports a null source.
  model.reset();
  reportDrop(*bin, card->id(), "text/x-card");
  ASSERT_EQ(2u, sources.size());
  EXPECT_NE(nullptr, sources[0]);
  EXPECT_EQ(nullptr, sources[1]);
}

}  // namespace
