// WTemplate: substitution, filtering of text and bound strings, bound widgets in their
// places, and the changes an edit sends.
#include <Wt/WDateEdit.h>
#include <Wt/WLineEdit.h>
#include <Wt/WPushButton.h>
#include <Wt/WTemplate.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace Wt;
using widgettest::changes;
using widgettest::html;
using widgettest::make;

namespace {

// The HTML inside the template's div.
std::string inner(WTemplate& t) {
  const std::string page = html(t);
  const std::size_t start = page.find('>') + 1;
  return page.substr(start, page.size() - start - 6);  // without </div>
}

TEST(WTemplate, Substitutes) {
  struct Row {
    const char* row;
    const char* text;
    TextFormat format;
    std::function<void(WTemplate&)> bind;
    const char* html;
  };
  const char* hostile = "<b onclick=\"alert(1)\">hi</b><script>alert(2)</script>";
  const Row rows[] = {
      {"a string", "<p>${x}</p>", TextFormat::XHTML,
       [](WTemplate& t) { t.bindString("x", "a & b", TextFormat::Plain); }, "<p>a &amp; b</p>"},
      {"an xhtml string is filtered", "<p>${x}</p>", TextFormat::XHTML,
       [hostile](WTemplate& t) { t.bindString("x", hostile); }, "<p><b>hi</b></p>"},
      {"a plain string is escaped", "<p>${x}</p>", TextFormat::XHTML,
       [hostile](WTemplate& t) { t.bindString("x", hostile, TextFormat::Plain); },
       "<p>&lt;b onclick=&quot;alert(1)&quot;&gt;hi&lt;/b&gt;&lt;script&gt;alert(2)&lt;/script&gt;"
       "</p>"},
      {"unsafe xhtml is kept", "<p>${x}</p>", TextFormat::XHTML,
       [hostile](WTemplate& t) { t.bindString("x", hostile, TextFormat::UnsafeXHTML); },
       "<p><b onclick=\"alert(1)\">hi</b><script>alert(2)</script></p>"},
      {"xhtml that does not parse is escaped", "${x}", TextFormat::XHTML,
       [](WTemplate& t) { t.bindString("x", "<b>open"); }, "&lt;b&gt;open"},
      {"an int", "n=${n}", TextFormat::XHTML, [](WTemplate& t) { t.bindInt("n", -42); }, "n=-42"},
      {"empty", "[${e}]", TextFormat::XHTML, [](WTemplate& t) { t.bindEmpty("e"); }, "[]"},
      {"unbound", "${nothing.here-1}", TextFormat::XHTML, [](WTemplate&) {}, "??nothing.here-1??"},
      {"a literal ${", "$${x} $ ${x}", TextFormat::XHTML,
       [](WTemplate& t) { t.bindString("x", "v"); }, "${x} $ v"},
      {"the text is filtered, places kept",
       "<a href=\"${url}\" onclick=\"${x}\">${x}</a><script>${x}</script>", TextFormat::XHTML,
       [](WTemplate& t) {
         t.bindString("x", "v");
         t.bindString("url", "https://example.org/");
       },
       "<a href=\"https://example.org/\">v</a>"},
      {"plain text is escaped, places kept", "<i>${x}</i>", TextFormat::Plain,
       [](WTemplate& t) { t.bindString("x", "v"); }, "&lt;i&gt;v&lt;/i&gt;"},
      {"a condition off hides its block", "a${<c>}b${</c>}c", TextFormat::XHTML, [](WTemplate&) {},
       "ac"},
      {"a condition on shows it", "a${<c>}b${</c>}c", TextFormat::XHTML,
       [](WTemplate& t) { t.setCondition("c", true); }, "abc"},
      {"blocks nest", "${<c>}1${<c>}2${</c>}3${</c>}4${<d>}5${<c>}6${</c>}7${</d>}",
       TextFormat::XHTML, [](WTemplate& t) { t.setCondition("d", true); }, "457"},
      {"a function", "${twice:ab}", TextFormat::XHTML,
       [](WTemplate& t) {
         t.addFunction("twice",
                       [](WTemplate*, const std::vector<WString>& args, std::ostream& out) {
                         out << args.at(0).toUTF8() << args.at(0).toUTF8();
                         return true;
                       });
       },
       "abab"},
      {"an unknown function", "${nope:x}", TextFormat::XHTML, [](WTemplate&) {}, "??nope:x??"},
      // A place is set aside while the text is filtered: what hides in one is never written.
      {"markup in a place", "<p>${</p><script>alert(1)</script><p>}</p>", TextFormat::XHTML,
       [](WTemplate&) {}, "<p></p>"},
      {"markup in an argument", "${x a=\"<script>\"} ${ <b onclick=\"f()\">}", TextFormat::XHTML,
       [](WTemplate&) {}, "??x?? ?? &lt;b onclick=&quot;f()&quot;&gt;??"},
      {"bound markup cannot fake a widget's place", "${x}", TextFormat::XHTML,
       [](WTemplate& t) {
         t.bindString("x",
                      "a\x1e"
                      "o1\x1f"
                      "b",
                      TextFormat::UnsafeXHTML);
       },
       "ao1b"},
  };
  for (const Row& row : rows) {
    auto t = make<WTemplate>("t");
    t->setTemplateText(row.text, row.format);
    row.bind(*t);
    EXPECT_EQ(row.html, inner(*t)) << row.row;
  }
}

TEST(WTemplate, WidgetsRenderInTheirPlaces) {
  auto t = make<WTemplate>("t", "<p>${a} then ${b class=\"big\"}</p>${a}");
  t->bindWidget("b", make<WText>("tb", "B"));
  t->bindWidget("a", make<WText>("ta", "A"));
  EXPECT_EQ(
      "<p><span id=\"ta\" data-wt>A</span> then <span id=\"tb\" data-wt class=\"big\">B"
      "</span></p>",
      inner(*t));
}

TEST(WTemplate, ChangesInsideABoundWidgetStaySmall) {
  auto t = make<WTemplate>("t", "<p>${b}</p>");
  WPushButton* button = t->bindWidget("b", make<WPushButton>("b", "one"));
  html(*t);
  button->setText("two");
  const std::vector<std::string> sent = changes(*t);
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(sent[0].find("Replace"), std::string::npos) << sent[0];

  // Binding another widget changes the text around it: the template is written again.
  t->bindWidget("b", make<WPushButton>("c", "three"));
  const std::vector<std::string> rebound = changes(*t);
  ASSERT_EQ(1u, rebound.size());
  EXPECT_NE(rebound[0].find("Replace"), std::string::npos) << rebound[0];
  EXPECT_NE(rebound[0].find("three"), std::string::npos) << rebound[0];
}

TEST(WTemplate, RebindingAndClearingDestroyWhatWasBound) {
  WTemplate t("${a}");
  t.bindWidget("a", std::make_unique<WText>("x"));
  EXPECT_EQ(1u, t.children().size());
  t.bindString("a", "s");
  EXPECT_EQ(nullptr, t.resolveWidget("a"));
  WText* text = t.bindWidget("a", std::make_unique<WText>("y"));
  EXPECT_EQ(text, t.resolveWidget("a"));
  t.setCondition("c", true);
  t.clear();
  EXPECT_TRUE(t.children().empty());
  EXPECT_FALSE(t.conditionValue("c"));
}

TEST(WTemplate, WidgetIdMode) {
  WTemplate t("${a}${b}");
  t.setWidgetIdMode(TemplateWidgetIdMode::SetId);
  WText* a = t.bindWidget("a", std::make_unique<WText>("x"));
  t.setWidgetIdMode(TemplateWidgetIdMode::SetObjectName);
  WText* b = t.bindWidget("b", std::make_unique<WText>("y"));
  EXPECT_EQ("a", a->id());
  EXPECT_EQ("b", b->objectName());
}

TEST(WTemplate, DeletingABoundWidgetUnbindsIt) {
  auto t = make<WTemplate>("t", "[${a}]");
  WText* a = t->bindWidget("a", make<WText>("ta", "A"));
  html(*t);
  delete a;  // its Python handle may do this
  EXPECT_EQ(nullptr, t->resolveWidget("a"));
  EXPECT_EQ("[??a??]", inner(*t));
}

}  // namespace

namespace {

TEST(WTemplate, ABoundWidgetRendersItsOwnChildren) {
  auto t = make<WTemplate>("t", "<p>${d}</p>");
  t->bindWidget("d", make<WDateEdit>("d"));
  const std::string page = html(*t);
  EXPECT_NE(page.find("Wt-calendar"), std::string::npos) << page;
}

}  // namespace
