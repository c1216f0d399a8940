// The text-metrics layer: fonts found through fontconfig and in a collection, widths and
// vertical metrics measured with FreeType.
#include "painting/detail/TextMetrics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace Wt::painting::detail;

// The regular upright sans-serif face that fontconfig picks; most tests measure with it.
FontFile sans() { return matchSystemFont({"sans-serif", 400, false}); }

TEST(TextMetrics, SystemFontsMatchFamilyWeightAndStyle) {
  struct Row {
    FontQuery query;
    const char* family;  // what the installed DejaVu faces answer
    int weight;
    bool italic;
  } rows[] = {
      {{"sans-serif", 400, false}, "DejaVu Sans", 400, false},
      {{"sans-serif", 700, false}, "DejaVu Sans", 700, false},
      {{"serif", 400, true}, "DejaVu Serif", 400, true},
      {{"monospace", 400, false}, "DejaVu Sans Mono", 400, false},
  };
  for (const Row& row : rows) {
    FontFile file = matchSystemFont(row.query);
    // ASSERT stops at the first query with no face, so the checks below never read an empty
    // FontFile.
    ASSERT_TRUE(file.found()) << row.query.family;
    EXPECT_EQ(row.family, file.family) << row.query.family << " " << row.query.weight;
    EXPECT_EQ(row.weight, file.weight) << row.query.family << " " << row.query.weight;
    EXPECT_EQ(row.italic, file.italic) << row.query.family << " " << row.query.weight;
  }
}

TEST(TextMetrics, WidthsGrowWithTheTextAndTheSize) {
  const FontFile file = sans();
  ASSERT_TRUE(file.found());
  // Empty text measures exactly zero, the same value previous starts from.
  EXPECT_EQ(0, textWidth(file, 16, ""));
  double previous = 0;
  // Each string extends the last, so every width must exceed the one before; the final one adds é
  // and € as multibyte UTF-8.
  for (const char* text : {"i", "ii", "iiW", "iiW iiW", "iiW iiW \xC3\xA9\xE2\x82\xAC"}) {
    double width = textWidth(file, 16, text);
    EXPECT_GT(width, previous) << text;
    previous = width;
  }
  const double at10 = textWidth(file, 10, "Hello");
  const double at20 = textWidth(file, 20, "Hello");
  EXPECT_GT(at10, 10);
  EXPECT_NEAR(2 * at10, at20, 1e-6);  // unhinted advances scale linearly
  EXPECT_EQ(0, textWidth(file, 0, "Hello"));
  EXPECT_EQ(0, textWidth(FontFile{}, 16, "Hello"));  // no file: nothing measured, no crash
}

TEST(TextMetrics, VerticalMetricsScaleWithTheSize) {
  const FontFile file = sans();
  // At 20 the ascent lies between 14 and 20 and the descent between 2 and 8, and half the size
  // gives exactly half the ascent.
  FaceMetrics m = faceMetrics(file, 20);
  EXPECT_EQ(20, m.size);
  EXPECT_GT(m.ascent, 14);
  EXPECT_LT(m.ascent, 20);
  EXPECT_GT(m.descent, 2);
  EXPECT_LT(m.descent, 8);
  EXPECT_GE(m.leading, 0);
  EXPECT_NEAR(2 * faceMetrics(file, 10).ascent, m.ascent, 1e-9);
}

TEST(TextMetrics, MeasuresWhatFitsAWidth) {
  const FontFile file = sans();
  const std::string text = "alpha beta gamma";
  const double whole = textWidth(file, 16, text);
  const double alpha = textWidth(file, 16, "alpha");
  const double alphaBeta = textWidth(file, 16, "alpha beta");
  // A maxWidth below zero sets no limit; bytes is the expected prefix length: "alpha beta" is 10
  // and "alpha" 5, while without word wrap a limit of alpha - 1 keeps only "alph", 4. With
  // wrapping, a limit of 3 still keeps the first word whole.
  struct Row {
    const char* row;
    double maxWidth;
    bool wordWrap;
    std::size_t bytes;
  } rows[] = {
      {"no limit", -1, false, text.size()},
      {"wide enough", whole + 1, true, text.size()},
      {"two words", alphaBeta + 2, true, 10},
      {"one word", alpha + 1, true, 5},
      {"a first word too long is taken whole", 3, true, 5},
      {"characters, not words", alpha - 1, false, 4},
  };
  for (const Row& row : rows) {
    TextExtent extent = measureText(file, 16, text, row.maxWidth, row.wordWrap);
    EXPECT_EQ(row.bytes, extent.bytes) << row.row;
    // The width reported is that of the kept prefix alone, so a break before a space counts no
    // trailing space.
    EXPECT_NEAR(textWidth(file, 16, text.substr(0, row.bytes)), extent.width, 1e-6) << row.row;
  }
}

TEST(TextMetrics, CollectionIndexesADirectoryByFamilyWeightAndStyle) {
  const std::filesystem::path directory = std::filesystem::path(sans().path).parent_path();
  FontCollection flat;
  // Without recursion only that folder is read; the count returned must be above 3.
  EXPECT_GT(flat.addDirectory(directory.string(), false), 3);
  // The family matches without regard to case: "dejavu sans" finds "DejaVu Sans".
  FontFile bold = flat.match({"dejavu sans", 700, false});
  ASSERT_TRUE(bold.found());
  EXPECT_EQ("DejaVu Sans", bold.family);
  EXPECT_EQ(700, bold.weight);
  EXPECT_FALSE(bold.italic);
  FontFile italic = flat.match({"DejaVu Serif", 400, true});
  ASSERT_TRUE(italic.found());
  EXPECT_TRUE(italic.italic);
  EXPECT_FALSE(flat.match({"No Such Family", 400, false}).found());

  FontCollection recursive;
  // Reading the parent recursively takes in the flat folder too, so it finds at least as many
  // faces.
  EXPECT_GE(recursive.addDirectory(directory.parent_path().string(), true),
            static_cast<int>(flat.faces().size()));
  FontCollection missing;
  // A directory that does not exist adds nothing and returns 0 rather than failing.
  EXPECT_EQ(0, missing.addDirectory((directory / "no-such-directory").string(), true));
}

}  // namespace
