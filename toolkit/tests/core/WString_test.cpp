#include <Wt/WString.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/detail/utf8.h"

using namespace std::string_literals;
using Wt::WString;

namespace {

const std::string FFFD = "\xEF\xBF\xBD";

// Hex escapes are split ("\xE2\x82" "abc") where a letter or digit follows, or the compiler
// would read it as part of the escape.
TEST(Utf8, RepairReplacesEachMaximalIllFormedSubsequence) {
  // The label is printed on failure. A row whose input equals its repaired text counts as valid
  // input, so no separate flag is kept.
  struct Row {
    const char* row;
    std::string input;
    std::string repaired;
  };
  // 19 = 2 × 8 + 3, so the stray byte at offset 19 falls inside an eight-byte step counted from
  // the start, not on the step's first byte.
  const std::string longAscii(19, 'a');  // longer than the eight-byte ASCII fast path
  const std::vector<Row> rows = {
      {"empty", "", ""},
      {"ascii", "hello, world", "hello, world"},
      {"embedded NUL", "a\0b"s, "a\0b"s},
      {"multibyte 2/3/4 bytes", "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80",
       "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"highest scalars below surrogates and overall", "\xED\x9F\xBF \xF4\x8F\xBF\xBF",
       "\xED\x9F\xBF \xF4\x8F\xBF\xBF"},
      {"truncated 3-byte at end", "abc\xE2\x82", "abc" + FFFD},
      {"truncated 4-byte at end", "\xF0\x9F\x98", FFFD},
      {"truncated after a complete char", "\xE2\x82\xAC\xE2", "\xE2\x82\xAC" + FFFD},
      {"truncated 4-byte before ascii",
       "\xF0\x9F\x98"
       "A",
       FFFD + "A"},
      {"bad continuation is examined again", "\xE2(\xA1", FFFD + "(" + FFFD},
      {"stray continuation at start",
       "\x80"
       "abc",
       FFFD + "abc"},
      {"two stray continuations",
       "a\xBF\xBF"
       "b",
       "a" + FFFD + FFFD + "b"},
      {"stray byte after long ascii run", longAscii + "\x80" + longAscii,
       longAscii + FFFD + longAscii},
      {"overlong 2-byte C0 80", "\xC0\x80", FFFD + FFFD},
      {"overlong 2-byte C1 BF", "\xC1\xBF", FFFD + FFFD},
      {"overlong 3-byte E0 80 80", "\xE0\x80\x80", FFFD + FFFD + FFFD},
      {"overlong 4-byte F0 8F BF BF", "\xF0\x8F\xBF\xBF", FFFD + FFFD + FFFD + FFFD},
      {"surrogate ED A0 80", "\xED\xA0\x80", FFFD + FFFD + FFFD},
      {"above U+10FFFF F4 90 80 80", "\xF4\x90\x80\x80", FFFD + FFFD + FFFD + FFFD},
      {"lead byte F5", "\xF5\x80", FFFD + FFFD},
      {"byte FF", "x\xFFy", "x" + FFFD + "y"},
  };
  for (const Row& r : rows) {
    // isValidUtf8 must return true exactly when repair changes nothing; for "byte FF", x FF y
    // becomes x, FFFD, y, so it must return false.
    const bool valid = r.input == r.repaired;
    EXPECT_EQ(Wt::detail::isValidUtf8(r.input), valid) << "row: " << r.row;
    EXPECT_EQ(Wt::detail::repairUtf8(r.input), r.repaired) << "row: " << r.row;
    // Repair must always yield valid UTF-8, so no row may leave an ill-formed byte behind.
    EXPECT_TRUE(Wt::detail::isValidUtf8(r.repaired)) << "row: " << r.row;
    EXPECT_EQ(WString::fromUTF8(r.input, true).toUTF8(), r.repaired) << "row: " << r.row;
    // With the flag false, fromUTF8 keeps the bytes as given, ill-formed ones included, and so
    // does the plain constructor below; only the true form matches repairUtf8.
    EXPECT_EQ(WString::fromUTF8(r.input, false).toUTF8(), r.input) << "row: " << r.row;
    EXPECT_EQ(WString(r.input).toUTF8(), r.input) << "row: " << r.row;
    // The bounded decoding (a proxy model's filter) reads the same code points.
    const std::u32string points = Wt::detail::decodeUtf8(r.input);
    std::wstring wide;
    // npos puts no bound on the count, so this must decode the same code points as the u32string
    // form; the wchar_t elements are widened to char32_t for the comparison.
    Wt::detail::decodeUtf8(r.input, std::string::npos, wide);
    EXPECT_EQ(std::u32string(wide.begin(), wide.end()), points) << "row: " << r.row;
    // The same wide string is reused, so the bounded call must replace its contents rather than
    // append to them. A bound of 2 keeps the first two code points, e.g. FFFD and A for "truncated
    // 4-byte before ascii", and substr gives fewer when the input has fewer.
    Wt::detail::decodeUtf8(r.input, 2, wide);
    EXPECT_EQ(std::u32string(wide.begin(), wide.end()), points.substr(0, 2)) << "row: " << r.row;
  }
}

TEST(Utf8, EncodeAndDecode) {
  std::string out;
  EXPECT_TRUE(Wt::detail::appendUtf8(out, U'\u00E9'));
  EXPECT_TRUE(Wt::detail::appendUtf8(out, U'\U0010FFFF'));
  // A surrogate and a value above U+10FFFF make appendUtf8 return false and leave out as it was:
  // the final check sees only the 2-byte and 4-byte encodings of the two accepted values.
  EXPECT_FALSE(Wt::detail::appendUtf8(out, 0xD800));
  EXPECT_FALSE(Wt::detail::appendUtf8(out, 0x110000));
  EXPECT_EQ(out, "\xC3\xA9\xF4\x8F\xBF\xBF");

  EXPECT_EQ(WString("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80").toUTF32(), U"\u00E9\u20AC\U0001F600");
  // The one-argument fromUTF8 repairs: the overlong C0 80 becomes two U+FFFD, one per byte, as in
  // the repair table.
  EXPECT_EQ(WString::fromUTF8("a\xC0\x80"
                              "b")
                .toUTF32(),
            U"a\uFFFD\uFFFD"
            "b");
}

TEST(WString, LiteralsAndKeys) {
  const WString literal("text");
  EXPECT_TRUE(literal.literal());
  EXPECT_EQ(literal.key(), "");
  EXPECT_EQ(literal.toUTF8(), "text");

  const WString key = WString::tr("greeting");
  EXPECT_FALSE(key.literal());
  EXPECT_EQ(key.key(), "greeting");
  EXPECT_EQ(key.toUTF8(), "??greeting??");
  EXPECT_FALSE(key.empty());

  EXPECT_TRUE(WString().empty());
  EXPECT_TRUE(WString::Empty.empty());
  // A null const char* yields an empty string.
  EXPECT_TRUE(WString(static_cast<const char*>(nullptr)).empty());
  // Substituting an empty argument into a text that is only a placeholder leaves nothing, so
  // empty() looks at the shown result.
  EXPECT_TRUE(WString("{1}").arg("").empty());
}

// Placeholders are {n} with n from 1, and the k-th arg call fills every {k}. Anything else in
// braces stays as written: {0}, numbers with no argument, and numbers too large to match.
TEST(WString, ArgumentSubstitution) {
  struct Row {
    const char* row;
    WString text;
    std::vector<std::string> args;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"in order", "{1} + {2}", {"a", "b"}, "a + b"},
      {"out of order and repeated", "{2}{1}{2}", {"a", "b"}, "bab"},
      {"no argument for the number", "{1} {3}", {"a", "b"}, "a {3}"},
      {"zero and non-numbers stay", "{0} {x} {} {-1}", {"a"}, "{0} {x} {} {-1}"},
      {"unbalanced braces stay", "{ {1 }{1}", {"a"}, "{ {1 }a"},
      {"argument text is not substituted again", "{1}{2}", {"{2}", "b"}, "{2}b"},
      {"multi-digit number", "{10}", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
      {"huge number", "{99999999999}", {"a"}, "{99999999999}"},
      {"unresolved key keeps its marker", WString::tr("k"), {"x"}, "??k??"},
  };
  for (const Row& r : rows) {
    WString s = r.text;
    // arg changes s itself (its result is unused here), so arguments accumulate in call order.
    for (const std::string& a : r.args) s.arg(a);
    EXPECT_EQ(s.toUTF8(), r.expected) << "row: " << r.row;
    // args() counts every arg call, used or not: the "{1} {3}" row keeps both, and the unresolved
    // key keeps its one.
    EXPECT_EQ(s.args().size(), r.args.size()) << "row: " << r.row;
  }
}

TEST(WString, NumberArguments) {
  struct Row {
    const char* row;
    WString value;
    std::string expected;
  };
  // one wraps a single value in "{1}"; because it is generic, each row picks the arg overload for
  // its value's type.
  const auto one = [](auto v) { return WString("{1}").arg(v); };
  // Doubles come out as JavaScript's number-to-string writes them. That means the shortest text
  // that reads back to the same value (0.1 + 0.2 gives 0.30000000000000004), no ".0" on integral
  // values, and -0 as 0. Fixed notation is used up to 1e20 and exponent form from 1e21; small
  // values are fixed down to 0.000001 but use an exponent below that, as 1.5e-7.
  const std::vector<Row> rows = {
      {"int", one(-5), "-5"},
      {"int min", one(std::numeric_limits<int>::min()), "-2147483648"},
      {"long long max", one(std::numeric_limits<long long>::max()), "9223372036854775807"},
      {"unsigned long long max", one(std::numeric_limits<unsigned long long>::max()),
       "18446744073709551615"},
      {"double fraction", one(0.5), "0.5"},
      {"double integral", one(3.0), "3"},
      {"double shortest round trip", one(0.1 + 0.2), "0.30000000000000004"},
      {"double negative zero", one(-0.0), "0"},
      {"double 1e20 in full", one(1e20), "100000000000000000000"},
      {"double 1e21 with exponent", one(1e21), "1e+21"},
      {"double 1.5e-7 with exponent", one(1.5e-7), "1.5e-7"},
      {"double 0.000001 in full", one(0.000001), "0.000001"},
      {"double infinity", one(std::numeric_limits<double>::infinity()), "Infinity"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.value.toUTF8(), r.expected) << "row: " << r.row;
}

TEST(WString, ConcatenationAndComparison) {
  WString s = WString::tr("k");
  // Appending to a key makes a literal that holds what the key showed, markers included, with no
  // arguments.
  s += " tail";
  EXPECT_TRUE(s.literal());
  EXPECT_EQ(s.toUTF8(), "??k?? tail");
  EXPECT_TRUE(s.args().empty());

  WString withArg = WString("{1}!").arg("hi");
  withArg += WString("{1}");  // the argument is applied before joining, not after
  EXPECT_EQ(withArg.toUTF8(), "hi!{1}");

  // Evaluated left to right, each + takes a const char* or std::string on one side of a WString
  // and yields a WString.
  EXPECT_EQ(("a" + WString("b") + std::string("c") + "d").toUTF8(), "abcd");
  EXPECT_EQ(WString("a"), "a");
  EXPECT_EQ("a", WString("a"));
  EXPECT_EQ(WString::tr("x"), WString("??x??"));  // compares what is shown
  EXPECT_NE(WString("a"), WString("b"));
  EXPECT_LT(WString("a"), WString("b"));
  EXPECT_LT(WString("Z"), WString("a"));  // byte order
}

}  // namespace
