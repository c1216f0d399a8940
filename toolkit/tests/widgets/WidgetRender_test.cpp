// How each widget renders: element, attributes, content and escaping.
#include <Wt/WAnchor.h>
#include <Wt/WAnimation.h>
#include <Wt/WCheckBox.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WException.h>
#include <Wt/WImage.h>
#include <Wt/WLineEdit.h>
#include <Wt/WLink.h>
#include <Wt/WPushButton.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "dom/Escape.h"

using namespace Wt;
using widgettest::html;
using widgettest::make;

namespace {

// kHostile carries every character the escaper rewrites. kHostileEscaped is its expected form,
// which is the same for text content and for attribute values.
const char* const kHostile = "<script>alert('x')</script> & \"q\"";
const char* const kHostileEscaped =
    "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;";

// Each row builds a fresh, unrendered widget with a fixed id and compares its complete HTML, so
// attribute order is part of the expectation.
TEST(WidgetRender, Elements) {
  struct Row {
    const char* row;
    std::function<std::unique_ptr<WWidget>()> make;
    std::string html;
  };
  const std::vector<Row> rows = {
      // WText
      {"plain text is escaped", [] { return make<WText>("t", kHostile, TextFormat::Plain); },
       std::string("<span id=\"t\" data-wt>") + kHostileEscaped + "</span>"},
      {"xhtml keeps passive markup, drops scripts and handlers",
       [] { return make<WText>("t", "<b onclick=\"evil()\">bold</b><script>evil()</script>"); },
       "<span id=\"t\" data-wt><b>bold</b></span>"},
      {"invalid xhtml is shown as escaped text",
       [] { return make<WText>("t", "<b>unclosed & <i>"); },
       "<span id=\"t\" data-wt>&lt;b&gt;unclosed &amp; &lt;i&gt;</span>"},
      {"unsafe xhtml is written as it is",
       [] { return make<WText>("t", "<i onclick=\"f()\">x</i>", TextFormat::UnsafeXHTML); },
       "<span id=\"t\" data-wt><i onclick=\"f()\">x</i></span>"},
      {"a block text is a div",
       [] {
         auto t = make<WText>("t", "a");
         t->setInline(false);
         return t;
       },
       "<div id=\"t\" data-wt>a</div>"},
      {"no word wrap",
       [] {
         auto t = make<WText>("t", "a");
         t->setWordWrap(false);
         return t;
       },
       "<span id=\"t\" data-wt style=\"white-space:nowrap\">a</span>"},
      {"empty text", [] { return make<WText>("t"); }, "<span id=\"t\" data-wt></span>"},

      // what every widget has
      {"tool tip is an escaped title",
       [] {
         auto t = make<WText>("t", "a");
         t->setToolTip(kHostile);
         return t;
       },
       std::string("<span id=\"t\" data-wt title=\"") + kHostileEscaped + "\">a</span>"},
      {"hidden",
       [] {
         auto t = make<WText>("t", "a");
         t->hide();
         return t;
       },
       "<span id=\"t\" data-wt style=\"display:none\">a</span>"},
      {"animated hide renders like a hide",
       [] {
         auto t = make<WText>("t", "a");
         // On first render an animated hide is just display:none. The animation only matters for a
         // later change.
         t->animateHide(WAnimation(AnimationEffect::Fade));
         return t;
       },
       "<span id=\"t\" data-wt style=\"display:none\">a</span>"},
      {"size, hidden first",
       [] {
         auto t = make<WText>("t", "a");
         // The size is set before the hide, yet display:none comes first in the style:
         // declarations follow a fixed order, not the call order.
         t->resize(WLength(10.5), WLength(50, LengthUnit::Percentage));
         t->hide();
         return t;
       },
       "<span id=\"t\" data-wt style=\"display:none;width:10.5px;height:50%\">a</span>"},
      {"margins, offsets, position, minimum and maximum size",
       [] {
         auto c = make<WContainerWidget>("c");
         // A zero minimum height and an Auto maximum height produce no declaration. Right margin
         // comes before left whatever order the sides were given in.
         c->setMargin(WLength::Auto, Side::Left | Side::Right);
         c->setPositionScheme(PositionScheme::Relative);
         c->setOffsets(WLength(2), Side::Top);
         c->setMinimumSize(WLength(1), WLength(0));
         c->setMaximumSize(WLength(3, LengthUnit::FontEm), WLength::Auto);
         return c;
       },
       "<div id=\"c\" data-wt style=\"min-width:1px;max-width:3em;position:relative;top:2px;"
       "margin-right:auto;margin-left:auto\"></div>"},
      {"style classes, duplicates dropped",
       [] {
         auto t = make<WText>("t", "a");
         // The doubled space yields no empty class. Adding "one" again is dropped as a duplicate,
         // and removing "two" leaves "one three".
         t->setStyleClass("one  two");
         t->addStyleClass("three one");
         t->removeStyleClass("two");
         return t;
       },
       "<span id=\"t\" data-wt class=\"one three\">a</span>"},
      {"attribute values are escaped",
       [] {
         auto t = make<WText>("t", "a");
         t->setAttributeValue("data-x", kHostile);
         return t;
       },
       std::string("<span id=\"t\" data-wt data-x=\"") + kHostileEscaped + "\">a</span>"},
      {"class and style attributes merge with the managed ones",
       [] {
         auto t = make<WText>("t", "a");
         // A raw style attribute is normalized ("color: red" becomes "color:red"), and its width
         // loses to the managed width. Raw classes come before the managed ones. A raw id is
         // ignored.
         t->setAttributeValue("style", "color: red; width: 1px");
         t->setAttributeValue("class", "extra");
         t->setAttributeValue("id", "ignored");
         t->setStyleClass("own");
         t->setWidth(WLength(5));
         return t;
       },
       "<span id=\"t\" data-wt class=\"extra own\" style=\"color:red;width:5px\">a</span>"},
      {"tab index",
       [] {
         auto t = make<WText>("t", "a");
         t->setTabIndex(3);
         return t;
       },
       "<span id=\"t\" data-wt tabindex=\"3\">a</span>"},

      // WContainerWidget
      {"container with children in order",
       [] {
         auto c = make<WContainerWidget>("c");
         c->addWidget(make<WText>("a", "1"));
         c->addWidget(make<WText>("b", "2"));
         // Inserting at 0 puts z before a and b, which were added earlier.
         c->insertWidget(0, make<WText>("z", "0"));
         return c;
       },
       "<div id=\"c\" data-wt><span id=\"z\" data-wt>0</span><span id=\"a\" data-wt>1</span><span "
       "id=\"b\" data-wt>2</span></div>"},
      {"inline container, alignment, padding and overflow",
       [] {
         auto c = make<WContainerWidget>("c");
         // An inline container is a span. Center gives text-align, while Middle adds no
         // declaration here.
         c->setInline(true);
         c->setContentAlignment(AlignmentFlag::Center | AlignmentFlag::Middle);
         c->setPadding(WLength(4), Side::Top);
         c->setOverflow(Overflow::Auto, Orientation::Vertical);
         return c;
       },
       "<span id=\"c\" data-wt "
       "style=\"text-align:center;padding-top:4px;overflow-y:auto\"></span>"},

      // WPushButton
      {"push button, plain text label", [] { return make<WPushButton>("b", "<Go>"); },
       "<button id=\"b\" data-wt name=\"b\" type=\"button\">&lt;Go&gt;</button>"},
      {"disabled push button",
       [] {
         auto b = make<WPushButton>("b", "Go");
         b->disable();
         return b;
       },
       "<button id=\"b\" data-wt name=\"b\" disabled=\"disabled\" type=\"button\">Go</button>"},
      {"push button with a link",
       [] {
         auto b = make<WPushButton>("b", "Go");
         // A button link goes into data-wt-href with its quotes escaped.
         b->setLink(WLink("/next?a=\"1\""));
         return b;
       },
       "<button id=\"b\" data-wt name=\"b\" type=\"button\" data-wt-href=\"/next?a=&quot;1&quot;\">"
       "Go</button>"},
      {"push button with an internal path",
       [] {
         auto b = make<WPushButton>("b", "Go");
         // An internal path adds data-wt-ipath beside the href.
         b->setLink(WLink(LinkType::InternalPath, "/shop"));
         return b;
       },
       "<button id=\"b\" data-wt name=\"b\" type=\"button\" data-wt-href=\"/shop\" "
       "data-wt-ipath=\"/shop\">Go</button>"},

      // WLineEdit
      {"line edit", [] { return make<WLineEdit>("e", "hi"); },
       "<input id=\"e\" data-wt name=\"e\" type=\"text\" size=\"10\" value=\"hi\">"},
      {"line edit value is escaped", [] { return make<WLineEdit>("e", "\"><script>"); },
       "<input id=\"e\" data-wt name=\"e\" type=\"text\" size=\"10\" "
       "value=\"&quot;&gt;&lt;script&gt;\">"},
      {"password with limits and placeholder",
       [] {
         auto e = make<WLineEdit>("e");
         e->setEchoMode(EchoMode::Password);
         e->setMaxLength(8);
         // A text size of 0 leaves out the size attribute that a default line edit has.
         e->setTextSize(0);
         e->setPlaceholderText("Secret & co");
         e->setReadOnly(true);
         return e;
       },
       "<input id=\"e\" data-wt name=\"e\" readonly=\"readonly\" placeholder=\"Secret &amp; co\" "
       "type=\"password\" maxlength=\"8\">"},

      // WCheckBox
      {"check box", [] { return make<WCheckBox>("c", "Remember <me>"); },
       "<label id=\"c\" data-wt><input id=\"c_in\" data-wt type=\"checkbox\" name=\"c\" "
       "data-wt-kind=\"toggle\"><span id=\"c_t\" data-wt>Remember &lt;me&gt;</span></label>"},
      {"checked check box",
       [] {
         auto c = make<WCheckBox>("c");
         c->setChecked(true);
         return c;
       },
       "<label id=\"c\" data-wt><input id=\"c_in\" data-wt type=\"checkbox\" name=\"c\" "
       "checked=\"checked\" data-wt-kind=\"toggle\">"
       "<span id=\"c_t\" data-wt></span></label>"},
      {"partially checked check box",
       [] {
         auto c = make<WCheckBox>("c");
         // The partial state needs tristate first. It renders as indeterminate="true", not as
         // checked.
         c->setTristate();
         c->setCheckState(CheckState::PartiallyChecked);
         return c;
       },
       "<label id=\"c\" data-wt><input id=\"c_in\" data-wt type=\"checkbox\" "
       "name=\"c\" indeterminate=\"true\" data-wt-kind=\"toggle\"><span id=\"c_t\" "
       "data-wt></span></label>"},
      {"form widgets in a disabled container are disabled",
       [] {
         auto c = make<WContainerWidget>("d");
         // Disabling the container reaches the checkbox input inside the label.
         c->addWidget(make<WCheckBox>("c"));
         c->disable();
         return c;
       },
       "<div id=\"d\" data-wt><label id=\"c\" data-wt><input id=\"c_in\" data-wt type=\"checkbox\" "
       "name=\"c\" "
       "disabled=\"disabled\" data-wt-kind=\"toggle\"><span id=\"c_t\" "
       "data-wt></span></label></div>"},

      // WAnchor
      {"anchor", [] { return make<WAnchor>("a", WLink("/docs"), "Docs"); },
       "<a id=\"a\" data-wt href=\"/docs\"><span id=\"a_t\" data-wt>Docs</span></a>"},
      {"anchor URL with quotes is escaped",
       [] { return make<WAnchor>("a", WLink("https://x.org/?q=\"'><"), "x"); },
       "<a id=\"a\" data-wt href=\"https://x.org/?q=&quot;&#39;&gt;&lt;\"><span id=\"a_t\" "
       "data-wt>x</span></a>"},
      {"anchor to an internal path is marked",
       [] { return make<WAnchor>("a", WLink(LinkType::InternalPath, "/shop"), "Shop"); },
       "<a id=\"a\" data-wt href=\"/shop\" data-wt-ipath=\"/shop\"><span id=\"a_t\" "
       "data-wt>Shop</span></a>"},
      {"anchor opening a new window, with a child",
       [] {
         auto a = make<WAnchor>("a", WLink("/x"));
         // A new-window target adds rel="noopener noreferrer". The anchor's own text span comes
         // before any child widget.
         a->setTarget(LinkTarget::NewWindow);
         a->addWidget(make<WImage>("i", WLink("/i.png")));
         return a;
       },
       "<a id=\"a\" data-wt href=\"/x\" target=\"_blank\" rel=\"noopener noreferrer\">"
       "<span id=\"a_t\" data-wt></span><img id=\"i\" data-wt src=\"/i.png\" alt=\"\"></a>"},
      {"anchor without a link has no href", [] { return make<WAnchor>("a"); },
       "<a id=\"a\" data-wt><span id=\"a_t\" data-wt></span></a>"},

      // WImage
      {"image", [] { return make<WImage>("i", WLink("/a.png?x=\""), "A & B"); },
       "<img id=\"i\" data-wt src=\"/a.png?x=&quot;\" alt=\"A &amp; B\">"},
  };
  for (const Row& r : rows) {
    std::unique_ptr<WWidget> widget = r.make();
    EXPECT_EQ(html(*widget), r.html) << "row: " << r.row;
  }
}

TEST(WidgetRender, InvalidXhtmlFallsBackToPlain) {
  WText text;
  // setText() reports whether the text was accepted as XHTML.
  EXPECT_TRUE(text.setText("<p>ok</p>"));
  EXPECT_EQ(text.textFormat(), TextFormat::XHTML);
  // "<br>" is not well-formed XML, so the format falls back to Plain and the text is kept
  // verbatim.
  EXPECT_FALSE(text.setText("<br>"));
  EXPECT_EQ(text.textFormat(), TextFormat::Plain);
  EXPECT_EQ(text.text(), "<br>");
  // Going back to XHTML is refused while the text is not well-formed.
  EXPECT_FALSE(text.setTextFormat(TextFormat::XHTML));
  EXPECT_EQ(text.textFormat(), TextFormat::Plain);
}

// A text is inline unless its XHTML starts with an element that is a block by default, in
// which case it is a div; the program's own setInline() wins either way.
TEST(WText, IsABlockWhenItsXhtmlStartsWithABlockElement) {
  struct Row {
    const char* text;
    TextFormat format;
    const char* tag;
  };
  const std::vector<Row> rows = {
      {"words", TextFormat::XHTML, "span"},
      {"<b>bold</b> <p>later</p>", TextFormat::XHTML, "span"},
      {"words <p>later</p>", TextFormat::XHTML, "span"},
      {"<p>para</p>", TextFormat::XHTML, "div"},
      {"\n  <h2>Title</h2><p>text</p>", TextFormat::XHTML, "div"},
      {"<H3>upper case</H3>", TextFormat::XHTML, "div"},
      {"<div class=\"x\">d</div>", TextFormat::XHTML, "div"},
      {"<ul><li>a</li></ul>", TextFormat::XHTML, "div"},
      {"<pre>code</pre>", TextFormat::XHTML, "div"},
      {"<hr/>", TextFormat::XHTML, "div"},
      {"<header>h</header>", TextFormat::XHTML, "div"},
      {"<picture>not a p</picture>", TextFormat::XHTML, "span"},  // a name, not a prefix
      {"<p>shown as text</p>", TextFormat::Plain, "span"},
      {"<p>unclosed", TextFormat::XHTML, "span"},  // not well-formed: plain text
      {"<div onclick=\"f()\">u</div>", TextFormat::UnsafeXHTML, "div"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    WText text(row.text, row.format);
    EXPECT_EQ(text.isInline(), std::string(row.tag) == "span");
    // rfind(..., 0) == 0 checks that the HTML starts with the expected opening tag.
    EXPECT_EQ(html(text).rfind(std::string("<") + row.tag + " ", 0), 0u) << html(text);
  }
}

TEST(WText, ItsTagFollowsItsTextUnlessTheProgramChoseOne) {
  WContainerWidget root;
  WText* text = root.addNew<WText>("a");
  text->setId("t");
  // Rendering puts the text on the page, so the tag change below is recorded as a change.
  html(root);
  text->setText("<p>block</p>");
  EXPECT_FALSE(text->isInline());
  // A new tag is a new element: the page replaces the old one.
  EXPECT_EQ(widgettest::changes(root),
            std::vector<std::string>{"Replace t '<div id=\"t\" data-wt><p>block</p></div>'"});
  // A Plain text never starts with an element, so it becomes inline again.
  text->setTextFormat(TextFormat::Plain);
  EXPECT_TRUE(text->isInline());
  text->setTextFormat(TextFormat::XHTML);
  text->setText("inline again");
  EXPECT_TRUE(text->isInline());

  // After an explicit setInline(), the text no longer decides the tag in either direction.
  text->setInline(true);
  text->setText("<p>still inline</p>");
  EXPECT_TRUE(text->isInline());
  text->setInline(false);
  text->setText("words");
  EXPECT_FALSE(text->isInline());
}

TEST(WidgetRender, ExposedSignalsAreListed) {
  WPushButton button("Go");
  button.setId("b");
  EXPECT_EQ(html(button), "<button id=\"b\" data-wt name=\"b\" type=\"button\">Go</button>")
      << "signals that nobody connected to are not listed";
  button.clicked().connect([] {});
  button.enterPressed().connect([] {});
  // Calling the accessor creates the signal, but with no connection it is not listed.
  button.keyWentDown();  // created, not connected
  // data-wt-ev lists connected signals as name:id pairs separated by spaces.
  const std::string expected =
      "<button id=\"b\" data-wt name=\"b\" type=\"button\" data-wt-ev=\"click:" +
      std::to_string(button.clicked().id()) +
      " enter:" + std::to_string(button.enterPressed().id()) + "\">Go</button>";
  EXPECT_EQ(html(button), expected);
}

TEST(WidgetRender, InvalidAttributeNamesAreRefused) {
  WText text("a");
  // Empty names, or names with spaces, quotes, '>' or a leading digit, throw WException.
  for (const char* name : {"", "a b", "x\"y", "1st", "a>b"})
    EXPECT_THROW(text.setAttributeValue(name, "v"), WException) << "name: '" << name << "'";
  text.setAttributeValue("aria-label", "ok");
  EXPECT_EQ(text.attributeValue("aria-label"), "ok");
  // An attribute that was never set reads back as an empty string.
  EXPECT_EQ(text.attributeValue("unset"), "");
}

TEST(WidgetRender, OstreamOverloadWritesTheSame) {
  WText text("a");
  text.setId("t");
  std::ostringstream out;
  // The stream overload writes the same HTML as the string overload.
  text.htmlText(out);
  EXPECT_EQ(out.str(), "<span id=\"t\" data-wt>a</span>");
}

TEST(Escape, Characters) {
  struct Row {
    const char* in;
    const char* out;
  };
  const Row rows[] = {
      {"", ""},
      {"plain", "plain"},
      {"a&b", "a&amp;b"},
      {"<>", "&lt;&gt;"},
      {"\"'", "&quot;&#39;"},
      {"&amp;", "&amp;amp;"},                            // already escaped text is escaped again
      {"\xC3\xA9\xE2\x9C\x93", "\xC3\xA9\xE2\x9C\x93"},  // UTF-8 passes through
  };
  // Text and attribute escaping are required to agree on every row.
  for (const Row& r : rows) {
    EXPECT_EQ(dom::escapeText(r.in), r.out) << "text: " << r.in;
    EXPECT_EQ(dom::escapeAttribute(r.in), r.out) << "attribute: " << r.in;
  }
  // With the flag set, a newline becomes <br /> and the rest is escaped.
  EXPECT_EQ(WWebWidget::escapeText(WString("a\n<b>"), true), "a<br />&lt;b&gt;");
}

}  // namespace
