// WTemplate: substitution, filtering of text and bound strings, bound widgets in their
// places, and the changes an edit sends.
#include <Wt/WDateEdit.h>
#include <Wt/WLineEdit.h>
#include <Wt/WPushButton.h>
#include <Wt/WTemplate.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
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
  // Assumes the page starts with the div's opening tag, with no '>' inside its attributes, and
  // ends with "</div>", whose 6 characters are cut.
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
  // An event attribute and a script element, to show what each text format keeps of them.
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
       [](WTemplate& t) { t.bindString("x", "v"); }, "${x} &#36; v"},
      {"the text is filtered, places kept",
       "<a href=\"${url}\" onclick=\"${x}\">${x}</a><script>${x}</script>", TextFormat::XHTML,
       [](WTemplate& t) {
         // The filter drops the onclick attribute and the script element together with the places
         // inside them, but keeps the href value.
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
         // The function receives the arguments after the colon and writes to out. Here "ab" is
         // written twice, giving "abab".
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
         // Even as UnsafeXHTML, the two control characters are left out of the output and the text
         // between them stays plain text.
         t.bindString("x",
                      "a\x1e"
                      "o1\x1f"
                      "b",
                      TextFormat::UnsafeXHTML);
       },
       "ao1b"},
  };
  // Each row builds a fresh template with the row's text and format, binds, and compares only what
  // is inside the div.
  for (const Row& row : rows) {
    auto t = make<WTemplate>("t");
    t->setTemplateText(row.text, row.format);
    row.bind(*t);
    EXPECT_EQ(row.html, inner(*t)) << row.row;
  }
}

// The filter decodes references: one that spells "${" used to make a place after filtering,
// whose quoted arguments could take in an attribute's closing quote and leave the rest of the
// text standing as attributes. Only the places found before filtering may be read as places.
TEST(WTemplate, ReferencesInTheTextMakeNoPlaces) {
  struct Row {
    const char* row;
    const char* text;
    const char* html;
  };
  // Numeric references for "$" are written back as &#36; and "{" decoded, so "$&#123;x}" gives
  // "&#36;{x}" with no place. Named references the filter does not know make the whole text fail
  // and be escaped. "&#3${x}6;" is no reference, so its "&" is escaped around v.
  const Row rows[] = {
      {"decimal $", "<p>&#36;{x}</p>", "<p>&#36;{x}</p>"},
      {"hex $", "<p>&#x24;{x}</p>", "<p>&#36;{x}</p>"},
      {"upper-case hex, leading zeros", "<p>&#X0024;{x}</p>", "<p>&#36;{x}</p>"},
      {"decimal {", "<p>$&#123;x}</p>", "<p>&#36;{x}</p>"},
      {"both as references", "<p>&#36;&#x7b;x}</p>", "<p>&#36;{x}</p>"},
      {"a literal ${ as references", "<p>&#36;&#36;{x}</p>", "<p>&#36;&#36;{x}</p>"},
      {"a reference before a place", "<p>&#36;${x}</p>", "<p>&#36;v</p>"},
      {"in an attribute", "<p title=\"&#36;{x}\">t</p>", "<p title=\"&#36;{x}\">t</p>"},
      {"named references the filter does not know", "<p>&dollar;{x} $&lbrace;x} $&lcub;x}</p>",
       "&lt;p&gt;&amp;dollar;{x} $&amp;lbrace;x} $&amp;lcub;x}&lt;/p&gt;"},
      // Read as a place, "${x '...'}" would end the alt where the <p>'s text has a quote,
      // and leave onerror on the <img>.
      {"a place swallowing a closing quote",
       "<img src=\"nope.png\" alt=\"&#36;{x '\"/><p>'}\" onerror=\"alert(1)\" x=\"</p>"
       "<b title=\"a\">b</b>",
       "<img src=\"nope.png\" alt=\"&#36;{x '\"/><p>'}\" onerror=\"alert(1)\" x=\"</p>"
       "<b title=\"a\">b</b>"},
      {"a reference split by a place", "<p>&#3${x}6;</p>", "<p>&amp;#3v6;</p>"},
      // A stand-in's characters as references would put a place where the text has none.
      {"a stand-in spelt as references", "<p>${x}</p><p title=\"&#xE000;0&#57345;\">t</p>",
       "<p>v</p><p title=\"\xEF\xBF\xBD"
       "0\xEF\xBF\xBD\">t</p>"},
  };
  // x is bound, so any place wrongly formed from a reference would show up as v in the output.
  for (const Row& row : rows) {
    auto t = make<WTemplate>("t");
    t->setTemplateText(row.text);
    t->bindString("x", "v");
    EXPECT_EQ(row.html, inner(*t)) << row.row;
  }
}

