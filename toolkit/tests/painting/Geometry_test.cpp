// Transforms, path bounding boxes and colours: the values every paint device reads.
#include <Wt/WColor.h>
#include <Wt/WPainterPath.h>
#include <Wt/WTransform.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace Wt;

namespace {

// Absolute tolerance for expectPoint; the mapped coordinates here stay small, so 1e-9 only absorbs
// floating-point rounding and still catches a wrong term in a formula.
constexpr double kEps = 1e-9;

// Checks both coordinates within kEps and adds the row label to each failure message, so a
// table-driven test reports which case broke.
void expectPoint(const WPointF& expected, const WPointF& actual, const char* row) {
  EXPECT_NEAR(expected.x(), actual.x(), kEps) << row;
  EXPECT_NEAR(expected.y(), actual.y(), kEps) << row;
}

}  // namespace

// Each row maps one point through one transform; in the translate-then-scale row, (1, 1) is first
// scaled to (2, 2) and then moved by 10 to (12, 2).
TEST(WTransform, MapsPointsAsComposed) {
  struct {
    const char* row;
    WTransform t;
    WPointF in, out;
  } cases[] = {
      {"identity", WTransform(), {2, 3}, {2, 3}},
      {"translate", WTransform().translate(10, 20), {2, 3}, {12, 23}},
      {"scale", WTransform().scale(2, 3), {2, 3}, {4, 9}},
      // y points down: a positive rotation turns (1, 0) towards (0, 1), clockwise on screen.
      {"rotate 90", WTransform().rotate(90), {1, 0}, {0, 1}},
      // translate then scale: the scale applies first, in the translated coordinates.
      {"translate, scale", WTransform().translate(10, 0).scale(2, 2), {1, 1}, {12, 2}},
      {"matrix", WTransform(1, 2, 3, 4, 5, 6), {1, 1}, {9, 12}},
      {"shear", WTransform().shear(1, 0), {0, 1}, {1, 1}},
  };
  // The matrix row shows the constructor's argument order: (1, 1) maps to x = 1*1 + 3*1 + 5 = 9
  // and y = 2*1 + 4*1 + 6 = 12. The shear row adds 1 times y to x, so (0, 1) becomes (1, 1).
  for (const auto& c : cases) expectPoint(c.out, c.t.map(c.in), c.row);
}

// Translation does not change the determinant, so the rotated and moved row stays at 1. The matrix
// row gives 1*4 - 2*3 = -2, and scale(2, 4) gives 8.
TEST(WTransform, InverseAdjointAndDeterminant) {
  struct {
    const char* row;
    WTransform t;
    double determinant;
  } cases[] = {
      {"identity", WTransform(), 1},
      {"scale", WTransform().scale(2, 4), 8},
      {"rotate and move", WTransform().translate(5, -3).rotate(30), 1},
      {"matrix", WTransform(1, 2, 3, 4, 5, 6), -2},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.determinant, c.t.determinant(), kEps) << c.row;
    const WPointF p(7, -11);
    // Round trip: the inverse must undo the forward map for a point with mixed signs.
    expectPoint(p, c.t.inverted().map(c.t.map(p)), c.row);
    // The adjoint is the inverse times the determinant (in its linear part).
    const WTransform adj = c.t.adjoint(), inv = c.t.inverted();
    // Only m11 and m21 are compared, so the relation is checked for two entries of the linear part
    // only.
    EXPECT_NEAR(adj.m11(), inv.m11() * c.determinant, kEps) << c.row;
    EXPECT_NEAR(adj.m21(), inv.m21() * c.determinant, kEps) << c.row;
  }
  // A transform that cannot be inverted inverts to the identity rather than to infinities.
  EXPECT_TRUE(WTransform().scale(0, 1).inverted().isIdentity());
}

// The corners of the 10 by 10 square rotate to (0,0), (7.07,7.07), (-7.07,7.07) and (0,14.14).
// Their box starts at x = -10/√2 and y = 0 and is 20/√2 wide; the height is not checked.
TEST(WTransform, MapsRectanglesToTheirBoundingBox) {
  const WRectF r = WTransform().rotate(45).map(WRectF(0, 0, 10, 10));
  EXPECT_NEAR(-10 / std::sqrt(2.0), r.x(), 1e-9);
  EXPECT_NEAR(0, r.y(), 1e-9);
  EXPECT_NEAR(20 / std::sqrt(2.0), r.width(), 1e-9);
}

