// A painted widget draws when it is rendered, and a repaint sends its new drawing alone.
#include <Wt/WContainerWidget.h>
#include <Wt/WPaintedWidget.h>
#include <Wt/WPainter.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"

using namespace Wt;

namespace {

// Counts its paints and fills with color read at paint time, so changing color and calling update
// shows in the next render.
class Circle : public WPaintedWidget {
 public:
  // Inline SVG makes the rendered markup carry the <svg> and <ellipse> elements the tests search
  // for.
  Circle() { setPreferredMethod(RenderMethod::InlineSvgVml); }
  int paints = 0;
  WColor color{255, 0, 0};

 protected:
  void paintEvent(WPaintDevice* device) override {
    ++paints;
    WPainter painter(device);
    painter.setBrush(WBrush(color));
    painter.drawEllipse(0, 0, 40, 40);
  }
};

// Draws one more square at each paint, at the place of its count.
class Squares : public WPaintedWidget {
 public:
  Squares() { setPreferredMethod(RenderMethod::InlineSvgVml); }
  int paints = 0;

 protected:
  void paintEvent(WPaintDevice* device) override {
    WPainter painter(device);
    // paints is read then incremented: the first paint draws at x 0, the second at 10, the third
    // at 20.
    painter.drawRect(10 * paints++, 0, 5, 5);
  }
};

// Draws a rect and then throws from paintEvent, so a test can see whether the partial drawing
// survives.
class Throws : public WPaintedWidget {
 public:
  Throws() { setPreferredMethod(RenderMethod::InlineSvgVml); }

 protected:
  void paintEvent(WPaintDevice* device) override {
    WPainter painter(device);
    painter.drawRect(0, 0, 1, 1);
    throw std::runtime_error("paint failed");
  }
};

}  // namespace

TEST(WPaintedWidget, PaintsInlineSvgOnRender) {
  auto root = widgettest::make<WContainerWidget>("root");
  auto* circle = root->addWidget(widgettest::make<Circle>("c"));
  circle->resize(WLength(40), WLength(40));
  EXPECT_EQ(0, circle->paints) << "nothing is painted before a render";
  const std::string html = widgettest::html(*root);
  EXPECT_EQ(1, circle->paints);
  EXPECT_NE(std::string::npos, html.find("<svg")) << html;
  EXPECT_NE(std::string::npos, html.find("fill=\"rgb(255,0,0)\"")) << html;
  EXPECT_NE(std::string::npos, html.find("<ellipse")) << html;
}

TEST(WPaintedWidget, UpdateRepaintsOnceAsAChangeOfThisWidget) {
  auto root = widgettest::make<WContainerWidget>("root");
  root->addWidget(widgettest::make<WText>("t", WString("other")));
  auto* circle = root->addWidget(widgettest::make<Circle>("c"));
  circle->resize(WLength(40), WLength(40));
  // The first render paints once; the changes collected afterwards come only from the updates.
  widgettest::html(*root);
  circle->color = WColor(0, 0, 255);
  circle->update();
  circle->update();
  // Collecting changes renders the pending repaint: the two updates merge into one paint, bringing
  // paints to 2.
  const auto changes = widgettest::changes(*root);
  EXPECT_EQ(2, circle->paints) << "two updates before a render paint once";
  ASSERT_EQ(1u, changes.size());
  EXPECT_NE(std::string::npos, changes[0].find("c")) << changes[0];
  EXPECT_NE(std::string::npos, changes[0].find("rgb(0,0,255)")) << changes[0];
  EXPECT_EQ(std::string::npos, changes[0].find("other")) << "the rest of the page is not sent";
  EXPECT_TRUE(widgettest::changes(*root).empty()) << "no update, no paint";
  EXPECT_EQ(2, circle->paints);
}

TEST(WPaintedWidget, AFailingPaintEventStillRenders) {
  auto root = widgettest::make<WContainerWidget>("root");
  auto* w = root->addWidget(widgettest::make<Throws>("p"));
  w->resize(WLength(10), WLength(10));
  // The throw happens during this render, and html() still returns markup holding the rect drawn
  // before it.
  const std::string html = widgettest::html(*root);
  EXPECT_NE(std::string::npos, html.find("<rect")) << "what was drawn before the error stays";
}

TEST(WPaintedWidget, AnIncrementalUpdateDrawsOnTop) {
  auto root = widgettest::make<WContainerWidget>("root");
  auto* w = root->addWidget(widgettest::make<Squares>("s"));
  w->resize(WLength(40), WLength(10));
  // The first render draws the square at x 0.
  widgettest::html(*root);
  // PaintFlag::Update keeps what was drawn, so the change carries the old square at 0 and the new
  // one at 10.
  w->update(PaintFlag::Update);
  auto changes = widgettest::changes(*root);
  ASSERT_EQ(1u, changes.size());
  EXPECT_NE(std::string::npos, changes[0].find("x=\"0\"")) << changes[0];
  EXPECT_NE(std::string::npos, changes[0].find("x=\"10\"")) << changes[0];
  w->update(PaintFlag::Update);
  // When a full repaint is pending as well it wins: the drawing starts empty and holds only the
  // third square, at 20.
  w->update();  // a whole repaint asked for too: it starts anew
  changes = widgettest::changes(*root);
  ASSERT_EQ(1u, changes.size());
  EXPECT_EQ(std::string::npos, changes[0].find("x=\"10\"")) << changes[0];
  EXPECT_NE(std::string::npos, changes[0].find("x=\"20\"")) << changes[0];
}

TEST(WPaintedWidget, PrefersTheCanvas) {
  auto root = widgettest::make<WContainerWidget>("root");
  auto* w = root->addWidget(widgettest::make<Squares>("s"));
  // Overrides the InlineSvgVml set in the Squares constructor.
  w->setPreferredMethod(RenderMethod::HtmlCanvas);
  EXPECT_EQ(RenderMethod::HtmlCanvas, w->preferredMethod());
  w->resize(WLength(10), WLength(10));
  EXPECT_NE(std::string::npos, widgettest::html(*root).find("<canvas"));
  // Defined here only to read preferredMethod from a widget that never sets one; it is never
  // rendered.
  struct Plain : WPaintedWidget {
    void paintEvent(WPaintDevice*) override {}
  } plain;
  EXPECT_EQ(RenderMethod::HtmlCanvas, plain.preferredMethod()) << "the documented default";
}
