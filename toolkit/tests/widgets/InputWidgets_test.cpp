// Labels, line breaks, text areas, spin boxes and sliders: how they render, the changes an
// edit sends, and what a value from the browser does.
#include <Wt/WBreak.h>
#include <Wt/WCheckBox.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WDoubleSpinBox.h>
#include <Wt/WImage.h>
#include <Wt/WIntValidator.h>
#include <Wt/WLabel.h>
#include <Wt/WLineEdit.h>
#include <Wt/WLink.h>
#include <Wt/WSlider.h>
#include <Wt/WSpinBox.h>
#include <Wt/WTextArea.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace Wt;
using widgettest::changes;
using widgettest::html;
using widgettest::make;

namespace {

// A label's text is a child widget with an object id of its own: tests name it "*".
std::string anonymous(const std::string& text) {
  // Ids such as "o1a" become "*", so expectations do not depend on the object id the label's text
  // child gets.
  return std::regex_replace(text, std::regex("id=\"o[0-9a-z]+\""), "id=\"*\"");
}

std::vector<std::string> anonymous(std::vector<std::string> lines) {
  // Also renames a command's first argument, so "SetText o3 'Other'" becomes "SetText * 'Other'".
  for (std::string& line : lines)
    line = std::regex_replace(anonymous(line), std::regex("^(\\w+) o[0-9a-z]+"), "$1 *");
  return lines;
}

// One indented line per change, so a failing row prints each change on its own line.
std::string join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "\n  " + line;
  return out;
}

