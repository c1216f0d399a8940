// What the painter draws on an SVG image, read back by an XML parser: the elements, their
// coordinates and their styles.
#include <Wt/WPainter.h>
#include <Wt/WSvgImage.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <pugixml.hpp>
#include <string>

#include "HttpTestSupport.h"

using namespace Wt;

namespace {

struct Drawn {
  std::string svg;
  pugi::xml_document doc;
  bool parsed = false;
};

// Paints on a 100 by 50 image and parses what it serves.
std::unique_ptr<Drawn> draw(const std::function<void(WPainter&)>& paint) {
  auto out = std::make_unique<Drawn>();
  WSvgImage image(WLength(100), WLength(50));
  {
    WPainter painter(&image);
    paint(painter);
  }
  out->svg = image.rendered();
  out->parsed = static_cast<bool>(out->doc.load_string(out->svg.c_str()));
  return out;
}

// The first element of that name anywhere in the document.
pugi::xml_node first(const Drawn& d, const char* name) {
  return d.doc.select_node((std::string("//") + name).c_str()).node();
}

// An attribute as the nearest enclosing element that sets it has it (groups carry styles).
std::string inherited(pugi::xml_node node, const char* attribute) {
  for (; node; node = node.parent())
    if (auto a = node.attribute(attribute)) return a.value();
  return {};
}

}  // namespace

TEST(WSvgImage, DocumentRoot) {
  auto d = draw([](WPainter&) {});
  ASSERT_TRUE(d->parsed) << d->svg;
  auto svg = d->doc.child("svg");
  EXPECT_STREQ("http://www.w3.org/2000/svg", svg.attribute("xmlns").value());
  EXPECT_STREQ("1.1", svg.attribute("version").value());
  EXPECT_STREQ("100", svg.attribute("width").value());
  EXPECT_STREQ("50", svg.attribute("height").value());
  EXPECT_STREQ("0 0 100 50", svg.attribute("viewBox").value());
}

