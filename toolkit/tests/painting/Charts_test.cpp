// Charts drawn on an SVG image and read back by an XML parser: the axes' ticks and limits,
// bars, points and lines at their places, the legend, pie slices; and a chart in a page
// repaints when its model changes.
#include <Wt/Chart/WCartesianChart.h>
#include <Wt/Chart/WPieChart.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WDate.h>
#include <Wt/WPainter.h>
#include <Wt/WStandardItemModel.h>
#include <Wt/WSvgImage.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace Wt;
using namespace Wt::Chart;

namespace {

// The svg text is kept for failure messages, and doc is parsed from it.
struct Drawn {
  std::string svg;
  pugi::xml_document doc;
};

// Paints the chart onto an SVG image of the given size, 400 by 300 unless stated, and parses the
// result. The calling test fails if the text is not well-formed XML or contains "nan" or "inf".
std::unique_ptr<Drawn> render(const WAbstractChart& chart, double width = 400,
                              double height = 300) {
  auto out = std::make_unique<Drawn>();
  WSvgImage image{WLength(width), WLength(height)};
  {
    WPainter painter(&image);
    chart.paint(painter);
  }
  out->svg = image.rendered();
  EXPECT_TRUE(out->doc.load_string(out->svg.c_str())) << out->svg;
  // A coordinate that became NaN or infinite would be printed as one of these words.
  EXPECT_EQ(std::string::npos, out->svg.find("nan")) << out->svg;
  EXPECT_EQ(std::string::npos, out->svg.find("inf")) << out->svg;
  return out;
}

// An attribute as the nearest enclosing element that sets it has it (groups carry styles).
std::string inherited(pugi::xml_node node, const char* attribute) {
  // Walks up from the node through its ancestors and returns the first value found; the result is
  // empty if no ancestor sets the attribute.
  for (; node; node = node.parent())
    if (auto a = node.attribute(attribute)) return a.value();
  return {};
}

std::vector<pugi::xml_node> all(const Drawn& d, const char* name) {
  std::vector<pugi::xml_node> result;
  // The XPath "//name" selects every element of that name at any depth, in document order.
  for (auto n : d.doc.select_nodes((std::string("//") + name).c_str())) result.push_back(n.node());
  return result;
}

// Elements of that name filled with a colour.
std::vector<pugi::xml_node> filled(const Drawn& d, const char* name, const WColor& c) {
  // Builds the same text form that the SVG carries, so WColor(1,2,3) becomes "rgb(1,2,3)". The
  // comparison is exact, so a fill written in another notation does not match.
  const std::string fill = "rgb(" + std::to_string(c.red()) + "," + std::to_string(c.green()) +
                           "," + std::to_string(c.blue()) + ")";
  std::vector<pugi::xml_node> result;
  for (auto n : all(d, name))
    if (inherited(n, "fill") == fill) result.push_back(n);
  return result;
}

std::vector<std::string> texts(const Drawn& d) {
  std::vector<std::string> result;
  // Takes the direct text content of each text element, in document order.
  for (auto n : all(d, "text")) result.push_back(n.child_value());
  return result;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// A model of rows x columns; cells from text (as a Python program fills them) or numbers.
std::shared_ptr<WStandardItemModel> model(const std::vector<std::vector<std::string>>& cells,
                                          const std::vector<std::string>& headers = {}) {
  // The column count comes from the first row, so an empty cell list gives a 0 by 0 model.
  auto m = std::make_shared<WStandardItemModel>(static_cast<int>(cells.size()),
                                                cells.empty() ? 0 : int(cells[0].size()));
  for (std::size_t r = 0; r < cells.size(); ++r)
    for (std::size_t c = 0; c < cells[r].size(); ++c)
      m->setData(m->index(int(r), int(c)), cpp17::any(WString::fromUTF8(cells[r][c])));
  for (std::size_t c = 0; c < headers.size(); ++c)
    m->setHeaderData(int(c), Orientation::Horizontal, cpp17::any(WString::fromUTF8(headers[c])));
  return m;
}

// A missing attribute reads as 0.
double num(pugi::xml_node n, const char* attribute) { return n.attribute(attribute).as_double(); }

}  // namespace

// --- axes ------------------------------------------------------------------------------

struct TickCase {
  // The value range, the axis length in pixels, and the labels expected in order.
  double minimum, maximum, pixels;
  std::vector<std::string> labels;
};

class AxisTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(AxisTicks, FallOnNiceValuesWithReadableLabels) {
  WCartesianChart chart;
  const auto& c = GetParam();
  std::vector<std::string> labels;
  // Ticks are asked of a fresh chart's Y axis directly, with no model and no render.
  for (const auto& t : chart.axis(Axis::Y).ticks(c.minimum, c.maximum, c.pixels))
    labels.push_back(t.label.toUTF8());
  EXPECT_EQ(c.labels, labels);
}

// More pixels give more ticks: 0..10 gets a step of 5 over 100 pixels and a step of 2 over 250.
// Decimals follow the step, so 0.5 gives one decimal. 4e20 is printed in full, without an
// exponent, and equal ends give no ticks at all.
INSTANTIATE_TEST_SUITE_P(
    Charts, AxisTicks,
    ::testing::Values(TickCase{0, 10, 100, {"0", "5", "10"}},
                      TickCase{0, 10, 250, {"0", "2", "4", "6", "8", "10"}},
                      TickCase{0, 1, 100, {"0.0", "0.5", "1.0"}},
                      TickCase{-1, 1, 200, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
                      TickCase{0, 0.0003, 100, {"0.0000", "0.0002"}},
                      TickCase{1000, 5000, 100, {"2000", "4000"}},
                      TickCase{
                          0, 4e20, 100, {"0", "200000000000000000000", "400000000000000000000"}},
                      TickCase{3, 3, 100, {}}));

// The data range, whether zero must be included, and the axis limits expected.
struct LimitCase {
  double dataMinimum, dataMaximum;
  bool zero;
  double minimum, maximum;
};

class AxisLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(AxisLimits, RoundOutToATick) {
  WCartesianChart chart;
  const auto& c = GetParam();
  // Limits are computed for a 200-pixel axis, and the pair is unpacked by structured binding.
  auto [lo, hi] = chart.axis(Axis::Y).limitsFor(c.dataMinimum, c.dataMaximum, 200, c.zero);
  EXPECT_DOUBLE_EQ(c.minimum, lo);
  EXPECT_DOUBLE_EQ(c.maximum, hi);
}

// 1..9 widens to 0..10 and 93.5..96.2 rounds out to 93..97. Including zero turns 93..97 into
// 0..100. A single value gets half a unit each side (5 gives 4.5..5.5), zero gets -1..1, and NaN
// data gives 0..1.
INSTANTIATE_TEST_SUITE_P(
    Charts, AxisLimits,
    ::testing::Values(LimitCase{1, 9, false, 0, 10}, LimitCase{93, 97, false, 93, 97},
                      LimitCase{93.5, 96.2, false, 93, 97}, LimitCase{93, 97, true, 0, 100},
                      LimitCase{-7, -3, false, -8, 0}, LimitCase{5, 5, false, 4.5, 5.5},
                      LimitCase{0, 0, false, -1, 1}, LimitCase{NAN, NAN, false, 0, 1}));

TEST(Charts, LogAxisTicksAtDecades) {
  WCartesianChart chart;
  WAxis& y = chart.axis(Axis::Y);
  y.setScale(AxisScale::Log);
  std::vector<std::string> labels;
  for (const auto& t : y.ticks(0.1, 1000, 200)) labels.push_back(t.label.toUTF8());
  EXPECT_EQ((std::vector<std::string>{"0.1", "1", "10", "100", "1000"}), labels);
  // 3..420 rounds out to whole decades, 1 and 1000.
  auto [lo, hi] = y.limitsFor(3, 420, 200, false);
  EXPECT_DOUBLE_EQ(1, lo);
  EXPECT_DOUBLE_EQ(1000, hi);
  // Even with no data, the limits must stay positive and ordered so that logarithms stay defined.
  auto [nlo, nhi] = y.limitsFor(NAN, NAN, 200, false);  // nothing positive to show
  EXPECT_LT(0, nlo);
  EXPECT_LT(nlo, nhi);
}

TEST(Charts, AxisLimitsSetAndAutomatic) {
  WCartesianChart chart;
  chart.setModel(model({{"0", "2"}, {"1", "8"}, {"2", "4"}}));
  chart.addSeries(std::make_unique<WDataSeries>(1, SeriesType::Line));
  WAxis& y = chart.axis(Axis::Y);
  // With data 2, 8 and 4, automatic limits report the data's own extremes, not rounded to ticks,
  // even before any render.
  EXPECT_DOUBLE_EQ(0, y.minimum()) << "automatic limits follow the data before any render";
  EXPECT_DOUBLE_EQ(8, y.maximum());
  y.setRange(-5, 50);
  EXPECT_DOUBLE_EQ(-5, y.minimum());
  EXPECT_DOUBLE_EQ(50, y.maximum());
  // A minimum above the maximum is ignored, so the earlier -5 remains.
  y.setRange(10, 1);  // refused: the range stays
  EXPECT_DOUBLE_EQ(-5, y.minimum());
  // Bits that name no AxisValue are dropped, and the check expects only Maximum to remain.
  y.setAutoLimits(WFlags<AxisValue>(0xF0 | 0x2));
  EXPECT_EQ(WFlags<AxisValue>(AxisValue::Maximum), y.autoLimits()) << "unknown bits are masked";
  // The minimum stays at the set -5, while the automatic maximum rounds the data's 8 up to the
  // next tick of step 5, which is 10.
  EXPECT_DOUBLE_EQ(10, y.maximum()) << "-5..8 in steps of 5";
  EXPECT_EQ("", y.title().toUTF8());
  EXPECT_FALSE(chart.axis(Axis::Y2).isVisible());
  // Y2 starts hidden and is placed on the maximum side.
  EXPECT_EQ(AxisValue::Maximum, chart.axis(Axis::Y2).location());
}

// --- cartesian charts ------------------------------------------------------------------

TEST(Charts, BarsOnePerRowAndSeriesWithHeightsInProportion) {
  WCartesianChart chart;
  chart.setModel(model({{"a", "1", "2"}, {"b", "2", "4"}, {"c", "3", "6"}, {"d", "4", "8"}}));
  chart.setXSeriesColumn(0);
  chart.addSeries(std::make_unique<WDataSeries>(1, SeriesType::Bar));
  chart.addSeries(std::make_unique<WDataSeries>(2, SeriesType::Bar));
  chart.axis(Axis::Y).setRange(0, 10);
  // A padding of 50 on each side of 400 by 300 leaves a 300 by 200 plot area from (50,50) to
  // (350,250). The numbers below come from this.
  chart.setPlotAreaPadding(50);
  auto d = render(chart);
  // Bars are told apart by fill colour: palette colour i belongs to series i.
  auto first = filled(*d, "rect", paletteColor(0));
  auto second = filled(*d, "rect", paletteColor(1));
  ASSERT_EQ(4u, first.size()) << d->svg;
  ASSERT_EQ(4u, second.size()) << d->svg;
  for (int r = 0; r < 4; ++r) {
    // The plot area is 200 pixels high for 0..10: 20 pixels per unit, from the bottom (250).
    EXPECT_NEAR(20.0 * (r + 1), num(first[r], "height"), 0.01);
    EXPECT_NEAR(40.0 * (r + 1), num(second[r], "height"), 0.01);
    EXPECT_NEAR(250, num(first[r], "y") + num(first[r], "height"), 0.01);
    // Side by side in the row's slot (75 pixels wide, 0.8 of it for the group).
    EXPECT_NEAR(num(first[r], "x") + num(first[r], "width"), num(second[r], "x"), 0.01);
    // Four rows over 300 pixels give 75 per slot. 0.8 of 75 is 60, shared by two series, so each
    // bar is 30 wide.
    EXPECT_NEAR(30, num(first[r], "width"), 0.01);
  }
  const auto labels = texts(*d);
  for (const char* category : {"a", "b", "c", "d"}) EXPECT_TRUE(contains(labels, category));
  for (const char* tick : {"0", "5", "10"}) EXPECT_TRUE(contains(labels, tick));
}

TEST(Charts, StackedBarsRestOnThePreviousSeries) {
  WCartesianChart chart;
  chart.setModel(model({{"1", "2"}, {"3", "1"}}));
  chart.addSeries(std::make_unique<WDataSeries>(0, SeriesType::Bar));
  auto top = std::make_unique<WDataSeries>(1, SeriesType::Bar);
  top->setStacked(true);
  chart.addSeries(std::move(top));
  chart.axis(Axis::Y).setRange(0, 4);
  chart.setPlotAreaPadding(50);
  auto d = render(chart);
  auto lower = filled(*d, "rect", paletteColor(0));
  auto upper = filled(*d, "rect", paletteColor(1));
  ASSERT_EQ(2u, lower.size());
  ASSERT_EQ(2u, upper.size());
  for (int r = 0; r < 2; ++r) {
    // The lower bar's top meets the upper bar's bottom, so the stack has no gap.
    EXPECT_NEAR(num(lower[r], "y"), num(upper[r], "y") + num(upper[r], "height"), 0.01);
    EXPECT_NEAR(num(lower[r], "x"), num(upper[r], "x"), 0.01) << "one slot for a stack";
  }
  EXPECT_NEAR(100, num(upper[0], "y"), 0.01) << "1 + 2 reaches 3 of 4: 50 pixels below the top "
                                                "of a 200-pixel area, which starts at 50";
}

TEST(Charts, PointsAtTheirCoordinatesFromTextInTheCLocale) {
  WCartesianChart chart(ChartType::Scatter);
  // Numbers with a decimal point must parse in the C locale, and the "x" row has no X value.
  chart.setModel(model({{"0", "0"}, {"2.5", "25"}, {"5", "50"}, {"10", "100"}, {"x", "7"}}));
  chart.setXSeriesColumn(0);
  chart.addSeries(std::make_unique<WDataSeries>(1));
  chart.axis(Axis::X).setRange(0, 10);
  chart.axis(Axis::Y).setRange(0, 100);
  chart.setPlotAreaPadding(50);
  auto d = render(chart);
  auto points = filled(*d, "ellipse", paletteColor(0));
  ASSERT_EQ(4u, points.size()) << "a row whose X is not a number is left out\n" << d->svg;
  // X 0..10 maps onto 50..350 at 30 pixels per unit, and Y 0..100 onto 250..50 at 2 pixels per
  // unit. For example, (2.5,25) lands at (125,200).
  const double expected[][2] = {{50, 250}, {125, 200}, {200, 150}, {350, 50}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(expected[i][0], num(points[i], "cx"), 0.01);
    EXPECT_NEAR(expected[i][1], num(points[i], "cy"), 0.01);
  }
}

TEST(Charts, ALineBreaksAtAMissingValue) {
  WCartesianChart chart;
  // The third row is not a number, which splits each series into two runs of two points.
  chart.setModel(model({{"1"}, {"2"}, {"not a number"}, {"3"}, {"4"}}));
  chart.addSeries(std::make_unique<WDataSeries>(0, SeriesType::Line));
  // The same column is drawn again as a curve, so both kinds of break are checked.
  chart.addSeries(std::make_unique<WDataSeries>(0, SeriesType::Curve));
  auto d = render(chart);
  int lines = 0;
  for (auto p : all(*d, "path")) {
    const std::string path = p.attribute("d").value();
    const std::string stroke = inherited(p, "stroke");
    // A curve path is recognised by 'C': two runs give two moves, and each two-point run is joined
    // by one cubic segment.
    if (path.find('C') != std::string::npos) {
      EXPECT_EQ(2, std::count(path.begin(), path.end(), 'M')) << path;
      EXPECT_EQ(2, std::count(path.begin(), path.end(), 'C')) << "a curve per pair " << path;
      ++lines;
    } else if (path.find('L') != std::string::npos && stroke.find("rgb(31,119,180)") == 0) {
      EXPECT_EQ(2, std::count(path.begin(), path.end(), 'M')) << path;
      EXPECT_EQ(2, std::count(path.begin(), path.end(), 'L')) << path;
      ++lines;
    }
  }
  // Exactly one curve and one line must have matched.
  EXPECT_EQ(2, lines) << d->svg;
}

TEST(Charts, LegendListsTheVisibleSeriesByTheirHeaders) {
  WCartesianChart chart;
  chart.setModel(model({{"1", "2", "3"}, {"2", "3", "4"}}, {"North", "South", "East"}));
  chart.addSeries(std::make_unique<WDataSeries>(0, SeriesType::Bar));
  chart.addSeries(std::make_unique<WDataSeries>(1, SeriesType::Line));
  auto hidden = std::make_unique<WDataSeries>(2, SeriesType::Point);
  // A hidden series must get no legend entry.
  hidden->setHidden(true);
  chart.addSeries(std::move(hidden));
  chart.setLegendEnabled(true);
  chart.setAutoLayoutEnabled(true);
  auto d = render(chart);
  const auto labels = texts(*d);
  EXPECT_TRUE(contains(labels, "North"));
  EXPECT_TRUE(contains(labels, "South"));
  EXPECT_FALSE(contains(labels, "East")) << "a hidden series has no entry";
  // Outside at the right by default: right of every bar.
  double legendX = 0, barRight = 0;
  for (auto t : all(*d, "text"))
    if (std::string(t.child_value()) == "North") legendX = num(t, "x");
  for (auto r : filled(*d, "rect", paletteColor(0)))
    barRight = std::max(barRight, num(r, "x") + num(r, "width"));
  EXPECT_GT(legendX, barRight);
}

TEST(Charts, SidesAndAlignmentsOutsideTheirValuesFallBack) {
  WCartesianChart chart;
  // A side and an alignment cast from values that match no enumerator fall back to Right and
  // Middle.
  chart.setLegendLocation(LegendLocation::Inside, static_cast<Side>(0x30),
                          static_cast<AlignmentFlag>(0x4000));
  EXPECT_EQ(Side::Right, chart.legendSide());
  EXPECT_EQ(AlignmentFlag::Middle, chart.legendAlignment());
  // On the top side the alignment has to be horizontal, so Top falls back to Center.
  chart.setLegendLocation(LegendLocation::Outside, Side::Top, AlignmentFlag::Top);
  EXPECT_EQ(AlignmentFlag::Center, chart.legendAlignment()) << "Top runs along the top side";
  // Even with every bit of the mask set, only the four sides take the padding, and CenterX stays
  // at 0.
  chart.setPlotAreaPadding(7, WFlags<Side>(0xFF));
  for (Side s : {Side::Top, Side::Bottom, Side::Left, Side::Right})
    EXPECT_EQ(7, chart.plotAreaPadding(s));
  EXPECT_EQ(0, chart.plotAreaPadding(Side::CenterX));
}

TEST(Charts, DegenerateInputDrawsWithoutFailing) {
  auto empty = model({});
  auto equal = model({{"3", "3"}, {"3", "3"}});
  auto negative = model({{"-1"}, {"0"}, {"-5"}});
  struct Case {
    std::shared_ptr<WStandardItemModel> model;
    int column;
    SeriesType type;
    bool log;
    double width, height;
  };
  // The cases are: no model, an empty model, column 7 of a two-column model, a log scale with no
  // positive value, a zero size, and a tiny widget.
  const Case cases[] = {
      {nullptr, 0, SeriesType::Bar, false, 400, 300},
      {empty, 0, SeriesType::Line, false, 400, 300},
      {equal, 1, SeriesType::Bar, false, 400, 300},
      {equal, 7, SeriesType::Curve, false, 400, 300},
      {negative, 0, SeriesType::Bar, true, 400, 300},
      {negative, 0, SeriesType::Line, true, 400, 300},
      {equal, 0, SeriesType::Point, false, 0, 0},
      {equal, 0, SeriesType::Bar, false, 30, 20},
  };
  for (const auto& c : cases) {
    WCartesianChart chart;
    if (c.model) chart.setModel(c.model);
    auto s = std::make_unique<WDataSeries>(c.column, c.type);
    s->setFillRange(FillRangeType::ZeroValue);
    chart.addSeries(std::move(s));
    if (c.log) chart.axis(Axis::Y).setScale(AxisScale::Log);
    // A huge bar margin, a fill range and a legend are added on top of each case. The test passes
    // if nothing fails, besides render's own XML, NaN and infinity checks.
    chart.setBarMargin(1e300);
    chart.setLegendEnabled(true);
    // A zero size is never painted, so that case only builds and configures the chart.
    if (c.width > 0) render(chart, c.width, c.height);
  }
}

TEST(Charts, ARemovedChartLeavesItsSeriesUnbound) {
  auto s = std::make_unique<WDataSeries>(0);
  WDataSeries* kept = s.get();
  std::unique_ptr<WDataSeries> back;
  {
    WCartesianChart chart;
    // The chart takes ownership, and the series records which chart it belongs to.
    chart.addSeries(std::move(s));
    EXPECT_EQ(&chart, kept->chart());
    // Ownership comes back before the chart is destroyed at the end of the block.
    back = chart.removeSeries(kept);
  }
  ASSERT_EQ(kept, back.get());
  // The series no longer refers to the destroyed chart.
  EXPECT_EQ(nullptr, back->chart());
  back->setMarker(MarkerType::Diamond);  // no chart to repaint, no crash
}

// --- pie charts -------------------------------------------------------------------------

namespace {

// The slices' centres, start and end points, read from "M cx,cy L sx,sy A rx,ry 0 f,s ex,ey ...".
struct Wedge {
  // The centre, start point and end point of one slice, in SVG coordinates.
  double cx, cy, sx, sy, ex, ey;
};

// Letters and commas become spaces and every number is then read in turn, so "M 10,20 L 30,40"
// gives 10 20 30 40. Minus signs and decimal points are kept.
std::vector<double> numbers(std::string text) {
  for (char& ch : text)
    if (std::isalpha(static_cast<unsigned char>(ch)) || ch == ',') ch = ' ';
  std::istringstream in(text);
  std::vector<double> n;
  for (double v; in >> v;) n.push_back(v);
  return n;
}

std::vector<Wedge> wedges(const Drawn& d) {
  std::vector<Wedge> result;
  for (auto p : all(d, "path")) {
    const std::string path = p.attribute("d").value();
    const auto arc = path.find('A');
    // Only paths that begin with a move and contain an arc count as candidate slices.
    if (arc == std::string::npos || path.empty() || path[0] != 'M') continue;
    // Before the A come cx, cy, sx and sy. After it come rx, ry, the rotation and two flags, so
    // the end point is at positions 5 and 6.
    const auto before = numbers(path.substr(0, arc)), after = numbers(path.substr(arc));
    // Paths that do not fit this layout are skipped.
    if (before.size() != 4 || after.size() < 7) continue;
    result.push_back({before[0], before[1], before[2], before[3], after[5], after[6]});
  }
  return result;
}

double angleOf(double cx, double cy, double x, double y) {
  // Angles are in degrees, counterclockwise from the positive X axis. The Y difference is flipped
  // because SVG's Y grows downward, so a point straight above the centre gives 90.
  return std::atan2(cy - y, x - cx) * 180 / std::numbers::pi;
}

double sweep(const Wedge& w) {
  // The end angle minus the start angle is brought into (0,360], so a zero difference reads as a
  // full turn.
  double a = angleOf(w.cx, w.cy, w.ex, w.ey) - angleOf(w.cx, w.cy, w.sx, w.sy);
  while (a <= 0) a += 360;
  return a;
}

}  // namespace

TEST(Charts, PieSlicesInProportionSumToAFullTurn) {
  WPieChart pie;
  // Only the values 1, 2 and 3 count, for a total of 6. They give sweeps of 60, 120 and 180
  // degrees and shares of 16.7%, 33.3% and 50.0%.
  pie.setModel(model({{"a", "1"}, {"b", "0"}, {"c", "2"}, {"d", "x"}, {"e", "-4"}, {"f", "3"}}));
  pie.setLabelsColumn(0);
  pie.setDataColumn(1);
  pie.setDisplayLabels(LabelOption::Outside | LabelOption::TextLabel | LabelOption::TextPercentage);
  auto d = render(pie);
  auto w = wedges(*d);
  ASSERT_EQ(3u, w.size()) << "zero, negative and missing values make no slice\n" << d->svg;
  EXPECT_NEAR(60, sweep(w[0]), 0.5);
  EXPECT_NEAR(120, sweep(w[1]), 0.5);
  EXPECT_NEAR(180, sweep(w[2]), 0.5);
  EXPECT_NEAR(360, sweep(w[0]) + sweep(w[1]) + sweep(w[2]), 1);
  // With no start angle set, the first slice begins at 45 degrees.
  EXPECT_NEAR(45, angleOf(w[0].cx, w[0].cy, w[0].sx, w[0].sy), 0.5) << "the default start";
  const auto labels = texts(*d);
  EXPECT_TRUE(contains(labels, "a (16.7%)"));
  EXPECT_TRUE(contains(labels, "c (33.3%)"));
  EXPECT_TRUE(contains(labels, "f (50.0%)"));
}

TEST(Charts, AnExplodedSliceMovesAlongItsBisector) {
  WPieChart pie;
  pie.setModel(model({{"1"}, {"1"}}));
  pie.setDataColumn(0);
  // With a start of 0, the two equal slices span 0..180 and 180..360.
  pie.setStartAngle(0);
  pie.setExplode(1, 0.2);
  // A row that does not exist must be accepted without effect on the drawing.
  pie.setExplode(99, 0.5);  // no such row
  auto d = render(pie);
  auto w = wedges(*d);
  ASSERT_EQ(2u, w.size()) << d->svg;
  // The second slice spans 180..360 degrees: its bisector points down (270 degrees).
  EXPECT_NEAR(w[0].cx, w[1].cx, 0.01);
  // The exploded slice's centre moves down, to a larger Y, at the same X.
  EXPECT_GT(w[1].cy, w[0].cy + 1);
  EXPECT_DOUBLE_EQ(0.2, pie.explode(1));
}

TEST(Charts, PieOptionsAndDegenerateInput) {
  WPieChart pie;
  // Every bit is set, and only the bits of known options are kept.
  pie.setDisplayLabels(WFlags<LabelOption>(0xFF));
  EXPECT_EQ(0x33, pie.displayLabels().value()) << "unknown bits are masked";
  pie.setModel(model({{"1"}}));
  pie.setDataColumn(0);
  pie.setPerspectiveEnabled(true);
  pie.setShadowEnabled(true);
  render(pie);
  // Column 5 does not exist in a one-column model; painting must still succeed, including on a 5
  // by 5 image.
  pie.setDataColumn(5);
  render(pie);
  render(pie, 5, 5);
}

// --- in a page --------------------------------------------------------------------------

TEST(Charts, AModelChangeRepaintsTheChartInThePage) {
  auto root = widgettest::make<WContainerWidget>("root");
  auto* chart = root->addWidget(widgettest::make<WCartesianChart>("chart"));
  // Forces SVG output, so the markup contains rect elements.
  chart->setPreferredMethod(RenderMethod::InlineSvgVml);  // the drawing is read as SVG
  chart->resize(WLength(300), WLength(200));
  auto m = model({{"1"}, {"2"}});
  chart->setModel(m);
  chart->addSeries(std::make_unique<WDataSeries>(0, SeriesType::Bar));
  const std::string html = widgettest::html(*root);
  EXPECT_NE(std::string::npos, html.find("<rect")) << html;
  // Right after the full render, nothing is pending.
  EXPECT_TRUE(widgettest::changes(*root).empty());
  // Editing one cell must produce a single update naming the chart.
  m->setData(m->index(1, 0), cpp17::any(WString("7")));
  auto changes = widgettest::changes(*root);
  ASSERT_EQ(1u, changes.size());
  EXPECT_NE(std::string::npos, changes[0].find("chart")) << changes[0];
  m->insertRows(2, 1);
  EXPECT_EQ(1u, widgettest::changes(*root).size()) << "rows inserted repaint too";
  chart->setModel(nullptr);
  // Clears the output caused by detaching the model itself, so the next check sees only the effect
  // of the edit.
  widgettest::changes(*root);
  m->setData(m->index(0, 0), cpp17::any(WString("3")));
  EXPECT_TRUE(widgettest::changes(*root).empty()) << "a model no longer shown is not followed";
}

TEST(Charts, FillRangesCloseAtTheirValueAndY2HasItsOwnScale) {
  struct Case {
    FillRangeType fill;
    double closesAt;  // the Y pixel the area's path closes along
  };
  // Y 0..10 over 200 pixels from 250 up; Y2 -100..100.
  for (const Case c : {Case{FillRangeType::ZeroValue, 250}, Case{FillRangeType::MinimumValue, 250},
                       Case{FillRangeType::MaximumValue, 50}}) {
    WCartesianChart chart;
    // Column 0 (2, 4, 6) is the line on Y 0..10; column 1 (50, -50, 0) is drawn against Y2.
    chart.setModel(model({{"2", "50"}, {"4", "-50"}, {"6", "0"}}));
    auto line = std::make_unique<WDataSeries>(0, SeriesType::Line);
    line->setFillRange(c.fill);
    chart.addSeries(std::move(line));
    // The third argument binds the series to Y2 at construction.
    auto right = std::make_unique<WDataSeries>(1, SeriesType::Point, Axis::Y2);
    chart.addSeries(std::move(right));
    chart.axis(Axis::Y).setRange(0, 10);
    chart.axis(Axis::Y2).setRange(-100, 100);
    chart.axis(Axis::Y2).setVisible(true);
    chart.setPlotAreaPadding(50);
    auto d = render(chart);
    bool found = false;
    for (auto p : all(*d, "path")) {
      const std::string fill = inherited(p, "fill");
      // Accepts the line's fill colour in either notation, translucent or opaque, so only the
      // filled area's path is examined.
      if (fill.find("rgba(31,119,180") != 0 && fill.find("rgb(31,119,180)") != 0) continue;
      // n[0] to n[5] are the three line points, and n[6] to n[9] are the two closing points;
      // positions 7 and 9 hold their Y values.
      const auto n = numbers(p.attribute("d").value());
      ASSERT_GE(n.size(), 10u) << p.attribute("d").value();
      // Three points of the line, then back along the fill's value.
      EXPECT_NEAR(c.closesAt, n[7], 0.01) << p.attribute("d").value();
      EXPECT_NEAR(c.closesAt, n[9], 0.01) << p.attribute("d").value();
      found = true;
    }
    EXPECT_TRUE(found) << d->svg;
    auto points = filled(*d, "ellipse", paletteColor(1));
    ASSERT_EQ(3u, points.size()) << d->svg;
    // Y2's -100..100 over 200 pixels is one pixel per unit with zero at 150, so 50 maps to 100 and
    // -50 to 200.
    EXPECT_NEAR(100, num(points[0], "cy"), 0.01) << "50 on -100..100 is a quarter from the top";
    EXPECT_NEAR(200, num(points[1], "cy"), 0.01);
    EXPECT_NEAR(150, num(points[2], "cy"), 0.01);
    const auto labels = texts(*d);
    EXPECT_TRUE(contains(labels, "-100")) << "the second axis has its own labels";
  }
}

TEST(Charts, DateAxesLabelTheirTicksAsDates) {
  WCartesianChart chart(ChartType::Scatter);
  auto m = std::make_shared<WStandardItemModel>(3, 2);
  const WDate first(2024, 2, 27);
  for (int r = 0; r < 3; ++r) {
    // Dates two days apart are stored as WDate values, not as text.
    m->setData(m->index(r, 0), cpp17::any(first.addDays(2 * r)));
    m->setData(m->index(r, 1), cpp17::any(double(r)));
  }
  chart.setModel(m);
  chart.setXSeriesColumn(0);
  chart.addSeries(std::make_unique<WDataSeries>(1, SeriesType::Line));
  chart.axis(Axis::X).setScale(AxisScale::Date);
  auto d = render(chart);
  const auto labels = texts(*d);
  EXPECT_TRUE(contains(labels, "2024-02-29")) << "a leap day, two days after the first";
  EXPECT_TRUE(contains(labels, "2024-03-02"));
  // The date axis works in Julian day numbers, and its minimum is the first row's day.
  EXPECT_DOUBLE_EQ(first.toJulianDay(), chart.axis(Axis::X).minimum());
  std::vector<std::string> days;
  // 800 pixels for two days would allow finer steps, yet ticks stay one per day.
  for (const auto& t : chart.axis(Axis::X).ticks(first.toJulianDay(), first.toJulianDay() + 2, 800))
    days.push_back(t.label.toUTF8());
  EXPECT_EQ((std::vector<std::string>{"2024-02-27", "2024-02-28", "2024-02-29"}), days)
      << "never two ticks on one day";
  struct Span {
    WDate from, to;
    double pixels;
    std::vector<std::string> labels;
  };
  // Longer spans put ticks on months or, over about three decades, on years, with the step chosen
  // by the pixels available.
  for (const auto& c :
       {Span{WDate(2023, 11, 20), WDate(2024, 5, 2), 300, {"2024-01", "2024-03", "2024-05"}},
        Span{WDate(2023, 12, 5),
             WDate(2024, 4, 9),
             400,
             {"2024-01", "2024-02", "2024-03", "2024-04"}},
        Span{WDate(1999, 7, 1), WDate(2031, 1, 1), 300, {"2000", "2010", "2020", "2030"}}}) {
    std::vector<std::string> labels;
    for (const auto& t :
         chart.axis(Axis::X).ticks(c.from.toJulianDay(), c.to.toJulianDay(), c.pixels))
      labels.push_back(t.label.toUTF8());
    EXPECT_EQ(c.labels, labels) << "ticks on the first of months, or of years";
  }
}

TEST(Charts, ACellMayStyleItsBarOrMarker) {
  WCartesianChart chart;
  auto m = model({{"1", "1"}, {"2", "2"}, {"3", "3"}});
  // A colour stored in one cell overrides the palette for that bar only.
  m->setData(m->index(1, 0), cpp17::any(WColor(1, 2, 3)), ItemDataRole::BarBrushColor);
  // A name that matches no colour.
  m->setData(m->index(2, 0), cpp17::any(WString("not a colour at all")),
             ItemDataRole::BarBrushColor);
  // A marker colour given as hex text appears in the SVG fill exactly as written.
  m->setData(m->index(0, 1), cpp17::any(WString("#00ff00")), ItemDataRole::MarkerBrushColor);
  m->setData(m->index(0, 1), cpp17::any(2.0), ItemDataRole::MarkerScaleFactor);
  // This row's marker is a square, which is drawn as a rect in the series colour.
  m->setData(m->index(2, 1), cpp17::any(int(MarkerType::Square)), ItemDataRole::MarkerType);
  chart.setModel(m);
  chart.addSeries(std::make_unique<WDataSeries>(0, SeriesType::Bar));
  chart.addSeries(std::make_unique<WDataSeries>(1, SeriesType::Point));
  auto d = render(chart);
  // Three bars in all: one with the palette colour, one with the set colour, and one black.
  EXPECT_EQ(1u, filled(*d, "rect", paletteColor(0)).size()) << d->svg;
  EXPECT_EQ(1u, filled(*d, "rect", WColor(1, 2, 3)).size()) << d->svg;
  EXPECT_EQ(1u, filled(*d, "rect", WColor(0, 0, 0)).size()) << "an unknown name is black";
  std::vector<pugi::xml_node> green;
  for (auto e : all(*d, "ellipse"))
    if (inherited(e, "fill") == "#00ff00") green.push_back(e);
  ASSERT_EQ(1u, green.size()) << d->svg;
  // rx is half the scaled size: 6 times 2 gives 12, so the radius is 6.
  EXPECT_NEAR(6, num(green[0], "rx"), 0.01) << "twice the size of 6";
  EXPECT_EQ(1u, filled(*d, "ellipse", paletteColor(1)).size());
  EXPECT_EQ(1u, filled(*d, "rect", paletteColor(1)).size()) << "a square marker";
}
