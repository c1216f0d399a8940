// Clickable areas: the <area> each kind renders, the image map of an image and of a painted
// widget, and the painted widget's canvas.
#include <Wt/WCircleArea.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WException.h>
#include <Wt/WImage.h>
#include <Wt/WPaintedWidget.h>
#include <Wt/WPainter.h>
#include <Wt/WPolygonArea.h>
#include <Wt/WRectArea.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "WidgetTestSupport.h"

using namespace Wt;

namespace {

// The <area ...> text of html's first area.
std::string firstArea(const std::string& html) {
  // When the markup has no area, an empty string comes back, so every attribute search of that row
  // fails and the row's label is printed.
  const auto start = html.find("<area");
  if (start == std::string::npos) return "";
  // Takes from "<area" through the next '>' inclusive, so the length is the position of '>' minus
  // start, plus one.
  return html.substr(start, html.find('>', start) - start + 1);
}

// Each row builds one area and puts it on a fresh image as that image's only area. The test then
// checks that each listed attribute appears somewhere in the area's tag. Attribute order is not
// checked.
TEST(Areas, EachKindRendersItsShapeAndAttributes) {
  // The row field is the label printed on failure, make builds a new area each time it is called,
  // and attributes are substrings expected in the tag.
  struct Row {
    const char* row;
    std::function<std::unique_ptr<WAbstractArea>()> make;
    std::vector<std::string> attributes;
  } rows[] = {
      {"circle",
       [] { return std::make_unique<WCircleArea>(5, 6, 7); },
       {"shape=\"circle\"", "coords=\"5,6,7\"", "nohref"}},
      {"rectangle with a link",
       [] {
         // Given as x, y, width and height, while coords list left, top, right and bottom:
         // 10+30=40 and 20+40=60.
         auto a = std::make_unique<WRectArea>(10, 20, 30, 40);
         // The ampersand of the query must come out escaped as &amp; inside href.
         a->setLink(WLink("https://example.org/?a=1&b=2"));
         // The quotes and angle brackets of the tooltip must be entity-escaped in the title
         // attribute.
         a->setToolTip(WString("a \"tip\" <b>"));
         return a;
       },
       {"shape=\"rect\"", "coords=\"10,20,40,60\"", "href=\"https://example.org/?a=1&amp;b=2\"",
        "title=\"a &quot;tip&quot; &lt;b&gt;\""}},
      {"rectangle given the other way round",
       [] { return std::make_unique<WRectArea>(40, 60, -30, -40); },
       {"coords=\"10,20,40,60\""}},
      {"the default rectangle covers the widget",
       [] { return std::make_unique<WRectArea>(); },
       {"shape=\"default\""}},
      {"fractions round to pixels",
       [] { return std::make_unique<WRectArea>(WRectF(0.4, 0.6, 10.5, 10)); },
       {"coords=\"0,1,11,11\""}},
      {"polygon",
       [] {
         // Fractional points round to pixels: 10.6 gives 11 and 5.4 gives 5, which yields
         // 0,0,11,0,5,5 in insertion order.
         auto a =
             std::make_unique<WPolygonArea>(std::vector<WPointF>{WPointF(0, 0), WPointF(10.6, 0)});
         // Appends after the two points passed to the constructor.
         a->addPoint(5, 5.4);
         a->setAlternateText(WString("tri"));
         a->setStyleClass(WString("hot"));
         return a;
       },
       {"shape=\"poly\"", "coords=\"0,0,11,0,5,5\"", "alt=\"tri\"", "class=\"hot\""}},
      {"a hole has no link",
       [] {
         auto a = std::make_unique<WCircleArea>(1, 1, 1);
         a->setLink(WLink("#b"));
         // The link is set first, and the row still expects nohref, so the hole setting takes
         // precedence over the link.
         a->setHole(true);
         return a;
       },
       {"nohref"}},
      {"a clicked area without a link is marked for the runtime",
       [] {
         auto a = std::make_unique<WRectArea>(0, 0, 5, 5);
         // Connecting any listener, even one that does nothing, makes a linkless area clickable:
         // href="#", the runtime markers and area index 0 are expected.
         a->clicked().connect([] {});
         return a;
       },
       {"href=\"#\"", "data-wt-nolink", "data-wt-click", "data-wt-area=\"0\""}},
  };
  // Each row gets its own image, so areas from earlier rows never appear in the map being read.
  for (const Row& row : rows) {
    auto image = widgettest::make<WImage>("img", WLink("pic.png"));
    image->addArea(row.make());
    const std::string area = firstArea(widgettest::html(*image));
    for (const std::string& attribute : row.attributes)
      EXPECT_NE(std::string::npos, area.find(attribute)) << row.row << ": " << area;
  }
}

TEST(Areas, AnImageWithAreasHoldsItsImageAndMap) {
  auto image = widgettest::make<WImage>("img", WLink("pic.png"), WString("a picture"));
  // rfind at position 0 tests that the markup starts with "<img": an image with no areas is not
  // wrapped.
  EXPECT_EQ(0u, widgettest::html(*image).rfind("<img", 0)) << "no areas: a plain image";
  image->addArea(std::make_unique<WRectArea>(0, 0, 5, 5));
  // Index 0 puts the circle ahead of the rectangle that was added before it.
  image->insertArea(0, std::make_unique<WCircleArea>(1, 1, 1));
  // With two areas the valid positions are 0 to 2, so 3 and -1 throw, and so does a null area.
  EXPECT_THROW(image->insertArea(3, std::make_unique<WRectArea>()), WException);
  EXPECT_THROW(image->insertArea(-1, std::make_unique<WRectArea>()), WException);
  EXPECT_THROW(image->addArea(nullptr), WException);
  const std::string html = widgettest::html(*image);
  // With areas, the output starts with a span that wraps the image together with its map.
  EXPECT_EQ(0u, html.rfind("<span", 0)) << html;
  EXPECT_NE(std::string::npos, html.find("usemap=\"#img-map\"")) << html;
  EXPECT_NE(std::string::npos, html.find("<map id=\"img-map\"")) << html;
  EXPECT_NE(std::string::npos, html.find("name=\"img-map\"")) << html;
  EXPECT_NE(std::string::npos, html.find("alt=\"a picture\"")) << html;
  // The circle's text comes before the rect's, which shows that the map follows area order.
  EXPECT_LT(html.find("circle"), html.find("rect")) << "inserted first, so first in the map";
  ASSERT_EQ(2u, image->areas().size());
  // Reading one past the end yields null, whereas an out-of-range insert throws.
  EXPECT_EQ(nullptr, image->area(2));

  // Ownership returns to the caller, so a second removal of the same pointer finds nothing and
  // returns null.
  std::unique_ptr<WAbstractArea> removed = image->removeArea(image->area(0));
  ASSERT_NE(nullptr, removed);
  EXPECT_EQ(nullptr, image->removeArea(removed.get())) << "not the image's any more";
  // The area now has no widget, and changing it must not try to reach one.
  removed->setToolTip(WString("no widget to repaint, no crash"));
}

TEST(Areas, AChangeToAnAreaSendsOnlyThatChange) {
  auto root = widgettest::make<WContainerWidget>("root");
  auto* image = root->addWidget(widgettest::make<WImage>("img", WLink("pic.png")));
  auto area = std::make_unique<WRectArea>(0, 0, 5, 5);
  WRectArea* rect = area.get();
  image->addArea(std::move(area));
  // This first render takes the full markup, so the following changes call holds only what
  // happened after it.
  widgettest::html(*root);
  rect->setToolTip(WString("now with a tip"));
  const auto changes = widgettest::changes(*root);
  // The tooltip update arrives as a single change rather than as a re-render of the whole image.
  ASSERT_EQ(1u, changes.size());
  EXPECT_NE(std::string::npos, changes[0].find("title")) << changes[0];
}

// Paints one filled rectangle at the origin, which gives the canvas output a drawing command to
// look for.
class Drawing : public WPaintedWidget {
 protected:
  void paintEvent(WPaintDevice* device) override {
    WPainter painter(device);
    painter.setBrush(WBrush(WColor(255, 0, 0)));
    painter.drawRect(0, 0, 20, 10);
  }
};

TEST(Areas, APaintedWidgetOnACanvasCarriesItsMapOverTheDrawing) {
  auto widget = widgettest::make<Drawing>("pw");
  widget->resize(WLength(40), WLength(30));
  // Forces the canvas method, so the output holds a canvas element and a command list.
  widget->setPreferredMethod(RenderMethod::HtmlCanvas);
  widget->addArea(std::make_unique<WRectArea>(0, 0, 20, 10));
  const std::string html = widgettest::html(*widget);
  EXPECT_NE(std::string::npos, html.find("<canvas id=\"pw-canvas\"")) << html;
  EXPECT_NE(std::string::npos, html.find("data-wt-kind=\"canvas\"")) << html;
  EXPECT_NE(std::string::npos, html.find("width=\"40\"")) << html;
  // The rectangle command sits as JSON inside an HTML attribute, so its quotes appear as &quot;.
  EXPECT_NE(std::string::npos, html.find("&quot;r&quot;,0,0,20,10")) << html;
  EXPECT_NE(std::string::npos, html.find("usemap=\"#pw-map\"")) << html;
  EXPECT_NE(std::string::npos, html.find("position:relative")) << html;
  // A painted widget range-checks insertArea as the image does: with one area, 5 throws.
  EXPECT_THROW(widget->insertArea(5, std::make_unique<WRectArea>()), WException);
}

}  // namespace
