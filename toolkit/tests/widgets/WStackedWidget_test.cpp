// WStackedWidget: which child is current as children come and go, and what the page is sent.
#include <Wt/WAnimation.h>
#include <Wt/WException.h>
#include <Wt/WStackedWidget.h>
#include <Wt/WText.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace Wt;
using widgettest::changes;
using widgettest::make;

namespace {

// The ids of the shown children, in order; exactly one while the stack is not empty.
std::string shown(const WStackedWidget& stack) {
  // Appends the id of each child that is not hidden, with no separator: with a, b and c and b
  // current the result is "b", and an empty stack gives "".
  std::string out;
  for (int i = 0; i < stack.count(); ++i)
    if (!stack.widget(i)->isHidden()) out += stack.widget(i)->id();
  return out;
}

// A stack of a, b and c.
struct Stack {
  // Each test builds a fresh Stack. The first argument to make is the id that shown() and the
  // rendered HTML report.
  std::unique_ptr<WStackedWidget> stack = make<WStackedWidget>("s");
  WText* a = stack->addWidget(make<WText>("a", "A"));
  WText* b = stack->addWidget(make<WText>("b", "B"));
  WText* c = stack->addWidget(make<WText>("c", "C"));
};

TEST(WStackedWidget, CurrentChildFollowsTheChildren) {
  struct Row {
    const char* row;
    std::function<void(Stack&)> edit;
    int index;          // currentIndex() afterwards
    const char* shown;  // ids of the shown children afterwards
  };
  // In each row, index and shown are the state after the edit. For example, inserting n at 0
  // pushes a to index 1, and a stays the shown child.
  const std::vector<Row> rows = {
      {"the first child added is current", [](Stack&) {}, 0, "a"},
      {"set the index", [](Stack& s) { s.stack->setCurrentIndex(2); }, 2, "c"},
      {"set the widget", [](Stack& s) { s.stack->setCurrentWidget(s.b); }, 1, "b"},
      {"insert before the current child keeps it current",
       [](Stack& s) { s.stack->insertWidget(0, make<WText>("n", "N")); }, 1, "a"},
      {"insert before another child keeps the current one",
       [](Stack& s) {
         // c is current at 2. Inserting n before b puts n at 1 and moves c to 3, so the expected
         // index is 3 while c stays shown.
         s.stack->setCurrentIndex(2);
         s.stack->insertBefore(make<WText>("n", "N"), s.b);
       },
       3, "c"},
      {"remove the current child: its successor is current",
       [](Stack& s) { s.stack->removeWidget(s.a); }, 0, "b"},
      {"remove the current last child: its predecessor is current",
       [](Stack& s) {
         // c is the last child, so removing it leaves only a and b, and the current child falls
         // back to b at index 1.
         s.stack->setCurrentIndex(2);
         s.stack->removeWidget(s.c);
       },
       1, "b"},
      {"remove a child before the current one: the index follows",
       [](Stack& s) {
         // Removing a shifts c from 2 to 1, so the current index drops by one while c stays shown.
         s.stack->setCurrentIndex(2);
         s.stack->removeWidget(s.a);
       },
       1, "c"},
      {"destroy the current child: its successor is current",
       [](Stack& s) {
         s.stack->setCurrentIndex(1);
         // The child is deleted directly, not through removeWidget, and the stack must still
         // notice: b at 1 goes, c slides to 1 and becomes current.
         delete s.b;
       },
       1, "c"},
      {"clear: no current child", [](Stack& s) { s.stack->clear(); }, -1, ""},
      {"a child added to an emptied stack is current",
       [](Stack& s) {
         // clear leaves the index at -1, and the next child added takes index 0 and is shown.
         s.stack->clear();
         s.stack->addWidget(make<WText>("n", "N"));
       },
       0, "n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    Stack s;
    row.edit(s);
    EXPECT_EQ(s.stack->currentIndex(), row.index);
    EXPECT_EQ(shown(*s.stack), row.shown);
    // currentWidget must agree with widget(index), or be null when the index is -1.
    EXPECT_EQ(s.stack->currentWidget(), row.index < 0 ? nullptr : s.stack->widget(row.index));
  }
}

TEST(WStackedWidget, BadIndexesAndStrangersThrowAndChangeNothing) {
  Stack s;
  // Moving to b first lets the last checks show that none of the throwing calls changed the
  // current child.
  s.stack->setCurrentIndex(1);
  // -1 is below the range, and 3 is one past the last of the three children.
  for (int index : {-1, 3, 100}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(s.stack->setCurrentIndex(index), WException);
  }
  // A widget never added to this stack.
  WText stranger("x");
  EXPECT_THROW(s.stack->setCurrentWidget(&stranger), WException);
  EXPECT_THROW(s.stack->setCurrentWidget(nullptr), WException);
  EXPECT_EQ(s.stack->currentIndex(), 1);
  EXPECT_EQ(shown(*s.stack), "b");
  // A stack with no children reports -1 and null, and even index 0 is out of range for it.
  WStackedWidget empty;
  EXPECT_EQ(empty.currentIndex(), -1);
  EXPECT_EQ(empty.currentWidget(), nullptr);
  EXPECT_THROW(empty.setCurrentIndex(0), WException);
}

TEST(WStackedWidget, RemovedChildIsShownAgain) {
  Stack s;
  // removeWidget hands back ownership of the same object that was added.
  std::unique_ptr<WWidget> removed = s.stack->removeWidget(s.c);
  ASSERT_EQ(removed.get(), s.c);
  // c was hidden while a was current; removal clears that, so the widget is visible wherever it
  // goes next.
  EXPECT_FALSE(removed->isHidden());
}

TEST(WStackedWidget, SwitchingSendsOnlyTheTwoVisibilities) {
  struct Row {
    const char* row;
    std::function<void(Stack&)> edit;
    std::vector<std::string> changes;
  };
  const std::vector<Row> rows = {
      {"switch", [](Stack& s) { s.stack->setCurrentIndex(1); }, {"Hide a", "Show b"}},
      {"switch to the current child: nothing", [](Stack& s) { s.stack->setCurrentIndex(0); }, {}},
      {"switch with an animation: the new child shows with it",
       [](Stack& s) {
         // The expected change for c carries the animation's timing function and its duration of
         // 300.
         s.stack->setCurrentIndex(2,
                                  WAnimation(AnimationEffect::Fade, TimingFunction::EaseIn, 300));
       },
       {"Hide a", "Show c '256 ease-in 300'"}},
      {"the transition animation serves a switch without its own",
       [](Stack& s) {
         // The transition animation is given only an effect. The switch that follows has no
         // animation of its own, and the expected text shows linear and 250 for it.
         s.stack->setTransitionAnimation(WAnimation(AnimationEffect::Fade));
         s.stack->setCurrentIndex(1);
       },
       {"Hide a", "Show b '256 linear 250'"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    Stack s;
    // Renders once so that changes() afterwards reports only what the row's edit caused.
    widgettest::html(*s.stack);
    row.edit(s);
    // Only the old child's hide and the new child's show are sent, never anything for the third
    // child. Switching to the current child sends nothing.
    EXPECT_EQ(changes(*s.stack), row.changes);
  }
}

TEST(WStackedWidget, RendersOnlyTheCurrentChildVisible) {
  Stack s;
  s.stack->setCurrentIndex(1);
  // Children that are not current carry display:none, and the current child is written with no
  // style at all.
  const std::string html = widgettest::html(*s.stack);
  EXPECT_EQ(html,
            "<div id=\"s\" data-wt><span id=\"a\" data-wt style=\"display:none\">A</span>"
            "<span id=\"b\" data-wt>B</span>"
            "<span id=\"c\" data-wt style=\"display:none\">C</span></div>");
}

}  // namespace