// A bound string went into an attribute as markup, whose quotes are not escaped: it could
// close the attribute and add an event handler, and a javascript: URL went in as it was. A
// place's text must stay in its attribute, and the attribute be one the filter would keep.
TEST(WTemplate, PlacesInAttributesStayInThem) {
  struct Row {
    const char* row;
    const char* text;
    TextFormat format;
    std::function<void(WTemplate&)> bind;
    const char* html;
  };
  // Returns a binder for place a with the given value and format, XHTML unless told otherwise.
  const auto bind = [](const char* value, TextFormat format = TextFormat::XHTML) {
    return [=](WTemplate& t) { t.bindString("a", value, format); };
  };
  const TextFormat xhtml = TextFormat::XHTML, unsafe = TextFormat::UnsafeXHTML,
                   plain = TextFormat::Plain;
  // Single-quoted attributes are rewritten with double quotes, and unquoted ones gain quotes
  // around the whole value, text around the place included. A bound XHTML value in an attribute is
  // escaped as text, yet an existing &amp; stays a reference.
  const Row rows[] = {
      // quotes
      {"double quote", "<img src=\"i.png\" alt=\"${a}\"/>", xhtml, bind("x\" onerror=\"alert(1)"),
       "<img src=\"i.png\" alt=\"x&quot; onerror=&quot;alert(1)\"/>"},
      {"single quote", "<b title='${a}'>b</b>", xhtml, bind("x' onmouseover='alert(1)"),
       "<b title=\"x&#39; onmouseover=&#39;alert(1)\">b</b>"},
      {"single-quoted in unsafe text", "<b title='${a}'>b</b>", unsafe,
       bind("x' onmouseover='alert(1)"), "<b title=\"x&#39; onmouseover=&#39;alert(1)\">b</b>"},
      {"unquoted", "<img src=i.png alt=${a}>", unsafe, bind("x onerror=alert(1)"),
       "<img src=i.png alt=\"x onerror=alert(1)\">"},
      {"unquoted, text around it", "<img src=i.png alt=x${a}y title=t>", unsafe,
       bind("\" onerror=alert(1) "), "<img src=i.png alt=\"x&quot; onerror=alert(1) y\" title=t>"},
      {"plain text, unquoted", "<img src=i.png alt=${a}>", unsafe,
       bind("x onerror=alert(1)", plain), "<img src=i.png alt=\"x onerror=alert(1)\">"},
      {"markup is text there", "<b title=\"${a}\">b</b>", xhtml, bind("<i>a &amp; b</i>"),
       "<b title=\"&lt;i&gt;a &amp; b&lt;/i&gt;\">b</b>"},
      // URLs, by the filter's rules
      {"javascript: URL", "<a href=\"${a}\">a</a>", xhtml, bind("javascript:alert(1)"),
       "<a >a</a>"},
      {"mixed case", "<a href=\"${a}\">a</a>", xhtml, bind("JaVaScRiPt:alert(1)"), "<a >a</a>"},
      {"as a reference", "<a href=\"${a}\">a</a>", xhtml, bind("&#106;avascript:alert(1)"),
       "<a >a</a>"},
      {"a tab inside", "<a href=\"${a}\">a</a>", xhtml, bind("java&#9;script:alert(1)"),
       "<a >a</a>"},
      {"leading white space", "<a href=\"${a}\">a</a>", xhtml, bind(" \njavascript:alert(1)"),
       "<a >a</a>"},
      {"a control character, plain", "<a href=\"${a}\">a</a>", xhtml,
       bind("\x01javascript:alert(1)", plain), "<a >a</a>"},
      {"completed by the text", "<a href=\"java${a}\">a</a>", xhtml, bind("script:alert(1)"),
       "<a >a</a>"},
      {"data: URL", "<img src=\"${a}\"/>", xhtml, bind("data:text/html,<script>alert(1)</script>"),
       "<img />"},
      {"https URL", "<a href=\"${a}\">a</a>", xhtml, bind("https://example.org/?q=1&amp;r=\"2\""),
       "<a href=\"https://example.org/?q=1&amp;r=&quot;2&quot;\">a</a>"},
      {"a relative URL after text", "<a href=\"/docs/${a}\">a</a>", xhtml, bind("intro.html"),
       "<a href=\"/docs/intro.html\">a</a>"},
      // other checks of the filter's
      {"script in style", "<b style=\"${a}\">b</b>", xhtml, bind("width: expression(alert(1))"),
       "<b >b</b>"},
      {"plain style", "<b style=\"${a}\">b</b>", xhtml, bind("color: red"),
       "<b style=\"color: red\">b</b>"},
      {"a toolkit id", "<b id=\"${a}\">b</b>", xhtml, bind("o1f"), "<b >b</b>"},
      {"an event attribute of unsafe text", "<b onclick=\"go(${a})\">b</b>", unsafe, bind("1"),
       "<b >b</b>"},
      {"an element the filter drops", "<script src=\"${a}\"></script>", unsafe,
       bind("https://example.org/x.js"), "<script ></script>"},
      {"an attribute of unsafe text the filter would not allow",
       "<input placeholder=\"${a}\" data-id=\"${a}\"/>", unsafe, bind("x\" onfocus=\"alert(1)"),
       "<input placeholder=\"x&quot; onfocus=&quot;alert(1)\" "
       "data-id=\"x&quot; onfocus=&quot;alert(1)\"/>"},
      // in a tag, outside any value
      {"a list of attributes", "<img src=\"i.png\" ${a}/>", unsafe, bind("onerror=\"alert(1)\""),
       "<img src=\"i.png\" />"},
      {"a tag's name", "<${a}>b</p>", unsafe, bind("img src=i onerror=alert(1)"), "<>b</p>"},
      {"an attribute's name", "<b on${a}=\"alert(1)\">b</b>", unsafe, bind("click"),
       "<b on=\"alert(1)\">b</b>"},
      // what stays as it was
      {"unsafe markup is written as it is", "<b title=\"${a}\">b</b>", xhtml,
       bind("x\" onclick=\"f()", unsafe), "<b title=\"x\" onclick=\"f()\">b</b>"},
      {"plain text", "<b title=\"${a}\">b</b>", xhtml, bind("Tom & \"Jerry\"", plain),
       "<b title=\"Tom &amp; &quot;Jerry&quot;\">b</b>"},
      {"an int", "<td colspan=\"${n}\">c</td>", xhtml, [](WTemplate& t) { t.bindInt("n", 2); },
       "<td colspan=\"2\">c</td>"},
      {"unbound", "<b title=\"${a}\">b</b>", xhtml, [](WTemplate&) {}, "<b title=\"??a??\">b</b>"},
      {"a condition", "<b title=\"${<c>}${a}${</c>}!\">b</b>", xhtml,
       [](WTemplate& t) {
         // Conditions and function output inside an attribute are escaped the same way as bound
         // strings.
         t.setCondition("c", true);
         t.bindString("a", "\"");
       },
       "<b title=\"&quot;!\">b</b>"},
      {"a function", "<b title=\"${f:x}\">b</b>", xhtml,
       [](WTemplate& t) {
         t.addFunction("f", [](WTemplate*, const std::vector<WString>&, std::ostream& out) {
           out << "a\" onclick=\"f()";
           return true;
         });
       },
       "<b title=\"a&quot; onclick=&quot;f()\">b</b>"},
      {"content after a comment and a script", "<!-- \" --><script>'\"'</script><p>${a}</p>",
       unsafe, bind("a\"b"), "<!-- \" --><script>'\"'</script><p>a\"b</p>"},
      {"a value after a script", "<script>x='<b title=\"';</script><b title=\"${a}\">b</b>", unsafe,
       bind("\" onclick=\"f()"),
       "<script>x='<b title=\"';</script><b title=\"&quot; onclick=&quot;f()\">b</b>"},
  };
  // Same loop as Substitutes: fresh template, row's format, compare the div's inside.
  for (const Row& row : rows) {
    auto t = make<WTemplate>("t");
    t->setTemplateText(row.text, row.format);
    row.bind(*t);
    EXPECT_EQ(row.html, inner(*t)) << row.row;
  }
}

