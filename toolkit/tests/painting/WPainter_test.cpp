// What the painter tells a device: the primitives each call becomes, with its state and its
// change flags, seen through a device that records them.
#include <Wt/WPainter.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Wt;

namespace {

// Implements the WPaintDevice calls as a recorder: primitives go to calls with the combined
// transform of that moment, setChanged flags to changes, and text alignments and paths to their
// own lists.
class RecordingDevice : public WPaintDevice {
 public:
  std::vector<std::string> calls;
  std::vector<int> changes;
  std::vector<WFlags<AlignmentFlag>> alignments;
  std::vector<WPainterPath> paths;
  std::vector<WTransform> transforms;  // the combined transform at each primitive
  WPainter* painter_ = nullptr;

  WFlags<PaintDeviceFeatureFlag> features() const override { return {}; }
  // Each call is kept separately, so a test can tell one merged notification from several.
  void setChanged(WFlags<PainterChangeFlag> flags) override { changes.push_back(flags.value()); }
  // Start and span arrive in degrees: the painter is given 16 * 30 and 16 * 90 and this records 30
  // and 90, truncated to int.
  void drawArc(const WRectF& r, double start, double span) override {
    record("arc " + std::to_string(int(r.width())) + " " + std::to_string(int(start)) + " " +
           std::to_string(int(span)));
  }
  // Records the target width and the source x, telling a whole image (source x 0) from a part.
  void drawImage(const WRectF& r, const std::string& uri, int, int, const WRectF& s) override {
    record("image " + uri + " " + std::to_string(int(r.width())) + " " +
           std::to_string(int(s.x())));
  }
  void drawLine(double, double, double, double) override { record("line"); }
  void drawRect(const WRectF&) override { record("rect"); }
  void drawPath(const WPainterPath& path) override {
    paths.push_back(path);
    record("path");
  }
  void drawText(const WRectF&, WFlags<AlignmentFlag> flags, TextFlag, const WString& text,
                const WPointF*) override {
    alignments.push_back(flags);
    record("text " + text.toUTF8());
  }
  WTextItem measureText(const WString& text, double, bool) override { return {text, 0}; }
  WFontMetrics fontMetrics() override { return {WFont(), 0, 0, 0}; }
  WLength width() const override { return WLength(100); }
  WLength height() const override { return WLength(50); }
  // init and done are written straight to calls without a transform, so transforms has one entry
  // per primitive, not per call.
  void init() override { calls.push_back("init"); }
  void done() override { calls.push_back("done"); }
  // Active exactly while a painter is attached; the tests check it is false once the painter is
  // gone.
  bool paintActive() const override { return painter_ != nullptr; }
  WPainter* painter() const override { return painter_; }
  void setPainter(WPainter* painter) override { painter_ = painter; }

 private:
  void record(std::string call) {
    calls.push_back(std::move(call));
    // The transform is copied at each primitive, so a later transform change leaves earlier
    // entries as they were.
    transforms.push_back(painter_->combinedTransform());
  }
};

}  // namespace

TEST(WPainter, CallsBecomePrimitives) {
  struct {
    const char* row;
    void (*paint)(WPainter&);
    std::vector<std::string> calls;
  } cases[] = {
      {"nothing", [](WPainter&) {}, {"init", "done"}},
      {"arc in degrees",
       [](WPainter& p) { p.drawArc(0, 0, 10, 10, 16 * 30, 16 * 90); },
       {"init", "arc 10 30 90", "done"}},
      {"ellipse is a whole arc",
       [](WPainter& p) { p.drawEllipse(0, 0, 20, 10); },
       {"init", "arc 20 0 360", "done"}},
      {"pie and chord are paths",
       [](WPainter& p) {
         // 1440 is 90 degrees in sixteenths; pie and chord each reach the device as a path, not as
         // an arc.
         p.drawPie(0, 0, 10, 10, 0, 1440);
         p.drawChord(0, 0, 10, 10, 0, 1440);
       },
       {"init", "path", "path", "done"}},
      {"lines one by one",
       [](WPainter& p) {
         // Each line becomes its own drawLine; an empty list reaches the device not at all.
         p.drawLines(std::vector<WLineF>{{0, 0, 1, 1}, {1, 1, 2, 2}});
       },
       {"init", "line", "line", "done"}},
      {"no lines", [](WPainter& p) { p.drawLines(std::vector<WLineF>{}); }, {"init", "done"}},
      {"not finite is left out",
       [](WPainter& p) {
         // A NaN or infinite coordinate drops that call alone; the finite line after them still
         // draws.
         p.drawLine(NAN, 0, 1, 1);
         p.drawRect(0, INFINITY, 1, 1);
         p.drawLine(0, 0, 1, 1);
       },
       {"init", "line", "done"}},
      {"image at a point has its own size",
       [](WPainter& p) { p.drawImage(WPointF(1, 2), WPainter::Image("a.png", 30, 20)); },
       {"init", "image a.png 30 0", "done"}},
      {"image part",
       [](WPainter& p) {
         // Only the 10-wide source rectangle starting at x 5 is drawn, so the target is 10 wide,
         // not 30.
         p.drawImage(WPointF(1, 2), WPainter::Image("a.png", 30, 20), WRectF(5, 0, 10, 10));
       },
       {"init", "image a.png 10 5", "done"}},
      {"polygon is a path",
       [](WPainter& p) {
         p.drawPolygon(std::vector<WPointF>{{0, 0}, {1, 0}, {1, 1}});
       },
       {"init", "path", "done"}},
      {"point is a rect", [](WPainter& p) { p.drawPoint(1, 1); }, {"init", "rect", "done"}},
  };
  for (const auto& c : cases) {
    RecordingDevice device;
    {
      // The inner scope ends the painter, so done is recorded before the calls are compared.
      WPainter painter(&device);
      EXPECT_TRUE(painter.isActive()) << c.row;
      c.paint(painter);
    }
    EXPECT_EQ(c.calls, device.calls) << c.row;
    EXPECT_FALSE(device.paintActive()) << c.row << ": the painter let the device go";
  }
}

