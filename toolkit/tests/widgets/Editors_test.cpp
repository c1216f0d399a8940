// The editors: the password rules (server side, as a browser counts), the colour picker's
// value in both directions, the in-place edit's view and edit modes, and the rich-text
// editor's configuration as the page gets it.
#include <Wt/Json/Array.h>
#include <Wt/Json/Object.h>
#include <Wt/Json/Value.h>
#include <Wt/WColorPicker.h>
#include <Wt/WInPlaceEdit.h>
#include <Wt/WLineEdit.h>
#include <Wt/WPasswordEdit.h>
#include <Wt/WPasswordValidator.h>
#include <Wt/WPushButton.h>
#include <Wt/WRegExpValidator.h>
#include <Wt/WText.h>
#include <Wt/WTextEdit.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "WidgetTestSupport.h"

using namespace Wt;
using widgettest::changes;
using widgettest::html;
using widgettest::make;

namespace {

TEST(PasswordValidator, ValidatesAsTheBrowserWould) {
  struct Row {
    const char* row;
    std::function<void(WPasswordValidator&)> set;
    const char* input;
    ValidationState state;
    const char* message;
  };
  // Each row configures a fresh validator through set. Lengths count UTF-16 units, as a browser
  // does: a plus the emoji is three units and meets a minimum of 3, while ab plus the emoji is
  // four and exceeds a maximum of 3. An empty text is valid when not mandatory, even with a
  // minimum length set.
  const Row rows[] = {
      {"empty, not required", [](WPasswordValidator&) {}, "", ValidationState::Valid, ""},
      {"empty, required", [](WPasswordValidator& v) { v.setMandatory(true); }, "",
       ValidationState::InvalidEmpty, "This field cannot be empty"},
      {"empty skips the minimum", [](WPasswordValidator& v) { v.setMinLength(4); }, "",
       ValidationState::Valid, ""},
      {"too short", [](WPasswordValidator& v) { v.setMinLength(4); }, "abc",
       ValidationState::Invalid, "The password must have at least 4 characters"},
      {"an emoji counts two, as the browser counts",
       [](WPasswordValidator& v) { v.setMinLength(3); }, "a\xF0\x9F\x98\x80",
       ValidationState::Valid, ""},
      {"too long", [](WPasswordValidator& v) { v.setMaxLength(3); }, "abcd",
       ValidationState::Invalid, "The password must have at most 3 characters"},
      {"emoji past the maximum", [](WPasswordValidator& v) { v.setMaxLength(3); },
       "ab\xF0\x9F\x98\x80", ValidationState::Invalid,
       "The password must have at most 3 characters"},
      {"custom too-short text",
       [](WPasswordValidator& v) {
         v.setMinLength(8);
         // {1} in this text is replaced by the minimum length, 8 here.
         v.setInvalidTooShortText("{1} at least");
       },
       "x", ValidationState::Invalid, "8 at least"},
      {"length is checked before the pattern",
       [](WPasswordValidator& v) {
         v.setMinLength(5);
         // ab fails both rules, and the length message is the one reported.
         v.setRegExp("[0-9]+");
       },
       "ab", ValidationState::Invalid, "The password must have at least 5 characters"},
      {"pattern must match all of it", [](WPasswordValidator& v) { v.setRegExp("[0-9]+"); }, "12a",
       ValidationState::Invalid, "Invalid input"},
      {"pattern matches", [](WPasswordValidator& v) { v.setRegExp("[0-9]+"); }, "123",
       ValidationState::Valid, ""},
  };
  for (const Row& r : rows) {
    WPasswordValidator validator;
    r.set(validator);
    // The inputs are UTF-8 byte strings, so they are converted explicitly.
    const WValidator::Result result = validator.validate(WString::fromUTF8(r.input));
    EXPECT_EQ(r.state, result.state()) << r.row;
    EXPECT_EQ(r.message, result.message().toUTF8()) << r.row;
  }
}

TEST(PasswordEdit, RulesLiveInItsOwnValidator) {
  WPasswordEdit edit;
  // By default there is no minimum, no requirement and no pattern.
  EXPECT_EQ(0, edit.minLength());
  EXPECT_FALSE(edit.isRequired());
  EXPECT_TRUE(edit.pattern().empty());
  edit.setMinLength(2);
  edit.setMaxLength(6);
  edit.setRequired(true);
  edit.setPattern("[a-z]+");
  edit.setInvalidNoMatchText("letters only");
  EXPECT_EQ(6, edit.passwordValidator()->maxLength());  // the line edit's maximum is the rule's
  // Required with an empty text gives InvalidEmpty before any other rule is checked.
  EXPECT_EQ(ValidationState::InvalidEmpty, edit.validate());
  edit.setText("abc1");
  // abc1 has four characters, within 2 to 6, but the digit fails [a-z]+.
  EXPECT_EQ(ValidationState::Invalid, edit.validate());

  // Another validator takes over validation, and the edit's own rules stay readable.
  edit.setValidator(std::make_shared<WRegExpValidator>("[0-9]+"));
  // The edit's own validator keeps its settings after another validator takes over.
  EXPECT_EQ("letters only", edit.passwordValidator()->invalidNoMatchText().toUTF8());
  EXPECT_EQ(2, edit.minLength());
}

TEST(PasswordEdit, NativeControlWritesTheRulesAsAttributes) {
  auto edit = make<WPasswordEdit>("p");
  edit->setMinLength(3);
  edit->setRequired(true);
  edit->setPattern("[a-z]+");
  const std::string styled = html(*edit);
  EXPECT_NE(std::string::npos, styled.find("type=\"password\"")) << styled;
  // Without the native control the rules are checked on the server and no length attribute is
  // rendered.
  EXPECT_EQ(std::string::npos, styled.find("minlength")) << styled;

  edit->setNativeControl(true);
  // Set after switching to the native control, the maximum still shows up among the attributes.
  edit->setMaxLength(9);
  const std::string native = html(*edit);
  for (const char* part :
       {"minlength=\"3\"", "maxlength=\"9\"", "required=\"required\"", "pattern=\"[a-z]+\""})
    EXPECT_NE(std::string::npos, native.find(part)) << part << " in " << native;
}

TEST(ColorPicker, ValueInBothDirections) {
  struct Row {
    const char* row;
    WColor color;
    const char* value;
  };
  // Each component prints as two lower-case hex digits: 16, 32, 48 give #102030. Alpha 20 is
  // dropped, 300 clamps to ff, -4 clamps to 00, and 128 is 80.
  const Row rows[] = {
      {"components", WColor(16, 32, 48), "#102030"},
      {"alpha is dropped", WColor(255, 0, 10, 20), "#ff000a"},
      {"a name is resolved", WColor(WString("orange")), "#ffa500"},
      {"out-of-range components are clamped", WColor(300, -4, 128), "#ff0080"},
  };
  for (const Row& r : rows) {
    WColorPicker picker(r.color);
    EXPECT_EQ(r.value, picker.valueText().toUTF8()) << r.row;
    // The rendered input carries the same value that valueText returns.
    EXPECT_NE(std::string::npos, html(picker).find(std::string("value=\"") + r.value + "\""))
        << r.row;
  }

  auto picker = make<WColorPicker>("c");
  EXPECT_EQ("#000000", picker->valueText().toUTF8());  // black unless told otherwise
  html(*picker);
  // Hex digits are read in either case: A0, b1 and C2 are 160, 177 and 194.
  picker->setFormData("#A0b1C2");
  EXPECT_EQ(WColor(160, 177, 194), picker->color());
  // Each malformed value is ignored and the last good colour stays: wrong length, a non-hex digit,
  // a colour name or an rgb() form.
  for (const char* bad : {"", "#12345", "#1234567", "#12345g", "red", "rgb(1,2,3)"}) {
    picker->setFormData(bad);
    EXPECT_EQ(WColor(160, 177, 194), picker->color()) << "browser value: " << bad;
  }
  EXPECT_TRUE(changes(*picker).empty());  // the page shows what it reported
  // A colour set on the server is sent once, in lower-case hex.
  picker->setColor(WColor(1, 2, 3));
  const auto sent = changes(*picker);
  ASSERT_EQ(1u, sent.size());
  EXPECT_NE(std::string::npos, sent[0].find("#010203")) << sent[0];
}

TEST(InPlaceEdit, ViewEditSaveCancel) {
  // Starts in view mode showing Bob, with the line edit and the save button hidden.
  WInPlaceEdit edit(true, "Bob");
  edit.setPlaceholderText("(nobody)");
  std::vector<std::string> saved;
  edit.valueChanged().connect([&](const WString& text) { saved.push_back(text.toUTF8()); });
  EXPECT_EQ("Bob", edit.textWidget()->text().toUTF8());
  EXPECT_TRUE(edit.lineEdit()->isHidden());
  EXPECT_TRUE(edit.saveButton()->isHidden());

  // A click on the text enters edit mode, hiding the text and showing the line edit and the save
  // button.
  edit.textWidget()->clicked().emit(WMouseEvent());
  EXPECT_TRUE(edit.isEditing());
  EXPECT_TRUE(edit.textWidget()->isHidden());
  EXPECT_FALSE(edit.lineEdit()->isHidden());
  EXPECT_FALSE(edit.saveButton()->isHidden());

  edit.lineEdit()->setText("Alice");
  // Escape leaves edit mode and puts the saved Bob back into the line edit.
  edit.lineEdit()->escapePressed().emit();  // cancel: nothing changes, nothing is emitted
  EXPECT_FALSE(edit.isEditing());
  EXPECT_EQ("Bob", edit.text().toUTF8());
  EXPECT_EQ("Bob", edit.lineEdit()->text().toUTF8());

  edit.textWidget()->clicked().emit(WMouseEvent());
  edit.lineEdit()->setText("");
  // Saving an empty text emits valueChanged with the empty string and shows the placeholder, so
  // there is still something to click.
  edit.saveButton()->clicked().emit(WMouseEvent());
  EXPECT_EQ("", edit.text().toUTF8());
  EXPECT_EQ("(nobody)", edit.textWidget()->text().toUTF8());  // something to click
  EXPECT_EQ(std::vector<std::string>{""}, saved);

  // With buttons, leaving the edit does not save; without them it does.
  edit.textWidget()->clicked().emit(WMouseEvent());
  edit.lineEdit()->setText("Carol");
  edit.lineEdit()->blurred().emit();
  EXPECT_TRUE(edit.isEditing());
  // Disabling the buttons removes the save button. A blur then saves Carol and leaves edit mode.
  edit.setButtonsEnabled(false);
  EXPECT_EQ(nullptr, edit.saveButton());
  edit.lineEdit()->blurred().emit();
  EXPECT_FALSE(edit.isEditing());
  EXPECT_EQ((std::vector<std::string>{"", "Carol"}), saved);
}

TEST(InPlaceEdit, TextIsPlainText) {
  // Markup given as the text must come out escaped, not as a bold element.
  auto edit = make<WInPlaceEdit>("i", "<b>x</b>");
  const std::string out = html(*edit);
  EXPECT_NE(std::string::npos, out.find("&lt;b&gt;x&lt;/b&gt;")) << out;
}

TEST(TextEdit, ConfigurationJson) {
  struct Row {
    const char* row;
    std::function<void(WTextEdit&)> set;
    const char* contains;
  };
  const Row rows[] = {
      {"defaults", [](WTextEdit&) {},
       "\"menubar\":false,\"plugins\":\"link lists\",\"promotion\":false,\"toolbar1\":\"undo"},
      {"bool", [](WTextEdit& e) { e.setConfigurationSetting("menubar", true); },
       "\"menubar\":true"},
      {"64-bit integer", [](WTextEdit& e) { e.setConfigurationSetting("height", 300LL); },
       "\"height\":300"},
      {"double", [](WTextEdit& e) { e.setConfigurationSetting("x", 1.5); }, "\"x\":1.5"},
      {"NaN is null",
       [](WTextEdit& e) {
         e.setConfigurationSetting("x", std::numeric_limits<double>::quiet_NaN());
       },
       "\"x\":null"},
      {"text cannot end a script",
       [](WTextEdit& e) {
         e.setConfigurationSetting("t", WString::fromUTF8("</script>&\xE2\x80\xA8"));
       },
       "\"t\":\"\\u003c/script\\u003e\\u0026\\u2028\""},
      {"a name is a quoted key",
       [](WTextEdit& e) { e.setConfigurationSetting("a\"b", WString("v")); }, "\"a\\\"b\":\"v\""},
      {"json array",
       [](WTextEdit& e) {
         Json::Array list;
         list.push_back(Json::Value(1));
         list.push_back(Json::Value(WString("two")));
         e.setConfigurationSetting("list", Json::Value(list));
       },
       "\"list\":[1,\"two\"]"},
      {"extra plugins, never safari", [](WTextEdit& e) { e.setExtraPlugins("safari,table, code"); },
       "\"plugins\":\"link lists table code\""},
      {"tool bars in TinyMCE 6's words",
       [](WTextEdit& e) {
         // Tool bar 0 becomes toolbar1. Commas become spaces, and the older name styleselect
         // becomes styles.
         e.setToolBar(0, "bold,italic,|,styleselect");
         // This bar becomes toolbar2, with fontselect renamed to fontfamily and justifyleft to
         // alignleft.
         e.setToolBar(1, "fontselect justifyleft");
       },
       "\"toolbar1\":\"bold italic | styles\",\"toolbar2\":\"fontfamily alignleft\""},
      {"style sheet", [](WTextEdit& e) { e.setStyleSheet("a.css,b.css"); },
       "\"content_css\":\"a.css,b.css\""},
      {"read-only and placeholder",
       [](WTextEdit& e) {
         e.setReadOnly(true);
         e.setPlaceholderText("Write here");
       },
       "\"placeholder\":\"Write here\",\"plugins\""},
  };
  for (const Row& r : rows) {
    WTextEdit edit;
    r.set(edit);
    const std::string json = edit.configurationJson();
    EXPECT_NE(std::string::npos, json.find(r.contains)) << r.row << ": " << json;
  }

  WTextEdit edit;
  edit.setConfigurationSetting("menubar", true);
  // An empty any removes the setting, so menubar falls back to its default of false.
  edit.setConfigurationSetting("menubar", cpp17::any());  // an empty value removes it
  EXPECT_FALSE(edit.configurationSetting("menubar").has_value());
  EXPECT_NE(std::string::npos, edit.configurationJson().find("\"menubar\":false"));
  edit.setReadOnly(true);
  EXPECT_NE(std::string::npos, edit.configurationJson().find("\"readonly\":true"));
}

TEST(TextEdit, RendersATextAreaOfItsKind) {
  auto edit = make<WTextEdit>("t", WString("<p>x</p>"));
  const std::string out = html(*edit);
  // The edit renders as a textarea marked as a textedit, with its configuration as a JSON
  // attribute.
  EXPECT_EQ(0u, out.find("<textarea id=\"t\"")) << out;
  EXPECT_NE(std::string::npos, out.find("data-wt-kind=\"textedit\"")) << out;
  EXPECT_NE(std::string::npos, out.find("data-wt-config=\"{")) << out;
  // Changing a tool bar after rendering sends a single change, and that change updates
  // data-wt-config.
  edit->setToolBar(0, "bold");
  const auto sent = changes(*edit);
  ASSERT_EQ(1u, sent.size());
  EXPECT_NE(std::string::npos, sent[0].find("data-wt-config")) << sent[0];
}

}  // namespace
