// Widget state that does not depend on rendering: signals, enabled and visible state,
// values the browser reports.
#include <Wt/WCheckBox.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WImage.h>
#include <Wt/WLineEdit.h>
#include <Wt/WPushButton.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "widgets/detail/Renderer.h"

using namespace Wt;
using widgettest::changes;

namespace {

// Builds the widget's HTML into a throwaway string, which counts as rendering it; tests call it
// before setFormData so that later edits are checked against what the rendered page already shows.
void render(WWidget& widget) {
  std::string html;
  widget.htmlText(html);
}

// Each signal accessor must hand back the same object on every call, named after its browser
// event, with a sender, not exposed, and distinct from every other accessor's signal.
TEST(WidgetState, SignalAccessorsReturnTheSameSignal) {
  WPushButton button("b");
  WLineEdit edit;
  WCheckBox box;
  WImage image;
  // Pairs the expected event name with a lambda that fetches the signal, so one loop can check all
  // twenty accessors across four widget types.
  struct Row {
    const char* event;
    std::function<EventSignalBase&()> get;
  };
  const std::vector<Row> rows = {
      {"click", [&]() -> EventSignalBase& { return button.clicked(); }},
      {"dblclick", [&]() -> EventSignalBase& { return button.doubleClicked(); }},
      {"mousedown", [&]() -> EventSignalBase& { return button.mouseWentDown(); }},
      {"mouseup", [&]() -> EventSignalBase& { return button.mouseWentUp(); }},
      {"mouseover", [&]() -> EventSignalBase& { return button.mouseWentOver(); }},
      {"mouseout", [&]() -> EventSignalBase& { return button.mouseWentOut(); }},
      {"mousemove", [&]() -> EventSignalBase& { return button.mouseMoved(); }},
      {"wheel", [&]() -> EventSignalBase& { return button.mouseWheel(); }},
      {"keydown", [&]() -> EventSignalBase& { return button.keyWentDown(); }},
      {"keypress", [&]() -> EventSignalBase& { return button.keyPressed(); }},
      {"keyup", [&]() -> EventSignalBase& { return button.keyWentUp(); }},
      {"enter", [&]() -> EventSignalBase& { return button.enterPressed(); }},
      {"escape", [&]() -> EventSignalBase& { return button.escapePressed(); }},
      {"change", [&]() -> EventSignalBase& { return button.changed(); }},
      {"focus", [&]() -> EventSignalBase& { return button.focussed(); }},
      {"blur", [&]() -> EventSignalBase& { return button.blurred(); }},
      {"input", [&]() -> EventSignalBase& { return edit.textInput(); }},
      {"checked", [&]() -> EventSignalBase& { return box.checked(); }},
      {"unchecked", [&]() -> EventSignalBase& { return box.unChecked(); }},
      {"load", [&]() -> EventSignalBase& { return image.imageLoaded(); }},
  };
  // Holds the address of every signal checked so far; each new signal is compared with all earlier
  // ones, so no two accessors can share one object.
  std::vector<const EventSignalBase*> seen;
  for (const Row& r : rows) {
    EventSignalBase& first = r.get();
    EXPECT_EQ(&r.get(), &first) << "event: " << r.event;
    EXPECT_STREQ(first.name(), r.event);
    EXPECT_NE(first.sender(), nullptr) << "event: " << r.event;
    // Only the signal is fetched here, with no listener connected, and it is expected not to be
    // exposed.
    EXPECT_FALSE(first.isExposedSignal()) << "event: " << r.event;
    for (const EventSignalBase* other : seen)
      EXPECT_NE(other, &first) << "event: " << r.event << " shares a signal";
    seen.push_back(&first);
  }
  // Creating more signals does not move the ones handed out before.
  EventSignal<WMouseEvent>* clicked = &button.clicked();
  // Asks for the key-down signal three times, then checks that the click signal's address is
  // unchanged and that a lookup by its id still finds it.
  for (int i = 0; i < 3; ++i) button.keyWentDown();
  EXPECT_EQ(&button.clicked(), clicked);
  EXPECT_EQ(detail::findEventSignal(button, clicked->id()), clicked);
  // An id of 0 is expected to match no signal on the widget.
  EXPECT_EQ(detail::findEventSignal(button, 0), nullptr);
}

TEST(WidgetState, EnabledAndVisibleFollowAncestors) {
  WContainerWidget outer;
  auto* inner = outer.addNew<WContainerWidget>();
  auto* edit = inner->addNew<WLineEdit>();
  EXPECT_TRUE(edit->isEnabled());

  outer.disable();
  EXPECT_FALSE(edit->isEnabled());
  // isEnabled takes ancestors into account, but isDisabled reports only the widget's own flag,
  // which is still false here.
  EXPECT_FALSE(edit->isDisabled()) << "only the ancestor is disabled";
  EXPECT_FALSE(inner->isEnabled());
  outer.enable();
  EXPECT_TRUE(edit->isEnabled());

  edit->setEnabled(false);
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_TRUE(edit->isDisabled());
  EXPECT_TRUE(outer.isEnabled());

  outer.hide();
  EXPECT_FALSE(edit->isVisible());
  // As with enabling, isHidden reports only the widget's own flag, while isVisible also follows
  // the hidden ancestor.
  EXPECT_FALSE(edit->isHidden());
  outer.show();
  EXPECT_TRUE(edit->isVisible());
}

TEST(WidgetState, FormDataChangesTheValueWithoutAChange) {
  WContainerWidget root;
  auto* edit = root.addNew<WLineEdit>("old");
  edit->setId("e");
  auto* box = root.addNew<WCheckBox>("c");
  box->setId("c");
  render(root);

  // The value contains a non-ASCII UTF-8 byte sequence; the test checks that text() returns the
  // same bytes.
  edit->setFormData("typed \xE2\x9C\x93");
  EXPECT_EQ(edit->text(), "typed \xE2\x9C\x93");
  box->setFormData("true");
  EXPECT_TRUE(box->isChecked());
  // Values from form data are taken to be on the page already, so they queue no updates.
  EXPECT_TRUE(changes(root).empty()) << "the browser shows these values already";

  // Setting what the browser has is no change either; anything else is.
  edit->setText("typed \xE2\x9C\x93");
  box->setChecked(true);
  EXPECT_TRUE(changes(root).empty());
  edit->setText("new");
  box->setChecked(false);
  // The checkbox update targets "c_in" rather than the widget id "c".
  EXPECT_EQ(changes(root),
            (std::vector<std::string>{"SetProperty e value 'new'", "SetProperty c_in checked"}));

  struct Row {
    const char* value;
    CheckState state;
  };
  // Only a tri-state box accepts "indeterminate" as PartiallyChecked.
  box->setTristate();
  const Row rows[] = {
      {"true", CheckState::Checked},
      {"indeterminate", CheckState::PartiallyChecked},
      {"false", CheckState::Unchecked},
      {"bogus", CheckState::Unchecked},  // ignored: the state stays
      {"", CheckState::Unchecked},
  };
  // Rows run in order against the same box, so an ignored value keeps the state from the row
  // before: "false" leaves Unchecked, so "bogus" also ends at Unchecked.
  for (const Row& r : rows) {
    box->setFormData(r.value);
    EXPECT_EQ(box->checkState(), r.state) << "value: '" << r.value << "'";
  }
  EXPECT_TRUE(changes(root).empty());

  // With no render, setFormData only stores the value.
  WLineEdit detached;  // never rendered: the value simply changes
  detached.setFormData("x");
  EXPECT_EQ(detached.text(), "x");
}

TEST(WidgetState, CheckBoxStates) {
  WCheckBox box("b");
  // A box that is not tri-state does not keep PartiallyChecked and reads back Unchecked.
  box.setCheckState(CheckState::PartiallyChecked);
  EXPECT_EQ(box.checkState(), CheckState::Unchecked) << "not tri-state";
  box.setTristate();
  box.setCheckState(CheckState::PartiallyChecked);
  EXPECT_EQ(box.checkState(), CheckState::PartiallyChecked);
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(box.valueText(), "maybe");
  // Turning tri-state off turns PartiallyChecked into Unchecked.
  box.setTristate(false);
  EXPECT_EQ(box.checkState(), CheckState::Unchecked);
  // Setting the value text to "yes" checks the box.
  box.setValueText("yes");
  EXPECT_TRUE(box.isChecked());
}

TEST(WidgetState, IdsAndClasses) {
  WText text("a");
  const std::string objectId = text.id();
  EXPECT_FALSE(objectId.empty());
  text.setId("mine");
  EXPECT_EQ(text.id(), "mine");
  text.setId("");
  EXPECT_EQ(text.id(), objectId) << "an empty id restores the object id";

  // Extra spaces are dropped, and hasStyleClass accepts several names in any order; it is true
  // only if every name is present, and false for an empty string.
  text.setStyleClass(" one two  ");
  EXPECT_EQ(text.styleClass(), "one two");
  EXPECT_TRUE(text.hasStyleClass("two one"));
  EXPECT_FALSE(text.hasStyleClass("one three"));
  EXPECT_FALSE(text.hasStyleClass(""));
  text.toggleStyleClass("one", false);
  EXPECT_EQ(text.styleClass(), "two");
}

TEST(WidgetState, LineEditLimits) {
  WLineEdit edit("secret");
  EXPECT_EQ(edit.maxLength(), -1);
  // A negative length is stored as -1, the default.
  edit.setMaxLength(-7);
  EXPECT_EQ(edit.maxLength(), -1);
  edit.setEchoMode(EchoMode::Password);
  // Password mode shows one asterisk per character: "secret" has six, so "******", while text()
  // still returns the real value.
  EXPECT_EQ(edit.displayText(), "******");
  EXPECT_EQ(edit.text(), "secret");
}

}  // namespace
