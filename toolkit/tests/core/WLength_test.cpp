/*
 * Tests WLength's CSS text output, its parser, its conversion to pixels and its equality. It then
 * checks that number formatting in WLength, WString arguments and WDateTime does not follow the
 * process locale. Every output case is parsed back, so cssText and the parser must agree on each
 * row. GlobalLocale switches the C and C++ global locales together and restores both when
 * destroyed. commaDecimalLocale uses it to find an installed locale whose decimal point is a
 * comma, and the locale test runs under C and then under that locale.
 */
#include <Wt/WDateTime.h>
#include <Wt/WException.h>
#include <Wt/WLength.h>
#include <Wt/WString.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale>
#include <string>
#include <vector>

using Wt::LengthUnit;
using Wt::WLength;

namespace {

TEST(WLength, CssText) {
  struct Row {
    const char* row;
    WLength length;
    std::string css;
  };
  // Numbers are written in plain decimal with the shortest digits that read back exactly. There is
  // no exponent for 1e21 or 0.0001, and negative zero prints as 0px.
  const std::vector<Row> rows = {
      {"auto", WLength(), "auto"},
      {"fractional px", WLength(12.5), "12.5px"},
      {"int constructor", WLength(3), "3px"},
      {"percentage", WLength(50, LengthUnit::Percentage), "50%"},
      {"em", WLength(1.5, LengthUnit::FontEm), "1.5em"},
      {"small value has no exponent", WLength(0.0001), "0.0001px"},
      {"large value has no exponent", WLength(1e21), "1000000000000000000000px"},
      {"shortest round trip", WLength(0.1 + 0.2), "0.30000000000000004px"},
      {"negative", WLength(-3, LengthUnit::Millimeter), "-3mm"},
      {"negative zero", WLength(-0.0), "0px"},
      {"ex", WLength(2, LengthUnit::FontEx), "2ex"},
      {"in", WLength(2, LengthUnit::Inch), "2in"},
      {"cm", WLength(2, LengthUnit::Centimeter), "2cm"},
      {"pt", WLength(2, LengthUnit::Point), "2pt"},
      {"pc", WLength(2, LengthUnit::Pica), "2pc"},
      {"vw", WLength(2, LengthUnit::ViewportWidth), "2vw"},
      {"vh", WLength(2, LengthUnit::ViewportHeight), "2vh"},
      {"vmin", WLength(2, LengthUnit::ViewportMin), "2vmin"},
      {"vmax", WLength(2, LengthUnit::ViewportMax), "2vmax"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.length.cssText(), r.css) << "row: " << r.row;
    // Parsing the printed text must give back an equal WLength, including "0px" against the
    // negative-zero original.
    EXPECT_EQ(WLength(r.css), r.length) << "row: " << r.row << " (parsed back)";
  }
}

TEST(WLength, Parse) {
  struct Row {
    const char* text;
    bool ok;
    WLength expected;
  };
  const WLength none;
  // Accepted: surrounding whitespace, any letter case for the unit or for auto, a leading sign or
  // dot, an exponent, and a bare number read as px. Rejected: a space before the unit, a dot with
  // no digits after it, an exponent with no digits or one that overflows, nan, inf, hex, a doubled
  // sign, a decimal comma and any trailing character.
  const std::vector<Row> rows = {
      {" 12px ", true, WLength(12)},
      {"\t1.5EM\n", true, WLength(1.5, LengthUnit::FontEm)},
      {"auto", true, WLength::Auto},
      {" AUTO ", true, WLength::Auto},
      {"50%", true, WLength(50, LengthUnit::Percentage)},
      {"10", true, WLength(10)},
      {"-2.5pt", true, WLength(-2.5, LengthUnit::Point)},
      {"+3px", true, WLength(3)},
      {".5in", true, WLength(0.5, LengthUnit::Inch)},
      {"1e2px", true, WLength(100)},
      {"1E3", true, WLength(1000)},
      {"2ex", true, WLength(2, LengthUnit::FontEx)},
      {"1e1em", true, WLength(10, LengthUnit::FontEm)},
      {"3VMIN", true, WLength(3, LengthUnit::ViewportMin)},
      {"", false, none},
      {"   ", false, none},
      {"12 px", false, none},
      {"12 px x", false, none},
      {"abc", false, none},
      {"px", false, none},
      {"nan", false, none},
      {"inf", false, none},
      {"infpx", false, none},
      {"5.px", false, none},
      {"1e", false, none},
      {"1e400px", false, none},
      {"12pxx", false, none},
      {"0x10px", false, none},
      {"--1px", false, none},
      {"1,5px", false, none},
      {"12em;", false, none},
      {"autox", false, none},
  };
  for (const Row& r : rows) {
    if (r.ok) {
      EXPECT_EQ(WLength(std::string(r.text)), r.expected) << "row: '" << r.text << "'";
      EXPECT_EQ(WLength(r.text), r.expected) << "row: '" << r.text << "' (const char*)";
    } else {
      try {
        WLength parsed(r.text);
        // Reaching this line means a bad input parsed; the parsed value is printed so the wrong
        // result can be seen.
        ADD_FAILURE() << "row: '" << r.text << "' parsed as " << parsed.cssText();
      } catch (const Wt::WException& e) {
        // Every parse failure throws WException with the same message, which quotes the input.
        EXPECT_EQ(e.what(), "WLength: cannot parse CSS length '" + std::string(r.text) + "'")
            << "row: '" << r.text << "'";
      }
    }
  }
}

TEST(WLength, ToPixels) {
  struct Row {
    const char* row;
    WLength length;
    double fontSize;
    double pixels;
  };
  // Worked values at font size 16: 2em is 32, and 2ex is 16, so an ex is half an em. 1in, 2.54cm
  // and 25.4mm are all 96, and 12pt and 1pc are both 16. Percentages and viewport units are taken
  // of the font size passed, so 50% at 16 is 8 and 50vw at 20 is 10.
  const std::vector<Row> rows = {
      {"auto", WLength::Auto, 16, 0},
      {"px", WLength(10), 16, 10},
      {"em", WLength(2, LengthUnit::FontEm), 16, 32},
      {"em, other font size", WLength(2, LengthUnit::FontEm), 10, 20},
      {"ex", WLength(2, LengthUnit::FontEx), 16, 16},
      {"in", WLength(1, LengthUnit::Inch), 16, 96},
      {"cm", WLength(2.54, LengthUnit::Centimeter), 16, 96},
      {"mm", WLength(25.4, LengthUnit::Millimeter), 16, 96},
      {"pt", WLength(12, LengthUnit::Point), 16, 16},
      {"pc", WLength(1, LengthUnit::Pica), 16, 16},
      {"%", WLength(50, LengthUnit::Percentage), 16, 8},
      {"vw", WLength(50, LengthUnit::ViewportWidth), 20, 10},
      {"vmax", WLength(25, LengthUnit::ViewportMax), 16, 4},
  };
  for (const Row& r : rows)
    EXPECT_DOUBLE_EQ(r.length.toPixels(r.fontSize), r.pixels) << "row: " << r.row;
  EXPECT_DOUBLE_EQ(WLength(2, LengthUnit::FontEm).toPixels(), 32);  // default font size 16
}

TEST(WLength, Equality) {
  EXPECT_EQ(WLength(), WLength::Auto);
  EXPECT_TRUE(WLength::Auto.isAuto());
  EXPECT_EQ(WLength(3), WLength(3.0));
  EXPECT_NE(WLength(3, LengthUnit::FontEm), WLength(3));
  EXPECT_NE(WLength(), WLength(0));
  EXPECT_FALSE(WLength(0).isAuto());
}

// Switches the C and C++ global locales for the scope.
class GlobalLocale {
 public:
  explicit GlobalLocale(const char* name) {
    // A null name only queries the locale. The result is copied because later setlocale calls may
    // overwrite the returned buffer.
    saved_ = std::setlocale(LC_ALL, nullptr);
    // If the name is unavailable, the C locale is unchanged and the object stays inactive with
    // nothing to restore.
    if (!std::setlocale(LC_ALL, name)) return;
    try {
      savedCpp_ = std::locale::global(std::locale(name));
    } catch (const std::runtime_error&) {
      std::setlocale(LC_ALL, saved_.c_str());
      return;
    }
    active_ = true;
  }
  ~GlobalLocale() {
    if (active_) {
      std::locale::global(savedCpp_);
      std::setlocale(LC_ALL, saved_.c_str());
    }
  }
  bool active() const { return active_; }