TEST(WTemplate, AWidgetInATagIsNotPlaced) {
  // A widget bound inside a value or among a tag's attributes is not rendered there, so no span
  // appears.
  for (const char* text : {"<img src=\"i.png\" alt=\"${w}\"/>", "<img src=i.png ${w}>"}) {
    auto t = make<WTemplate>("t");
    t->setTemplateText(text, TextFormat::UnsafeXHTML);
    t->bindWidget("w", make<WText>("w", "\" onerror=\"alert(1)"));
    const std::string shown = inner(*t);
    EXPECT_EQ(shown.find("span"), std::string::npos) << text << ": " << shown;
  }
}

// What a new binding sends after the first rendering is written the same way.
TEST(WTemplate, AnUpdateIsFilteredAlike) {
  auto t = make<WTemplate>("t", "<img src=\"i.png\" alt=\"${a}\"/><a href=\"${u}\">u</a>");
  t->bindString("a", "first");
  t->bindString("u", "https://example.org/");
  html(*t);
  // Both places change after the first render. They go out as one change, escaped and with the
  // javascript URL dropped, just as a first rendering would write them.
  t->bindString("a", "x\" onerror=\"alert(1)");
  t->bindString("u", "javascript:alert(1)");
  const std::vector<std::string> sent = changes(*t);
  ASSERT_EQ(1u, sent.size());
  EXPECT_NE(sent[0].find("x&quot; onerror=&quot;alert(1)"), std::string::npos) << sent[0];
  EXPECT_EQ(sent[0].find("javascript"), std::string::npos) << sent[0];
}