TEST(WSvgImage, Primitives) {
  struct {
    const char* row;
    std::function<void(WPainter&)> paint;
    const char* element;
    std::vector<std::pair<const char*, const char*>> attributes;  // on the element or a group
  } cases[] = {
      {"line",
       [](WPainter& p) { p.drawLine(1, 2.5, 30, 40); },
       "line",
       {{"x1", "1"}, {"y1", "2.5"}, {"x2", "30"}, {"y2", "40"}, {"stroke", "rgb(0,0,0)"}}},
      {"rect filled",
       [](WPainter& p) {
         p.setBrush(WBrush(WColor(255, 0, 0)));
         p.drawRect(10, 20, 30, 40);
       },
       "rect",
       {{"x", "10"}, {"y", "20"}, {"width", "30"}, {"height", "40"}, {"fill", "rgb(255,0,0)"}}},
      {"no brush fills nothing",
       [](WPainter& p) { p.drawRect(0, 0, 1, 1); },
       "rect",
       {{"fill", "none"}}},
      {"translucent pen",
       [](WPainter& p) {
         WPen pen(WColor(0, 0, 255, 51));
         pen.setWidth(WLength(3));
         pen.setCapStyle(PenCapStyle::Round);
         pen.setStyle(PenStyle::DashLine);
         p.setPen(pen);
         p.drawLine(0, 0, 1, 1);
       },
       "line",
       {{"stroke", "rgb(0,0,255)"},
        {"stroke-opacity", "0.2"},
        {"stroke-width", "3"},
        {"stroke-linecap", "round"},
        {"stroke-dasharray", "12,6"}}},
      {"cosmetic pen",
       [](WPainter& p) { p.drawLine(0, 0, 1, 1); },
       "line",
       {{"stroke-width", "1"}, {"vector-effect", "non-scaling-stroke"}}},
      {"ellipse path closes",
       [](WPainter& p) {
         WPainterPath path;
         path.addEllipse(0, 0, 20, 10);
         p.drawPath(path);
       },
       "path",
       {{"d", "M20,5A10,5 0 0,0 0,5A10,5 0 0,0 20,5Z"}}},
      {"ellipse",
       [](WPainter& p) { p.drawEllipse(10, 10, 20, 10); },
       "ellipse",
       {{"cx", "20"}, {"cy", "15"}, {"rx", "10"}, {"ry", "5"}}},
      // 1440 sixteenths are 90 degrees: from 3 o'clock up to 12, counter-clockwise on screen.
      {"quarter arc",
       [](WPainter& p) { p.drawArc(0, 0, 100, 100, 0, 1440); },
       "path",
       {{"d", "M100,50A50,50 0 0,0 50,0"}, {"fill", "none"}}},
      // A pie of an ellipse is one elliptical arc: its outline is not scaled.
      {"elliptical pie",
       [](WPainter& p) { p.drawPie(0, 0, 100, 50, 0, 1440); },
       "path",
       {{"d", "M50,25L100,25A50,25 0 0,0 50,0L50,25Z"}}},
      {"chord",
       [](WPainter& p) { p.drawChord(0, 0, 100, 100, 0, 2880); },
       "path",
       {{"d", "M100,50A50,50 0 0,0 0,50L100,50Z"}}},
      {"path closes with Z",
       [](WPainter& p) {
         WPainterPath path(WPointF(0, 0));
         path.lineTo(10, 0);
         path.lineTo(10, 10);
         path.closeSubPath();
         p.drawPath(path);
       },
       "path",
       {{"d", "M0,0L10,0L10,10L0,0Z"}}},
      {"full-circle arc in two halves",
       [](WPainter& p) {
         WPainterPath path;
         path.arcTo(50, 25, 10, 0, 360);
         p.drawPath(path);
       },
       "path",
       {{"d", "M60,25A10,10 0 0,0 40,25A10,10 0 0,0 60,25"}}},
      {"translate and rotate",
       [](WPainter& p) {
         p.translate(10, 20);
         p.rotate(90);
         p.drawRect(0, 0, 1, 1);
       },
       "rect",
       {{"transform", "matrix(0 1 -1 0 10 20)"}}},
      {"world transform replaces",
       [](WPainter& p) {
         p.translate(10, 20);
         p.setWorldTransform(WTransform().scale(2, 2));
         p.drawRect(0, 0, 1, 1);
       },
       "rect",
       {{"transform", "matrix(2 0 0 2 0 0)"}}},
      {"text centred",
       [](WPainter& p) {
         p.drawText(WRectF(0, 0, 100, 20), AlignmentFlag::Center | AlignmentFlag::Middle,
                    WString("a < b & c"));
       },
       "text",
       {{"text-anchor", "middle"}, {"x", "50"}, {"stroke", "none"}}},
      {"text right",
       [](WPainter& p) { p.drawText(WRectF(0, 0, 100, 20), AlignmentFlag::Right, WString("x")); },
       "text",
       {{"text-anchor", "end"}, {"x", "100"}}},
      {"image",
       [](WPainter& p) { p.drawImage(WPointF(5, 6), WPainter::Image("a.png?x=1&y", 20, 10)); },
       "image",
       {{"x", "5"}, {"y", "6"}, {"width", "20"}, {"height", "10"}, {"xlink:href", "a.png?x=1&y"}}},
      {"image part",
       [](WPainter& p) {
         p.drawImage(WRectF(0, 0, 40, 40), WPainter::Image("a.png", 20, 10), WRectF(10, 0, 10, 10));
       },
       "g/svg",
       {{"viewBox", "10 0 10 10"}, {"width", "40"}}},
      {"font",
       [](WPainter& p) {
         WFont f(FontFamily::Monospace);
         f.setSize(WLength(12));
         f.setWeight(FontWeight::Bold);
         f.setStyle(FontStyle::Italic);
         p.setFont(f);
         p.drawText(WRectF(0, 0, 10, 10), AlignmentFlag::Left, WString("x"));
       },
       "text",
       {{"font-family", "monospace"},
        {"font-size", "12px"},
        {"font-weight", "bold"},
        {"font-style", "italic"}}},
  };
  for (const auto& c : cases) {
    auto d = draw(c.paint);
    ASSERT_TRUE(d->parsed) << c.row << ": " << d->svg;
    auto node = first(*d, c.element);
    ASSERT_TRUE(node) << c.row << ": " << d->svg;
    for (const auto& [name, value] : c.attributes)
      EXPECT_EQ(value, inherited(node, name)) << c.row << ", " << name << ": " << d->svg;
  }
}

// SVG allows vector-effect on shapes only (a group's is ignored, not inherited): a cosmetic
// pen marks each stroked shape it draws, and a pen with a width marks none.
TEST(WSvgImage, CosmeticPenMarksTheShapesNotTheirGroup) {
  auto d = draw([](WPainter& p) {
    p.scale(4, 4);
    p.drawLine(0, 0, 1, 1);
    p.drawRect(0, 0, 1, 1);
    p.drawEllipse(0, 0, 2, 1);
    p.drawArc(0, 0, 10, 10, 0, 1440);
    WPainterPath path(WPointF(0, 0));
    path.lineTo(1, 0);
    p.drawPath(path);
    WPen wide;
    wide.setWidth(WLength(2));
    p.setPen(wide);
    p.drawRect(1, 1, 2, 2);
  });
  ASSERT_TRUE(d->parsed) << d->svg;
  for (auto g : d->doc.select_nodes("//g"))
    EXPECT_FALSE(g.node().attribute("vector-effect")) << d->svg;
  const auto shapes = d->doc.select_nodes("//line | //rect | //ellipse | //path[@d]");
  ASSERT_EQ(6u, shapes.size()) << d->svg;
  int marked = 0;
  for (auto shape : shapes) {
    const std::string effect = shape.node().attribute("vector-effect").value();
    if (effect.empty()) continue;
    EXPECT_EQ("non-scaling-stroke", effect) << d->svg;
    ++marked;
  }
  EXPECT_EQ(5, marked) << d->svg;
  EXPECT_FALSE(d->doc.select_node("//rect[@width='2']").node().attribute("vector-effect"))
      << d->svg;
}

