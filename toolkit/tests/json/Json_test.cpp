// Wt::Json: values, the parser and the serializer.
#include <Wt/Json/Array.h>
#include <Wt/Json/Object.h>
#include <Wt/Json/Parser.h>
#include <Wt/Json/Serializer.h>
#include <Wt/Json/Value.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Wt;

TEST(Json, ParseThenSerializeCompact) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"null", "null"},
      {" [ true , false ] ", "[true,false]"},
      {"-0", "0"},  // an integer zero
      {"1.5e3", "1500"},
      {"1e400", "null"},  // beyond a double: infinity, which JSON cannot hold
      {"18446744073709551615", "18446744073709552000"},  // beyond a long long: a double
      {"-9223372036854775808", "-9223372036854775808"},
      {R"({"b":1,"a":2,"b":3})", R"({"a":2,"b":3})"},  // sorted; a repeated name keeps its last
      {R"(["\u00e9\n\"<"])", R"(["é\n\"\u003c"])"},
      {"[[],{}]", "[[],{}]"},
  };
  for (const auto& c : cases) {
    Json::Value v;
    // This overload of parse takes no ParseError argument and throws on failure, as ParseErrors
    // expects, so a case that fails to parse ends the test with an exception rather than a
    // mismatch.
    Json::parse(c.in, v);
    // The streamed input names the failing case, since all cases run inside one test.
    EXPECT_EQ(c.out, Json::serialize(v, 0)) << "input: " << c.in;
  }
}

// The indentation argument is the number of spaces per nesting level. With 2, "a" sits at 2 spaces
// and its elements at 4; with the default it is 1 and 2. An empty object prints as "{}" with no
// newline inside.
TEST(Json, SerializeIndents) {
  Json::Object o;
  o["a"] = Json::Array{Json::Value(1), Json::Value("x")};
  o["b"] = Json::Object();
  EXPECT_EQ("{\n  \"a\": [\n    1,\n    \"x\"\n  ],\n  \"b\": {}\n}", Json::serialize(o, 2));
  EXPECT_EQ("{\n \"a\": [\n  1,\n  \"x\"\n ],\n \"b\": {}\n}", Json::serialize(o));
  // NaN and negative infinity both come out as null, the same as the overflowing 1e400 in the
  // parse cases.
  EXPECT_EQ("[null,null]",
            Json::serialize(Json::Array{Json::Value(std::nan("")),
                                        Json::Value(-std::numeric_limits<double>::infinity())},
                            0));
}

TEST(Json, ParseErrors) {
  struct {
    const char* row;
    std::string in;
    bool validate;
  } cases[] = {
      {"empty", "", true},
      {"unfinished", "{\"a\":", true},
      {"trailing garbage", "{} x", true},
      {"NaN", "[NaN]", true},
      {"too deep", std::string(600, '[') + std::string(600, ']'), true},
      {"not UTF-8", "[\"\xff\"]", true},
  };
  for (const auto& c : cases) {
    Json::Value v;
    Json::ParseError error;
    EXPECT_FALSE(Json::parse(c.in, v, error, c.validate)) << c.row;
    // A failed parse must leave a non-empty message, not just return false.
    EXPECT_NE(std::string(error.what()), "") << c.row;
    EXPECT_THROW(Json::parse(c.in, v, c.validate), Json::ParseError) << c.row;
  }
  Json::Value v;
  // With validate false, the byte that is not UTF-8 is accepted into the string.
  EXPECT_NO_THROW(Json::parse("[\"\xff\"]", v, false)) << "unchecked UTF-8 passes";

  // Parsing straight into an Object refuses a top-level array, although it is valid JSON. The same
  // error object is reused for the next call.
  Json::Object o;
  Json::ParseError error;
  EXPECT_FALSE(Json::parse("[1]", o, error));
  EXPECT_TRUE(Json::parse("{\"x\":[1]}", o, error)) << error.what();
  EXPECT_TRUE(o.contains("x"));
  EXPECT_EQ(Json::Type::Array, o.type("x"));
  // A missing name reads as null, so isNull cannot tell an absent member from a null one.
  EXPECT_TRUE(o.isNull("missing"));
}