TEST(InputWidgets, Render) {
  struct Row {
    const char* row;
    std::function<std::unique_ptr<WWidget>()> make;
    std::string html;
  };
  // Each row gives the exact HTML after anonymizing. A label's text sits in its own span with
  // white-space:nowrap unless word wrap is on, XHTML in the text stays markup, and an empty label
  // has no span.
  const std::vector<Row> rows = {
      {"label with xhtml text, no buddy", [] { return make<WLabel>("l", "Name <b>x</b>"); },
       "<label id=\"l\" data-wt><span id=\"*\" data-wt style=\"white-space:nowrap\">Name "
       "<b>x</b></span></label>"},
      {"empty label has no text child", [] { return make<WLabel>("l"); },
       "<label id=\"l\" data-wt></label>"},
      {"label for a line edit names the input",
       [] {
         auto c = make<WContainerWidget>("c");
         WLineEdit* e = c->addWidget(make<WLineEdit>("e"));
         // A label for a line edit points its for attribute at the input's id.
         c->addWidget(make<WLabel>("l", "Name"))->setBuddy(e);
         return c;
       },
       "<div id=\"c\" data-wt><input id=\"e\" data-wt name=\"e\" type=\"text\" size=\"10\">"
       "<label id=\"l\" data-wt for=\"e\"><span id=\"*\" data-wt style=\"white-space:nowrap\">"
       "Name</span></label></div>"},
      {"label for a check box names its input, image on the left, wrapping",
       [] {
         auto c = make<WContainerWidget>("c");
         WCheckBox* b = c->addWidget(make<WCheckBox>("b"));
         WLabel* l = c->addWidget(make<WLabel>("l", "Box"));
         // The check box renders as a label around its input, so the buddy's for names the inner
         // input b_in. Word wrap drops the nowrap style, and the image goes before the text.
         l->setBuddy(b);
         l->setWordWrap(true);
         l->setImage(make<WImage>("i", WLink("/a.png")));
         return c;
       },
       "<div id=\"c\" data-wt><label id=\"b\" data-wt><input id=\"b_in\" data-wt "
       "type=\"checkbox\" name=\"b\" data-wt-kind=\"toggle\"><span id=\"b_t\" data-wt></span>"
       "</label><label id=\"l\" data-wt for=\"b_in\"><img id=\"i\" data-wt src=\"/a.png\" "
       "alt=\"\"><span id=\"*\" data-wt>Box</span></label></div>"},
      {"label image on the right",
       [] {
         auto l = make<WLabel>("l", "T");
         // On the right side, the image follows the text span.
         l->setImage(make<WImage>("i"), Side::Right);
         return l;
       },
       "<label id=\"l\" data-wt><span id=\"*\" data-wt style=\"white-space:nowrap\">T</span>"
       "<img id=\"i\" data-wt alt=\"\"></label>"},
      {"line break", [] { return make<WBreak>("br"); }, "<br id=\"br\" data-wt>"},
      {"text area: value as escaped content, defaults 5 rows by 20 columns",
       [] { return make<WTextArea>("t", "a\n<b>&"); },
       "<textarea id=\"t\" data-wt name=\"t\" rows=\"5\" cols=\"20\">a\n&lt;b&gt;&amp;"
       "</textarea>"},
      {"text area whose text starts with a newline keeps it through the parser",
       [] { return make<WTextArea>("t", "\nx"); },
       "<textarea id=\"t\" data-wt name=\"t\" rows=\"5\" cols=\"20\">\n\nx</textarea>"},
      {"text area size and placeholder, no size when 0",
       [] {
         // A text area defaults to 5 rows and 20 columns, with its value as escaped content. A
         // value starting with a newline gets one more newline, since HTML parsing drops a newline
         // right after the textarea tag. Here 0 columns omits cols, and the placeholder's quotes
         // are escaped.
         auto t = make<WTextArea>("t");
         t->setRows(2);
         t->setColumns(0);
         t->setPlaceholderText("say \"hi\"");
         return t;
       },
       "<textarea id=\"t\" data-wt name=\"t\" placeholder=\"say &quot;hi&quot;\" "
       "rows=\"2\"></textarea>"},
      {"spin box: a number input over its range", [] { return make<WSpinBox>("s"); },
       "<input id=\"s\" data-wt name=\"s\" type=\"number\" min=\"0\" max=\"99\" step=\"1\" "
       "value=\"0\" data-wt-kind=\"number\" data-wt-ev=\"change:*\">"},
      {"spin box that wraps, negative range and step",
       [] {
         // The default spin box is a number input over 0 to 99, step 1, value 0. Here value 0 lies
         // above the new range -10 to -2, so it is clamped to -2, and wrapping adds
         // data-wt-wrap="1".
         auto s = make<WSpinBox>("s");
         s->setRange(-10, -2);
         s->setSingleStep(4);
         s->setWrapAroundEnabled(true);
         return s;
       },
       "<input id=\"s\" data-wt name=\"s\" type=\"number\" min=\"-10\" max=\"-2\" step=\"4\" "
       "data-wt-wrap=\"1\" value=\"-2\" data-wt-kind=\"number\" data-wt-ev=\"change:*\">"},
      {"double spin box shows its decimals", [] { return make<WDoubleSpinBox>("d"); },
       "<input id=\"d\" data-wt name=\"d\" type=\"number\" min=\"0\" max=\"99.99\" step=\"1\" "
       "value=\"0.00\" data-wt-kind=\"number\" data-wt-ev=\"change:*\">"},
      {"double spin box without a step takes any number",
       [] {
         // By default the range is 0 to 99.99 with two decimals, shown as "0.00". Here a step of 0
         // renders step="any", 1e6 renders "1000000", and -0.04 at one decimal shows as "0.0".
         auto d = make<WDoubleSpinBox>("d");
         d->setRange(-1.5, 1e6);
         d->setSingleStep(0);
         d->setDecimals(1);
         d->setValue(-0.04);
         return d;
       },
       "<input id=\"d\" data-wt name=\"d\" type=\"number\" min=\"-1.5\" max=\"1000000\" "
       "step=\"any\" value=\"0.0\" data-wt-kind=\"number\" data-wt-ev=\"change:*\">"},
      {"horizontal slider: a range input in a span", [] { return make<WSlider>("s"); },
       "<span id=\"s\" data-wt class=\"Wt-slider\" style=\"display:inline-block\" "
       "data-wt-ev=\"change:*\"><input id=\"s_in\" "
       "data-wt type=\"range\" min=\"0\" max=\"99\" step=\"1\" name=\"s\" value=\"0\" "
       "data-wt-kind=\"range\"></span>"},
      {"vertical slider with ticks",
       [] {
         // A horizontal slider is a span holding a range input with id s_in. Vertical adds
         // writing-mode and direction to the input, and ticks every 5 over 0 to 10 give a datalist
         // of 0, 5 and 10, named by list.
         auto s = make<WSlider>("s", Orientation::Vertical);
         s->setRange(0, 10);
         s->setTickInterval(5);
         s->setValue(7);
         return s;
       },
       "<span id=\"s\" data-wt class=\"Wt-slider\" style=\"display:inline-block\" "
       "data-wt-ev=\"change:*\"><input id=\"s_in\" "
       "data-wt style=\"writing-mode:vertical-lr;direction:rtl\" type=\"range\" min=\"0\" "
       "max=\"10\" step=\"1\" list=\"s_ticks\" name=\"s\" value=\"7\" data-wt-kind=\"range\">"
       "<datalist id=\"s_ticks\" data-wt><option value=\"0\"></option><option value=\"5\">"
       "</option><option value=\"10\"></option></datalist></span>"},
      {"slider with too many ticks draws none",
       [] {
         // Interval 1 over 0 to 100000 would need 100001 options, so no datalist or list attribute
         // is rendered.
         auto s = make<WSlider>("s");
         s->setRange(0, 100000);
         s->setTickInterval(1);
         return s;
       },
       "<span id=\"s\" data-wt class=\"Wt-slider\" style=\"display:inline-block\" "
       "data-wt-ev=\"change:*\"><input id=\"s_in\" "
       "data-wt type=\"range\" min=\"0\" max=\"100000\" step=\"1\" name=\"s\" value=\"0\" "
       "data-wt-kind=\"range\"></span>"},
      {"a resized slider's input fills its span",
       [] {
         auto s = make<WSlider>("s");
         // The size goes on the span, and the input fills it at 100%.
         s->resize(WLength(200), WLength(20));
         return s;
       },
       "<span id=\"s\" data-wt class=\"Wt-slider\" "
       "style=\"width:200px;height:20px;display:inline-block\" data-wt-ev=\"change:*\"><input "
       "id=\"s_in\" data-wt style=\"width:100%;height:100%\" type=\"range\" min=\"0\" "
       "max=\"99\" step=\"1\" name=\"s\" value=\"0\" data-wt-kind=\"range\"></span>"},
      {"slider whose moves have a slot says so to the page",
       [] {
         auto s = make<WSlider>("s");
         // A slot on sliderMoved adds data-wt-moved, naming the slider, so the page reports moves.
         s->sliderMoved().connect([](int) {});
         return s;
       },
       "<span id=\"s\" data-wt class=\"Wt-slider\" style=\"display:inline-block\" "
       "data-wt-ev=\"change:*\"><input id=\"s_in\" "
       "data-wt type=\"range\" min=\"0\" max=\"99\" step=\"1\" data-wt-moved=\"s\" name=\"s\" "
       "value=\"0\" data-wt-kind=\"range\"></span>"},
  };
  for (const Row& r : rows) {
    std::unique_ptr<WWidget> widget = r.make();
    const std::string got =
        std::regex_replace(anonymous(html(*widget)), std::regex("change:[0-9]+"), "change:*");
    EXPECT_EQ(got, r.html) << r.row;
  }
}

