// Chart labels by their measured extent: axis labels of wide or long text leave each other,
// the plot area and the widget's edges alone, the plot area making room for them; a pie's
// outside labels stay outside the pie, apart, and inside the widget.
#include <Wt/Chart/WCartesianChart.h>
#include <Wt/Chart/WPieChart.h>
#include <Wt/WMeasurePaintDevice.h>
#include <Wt/WPaintDevice.h>
#include <Wt/WPainter.h>
#include <Wt/WPainterPath.h>
#include <Wt/WStandardItemModel.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Wt;
using namespace Wt::Chart;

namespace {

// A device that keeps the device-space box of every text and filled path painted on it, as
// the toolkit's measuring device (FreeType) gives it, and the last clip rectangle (a
// cartesian chart clips its series to the plot area). Like an SVG image it does not measure
// text itself, so the chart measures its labels on its own.
class Boxes : public WPaintDevice {
 public:
  Boxes(double width, double height) : width_(width), height_(height) {}

  struct Text {
    std::string text;
    WRectF box;
  };
  std::vector<Text> texts;
  std::vector<WRectF> fills;
  WRectF clip;

  WFlags<PaintDeviceFeatureFlag> features() const override { return {}; }
  void setChanged(WFlags<PainterChangeFlag> flags) override {
    if (flags.test(PainterChangeFlag::Clipping) && painter_->hasClipping())
      clip = painter_->clipPath().controlPointRect(painter_->clipPathTransform());
  }
  void drawArc(const WRectF&, double, double) override {}
  void drawImage(const WRectF&, const std::string&, int, int, const WRectF&) override {}
  void drawLine(double, double, double, double) override {}
  void drawPath(const WPainterPath& path) override {
    if (painter_->brush().style() != BrushStyle::None)
      fills.push_back(measured([&](WPainter& p) { p.drawPath(path); }));
  }
  void drawText(const WRectF& rect, WFlags<AlignmentFlag> flags, TextFlag textFlag,
                const WString& text, const WPointF*) override {
    texts.push_back(
        {text.toUTF8(), measured([&](WPainter& p) { p.drawText(rect, flags, textFlag, text); })});
  }
  WTextItem measureText(const WString& text, double, bool) override { return WTextItem(text, 0); }
  WFontMetrics fontMetrics() override { return WFontMetrics(WFont(), 0, 0, 0); }
  WLength width() const override { return WLength(width_); }
  WLength height() const override { return WLength(height_); }
  void init() override {}
  void done() override {}
  bool paintActive() const override { return painter_ != nullptr; }
  WPainter* painter() const override { return painter_; }
  void setPainter(WPainter* painter) override { painter_ = painter; }

 private:
  WRectF measured(const std::function<void(WPainter&)>& draw) {
    WMeasurePaintDevice device(this);
    {
      WPainter p(&device);
      p.setFont(painter_->font());
      p.setWorldTransform(painter_->combinedTransform());
      draw(p);
    }
    return device.boundingRect();
  }

