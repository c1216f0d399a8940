// The walk over a painter path that the paint devices share: what each step reads, and the
// current point that the raster and PDF devices' curves start from.
#include "painting/detail/PathWalk.h"

#include <Wt/WPainterPath.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace Wt;

namespace {

// Records every call as one line: a letter, then its numbers.
struct Recorder {
  // One entry per call, in call order, so a case compares the whole sequence at once.
  std::vector<std::string> calls;
  // Returned by arc(), so a walk continues from this point; the test sets it to the arc's true
  // end.
  WPointF arcEnd;  // where an arc leaves the current point

  // Numbers use the stream's default format, so add('C', {3, 4, 5, 6, 7, 8}) gives "C 3 4 5 6 7
  // 8"; the tail follows with no space of its own, hence the leading space in " joined".
  void add(char what, std::initializer_list<double> numbers, const char* tail = "") {
    std::ostringstream line;
    line << what;
    for (double n : numbers) line << ' ' << n;
    line << tail;
    calls.push_back(line.str());
  }
  // Both the reader's and the builder's calls.
  void moveTo(double x, double y) { add('M', {x, y}); }
  void lineTo(double x, double y) { add('L', {x, y}); }
  // cubicTo and curveTo record the same letter, so a cubic reads the same whichever name the
  // caller uses.
  void cubicTo(double x1, double y1, double x2, double y2, double x, double y) {
    add('C', {x1, y1, x2, y2, x, y});
  }
  void curveTo(double x1, double y1, double x2, double y2, double x, double y) {
    add('C', {x1, y1, x2, y2, x, y});
  }
  void quadTo(double x1, double y1, double x, double y) { add('Q', {x1, y1, x, y}); }
  // Records no tail, which is how a read arc ("A 50 50 10 10 0 90") differs in the expectations
  // from a walked one.
  void arcTo(double cx, double cy, double rx, double ry, double start, double sweep) {
    add('A', {cx, cy, rx, ry, start, sweep});
  }
  // Unlike arcTo, marks whether the arc joins a started path, and hands back arcEnd as the point
  // the next step starts from.
  std::optional<WPointF> arc(double cx, double cy, double rx, double ry, double start, double sweep,
                             bool started) {
    add('A', {cx, cy, rx, ry, start, sweep}, started ? " joined" : " alone");
    return arcEnd;
  }
};

}  // namespace

TEST(PathWalk, ReadsEachStepWholeAndWalksFromTheCurrentPoint) {
  struct {
    const char* row;
    std::function<void(WPainterPath&)> build;
    std::vector<std::string> read, walked;
  } cases[] = {
      {"lines and a cubic curve keep their points",
       [](WPainterPath& p) {
         p.moveTo(1, 2);
         p.cubicTo(3, 4, 5, 6, 7, 8);
         p.lineTo(9, 10);
       },
       {"M 1 2", "C 3 4 5 6 7 8", "L 9 10"},
       {"M 1 2", "C 3 4 5 6 7 8", "L 9 10"}},
      {"a quadratic curve becomes the cubic one it is, from the current point",
       [](WPainterPath& p) {
         p.moveTo(0, 0);
         // Raised from (0, 0): each cubic control lies two thirds of the way from an end towards
         // (30, 30), giving (20, 20) and (40, 20).
         p.quadTo(30, 30, 60, 0);
       },
       {"M 0 0", "Q 30 30 60 0"},
       {"M 0 0", "C 20 20 40 20 60 0"}},
      {"an arc is joined to the path, and what follows starts where it ended",
       [](WPainterPath& p) {
         p.moveTo(0, 0);
         p.arcTo(50, 50, 10, 0, 90);  // from (60, 50) to (50, 40)
         // Walked from arcEnd (50, 40): the controls lie two thirds of the way from each end
         // towards (80, 40), giving (70, 40) and (80, 30).
         p.quadTo(80, 40, 80, 10);
       },
       {"M 0 0", "L 60 50", "A 50 50 10 10 0 90", "Q 80 40 80 10"},
       {"M 0 0", "L 60 50", "A 50 50 10 10 0 90 joined", "C 70 40 80 30 80 10"}},
  };
  for (const auto& c : cases) {
    WPainterPath path;
    c.build(path);
    Recorder read;
    painting::detail::readSegments(path, read);
    EXPECT_EQ(c.read, read.calls) << c.row;
    Recorder walked;
    walked.arcEnd = WPointF(50, 40);
    painting::detail::walkPath(path, walked);
    EXPECT_EQ(c.walked, walked.calls) << c.row;
  }
}