// root
//   e   WLineEdit
//   l   WLabel "Name"
//   t   WTextArea "a"
//   s   WSpinBox
//   d   WDoubleSpinBox
//   r   WSlider
struct Page {
  // Fixed ids matching the tree above, so expected lines can name elements.
  std::unique_ptr<WContainerWidget> root = make<WContainerWidget>("root");
  WLineEdit* e = root->addWidget(make<WLineEdit>("e"));
  WLabel* l = root->addWidget(make<WLabel>("l", "Name"));
  WTextArea* t = root->addWidget(make<WTextArea>("t", "a"));
  WSpinBox* s = root->addWidget(make<WSpinBox>("s"));
  WDoubleSpinBox* d = root->addWidget(make<WDoubleSpinBox>("d"));
  WSlider* r = root->addWidget(make<WSlider>("r"));

  Page() {
    // Renders, then drains pending changes, so each row sees only what its edit sends.
    html(*root);
    changes(*root);  // the validators' set-up scripts
  }
};

TEST(InputWidgets, Changes) {
  using Lines = std::vector<std::string>;
  struct Row {
    const char* row;
    std::function<Lines(Page&)> edit;  // edits the page, returns the changes expected
  };
  const std::vector<Row> rows = {
      {"label buddy: the for attribute",
       [](Page& p) {
         p.l->setBuddy(p.e);
         // A buddy set after rendering sends only the for attribute.
         return Lines{"SetAttribute l for 'e'"};
       }},
      {"label text: its text child's content",
       [](Page& p) {
         p.l->setText("Other");
         // The new text goes to the anonymous text child, not to the label.
         return Lines{"SetText * 'Other'"};
       }},
      {"label image: inserted before the text",
       [](Page& p) {
         p.l->setImage(make<WImage>("i"));
         // The image lands at position 0, before the text.
         return Lines{"Insert l @0 '<img id=\"i\" data-wt alt=\"\">'"};
       }},
      {"label image replaced: the old one goes, the new one comes",
       [](Page& p) {
         p.l->setImage(make<WImage>("i"));
         // Drained so that only the replacement's changes are checked; on the right side, the new
         // image is inserted at 1, after the text.
         changes(*p.root);
         p.l->setImage(make<WImage>("j"), Side::Right);
         return Lines{"Remove i", "Insert l @1 '<img id=\"j\" data-wt alt=\"\">'"};
       }},
      {"text area text and size",
       [](Page& p) {
         p.t->setText("x\ny");
         p.t->setRows(3);
         // The rows attribute comes before the value property, although setText ran first.
         return Lines{"SetAttribute t rows '3'", "SetProperty t value 'x\ny'"};
       }},
      {"spin box value",
       [](Page& p) {
         p.s->setValue(5);
         return Lines{"SetProperty s value '5'"};
       }},
      {"spin box value beyond the range is clamped",
       [](Page& p) {
         p.s->setValue(500);
         // 500 is clamped to the maximum 99 before being sent.
         return Lines{"SetProperty s value '99'"};
       }},
      {"spin box wrap-around",
       [](Page& p) {
         p.s->setWrapAroundEnabled(true);
         return Lines{"SetAttribute s data-wt-wrap '1'"};
       }},
      {"double spin box decimals",
       [](Page& p) {
         p.d->setDecimals(3);
         // More decimals resend the value's text: 0 becomes "0.000".
         return Lines{"SetProperty d value '0.000'"};
       }},
      {"slider value, clamped",
       [](Page& p) {
         p.r->setValue(-5);
         p.r->setValue(120);
         // -5 is clamped to 0 and 120 to 99; only the final value reaches the inner input r_in.
         return Lines{"SetProperty r_in value '99'"};
       }},
      {"slider orientation",
       [](Page& p) {
         p.r->setOrientation(Orientation::Vertical);
         // Orientation only restyles the inner input, with two style changes.
         return Lines{"SetStyle r_in writing-mode 'vertical-lr'", "SetStyle r_in direction 'rtl'"};
       }},
      {"slider moves get a slot",
       [](Page& p) {
         p.r->sliderMoved().connect([](int) {});
         return Lines{"SetAttribute r_in data-wt-moved 'r'"};
       }},
      {"browser values: nothing goes back",
       [](Page& p) {
         p.t->setFormData("typed\n\xF0\x9F\x98\x80");
         p.s->setFormData("7");
         p.d->setFormData("3.14159");
         p.r->setFormData("40");
         // These values came from the page and are already there, so nothing goes back.
         return Lines{};
       }},
      {"browser slider value out of range: the page is corrected",
       [](Page& p) {
         p.r->setFormData("1000");
         // 1000 is beyond 99, so the slider clamps it and corrects the page.
         return Lines{"SetProperty r_in value '99'"};
       }},
  };
  for (const Row& r : rows) {
    Page page;
    const Lines expected = r.edit(page);
    const Lines got = anonymous(changes(*page.root));
    EXPECT_EQ(got, expected) << r.row << join(got);
  }
}