  double width_, height_;
  WPainter* painter_ = nullptr;
};

std::unique_ptr<Boxes> paintOn(const WAbstractChart& chart, double width, double height) {
  auto boxes = std::make_unique<Boxes>(width, height);
  {
    WPainter painter(boxes.get());
    chart.paint(painter);
  }
  return boxes;
}

std::shared_ptr<WStandardItemModel> model(const std::vector<std::vector<std::string>>& cells) {
  auto m = std::make_shared<WStandardItemModel>(static_cast<int>(cells.size()),
                                                cells.empty() ? 0 : int(cells[0].size()));
  for (std::size_t r = 0; r < cells.size(); ++r)
    for (std::size_t c = 0; c < cells[r].size(); ++c)
      m->setData(m->index(int(r), int(c)), cpp17::any(WString::fromUTF8(cells[r][c])));
  return m;
}

// Overlap by more than half a pixel each way (touching boxes do not overlap).
bool overlap(const WRectF& a, const WRectF& b) {
  const double e = 0.5;
  return a.left() + e < b.right() && b.left() + e < a.right() && a.top() + e < b.bottom() &&
         b.top() + e < a.bottom();
}

std::string describe(const Boxes::Text& t) {
  return "\"" + t.text + "\" at " + std::to_string(t.box.left()) + "," +
         std::to_string(t.box.top()) + " " + std::to_string(t.box.width()) + "x" +
         std::to_string(t.box.height());
}

// No two labels overlap; with within, each is inside it (and, given a plot area, off it).
void expectApart(const Boxes& b, const WRectF& within = WRectF(), const WRectF& plot = WRectF()) {
  ASSERT_FALSE(b.texts.empty());
  for (std::size_t i = 0; i < b.texts.size(); ++i) {
    const auto& t = b.texts[i];
    EXPECT_GT(t.box.width(), 0) << describe(t);
    if (!within.isNull()) {
      EXPECT_GE(t.box.left(), within.left() - 0.5) << describe(t);
      EXPECT_GE(t.box.top(), within.top() - 0.5) << describe(t);
      EXPECT_LE(t.box.right(), within.right() + 0.5) << describe(t);
      EXPECT_LE(t.box.bottom(), within.bottom() + 0.5) << describe(t);
    }
    if (!plot.isNull()) {
      EXPECT_FALSE(overlap(t.box, plot)) << describe(t) << " on the plot area";
    }
    for (std::size_t j = i + 1; j < b.texts.size(); ++j)
      EXPECT_FALSE(overlap(t.box, b.texts[j].box)) << describe(t) << " on " << describe(b.texts[j]);
  }
}

}  // namespace

struct AxisLabelCase {
  const char* name;
  std::function<void(WCartesianChart&)> build;
  friend std::ostream& operator<<(std::ostream& out, const AxisLabelCase& c) {
    return out << c.name;
  }
};

class AxisLabels : public ::testing::TestWithParam<AxisLabelCase> {};

TEST_P(AxisLabels, KeepApartOffThePlotAreaAndInsideTheWidget) {
  WCartesianChart chart;
  GetParam().build(chart);
  chart.setAutoLayoutEnabled(true);
  for (double width : {400.0, 640.0}) {
    auto b = paintOn(chart, width, 300);
    ASSERT_FALSE(b->clip.isNull());
    EXPECT_GT(b->clip.width(), width / 3) << "the plot area keeps most of the width";
    expectApart(*b, WRectF(0, 0, width, 300), b->clip);
  }
  // With a padding of the program's own, the plot area is where it says; the labels still
  // keep apart.
  chart.setAutoLayoutEnabled(false);
  expectApart(*paintOn(chart, 400, 300));
}