TEST(WTemplate, WidgetsRenderInTheirPlaces) {
  // Place a appears twice but its widget is rendered only at the first. The class="big" argument
  // becomes an attribute of the widget's element, and binding order does not matter.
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
  // Changing the button's text is sent as one change that does not replace the template.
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
  // The bound widget becomes the template's child. Binding a string to the same name destroys it,
  // and resolveWidget then returns null.
  EXPECT_EQ(1u, t.children().size());
  t.bindString("a", "s");
  EXPECT_EQ(nullptr, t.resolveWidget("a"));
  WText* text = t.bindWidget("a", std::make_unique<WText>("y"));
  EXPECT_EQ(text, t.resolveWidget("a"));
  t.setCondition("c", true);
  // clear destroys bound widgets and resets conditions, so c reads false again.
  t.clear();
  EXPECT_TRUE(t.children().empty());
  EXPECT_FALSE(t.conditionValue("c"));
}

TEST(WTemplate, WidgetIdMode) {
  WTemplate t("${a}${b}");
  // The mode applies when a widget is bound, so changing it later leaves a's id as its name while
  // b gets only its object name.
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
  // Deleting a bound widget directly unbinds it, so the next render writes the place as unbound.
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
  // The page must contain "Wt-calendar", which the template text itself does not, so the date edit
  // is rendered with its own children.
  EXPECT_NE(page.find("Wt-calendar"), std::string::npos) << page;
}

}  // namespace