TEST(InputWidgets, SpinBoxRangeChangeMovesTheValueAndTheValidator) {
  Page p;
  p.s->setValue(50);
  changes(*p.root);
  // Moving the range to 60–70 pushes value 50 up to 60. It sends min, max and the value, then a
  // validator script carrying the new bounds.
  p.s->setRange(60, 70);
  EXPECT_EQ(p.s->value(), 60);
  const std::vector<std::string> got = changes(*p.root);
  ASSERT_EQ(got.size(), 4u) << join(got);
  EXPECT_EQ(got[0], "SetAttribute s min '60'");
  EXPECT_EQ(got[1], "SetAttribute s max '70'");
  EXPECT_EQ(got[2], "SetProperty s value '60'");
  EXPECT_EQ(got[3].rfind("RunJavaScript s 'Wt.validator(this,", 0), 0u) << got[3];
  EXPECT_NE(got[3].find("60"), std::string::npos) << got[3];

  // A range given upside down is one value; a validator the program set is left alone.
  p.s->setRange(5, 1);
  // setRange(5, 1) above gives a range of one value, 5.
  EXPECT_EQ(p.s->minimum(), 5);
  EXPECT_EQ(p.s->maximum(), 5);
  auto own = std::make_shared<WIntValidator>(0, 1000);
  p.s->setValidator(own);
  // A validator the program set keeps its own bounds: top stays 1000 after setMaximum(9).
  p.s->setMaximum(9);
  EXPECT_EQ(own->top(), 1000);
  // A minimum of 20 above the maximum 9 drags the maximum up to 20.
  p.s->setMinimum(20);
  EXPECT_EQ(p.s->maximum(), 20) << "a maximum below the minimum follows it";
}