TEST(WSvgImage, TextIsEscapedAndStripped) {
  auto d = draw([](WPainter& p) {
    p.drawText(WRectF(0, 0, 100, 20), AlignmentFlag::Left,
               WString("</text><script>x</script>\x01\"'&"));
  });
  ASSERT_TRUE(d->parsed) << d->svg;
  EXPECT_FALSE(first(*d, "script"));
  EXPECT_STREQ("</text><script>x</script>\"'&", first(*d, "text").child_value());
}

TEST(WSvgImage, FontFamiliesKeepOnlyWhatAFamilyListNeeds) {
  auto d = draw([](WPainter& p) {
    WFont font;
    font.setFamily(FontFamily::Serif, WString("'DejaVu Serif\"/><script>x</script>"));
    p.setFont(font);
    p.drawText(WRectF(0, 0, 100, 20), AlignmentFlag::Left, WString("x"));
  });
  ASSERT_TRUE(d->parsed) << d->svg;
  EXPECT_FALSE(first(*d, "script"));
  EXPECT_EQ("'DejaVu Serifscriptxscript,serif", inherited(first(*d, "text"), "font-family"));
}

TEST(WSvgImage, GradientsClipsAndShadowsAreDefined) {
  auto d = draw([](WPainter& p) {
    WGradient g;
    g.setLinearGradient(0, 0, 100, 0);
    g.addColorStop(0, WColor(255, 0, 0));
    g.addColorStop(1, WColor(0, 0, 255, 0));
    p.setBrush(WBrush(g));
    WPainterPath clip;
    clip.addRect(0, 0, 50, 50);
    p.setClipPath(clip);
    p.setShadow(WShadow(2, 3, WColor(0, 0, 0, 128), 4));
    p.drawRect(0, 0, 100, 50);
  });
  ASSERT_TRUE(d->parsed) << d->svg;
  auto rect = first(*d, "rect");
  const std::string fill = inherited(rect, "fill");
  ASSERT_EQ(0u, fill.find("url(#")) << d->svg;
  auto gradient = d->doc.select_node(
      ("//linearGradient[@id='" + fill.substr(5, fill.size() - 6) + "']").c_str());
  ASSERT_TRUE(gradient) << d->svg;
  EXPECT_STREQ("100", gradient.node().attribute("x2").value());
  EXPECT_STREQ("0",
               gradient.node().select_node("stop[2]").node().attribute("stop-opacity").value());
  EXPECT_FALSE(inherited(rect, "clip-path").empty()) << d->svg;
  EXPECT_TRUE(first(*d, "clipPath/path")) << d->svg;
  EXPECT_FALSE(inherited(rect, "filter").empty()) << d->svg;
  EXPECT_STREQ("2", first(*d, "feOffset").attribute("dx").value());
}

TEST(WSvgImage, SaveAndRestoreKeepThePenReferenceValid) {
  WSvgImage image(WLength(10), WLength(10));
  WPainter painter(&image);
  painter.setPen(WPen(WColor(1, 2, 3)));
  const WPen& pen = painter.pen();
  painter.save();
  painter.setPen(WPen(WColor(4, 5, 6)));
  EXPECT_EQ(4, pen.color().red());
  painter.restore();
  EXPECT_EQ(1, pen.color().red()) << "the reference shows the restored pen";
}

TEST(WSvgImage, NumbersIgnoreTheLocaleAndSkipNonFinite) {
  // A locale whose decimal separator is a comma must not change a number written.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  auto d = draw([](WPainter& p) {
    p.drawLine(0.5, 1.25, 2, 3);
    p.drawLine(std::nan(""), 0, 1, 1);
  });
  std::setlocale(LC_NUMERIC, saved.c_str());
  ASSERT_TRUE(d->parsed) << d->svg;
  EXPECT_STREQ("1.25", first(*d, "line").attribute("y1").value());
  EXPECT_EQ(1u, d->doc.select_nodes("//line").size()) << "a line through NaN is left out";
  EXPECT_EQ(std::string::npos, d->svg.find("nan"));
}

TEST(WSvgImage, ServesTheLastFinishedDrawing) {
  WSvgImage image(WLength(10), WLength(10));
  const unsigned before = image.version();
  {
    WPainter painter(&image);
    painter.drawLine(0, 0, 1, 1);
    EXPECT_EQ(std::string::npos, image.rendered().find("<line")) << "not finished yet";
  }
  EXPECT_NE(std::string::npos, image.rendered().find("<line"));
  EXPECT_GT(image.version(), before) << "a finished drawing gets a new URL";
}

TEST(WSvgImage, ServedAsAnSvgDocument) {
  WSvgImage image(WLength(20), WLength(10));
  {
    WPainter painter(&image);
    painter.drawRect(1, 2, 3, 4);
  }
  const auto response = httptest::serve(image);
  EXPECT_EQ(200, response.status);
  EXPECT_EQ("image/svg+xml", httptest::header(response, "Content-Type").value_or(""));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(response.body.c_str())) << response.body;
  EXPECT_STREQ("3", doc.select_node("//rect").node().attribute("width").value());
}
