/*
 * Tests removeScript, which rewrites an XHTML fragment in place with active content removed, and
 * returns false without touching the text when the fragment is not well-formed. Each row names an
 * input and either the expected output or kNotWellFormed. expectRows also requires each accepted
 * output to pass the filter again unchanged. The tests cover elements dropped with their content
 * or unwrapped, attributes and URLs checked after one level of reference decoding, style values,
 * ids and names the toolkit's own elements use, references, deep nesting, and text without markup.
 */
#include "dom/XhtmlFilter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace std::string_literals;
using Wt::dom::removeScript;

namespace {

// An empty optional: a row holding it expects removeScript to return false.
const std::optional<std::string> kNotWellFormed;

struct Row {
  const char* row;
  std::string input;
  std::optional<std::string> output;  // kNotWellFormed: refused, text left as it was
};

void expectRows(const std::vector<Row>& rows) {
  for (const auto& r : rows) {
    std::string text = r.input;
    const bool ok = removeScript(text);
    EXPECT_EQ(r.output.has_value(), ok) << r.row;
    // A refusal has no output to compare, so the row ends after the unchanged-text check.
    if (!ok) {
      EXPECT_EQ(r.input, text) << r.row << ": a refused input must be left unchanged";
      continue;
    }
    EXPECT_EQ(*r.output, text) << r.row;
    // A second pass over the output must succeed and change nothing; otherwise the result would
    // depend on how many times a text had been filtered.
    std::string again = text;
    EXPECT_TRUE(removeScript(again)) << r.row << ": output must parse again";
    EXPECT_EQ(text, again) << r.row << ": filtering must be idempotent";
  }
}

// Some elements go together with everything inside them: script, svg, math, iframe, object, base,
// meta, link, style, textarea and noscript. Others lose only their tags and keep their text: form,
// button and unknown elements; a void input goes entirely. Comments and processing instructions
// go, CDATA becomes escaped text, and names are lower-cased. A void element drops anything inside
// it and is written with "/>", and an empty non-void element gets an explicit end tag. Event
// handlers, namespaced attributes, xmlns and unknown names such as data-x go. Duplicates compare
// without case, and the first one that survives the checks is kept.
TEST(XhtmlFilter, RemovesActiveContent) {
  // URL values are read after one level of reference decoding and must then have an allowed scheme
  // or none. javascript, vbscript, data and ftp go, as does any scheme broken by a tab or newline,
  // raw or referenced, even http. A NUL, raw or referenced, refuses the whole input. A style
  // attribute goes whole when it holds expression (also when split by a comment or written with a
  // CSS escape), url() with javascript or data, behavior, -moz-binding or @import. References
  // become their characters, and markup characters are escaped again. Unknown, wrongly cased or
  // non-XHTML-1.0 names, references to surrogates, control characters or values above U+10FFFF,
  // and missing or bad digits all refuse the input.
  expectRows({
      // elements
      {"script", "<p>hi</p><script>alert(1)</script>", "<p>hi</p>"},
      {"script, upper case", "<SCRIPT>alert(1)</SCRIPT>x", "x"},
      {"nested scripts", "<script><script>alert(1)</script></script>x", "x"},
      {"script name split by a tag", "<scr<script>ipt>alert(1)</script>", kNotWellFormed},
      {"script inside kept markup",
       "<div><b>a<script type=\"text/javascript\">x()</script>b</b></div>", "<div><b>ab</b></div>"},
      {"svg with onload", "<svg onload=\"alert(1)\"><circle r=\"1\"/><text>hi</text></svg>after",
       "after"},
      {"prefixed svg",
       "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"><s:script>alert(1)</s:script></s:svg>", ""},
      {"math", "<math><mi xlink:href=\"javascript:alert(1)\">x</mi></math>", ""},
      {"iframe and its fallback",
       "<iframe src=\"https://evil.example/\"><p>fallback</p></iframe>ok", "ok"},
      {"object, param, embed",
       "<object data=\"x.swf\"><param name=\"a\" value=\"b\"/><embed src=\"x.swf\"/></object>ok",
       "ok"},
      {"base", "<base href=\"https://evil.example/\"/><a href=\"x\">x</a>", "<a href=\"x\">x</a>"},
      {"meta refresh", "<meta http-equiv=\"refresh\" content=\"0;url=javascript:alert(1)\"/>text",
       "text"},
      {"link", "<link rel=\"stylesheet\" href=\"https://evil.example/x.css\"/>", ""},
      {"style element and textarea", "<style>body{}</style><textarea>&lt;/textarea&gt;</textarea>",
       ""},
      {"noscript hiding markup in an attribute",
       "<noscript><p title=\"&lt;/noscript&gt;&lt;img src=x "
       "onerror=alert(1)&gt;\">x</p></noscript>",
       ""},
      {"form and inputs unwrapped",
       "<form action=\"https://evil.example/\"><label>Name <input name=\"n\"/></label>"
       "<button onclick=\"x()\">Go</button></form>",
       "<label>Name </label>Go"},
      {"unknown elements unwrapped", "<custom><b>bold</b><x onclick=\"y\">t</x></custom>",
       "<b>bold</b>t"},
      {"conditional comment", "<!--[if IE]><script>alert(1)</script><![endif]-->ok", "ok"},
      {"processing instruction", "<?php echo 1; ?>x", "x"},
      {"CDATA becomes text", "<p><![CDATA[<script>alert(1)</script>]]></p>",
       "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>"},
      {"names lower-cased", "<P ALIGN=\"center\">x</P>", "<p align=\"center\">x</p>"},
      {"void element loses content", "<br>x</br>", "<br/>"},
      {"empty element gets an end tag", "<div/>after", "<div></div>after"},

      // attributes
      {"quoted onerror", "<img src=\"x.png\" onerror=\"alert(1)\"/>", "<img src=\"x.png\"/>"},
      {"onclick, mixed case", "<a href=\"#top\" OnClick=\"steal()\">top</a>",
       "<a href=\"#top\">top</a>"},
      {"namespaced attribute",
       "<a xmlns:xlink=\"http://www.w3.org/1999/xlink\" xlink:href=\"javascript:alert(1)\" "
       "href=\"/ok\">x</a>",
       "<a href=\"/ok\">x</a>"},
      {"xmlns", "<p xmlns=\"http://www.w3.org/2000/svg\">x</p>", "<p>x</p>"},
      {"unknown attribute", "<p data-x=\"1\" formaction=\"y\">x</p>", "<p>x</p>"},
      {"duplicate keeps the first", "<a href=\"/ok\" HREF=\"/other\">x</a>",
       "<a href=\"/ok\">x</a>"},
      {"unsafe duplicate dropped", "<a HREF=\"javascript:x()\" href=\"/ok\">x</a>",
       "<a href=\"/ok\">x</a>"},
      {"script scheme in any attribute", "<p title=\"see javascript:void(0)\">x</p>", "<p>x</p>"},
      // The check of names and ids came first and let this one through.
      {"script scheme in an anchor's name", "<a name=\"jav&#x09;ascript:alert(1)\">x</a>",
       "<a>x</a>"},
      {"markup characters in a value stay escaped", "<p title=\"&lt;/p&gt;&lt;script&gt;\">x</p>",
       "<p title=\"&lt;/p>&lt;script>\">x</p>"},

      // URLs
      {"javascript", "<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
      {"javascript, mixed case", "<a href=\"JaVaScRiPt:alert(1)\">x</a>", "<a>x</a>"},
      {"javascript, leading space", "<a href=\"  javascript:alert(1)\">x</a>", "<a>x</a>"},
      {"javascript, tab reference", "<a href=\"jav&#x09;ascript:alert(1)\">x</a>", "<a>x</a>"},
      {"javascript, raw tab", "<a href=\"jav\tascript:alert(1)\">x</a>", "<a>x</a>"},
      {"javascript, newline reference", "<a href=\"jav&#10;ascript:alert(1)\">x</a>", "<a>x</a>"},
      {"javascript, spelled in references",
       "<a href=\"&#106;&#97;&#118;&#97;&#115;&#99;&#114;&#105;&#112;&#116;&#58;alert(1)\">x</a>",
       "<a>x</a>"},
      {"javascript, padded hex references", "<a href=\"&#x006A;avascript&#x3A;alert(1)\">x</a>",
       "<a>x</a>"},
      {"javascript, raw NUL", "<a href=\"java\0script:alert(1)\">x</a>"s, kNotWellFormed},
      {"javascript, NUL reference", "<a href=\"java&#0;script:alert(1)\">x</a>", kNotWellFormed},
      {"javascript in img src", "<img src=\"javascript:alert(1)\" alt=\"a\"/>", "<img alt=\"a\"/>"},
      // One level of references is decoded, as the browser will: this href has no scheme.
      {"double-escaped reference stays inert", "<a href=\"javascript&amp;#58;alert(1)\">x</a>",
       "<a href=\"javascript&amp;#58;alert(1)\">x</a>"},
      {"vbscript", "<a href=\"vbscript:msgbox(1)\">x</a>", "<a>x</a>"},
      {"data in href", "<a href=\"DATA:text/html,&lt;script&gt;alert(1)&lt;/script&gt;\">x</a>",
       "<a>x</a>"},
      {"data in img src", "<img src=\"data:image/svg+xml;base64,PHN2Zz4=\" alt=\"a\"/>",
       "<img alt=\"a\"/>"},
      {"other scheme", "<a href=\"ftp://files.example/\">x</a>", "<a>x</a>"},
      {"tab inside an allowed scheme", "<a href=\"ht&#9;tp://example.com/\">x</a>", "<a>x</a>"},
      {"background attribute", "<td background=\"javascript:alert(1)\">x</td>", "<td>x</td>"},

      // style
      {"expression", "<p style=\"width: expression(alert(1))\">x</p>", "<p>x</p>"},
      {"expression, split by a comment", "<p style=\"width: expr/**/ession(alert(1))\">x</p>",
       "<p>x</p>"},
      {"expression, escaped", "<p style=\"width: \\65xpression(alert(1))\">x</p>", "<p>x</p>"},
      {"url with javascript", "<p style=\"background: url(&quot;javascript:alert(1)&quot;)\">x</p>",
       "<p>x</p>"},
      {"url with data", "<p style=\"background-image: url(data:image/png;base64,AAAA)\">x</p>",
       "<p>x</p>"},
      {"behavior", "<p style=\"behavior: url(x.htc)\">x</p>", "<p>x</p>"},
      {"-moz-binding", "<p style=\"-moz-binding: url(/x.xml#y)\">x</p>", "<p>x</p>"},
      {"@import", "<p style=\"@import 'x.css'\">x</p>", "<p>x</p>"},

      // well-formedness and characters
      {"unquoted attributes", "<img src=x onerror=alert(1)>", kNotWellFormed},
      {"attribute without value", "<p hidden>x</p>", kNotWellFormed},
      {"crossed tags", "<p><b>x</p></b>", kNotWellFormed},
      {"unclosed element", "<p>unclosed", kNotWellFormed},
      {"stray end tag", "</p>", kNotWellFormed},
      {"closes the wrapper", "</korvel-fragment><script>alert(1)</script><korvel-fragment>",
       kNotWellFormed},
      {"'<' in an attribute value", "<p title=\"<script>\">x</p>", kNotWellFormed},
      {"ill-formed UTF-8", "caf\xC3(", kNotWellFormed},
      {"control character", "a\x01z", kNotWellFormed},
      {"U+FFFF", "a\xEF\xBF\xBFz", kNotWellFormed},

      // references
      {"HTML named entities", "a&nbsp;b &copy; &eacute;&euro;&hellip;",
       "a\xC2\xA0"
       "b \xC2\xA9 \xC3\xA9\xE2\x82\xAC\xE2\x80\xA6"},
      {"named entity in an attribute", "<p title=\"&laquo;x&raquo;\">x</p>",
       "<p title=\"\xC2\xABx\xC2\xBB\">x</p>"},
      {"quote and apostrophe", "&quot;&apos;", "\"'"},
      {"numeric references", "&#169;&#xE9;&#X41;&#60;&#38;",
       "\xC2\xA9\xC3\xA9"
       "A&lt;&amp;"},
      {"bare ampersand", "Fish & Chips &amp more", "Fish &amp; Chips &amp;amp more"},
      {"unknown named entity", "a &bogus; b", kNotWellFormed},
      {"entity outside XHTML 1.0", "<a href=\"javascript&colon;alert(1)\">x</a>", kNotWellFormed},
      {"named entities are case-sensitive", "&NBSP;", kNotWellFormed},
      {"reference to a surrogate", "&#xD800;", kNotWellFormed},
      {"reference above U+10FFFF", "&#x110000;", kNotWellFormed},
      {"reference to a control character", "&#x1B;", kNotWellFormed},
      {"reference without digits", "&#x;", kNotWellFormed},
      {"reference with junk", "&#12a;", kNotWellFormed},
  });
}

// Input already in the form the filter writes comes back byte for byte: lower-case names, quoted
// values, void elements closed with "/>", and escaped references where needed. These inputs show
// what passes: http and https in any case, relative, fragment, query-only and protocol-relative
// URLs, mailto, an empty href, style with a plain url(), CR LF and tabs. Words like onclick or
// javascript also pass when they are only text, or part of a value that holds no scheme.
TEST(XhtmlFilter, KeepsPassiveMarkupUnchanged) {
  const std::vector<std::string> inputs = {
      "",
      "plain text",
      "<p>One <b>two</b> <i>three</i>, <em>four</em> <strong>five</strong> <u>six</u></p>",
      "<h1 id=\"top\" class=\"title\">Title</h1><h6>small</h6>",
      "<a href=\"https://example.com/a?b=1&amp;c=2#d\" title=\"Example\">x</a>",
      "<a href=\"HTTP://EXAMPLE.COM/\">x</a>",
      "<a href=\"../docs/index.html\">docs</a> <a href=\"#section-2\">s</a> <a "
      "href=\"?page=2\">2</a>",
      "<a href=\"//cdn.example.com/x\">cdn</a> <a href=\"mailto:someone@example.com\">mail</a>",
      "<a href=\"/x\" target=\"_blank\" rel=\"noopener\" name=\"n\">x</a>",
      "<a href=\"\">empty</a>",
      "<img src=\"/img/logo.png\" alt=\"Logo\" width=\"120\" height=\"40\" border=\"0\"/>",
      "<img src=\"https://example.com/a.png\" alt=\"\"/>",
      "<table border=\"1\" cellpadding=\"2\" cellspacing=\"0\"><caption>C</caption>"
      "<colgroup><col span=\"2\"/></colgroup><thead><tr><th colspan=\"2\">h</th></tr></thead>"
      "<tbody><tr><td valign=\"top\" align=\"left\">a</td><td rowspan=\"1\">b</td></tr></tbody>"
      "<tfoot><tr><td>f</td></tr></tfoot></table>",
      "<ul class=\"x\"><li>a</li><li>b</li></ul><ol "
      "start=\"3\"><li>c</li></ol><dl><dt>t</dt><dd>d</dd></dl>",
      "a &amp; b &lt;c&gt; d",
      "<p lang=\"de\" dir=\"ltr\">Gr\xC3\xBC\xC3\x9F"
      "e, \xE6\x97\xA5\xE6\x9C\xAC, \xF0\x9F\x98\x80</p>",
      "line one\r\nline two\n\tindented",
      "<pre>  indented\n    code</pre><code>x &lt; y</code>",
      "<span style=\"color: #c00; font-weight: bold\">x</span>",
      "<div style=\"background: url('/bg.png') no-repeat\">x</div>",
      "line<br/>next<hr/>",
      "<details open=\"open\"><summary>More</summary><p>text</p></details>",
      "<font face=\"Arial\" color=\"red\" size=\"2\">f</font><center>c</center>",
      "<blockquote cite=\"https://example.com/q\"><p>q</p></blockquote><q>inline</q>",
      "<figure><img src=\"a.png\" alt=\"a\"/><figcaption>cap</figcaption></figure>",
      "<section><article><header>h</header><nav>n</nav><aside>a</aside><footer>f</footer></"
      "article></section>",
      "H<sub>2</sub>O, x<sup>2</sup>, <small>s</small> <big>b</big> <s>s</s> <strike>s</strike>",
      "<del datetime=\"2024-01-01\">old</del><ins>new</ins> <abbr title=\"HyperText\">HTML</abbr>"
      " <cite>c</cite>",
      "<label>Name</label>",
      "<p title=\"onion\">click onclick=here, javascript is text here</p>",
      "<div><span></span></div>",
  };
  for (const auto& input : inputs) {
    std::string text = input;
    // Both checks are needed: a refusal also leaves the text unchanged, so the equality alone
    // would pass.
    EXPECT_TRUE(removeScript(text)) << "input: " << input;
    EXPECT_EQ(input, text) << "input: " << input;
  }
}

// Markup in a text claimed a widget's id or a name of document ("<img name=getElementById>"),
// which stopped the runtime or redirected its updates: such ids and names must go.
TEST(XhtmlFilter, IdsAndNamesCannotClaimTheToolkits) {
  // An id goes when it is empty, starts with a lower-case o and a digit (o1f, o1f_in, o3_), or
  // starts with wt in any case (wt-boot, WT_x); o alone, oX, o-1, O1 and w stay. A name goes on
  // img and span, and on an anchor when it looks like such an id, as o7, while an anchor's name le
  // stays. data-wt attributes go. When the first of two ids goes, the later one, written ID, is
  // kept in lower case.
  expectRows({
      {"object id", "<span id=\"o1f\">x</span>", "<span>x</span>"},
      {"inner element id", "<span id=\"o1f_in\">x</span>", "<span>x</span>"},
      {"inner element id, any suffix", "<b id=\"o3_\">x</b>", "<b>x</b>"},
      {"page id", "<div id=\"wt-boot\">x</div>", "<div>x</div>"},
      {"wt prefix, any case", "<p id=\"WT_x\">x</p>", "<p>x</p>"},
      {"empty id", "<p id=\"\">x</p>", "<p>x</p>"},
      {"name on an anchor like an id", "<a name=\"o7\">x</a>", "<a>x</a>"},
      {"name on an image", "<img name=\"getElementById\" src=\"x\"/>", "<img src=\"x\"/>"},
      {"name on an image, a property of document", "<img name=\"body\" alt=\"b\"/>",
       "<img alt=\"b\"/>"},
      {"name on a span", "<span name=\"le\">x</span>", "<span>x</span>"},
      {"upper-case attribute name", "<img NAME=\"cookie\" src=\"x\"/>", "<img src=\"x\"/>"},
      {"the mark of the toolkit's elements", "<span data-wt=\"\" data-wt-ev=\"click:1\">x</span>",
       "<span>x</span>"},
      // what stays
      {"fragment target", "<h2 id=\"intro\">x</h2>", "<h2 id=\"intro\">x</h2>"},
      {"o alone", "<p id=\"o\">x</p>", "<p id=\"o\">x</p>"},
      {"o and upper case", "<p id=\"oX\">x</p>", "<p id=\"oX\">x</p>"},
      {"o and punctuation", "<p id=\"o-1\">x</p>", "<p id=\"o-1\">x</p>"},
      {"upper-case O", "<p id=\"O1\">x</p>", "<p id=\"O1\">x</p>"},
      {"w alone", "<p id=\"w\">x</p>", "<p id=\"w\">x</p>"},
      {"name on an anchor", "<a name=\"le\">x</a>", "<a name=\"le\">x</a>"},
      {"a refused id before a kept one", "<p id=\"o1\" ID=\"top\">x</p>", "<p id=\"top\">x</p>"},
  });
}

// A template checks an attribute it fills from its decoded value: the decoding must read the
// references the filter reads, and leave what it does not read as written.
TEST(XhtmlFilter, DecodesReferencesAsItReadsThem) {
  // decodeReferences must read exactly what the filter reads: the XML entities, decimal and hex
  // references with x or X and leading zeros, and XHTML 1.0's named entities. Whatever it does not
  // read stays as written. That includes names outside XHTML 1.0, a reference without its
  // semicolon, a bare &, an empty name, and &# with no digits. It also includes references to code
  // points XML does not allow, here 0, a surrogate and one above U+10FFFF.
  const struct {
    const char* in;
    const char* out;
  } rows[] = {
      {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
      {"&#106;&#x61;&#X76;&#0097;", "java"},
      {"&eacute;&euro;&nbsp;", "\xC3\xA9\xE2\x82\xAC\xC2\xA0"},
      {"&colon;&Tab;", "&colon;&Tab;"},  // not XHTML 1.0's
      {"&amp &#106 & &; &#;", "&amp &#106 & &; &#;"},
      {"&#0;&#xD800;&#x110000;", "&#0;&#xD800;&#x110000;"},  // no character XML allows
  };
  for (const auto& row : rows) EXPECT_EQ(row.out, Wt::dom::decodeReferences(row.in)) << row.in;
}

// Nesting depth is the input's choice: the filter must not recurse on it.
TEST(XhtmlFilter, DeepNestingDoesNotExhaustTheStack) {
  // 200000 levels of <b> would overflow the stack of a parser that recursed per level, so this
  // passes only if nesting is tracked without recursion. Every b element is kept and only the
  // script goes.
  constexpr int depth = 200000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<b>";
  text += "x<script>alert(1)</script>";
  for (int i = 0; i < depth; ++i) text += "</b>";
  std::string expected = text;
  // The expected text is the input with the script element cut out: "<script>alert(1)</script>" is
  // 8 + 8 + 9 = 25 bytes, erased from where "<script>" starts.
  expected.erase(expected.find("<script>"), std::string("<script>alert(1)</script>").size());
  ASSERT_TRUE(removeScript(text));
  EXPECT_EQ(expected, text);
}

}  // namespace

// Text without markup is most of what labels and buttons show: it comes out as it went in,
// and what only looks plain (a '>', a reference, a control or non-ASCII character) takes the
// whole filter, with the same result as ever.
TEST(XhtmlFilter, PlainTextComesOutAsItWentIn) {
  // Only > (written &gt;) and a bare & (written &amp;) change. White space, quotes, CR LF and
  // non-ASCII pass as they are, and a control character such as BEL is refused, as it is anywhere
  // else.
  expectRows({
      {"empty", "", ""},
      {"a counter", "clicked 12", "clicked 12"},
      {"white space only", " \t\n ", " \t\n "},
      {"quotes and punctuation", "it's \"quoted\" = 100% (ok)!", "it's \"quoted\" = 100% (ok)!"},
      {"lines", "one\ntwo\tthree", "one\ntwo\tthree"},
      {"a greater-than sign", "a > b", "a &gt; b"},
      {"a reference", "fish &amp; chips", "fish &amp; chips"},
      {"a bare ampersand", "fish & chips", "fish &amp; chips"},
      {"non-ASCII", "na\xc3\xafve caf\xc3\xa9", "na\xc3\xafve caf\xc3\xa9"},
      {"a control character", "bell\x07", kNotWellFormed},
      {"a carriage return", "a\r\nb", "a\r\nb"},
  });
}