// What a spin box does with what the browser reports, and when it emits valueChanged.
TEST(InputWidgets, SpinBoxBrowserValues) {
  struct Row {
    const char* value;
    int expected;  // the value afterwards (it was 5)
    bool emitted;  // valueChanged on the change event that follows
    ValidationState state;
  };
  const Row rows[] = {
      {"7", 7, true, ValidationState::Valid},
      {"0", 0, true, ValidationState::Valid},
      {"99", 99, true, ValidationState::Valid},
      {"100", 5, false, ValidationState::Invalid},  // beyond the maximum: refused
      {"-1", 5, false, ValidationState::Invalid},
      {"2.5", 5, false, ValidationState::Invalid},  // not an integer
      {"", 5, false, ValidationState::Valid},       // emptied: nothing to take
      {"99999999999", 5, false, ValidationState::Invalid},
  };
  // Each row starts a fresh page with value 5 and a listener on valueChanged.
  for (const Row& r : rows) {
    Page p;
    p.s->setValue(5);
    std::vector<int> seen;
    p.s->valueChanged().connect([&seen](int v) { seen.push_back(v); });
    // The text arrives as if typed. validate() judges the raw text, and the change event then
    // applies it if it is valid.
    p.s->setFormData(r.value);
    EXPECT_EQ(p.s->validate(), r.state) << r.value;
    p.s->changed().emit();
    EXPECT_EQ(p.s->value(), r.expected) << r.value;
    EXPECT_EQ(p.s->text().toUTF8(), r.value) << "the text stays as the user typed it";
    EXPECT_EQ(seen, r.emitted ? std::vector<int>{r.expected} : std::vector<int>{}) << r.value;
    // A second change event with the same text emits nothing more.
    p.s->changed().emit();
    EXPECT_EQ(seen.size(), r.emitted ? 1u : 0u) << "one value, one signal: " << r.value;
  }

  // A value the program sets is no value from the browser.
  Page p;
  int emitted = 0;
  p.d->valueChanged().connect([&emitted](double) { ++emitted; });
  p.d->setFormData("3.25");
  // setValue after a browser value wins: the change event then emits nothing, and the text shows
  // the set value with two decimals.
  p.d->setValue(4);
  p.d->changed().emit();
  EXPECT_EQ(emitted, 0);
  EXPECT_EQ(p.d->text().toUTF8(), "4.00");
}