// The box holds every control point, not just the drawn curve. The cubic only reaches y = 7.5, yet
// the box is 10 high. A 90° arc counts its whole circle of radius 10 around (50, 50). An empty
// path gives a null WRectF.
TEST(WPainterPath, ControlPointRect) {
  struct {
    const char* row;
    WPainterPath path;
    WRectF box;
  } cases[] = {
      {"empty", WPainterPath(), WRectF()},
      {"rect",
       [] {
         WPainterPath p;
         p.addRect(1, 2, 3, 4);
         return p;
       }(),
       {1, 2, 3, 4}},
      {"ellipse",
       [] {
         WPainterPath p;
         p.addEllipse(10, 10, 20, 10);
         return p;
       }(),
       {10, 10, 20, 10}},
      {"cubic control points count",
       [] {
         WPainterPath p(WPointF(0, 0));
         p.cubicTo(0, 10, 10, 10, 10, 0);
         return p;
       }(),
       {0, 0, 10, 10}},
      {"arc counts its circle",
       [] {
         WPainterPath p;
         p.arcTo(50, 50, 10, 0, 90);
         return p;
       }(),
       {40, 40, 20, 20}},
      {"lines",
       [] {
         WPainterPath p(WPointF(5, 5));
         p.lineTo(-5, 15);
         return p;
       }(),
       {-5, 5, 10, 10}},
  };
  // EXPECT_EQ compares WRectF exactly, so every expected box must come out with no rounding error.
  for (const auto& c : cases) EXPECT_EQ(c.box, c.path.controlPointRect()) << c.row;
}

// A path built at a point is empty until a drawing segment is added. With y pointing down, a 0 to
// 90° arc of radius 10 around the origin ends at (0, -10). Closing the path returns to the subpath
// start at (1, 1).
TEST(WPainterPath, PositionsAndEmptiness) {
  WPainterPath p(WPointF(1, 1));
  EXPECT_TRUE(p.isEmpty()) << "a move draws nothing";
  expectPoint({1, 1}, p.currentPosition(), "start");
  p.arcTo(0, 0, 10, 0, 90);  // ends at 12 o'clock: counter-clockwise from 3
  EXPECT_FALSE(p.isEmpty());
  expectPoint({0, -10}, p.currentPosition(), "arc end");
  p.closeSubPath();
  expectPoint({1, 1}, p.currentPosition(), "closed");
}

// Names are trimmed and lower-cased. Short hex repeats each digit, so f becomes 255 and 8 becomes
// 136. An alpha of 0.5 and a value of 50% both become 128, which is 127.5 rounded. Unparsed text
// still counts as non-default but is written as black.
TEST(WColor, NamesAndComponents) {
  struct {
    const char* name;
    int r, g, b, a;
    const char* css;
  } cases[] = {
      {"red", 255, 0, 0, 255, "red"},
      {"  CornflowerBlue ", 100, 149, 237, 255, "cornflowerblue"},
      {"#f80", 255, 136, 0, 255, "#f80"},
      {"#1a2B3c", 26, 43, 60, 255, "#1a2b3c"},
      {"rgb(1, 2, 3)", 1, 2, 3, 255, "rgb(1, 2, 3)"},
      {"rgba(10,20,30,0.5)", 10, 20, 30, 128, "rgba(10,20,30,0.5)"},
      {"rgb(100%,0%,50%)", 255, 0, 128, 255, "rgb(100%,0%,50%)"},
      {"transparent", 0, 0, 0, 0, "transparent"},
      // Unknown text keeps its name, with black components, and never reaches a style.
      {"no-such-colour", 0, 0, 0, 255, "rgb(0,0,0)"},
      {"red;background:url(x)", 0, 0, 0, 255, "rgb(0,0,0)"},
      {"#12", 0, 0, 0, 255, "rgb(0,0,0)"},
  };
  for (const auto& c : cases) {
    const WColor color{WString(c.name)};
    EXPECT_FALSE(color.isDefault()) << c.name;
    EXPECT_EQ(c.r, color.red()) << c.name;
    EXPECT_EQ(c.g, color.green()) << c.name;
    EXPECT_EQ(c.b, color.blue()) << c.name;
    EXPECT_EQ(c.a, color.alpha()) << c.name;
    // cssText(true) gives the recognised form as written, or rgb(0,0,0) for text that was not
    // parsed.
    EXPECT_EQ(c.css, color.cssText(true)) << c.name;
  }
}

// Alpha 51 is written as 51/255 = 0.2, and only when alpha is asked for. Out-of-range channels
// such as 300 and -1 are clamped to 255 and 0 in the CSS text. A default colour writes an empty
// string.
TEST(WColor, ComponentsAreKeptAndClampedOnlyInCss) {
  struct {
    const char* row;
    WColor color;
    const char* css;
    const char* cssWithAlpha;
  } cases[] = {
      {"default", WColor(), "", ""},
      {"opaque", WColor(1, 2, 3), "rgb(1,2,3)", "rgb(1,2,3)"},
      {"alpha", WColor(1, 2, 3, 51), "rgb(1,2,3)", "rgba(1,2,3,0.2)"},
      {"out of range", WColor(300, -1, 0, 255), "rgb(255,0,0)", "rgb(255,0,0)"},
      {"standard", WColor(StandardColor::DarkCyan), "rgb(0,128,128)", "rgb(0,128,128)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.css, c.color.cssText()) << c.row;
    EXPECT_EQ(c.cssWithAlpha, c.color.cssText(true)) << c.row;
  }
  // The stored channels keep their out-of-range values; only the CSS output is clamped.
  EXPECT_EQ(300, WColor(300, -1, 0).red());
  EXPECT_EQ(-1, WColor(300, -1, 0).green());
  WColor named{WString("red")};
  named.setRgb(1, 2, 3);
  EXPECT_EQ("rgb(1,2,3)", named.cssText()) << "setRgb drops the name";
}
