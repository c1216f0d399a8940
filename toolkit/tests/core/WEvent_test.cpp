/*
 * Checks the KeyboardModifier flag set, WAnimation's defaults and effect flags, and how
 * WMouseEvent and WKeyEvent read a JavaScriptEvent filled in the way a browser would send it. Each
 * test builds its input by hand and reads it back through the public getters. Table-driven cases
 * tag each failure with the row that caused it, so a failing input can be found.
 */
#include <Wt/WAnimation.h>
#include <Wt/WEvent.h>
#include <Wt/WFlags.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using Wt::AnimationEffect;
using Wt::KeyboardModifier;
using Wt::WFlags;

namespace {

TEST(WFlags, Bits) {
  // Raw bits survive a round trip, unknown ones included.
  for (int raw : {0, 1, 0x5, 0x100, 0x7fffffff, -1, 0x40000})
    EXPECT_EQ(WFlags<KeyboardModifier>(raw).value(), raw) << "row: " << raw;

  constexpr WFlags<KeyboardModifier> shiftAlt = KeyboardModifier::Shift | KeyboardModifier::Alt;
  // Shift and Alt together give 5, so with Shift at 1 Alt is 4. These checks are static_asserts,
  // so WFlags must be usable in constant expressions.
  static_assert(shiftAlt.value() == 5);
  static_assert(shiftAlt.test(KeyboardModifier::Alt) && !shiftAlt.test(KeyboardModifier::Control));
  // A zero flag tests for emptiness rather than being always contained.
  static_assert(!shiftAlt.test(KeyboardModifier::None));
  static_assert(WFlags<KeyboardModifier>().test(KeyboardModifier::None));
  static_assert(shiftAlt.testAll(KeyboardModifier::Shift | KeyboardModifier::Alt));
  static_assert(!shiftAlt.testAll(KeyboardModifier::Shift | KeyboardModifier::Meta));

  WFlags<KeyboardModifier> f(0x40 | 1);  // an unknown bit next to Shift
  // set and clear return the flags, so they chain. Starting from 0x41, setting Meta and clearing
  // Shift gives 0x48, and the unknown 0x40 is left as it was.
  f.set(KeyboardModifier::Meta).clear(KeyboardModifier::Shift);
  EXPECT_EQ(f.value(), 0x40 | 8);
  f |= KeyboardModifier::Control;
  // ~Meta complements every bit, so the AND removes only Meta: 0x48 with Control (2) added is
  // 0x4a, and dropping 8 leaves 0x42.
  f &= ~KeyboardModifier::Meta;
  EXPECT_EQ(f.value(), 0x40 | 2);
  // Control | f equals f's own 0x42, and XOR with itself leaves 0, which both empty() and the bool
  // conversion report.
  f ^= KeyboardModifier::Control | f;
  EXPECT_TRUE(f.empty());
  EXPECT_FALSE(static_cast<bool>(f));
  // ORing in a flag that is already present changes nothing. Comparing a set with a single
  // enumerator compares whole values, so {Shift, Alt} differs from Shift alone.
  EXPECT_EQ(KeyboardModifier::Alt | shiftAlt, shiftAlt);
  EXPECT_EQ((KeyboardModifier::Alt & shiftAlt), WFlags<KeyboardModifier>(KeyboardModifier::Alt));
  EXPECT_NE(shiftAlt, KeyboardModifier::Shift);
}

TEST(WAnimation, DefaultsAndEffects) {
  const Wt::WAnimation none;
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(none.effects().empty());
  EXPECT_EQ(none.timingFunction(), Wt::TimingFunction::Linear);
  EXPECT_EQ(none.duration(), 250);

  Wt::WAnimation fade(AnimationEffect::Fade);
  EXPECT_FALSE(fade.empty());
  EXPECT_EQ(fade.duration(), 250);
  // empty() also depends on the duration: a zero or negative duration makes even an animation with
  // an effect empty.
  fade.setDuration(0);
  EXPECT_TRUE(fade.empty());
  fade.setDuration(-5);
  EXPECT_TRUE(fade.empty());

  const Wt::WAnimation combined(AnimationEffect::SlideInFromTop | AnimationEffect::Fade,
                                Wt::TimingFunction::EaseOut, 400);
  EXPECT_EQ(combined.effects().value(), 0x104);
  EXPECT_EQ(combined.timingFunction(), Wt::TimingFunction::EaseOut);
  EXPECT_EQ(combined.duration(), 400);

  // Slides are values of one field: two of them OR'ed name a third.
  EXPECT_EQ(AnimationEffect::SlideInFromLeft | AnimationEffect::SlideInFromRight,
            AnimationEffect::SlideInFromBottom);

  Wt::WAnimation unknown;
  unknown.setEffects(WFlags<AnimationEffect>(0x8000));
  EXPECT_EQ(unknown.effects().value(), 0x8000);
  EXPECT_FALSE(unknown.empty());
}

TEST(WEvent, MouseEventFromBrowser) {
  Wt::JavaScriptEvent js;
  js.type = "click";
  js.clientX = 1, js.clientY = 2;
  js.documentX = 3, js.documentY = 4;
  js.screenX = 5, js.screenY = 6;
  js.widgetX = 7, js.widgetY = 8;
  js.dragDX = -9, js.dragDY = 10;
  js.modifiers = 1 | 8 | 0x100;
  js.wheelDelta = -120;

  struct Row {
    int domButton;
    Wt::MouseButton button;
  };
  // DOM button numbers 0, 1 and 2 map to Left, Middle and Right; a negative value or any number
  // above 2 gives None.
  const std::vector<Row> rows = {{0, Wt::MouseButton::Left},  {1, Wt::MouseButton::Middle},
                                 {2, Wt::MouseButton::Right}, {-1, Wt::MouseButton::None},
                                 {3, Wt::MouseButton::None},  {4, Wt::MouseButton::None}};
  for (const Row& r : rows) {
    js.button = r.domButton;
    EXPECT_EQ(Wt::WMouseEvent(js).button(), r.button) << "row: DOM button " << r.domButton;
  }

  const Wt::WMouseEvent e(js);
  EXPECT_EQ(e.window(), Wt::Coordinates(1, 2));
  EXPECT_EQ(e.document(), Wt::Coordinates(3, 4));
  EXPECT_EQ(e.screen(), Wt::Coordinates(5, 6));
  EXPECT_EQ(e.widget(), Wt::Coordinates(7, 8));
  EXPECT_EQ(e.dragDelta(), Wt::Coordinates(-9, 10));
  EXPECT_EQ(e.wheelDelta(), -120);
  EXPECT_EQ(e.modifiers().value(), 1 | 8 | 0x100);
  EXPECT_TRUE(e.modifiers().test(KeyboardModifier::Meta));

  const Wt::WMouseEvent empty;
  EXPECT_EQ(empty.button(), Wt::MouseButton::None);
  EXPECT_TRUE(empty.modifiers().empty());
  EXPECT_EQ(empty.document(), Wt::Coordinates());
}

TEST(WEvent, KeyEventFromBrowser) {
  struct Row {
    const char* row;
    int keyCode;
    int charCode;
    Wt::Key key;
    std::string text;
  };
  // keyCode alone decides key(), and codes without an enumerator are cast through unchanged.
  // charCode alone decides text(), which becomes one to four UTF-8 bytes. Surrogates, values past
  // the Unicode range and negatives give empty text, while charCode() still reports the raw
  // number.
  const std::vector<Row> rows = {
      {"letter", 65, 'a', Wt::Key::A, "a"},
      {"enter", 13, 0, Wt::Key::Enter, ""},
      {"function key", 123, 0, Wt::Key::F12, ""},
      {"code without enumerator kept", 222, 0, static_cast<Wt::Key>(222), ""},
      {"two-byte character", 0, 0xE9, Wt::Key::Unknown, "\xC3\xA9"},
      {"astral character", 0, 0x1F600, Wt::Key::Unknown, "\xF0\x9F\x98\x80"},
      {"surrogate is no character", 0, 0xD800, Wt::Key::Unknown, ""},
      {"beyond Unicode is no character", 0, 0x110000, Wt::Key::Unknown, ""},
      {"negative is no character", 0, -1, Wt::Key::Unknown, ""},
  };
  for (const Row& r : rows) {
    Wt::JavaScriptEvent js;
    js.type = "keypress";
    js.keyCode = r.keyCode;
    js.charCode = r.charCode;
    js.modifiers = 2;
    const Wt::WKeyEvent e(js);
    EXPECT_EQ(e.key(), r.key) << "row: " << r.row;
    EXPECT_EQ(e.charCode(), r.charCode) << "row: " << r.row;
    EXPECT_EQ(e.text().toUTF8(), r.text) << "row: " << r.row;
    EXPECT_EQ(e.modifiers(), KeyboardModifier::Control) << "row: " << r.row;
  }
  EXPECT_EQ(Wt::WKeyEvent().key(), Wt::Key::Unknown);
  EXPECT_TRUE(Wt::WKeyEvent().text().empty());
}

}  // namespace