 private:
  std::string saved_;
  std::locale savedCpp_;
  bool active_ = false;
};

const char* commaDecimalLocale() {
  static const char* const candidates[] = {
      "de_DE.UTF-8", "de_DE.utf8",  "de_DE",       "fr_FR.UTF-8", "fr_FR.utf8",
      "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8", "ru_RU.UTF-8", "pt_BR.UTF-8"};
  // Each candidate is installed just long enough to read localeconv's decimal point. The scope
  // object restores the previous locale at the end of each pass, including when the function
  // returns from inside the loop.
  for (const char* name : candidates) {
    GlobalLocale locale(name);
    if (locale.active() && std::strcmp(std::localeconv()->decimal_point, ",") == 0) return name;
  }
  return nullptr;
}

// Numbers written to CSS, message arguments and dates must not follow the process locale.
TEST(WLength, LocaleIndependentNumbers) {
  const char* comma = commaDecimalLocale();
  for (const char* name : {"C", comma}) {
    // The C row always runs first; the skip can only happen on the second pass, when no comma
    // locale was found.
    if (!name) GTEST_SKIP() << "no comma-decimal locale installed; only the C row ran";
    GlobalLocale locale(name);
    ASSERT_TRUE(locale.active()) << "row: " << name;
    EXPECT_EQ(WLength(12.5).cssText(), "12.5px") << "row: " << name;
    EXPECT_EQ(WLength(1234567.25, LengthUnit::Point).cssText(), "1234567.25pt") << "row: " << name;
    EXPECT_EQ(WLength("1.5em"), WLength(1.5, LengthUnit::FontEm)) << "row: " << name;
    // A decimal comma stays invalid even under a locale that uses one.
    EXPECT_THROW(WLength("1,5em"), Wt::WException) << "row: " << name;
    // The double and int arguments must appear with a dot and without digit grouping.
    EXPECT_EQ(Wt::WString("{1} {2}").arg(0.25).arg(1234567).toUTF8(), "0.25 1234567")
        << "row: " << name;
    EXPECT_EQ(Wt::WDateTime(Wt::WDate(2024, 3, 5), Wt::WTime(1, 2, 3, 4))
                  .toString("yyyy-MM-dd HH:mm:ss.zzz")
                  .toUTF8(),
              "2024-03-05 01:02:03.004")
        << "row: " << name;
  }
}

}  // namespace