// Copying a Value copies the object inside it. Changing "n" through b leaves a's "n" at 1 and
// makes the two values unequal.
TEST(Json, ValuesCopyDeeplyAndCheckTheirType) {
  Json::Object inner;
  inner["n"] = Json::Value(1);
  Json::Value a(inner);
  Json::Value b = a;
  static_cast<Json::Object&>(b)["n"] = Json::Value(2);
  EXPECT_EQ(1, static_cast<int>(static_cast<const Json::Object&>(a).get("n")));
  EXPECT_NE(a, b);

  Json::Value text("x");
  EXPECT_EQ(Json::Type::String, text.type());
  EXPECT_THROW((void)static_cast<double>(text), Json::TypeException);
  EXPECT_EQ(3, Json::Value(Json::Type::Null).orIfNull(3));
  EXPECT_EQ(Json::Value(1.0), Json::Value(1)) << "numbers compare by value";
  EXPECT_EQ(Json::Value(2.5), Json::Value("2.5").toNumber());
  EXPECT_TRUE(Json::Value("nope").toNumber().isNull());
  // 1e300 is far beyond int, and the cast is expected to clamp to the largest int.
  EXPECT_EQ(std::numeric_limits<int>::max(), static_cast<int>(Json::Value(1e300)))
      << "out of range saturates";

  // A value moved or copied into the object or array that holds it.
  Json::Value outer(Json::Object{{"a", Json::Array{Json::Value("kept")}}});
  // The right-hand side lives inside outer itself. The test checks that outer ends up holding the
  // array, not a value destroyed while outer's old content was being replaced.
  outer = std::move(static_cast<Json::Object&>(outer)["a"]);
  ASSERT_EQ(Json::Type::Array, outer.type());
  // The same case for a copy: element 0 belongs to the array that outer is about to stop holding.
  outer = static_cast<const Json::Array&>(outer)[0];
  EXPECT_EQ("kept", outer.asUTF8());
}

// Numbers are written in shortest form. Magnitudes from 1e-6 up to below 1e21 are plain decimals;
// outside that range an exponent with an explicit sign is used. So 1e21 gives "1e+21" and 9.5e-7
// gives "9.5e-7", while 0.000001 and -2.5e-6 stay plain. -0.0 prints as "0".
TEST(Json, SerializesNumbersAndTextAsJavaScriptWritesThem) {
  struct {
    double in;
    const char* out;
  } numbers[] = {
      {0.1, "0.1"},
      {-0.0, "0"},
      {0.37000000000000005, "0.37000000000000005"},
      {100, "100"},
      {1e21, "1e+21"},
      {123456789012345680000.0, "123456789012345680000"},
      {1.5e-7, "1.5e-7"},
      {0.000001, "0.000001"},
      {-2.5e-6, "-0.0000025"},
      {5e-324, "5e-324"},
      {-1.7976931348623157e308, "-1.7976931348623157e+308"},
      {1e300, "1e+300"},
      {123456.789, "123456.789"},
      {-42, "-42"},
      {2251799813685247.5, "2251799813685247.5"},
      {9007199254740991.0, "9007199254740991"},
      {9007199254740992.0, "9007199254740992"},
      {18014398509481984.0, "18014398509481984"},
      {9.5e-7, "9.5e-7"},
  };
  // Each value is serialized inside a one-element array, so the expected text is wrapped in
  // brackets.
  for (const auto& c : numbers)
    EXPECT_EQ(std::string("[") + c.out + "]", Json::serialize(Json::Array{Json::Value(c.in)}, 0))
        << c.out;

  struct {
    std::string in;
    const char* out;
  } texts[] = {
      {"", R"("")"},
      {"plain text, long enough to be written in one run",
       R"("plain text, long enough to be written in one run")"},
      {"a\"b\\c\n\r\t", R"("a\"b\\c\n\r\t")"},
      {std::string("\x01\x1f\x7f", 3) + std::string(1, '\0'), "\"\\u0001\\u001f\x7f\\u0000\""},
      {"</script>&", R"("\u003c/script\u003e\u0026")"},
      {"\xe2\x80\xa8|\xe2\x80\xa9|\xe2\x80\xa0|\xe2\x82\xac",
       "\"\\u2028|\\u2029|\xe2\x80\xa0|\xe2\x82\xac\""},
      {"caf\xc3\xa9 \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xf0\x9f\x98\x80\""},
      {"\xff", "\"\xef\xbf\xbd\""},  // not UTF-8: repaired
  };
  for (const auto& c : texts)
    EXPECT_EQ(std::string("[") + c.out + "]", Json::serialize(Json::Array{Json::Value(c.in)}, 0))
        << c.out;
}
