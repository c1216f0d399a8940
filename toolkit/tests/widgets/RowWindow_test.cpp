// The arithmetic of an item view's row window: which rows a viewport needs, when the rows on
// the page still serve it, and where rows go when the model inserts or removes some.
#include "widgets/detail/RowWindow.h"

#include <gtest/gtest.h>

#include <ostream>

using Wt::detail::RowRange;

namespace {

// One row of the windowFor table: a label, the model's row count, the viewport's first row and row
// count, the overscan rows wanted on each side, and the expected RowRange as first row and count.
struct WindowCase {
  const char* what;
  int total, viewportFirst, viewportRows, overscan;
  RowRange expected;
};

// gtest prints a parameter through this overload, so a failing case is named by its label rather
// than dumped as bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.what; }

class WindowFor : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowFor, CoversTheViewportAndOverscanWithinTheModel) {
  const WindowCase& c = GetParam();
  EXPECT_EQ(c.expected, Wt::detail::windowFor(c.total, c.viewportFirst, c.viewportRows, c.overscan))
      << c.what;
}

// Worked case: for the middle, 5000 - 30 gives first row 4970 and 30 + 20 + 30 gives 80 rows; at
// the end the viewport already reaches row 9999, so only the 30 rows above are added, giving 9950
// and 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFor,
    ::testing::Values(WindowCase{"top of a large model", 10000, 0, 20, 30, {0, 50}},
                      WindowCase{"middle", 10000, 5000, 20, 30, {4970, 80}},
                      WindowCase{"end", 10000, 9980, 20, 30, {9950, 50}},
                      WindowCase{
                          "past the end shows the last rows", 10000, 20000, 20, 30, {9950, 50}},
                      WindowCase{"negative first is the top", 10000, -5, 20, 30, {0, 50}},
                      WindowCase{"model smaller than the viewport", 7, 0, 20, 30, {0, 7}},
                      WindowCase{"empty model", 0, 0, 20, 30, {0, 0}},
                      WindowCase{"negative total is empty", -3, 0, 20, 30, {0, 0}},
                      WindowCase{"no overscan", 100, 10, 5, 0, {10, 5}},
                      WindowCase{"a viewport of no rows still shows one", 100, 10, 0, 0, {10, 1}}));

TEST(WindowServes, OnlyWhileTheMarginLasts) {
  const RowRange rendered{100, 80};  // rows 100 to 179
  // Rendered rows 100 to 179 serve a 20-row viewport while at least 15 rows lie beyond it on each
  // side: first row 115 leaves 15 above, 114 leaves 14, and 146 leaves 179 - 165 = 14 below.
  EXPECT_TRUE(Wt::detail::windowServes(rendered, 10000, 130, 20, 15));
  EXPECT_TRUE(Wt::detail::windowServes(rendered, 10000, 115, 20, 15));
  EXPECT_FALSE(Wt::detail::windowServes(rendered, 10000, 114, 20, 15));
  EXPECT_FALSE(Wt::detail::windowServes(rendered, 10000, 146, 20, 15));
  // At the ends of the model there is nothing more to fetch.
  EXPECT_TRUE(Wt::detail::windowServes(RowRange{0, 40}, 10000, 0, 20, 15));
  EXPECT_TRUE(Wt::detail::windowServes(RowRange{9960, 40}, 10000, 9980, 20, 15));
  EXPECT_TRUE(Wt::detail::windowServes(RowRange{0, 5}, 5, 0, 20, 15));
}

// Inserting 3 rows at 5 leaves row 4 in place and shifts row 5 and later rows down by 3.
TEST(RowRemap, InsertMovesTheRowsAtAndAfterIt) {
  EXPECT_EQ(4, Wt::detail::rowAfterInsert(4, 5, 3));
  EXPECT_EQ(8, Wt::detail::rowAfterInsert(5, 5, 3));
  EXPECT_EQ(12, Wt::detail::rowAfterInsert(9, 5, 3));
}

TEST(RowRemap, RemoveDropsItsRowsAndMovesTheRest) {
  EXPECT_EQ(4, Wt::detail::rowAfterRemove(4, 5, 3));
  // -1 marks a row that was among the three removed, rows 5 to 7.
  EXPECT_EQ(-1, Wt::detail::rowAfterRemove(5, 5, 3));
  EXPECT_EQ(-1, Wt::detail::rowAfterRemove(7, 5, 3));
  EXPECT_EQ(5, Wt::detail::rowAfterRemove(8, 5, 3));
}

}  // namespace
