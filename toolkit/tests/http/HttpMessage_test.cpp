/*
 * Checks Message, a value type holding a status, an ordered header list and a body. Header names
 * are looked up without regard to case and the first match wins. Names or values that could not be
 * sent are refused by both adders. Body text is appended, and a copy does not change when the
 * original does.
 */
#include <Wt/Http/Message.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Wt::Http::Message;

namespace {

TEST(HttpMessage, Construction) {
  const Message empty;
  // A message built without a status reports -1, and so does the headers-only constructor below.
  EXPECT_EQ(empty.status(), -1);
  EXPECT_TRUE(empty.headers().empty());
  EXPECT_EQ(empty.body(), "");

  const Message withHeaders({Message::Header("A", "1")});
  EXPECT_EQ(withHeaders.status(), -1);
  ASSERT_EQ(withHeaders.headers().size(), 1u);
  EXPECT_EQ(withHeaders.headers()[0].name(), "A");

  const Message withStatus({Message::Header("A", "1")}, 201);
  EXPECT_EQ(withStatus.status(), 201);
}

TEST(HttpMessage, Headers) {
  Message m;
  m.addHeader("Set-Cookie", "a=1");
  // This name differs from the one above only in case, so lookups and setHeader treat the two as
  // one header.
  m.addHeader("set-cookie", "b=2");
  m.setHeader("Content-Type", "text/plain");
  ASSERT_EQ(m.headers().size(), 3u) << "addHeader keeps duplicates";
  ASSERT_NE(m.getHeader("SET-COOKIE"), nullptr) << "names compare without case";
  EXPECT_EQ(*m.getHeader("SET-COOKIE"), "a=1") << "the first of a repeated name";
  EXPECT_EQ(m.getHeader("Absent"), nullptr);

  // setHeader finds the first header whose name matches in any case and overwrites its value in
  // place, so the count stays at three and the later duplicate survives.
  m.setHeader("set-cookie", "c=3");
  ASSERT_EQ(m.headers().size(), 3u) << "setHeader replaces the first of that name";
  EXPECT_EQ(m.headers()[0].value(), "c=3");
  EXPECT_EQ(m.headers()[1].value(), "b=2");
  EXPECT_EQ(m.headers()[0].name(), "Set-Cookie") << "the name keeps its first spelling";
}

TEST(HttpMessage, RefusesWhatCannotBeSent) {
  struct Row {
    const char* row;
    std::string name;
    std::string value;
  };
  const std::vector<Row> rows = {
      {"CR LF in the value", "X", "a\r\nInjected: 1"},
      {"LF in the value", "X", "a\nb"},
      {"CR in the name", "X\r", "a"},
      {"NUL in the value", "X", std::string("a\0b", 3)},
      {"empty name", "", "a"},
      {"a colon in the name", "X: y", "a"},
      {"a space in the name", "X Y", "a"},
  };
  // Each row gets a fresh message and is tried with both adders; the final emptiness check shows
  // that a refused call leaves no partial header behind.
  for (const Row& r : rows) {
    Message m;
    EXPECT_THROW(m.addHeader(r.name, r.value), std::invalid_argument) << "row: " << r.row;
    EXPECT_THROW(m.setHeader(r.name, r.value), std::invalid_argument) << "row: " << r.row;
    EXPECT_TRUE(m.headers().empty()) << "row: " << r.row;
  }
}

TEST(HttpMessage, BodyAndStatus) {
  Message m;
  m.addBodyText("a");
  m.addBodyText("bc");
  m.setStatus(404);
  EXPECT_EQ(m.body(), "abc");
  EXPECT_EQ(m.status(), 404);
  // The copy is taken after "abc", so the later "d" must not reach it.
  const Message copy = m;
  m.addBodyText("d");
  EXPECT_EQ(copy.body(), "abc") << "a copy is independent";
}

}  // namespace