TEST(InputWidgets, DoubleSpinBoxValues) {
  WDoubleSpinBox d;
  d.setRange(-5, 5);
  struct Row {
    std::function<void()> edit;
    double value;
    const char* text;
  };
  // Rows run in order on one box, each seeing what the rows before left. 1.005 shows as "1.00"
  // because the stored double is just below 1.005, as the 17-digit row shows. Negative decimals
  // show none, and 40 is capped at 17. Setting 9 clamps to 5, and NaN and infinity leave 5. Text
  // that parses sets the value; text that does not leaves it at -2.5 while the text itself is
  // kept.
  const Row rows[] = {
      {[&] { d.setValue(1.005); }, 1.005, "1.00"},  // the value is kept, the text rounded
      {[&] { d.setDecimals(4); }, 1.005, "1.0050"},
      {[&] { d.setDecimals(-3); }, 1.005, "1"},
      {[&] { d.setDecimals(40); }, 1.005, "1.00499999999999989"},  // 17 at most
      {[&] { d.setDecimals(1); }, 1.005, "1.0"},
      {[&] { d.setValue(9); }, 5, "5.0"},
      {[&] { d.setValue(std::numeric_limits<double>::quiet_NaN()); }, 5, "5.0"},  // ignored
      {[&] { d.setValue(std::numeric_limits<double>::infinity()); }, 5, "5.0"},
      {[&] { d.setText("-2.5"); }, -2.5, "-2.5"},  // the text sets the value
      {[&] { d.setText("abc"); }, -2.5, "abc"},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    rows[i].edit();
    EXPECT_EQ(d.value(), rows[i].value) << "row " << i;
    EXPECT_EQ(d.text().toUTF8(), rows[i].text) << "row " << i;
  }
}

TEST(InputWidgets, SliderSignals) {
  Page p;
  std::vector<int> changed, moved;
  p.r->valueChanged().connect([&changed](int v) { changed.push_back(v); });
  p.r->sliderMoved().connect([&moved](int v) { moved.push_back(v); });
  p.r->setFormData("30");
  // Move arguments are accepted when numeric and refused otherwise; the accepted one emits
  // sliderMoved with 30.
  EXPECT_TRUE(p.r->sliderMoved().processJavaScriptArgs({"30"}));
  EXPECT_FALSE(p.r->sliderMoved().processJavaScriptArgs({"thirty"}));
  // The change event emits valueChanged with the form value 30.
  p.r->changed().emit();
  EXPECT_EQ(moved, std::vector<int>{30});
  EXPECT_EQ(changed, std::vector<int>{30});
  EXPECT_EQ(p.r->value(), 30);
  p.r->setFormData("not a number");
  EXPECT_EQ(p.r->value(), 30) << "ignored";
  // -4 is below the minimum 0 and clamps to 0.
  p.r->setFormData("-4");
  EXPECT_EQ(p.r->value(), 0) << "clamped";
}

// The label's buddy is observed: once the buddy is destroyed the label labels nothing.
TEST(InputWidgets, LabelBuddyIsObserved) {
  Page p;
  p.l->setBuddy(p.t);
  EXPECT_EQ(p.l->buddy(), p.t);
  changes(*p.root);
  // Removing and destroying the buddy clears the label's pointer to it.
  std::unique_ptr<WWidget> removed = p.root->removeWidget(p.t);
  removed.reset();
  EXPECT_EQ(p.l->buddy(), nullptr);
  p.l->setText("Again");
  html(*p.root);
  // Once rendered again, the label has no for attribute.
  EXPECT_EQ(html(*p.l).find("for="), std::string::npos) << html(*p.l);
}

// The label's own children die with it, or leave it when deleted first.
TEST(InputWidgets, LabelChildren) {
  auto label = std::make_unique<WLabel>("t");
  auto* image = new WImage();
  label->setImage(std::unique_ptr<WImage>(image));
  // The image and the text child make two children, image first.
  EXPECT_EQ(label->children().size(), 2u);
  EXPECT_EQ(label->children().front(), image);
  delete image;  // as a session's end or a Python deletion may do
  // Deleting the image directly detaches it from the label, leaving only the text child.
  EXPECT_EQ(label->image(), nullptr);
  EXPECT_EQ(label->children().size(), 1u);
  // Clears an image that is already gone before the label itself is destroyed.
  label->setImage(nullptr);
  label.reset();  // the text goes with it
}

}  // namespace