TEST(WPainter, TextAlignmentIsCompleted) {
  struct {
    WFlags<AlignmentFlag> given, sent;
  } cases[] = {
      {{}, AlignmentFlag::Left | AlignmentFlag::Top},
      {AlignmentFlag::Center, AlignmentFlag::Center | AlignmentFlag::Top},
      {AlignmentFlag::Bottom, AlignmentFlag::Left | AlignmentFlag::Bottom},
      {AlignmentFlag::Center | AlignmentFlag::Middle,
       AlignmentFlag::Center | AlignmentFlag::Middle},
      // Bits that name no flag are dropped.
      {WFlags<AlignmentFlag>(0x10000 | 0x2), AlignmentFlag::Right | AlignmentFlag::Top},
  };
  for (const auto& c : cases) {
    RecordingDevice device;
    {
      WPainter painter(&device);
      // Missing horizontal alignment becomes Left and missing vertical becomes Top; flags given
      // pass unchanged.
      painter.drawText(WRectF(0, 0, 10, 10), c.given, WString("x"));
    }
    ASSERT_EQ(1u, device.alignments.size());
    EXPECT_EQ(c.sent.value(), device.alignments[0].value()) << "given " << c.given.value();
  }
}

TEST(WPainter, TransformsComposeAndTheWindowMapsOntoTheViewport) {
  RecordingDevice device;
  WPainter painter(&device);
  painter.translate(10, 0);
  painter.scale(2, 2);
  painter.drawLine(0, 0, 1, 1);
  // Scale first, then the translation: (1, 1) lands at (12, 2).
  EXPECT_EQ(WPointF(12, 2), device.transforms.back().map(WPointF(1, 1)));
  painter.setWorldTransform(WTransform().translate(0, 5), true);  // combined, before the rest
  painter.drawLine(0, 0, 1, 1);
  // (1, 1) first moves to (1, 6), then scales to (2, 12), then translates to (12, 12).
  EXPECT_EQ(WPointF(12, 12), device.transforms.back().map(WPointF(1, 1)));
  painter.resetTransform();
  painter.setWindow(0, 0, 50, 25);  // the device is 100 by 50: twice as large
  painter.drawLine(0, 0, 1, 1);
  EXPECT_EQ(WPointF(2, 2), device.transforms.back().map(WPointF(1, 1)));
}

TEST(WPainter, RestoreNamesWhatChangedAndKeepsReferencesValid) {
  RecordingDevice device;
  WPainter painter(&device);
  painter.setPen(WPen(WColor(1, 2, 3)));
  // pen() and brush() return references into the painter's current state, so they show later
  // changes: red 4 after setPen, 7 after setBrush, and the saved values after restore.
  const WPen& pen = painter.pen();
  const WBrush& brush = painter.brush();
  painter.save();
  painter.setPen(WPen(WColor(4, 5, 6)));
  painter.setBrush(WBrush(WColor(7, 8, 9)));
  painter.rotate(10);
  EXPECT_EQ(4, pen.color().red());
  EXPECT_EQ(7, brush.color().red());
  device.changes.clear();
  // Restore reports every changed aspect in one setChanged call, not one call per aspect.
  painter.restore();
  ASSERT_EQ(1u, device.changes.size());
  EXPECT_EQ(
      (PainterChangeFlag::Pen | PainterChangeFlag::Brush | PainterChangeFlag::Transform).value(),
      device.changes[0]);
  EXPECT_EQ(1, pen.color().red());
  // The saved brush was the default with no style, since only the pen was set before save.
  EXPECT_EQ(BrushStyle::None, brush.style());
  painter.restore();  // nothing saved: nothing happens
  EXPECT_EQ(1u, device.changes.size());
}

TEST(WPainter, APieOfAnEllipseIsOneEllipticalArc) {
  RecordingDevice device;
  {
    WPainter painter(&device);
    // A 100 by 50 pie: 1440 sixteenths is a quarter turn, drawn as one path.
    painter.drawPie(0, 0, 100, 50, 0, 1440);
  }
  ASSERT_EQ(1u, device.paths.size());
  using T = WPainterPath::SegmentType;
  const auto& s = device.paths[0].segments();
  ASSERT_GE(s.size(), 5u);
  EXPECT_EQ(T::MoveTo, s[0].type());
  EXPECT_EQ(WPointF(50, 25), WPointF(s[0].x(), s[0].y())) << "from the centre";
  // The fourth segment is the arc, with the radii 50 and 25 stored as its x and y.
  EXPECT_EQ(T::ArcR, s[3].type());
  EXPECT_EQ(50, s[3].x());
  EXPECT_EQ(25, s[3].y());
  EXPECT_TRUE(device.transforms.back().isIdentity()) << "no scale stands in for the radii";
}

TEST(WPainter, ADeviceTakesOnePainterAtATime) {
  RecordingDevice device;
  WPainter first(&device);
  // The device already has a painter, so this one stays inactive.
  WPainter second(&device);
  EXPECT_TRUE(first.isActive());
  EXPECT_FALSE(second.isActive());
  second.drawLine(0, 0, 1, 1);  // an inactive painter draws nothing
  EXPECT_EQ(std::vector<std::string>{"init"}, device.calls);
  // end succeeds once and then reports false; after that the device is free for the second
  // painter.
  EXPECT_TRUE(first.end());
  EXPECT_FALSE(first.end());
  EXPECT_TRUE(second.begin(&device));
}