INSTANTIATE_TEST_SUITE_P(
    Charts, AxisLabels,
    ::testing::Values(
        AxisLabelCase{"WideYLabels",
                      [](WCartesianChart& c) {
                        c.setModel(model({{"1"}, {"5"}, {"9"}}));
                        c.addSeries(std::make_unique<WDataSeries>(0, SeriesType::Bar));
                        c.axis(Axis::Y).setLabelFormat("WWWWWWWWWWWW %.0f");
                      }},
        AxisLabelCase{"WideY2Labels",
                      [](WCartesianChart& c) {
                        c.setModel(model({{"1", "100"}, {"5", "300"}}));
                        c.addSeries(std::make_unique<WDataSeries>(0, SeriesType::Bar));
                        auto s = std::make_unique<WDataSeries>(1, SeriesType::Line);
                        s->bindToAxis(Axis::Y2);
                        c.addSeries(std::move(s));
                        c.axis(Axis::Y2).setVisible(true);
                        c.axis(Axis::Y2).setLabelFormat("%.0f WWWWWWWW");
                      }},
        AxisLabelCase{"LongCategories",
                      [](WCartesianChart& c) {
                        std::vector<std::vector<std::string>> rows;
                        for (int r = 0; r < 12; ++r)
                          rows.push_back({"WWWWWWWWWWWW " + std::to_string(r), std::to_string(r)});
                        c.setModel(model(rows));
                        c.setXSeriesColumn(0);
                        c.addSeries(std::make_unique<WDataSeries>(1, SeriesType::Bar));
                        c.axis(Axis::Y).setTitle("A title wider than the left margin");
                      }},
        AxisLabelCase{"OneLongFirstCategory",
                      [](WCartesianChart& c) {
                        c.setModel(model({{"A first category of many words", "3"},
                                          {"b", "4"},
                                          {"and a last one that is long too", "5"}}));
                        c.setXSeriesColumn(0);
                        c.addSeries(std::make_unique<WDataSeries>(1, SeriesType::Bar));
                      }},
        AxisLabelCase{"LongNumericXLabels",
                      [](WCartesianChart& c) {
                        c.setType(ChartType::Scatter);
                        c.setModel(model({{"0", "1"}, {"1000", "2"}}));
                        c.setXSeriesColumn(0);
                        c.addSeries(std::make_unique<WDataSeries>(1, SeriesType::Line));
                        c.axis(Axis::X).setLabelFormat("%.0f WWWWWW");
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Charts, TheLeftAxisIsAsWideAsItsWidestLabel) {
  // Labels of as many glyphs, of very different widths: the plot area starts after each.
  auto plotLeft = [](const char* format) {
    WCartesianChart chart;
    chart.setModel(model({{"1"}, {"9"}}));
    chart.addSeries(std::make_unique<WDataSeries>(0, SeriesType::Bar));
    chart.axis(Axis::Y).setLabelFormat(format);
    chart.setAutoLayoutEnabled(true);
    auto b = paintOn(chart, 400, 300);
    double widest = 0;
    for (const auto& t : b->texts) widest = std::max(widest, t.box.width());
    EXPECT_LE(widest, b->clip.left()) << format;
    return b->clip.left();
  };
  const double wide = plotLeft("WWWWWWWWWWWW %.0f"), narrow = plotLeft("iiiiiiiiiiii %.0f");
  EXPECT_GT(wide, narrow + 60) << "W is several times as wide as i";
  EXPECT_LT(narrow, 80) << "a narrow label takes little room";
}

TEST(Charts, LongPieLabelsStayOutsideThePieApartAndInsideTheWidget) {
  WPieChart pie;
  // Small slices side by side put their labels in each other's way.
  pie.setModel(model({{"WWWWWWWWWWWW", "40"},
                      {"A rather long label", "2"},
                      {"Another long label", "2"},
                      {"iiiiiiiiiiii", "2"},
                      {"A label far too long to fit beside a pie in this widget", "30"},
                      {"Rest", "24"}}));
  pie.setLabelsColumn(0);
  pie.setDataColumn(1);
  pie.setDisplayLabels(LabelOption::Outside | LabelOption::TextLabel | LabelOption::TextPercentage);
  for (double width : {400.0, 600.0, 800.0}) {
    auto b = paintOn(pie, width, 300);
    ASSERT_EQ(6u, b->texts.size());
    expectApart(*b, WRectF(0, 0, width, 300));
    // The pie: the box of its slices, a circle's.
    WRectF box = b->fills.at(0);
    for (const auto& f : b->fills) box = box.united(f);
    const double radius = box.width() / 2, cx = box.center().x(), cy = box.center().y();
    EXPECT_GT(radius, 50) << "the pie keeps a fair size";
    for (const auto& t : b->texts) {
      const double nx = std::clamp(cx, t.box.left(), t.box.right());
      const double ny = std::clamp(cy, t.box.top(), t.box.bottom());
      EXPECT_GE(std::hypot(nx - cx, ny - cy), radius - 0.5) << describe(t) << " on the pie";
    }
    // A label that fits is whole; in a wide widget, all are.
    for (const auto& t : b->texts) {
      const bool cut = t.text.find("\xE2\x80\xA6") != std::string::npos;
      if (t.text.starts_with("Rest") || width == 800) {
        EXPECT_FALSE(cut) << describe(t);
      }
    }
  }
}
