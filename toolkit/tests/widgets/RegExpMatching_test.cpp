// The regular expressions matched against user text (the regexp and e-mail validators, the
// time edit) do not recurse per character: a text up to the length limit is matched on a
// thread with a small stack, and gets the state the pattern's ECMAScript meaning gives it.
#include <Wt/WEmailValidator.h>
#include <Wt/WRegExpValidator.h>
#include <Wt/WTimeEdit.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

using namespace Wt;

namespace {

// Runs work on a thread with a stack of 256 KiB (the depth-first matcher overflowed it with a
// few hundred characters, fewer in a sanitizer build).
void onSmallStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(0, pthread_attr_init(&attributes));
  ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, 256 * 1024));
  pthread_t thread;
  auto body = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(0,
            pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&work)));
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(0, pthread_join(thread, nullptr));
}

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

ValidationState stateOf(const WValidator& validator, const std::string& text) {
  return validator.validate(WString::fromUTF8(text)).state();
}

TEST(RegExpMatching, LongTextOnASmallStack) {
  struct Row {
    const char* pattern;
    std::string text;
    ValidationState state;
  };
  const Row rows[] = {
      {"(a|b)*", repeat("ab", 2048), ValidationState::Valid},
      {"(a|b)*c", repeat("ab", 2048), ValidationState::Invalid},
      {"(?:ab)+", repeat("ab", 2048), ValidationState::Valid},
      {".*x.*", repeat("a", 2000) + "x" + repeat("b", 2000), ValidationState::Valid},
      {"(a|b)*", repeat("ab", 2048) + "a", ValidationState::Invalid},  // over the limit
      // ECMAScript, as documented: alternation and look-ahead.
      {"a|ab", "ab", ValidationState::Valid},
      {"(?=\\w*\\d)\\w+", repeat("x", 4000) + "7", ValidationState::Valid},
      {"(?!\\w*\\d)\\w+", repeat("x", 4000) + "7", ValidationState::Invalid},
      // A back reference: matched depth-first, on a thread of its own, up to the same limit.
      {"(a+)b\\1", "aabaa", ValidationState::Valid},
      {"(a+)b\\1", "aaba", ValidationState::Invalid},
      {"(a|b)*\\1", repeat("ab", 2047) + "aa", ValidationState::Valid},  // 4096 bytes
      {"(a|b)*\\1", repeat("ab", 2047) + "ab", ValidationState::Invalid},
      {"(a|b)*\\1", repeat("ab", 2048) + "aa", ValidationState::Invalid},  // over the limit
  };
  for (const Row& row : rows) {
    const WRegExpValidator validator(WString::fromUTF8(row.pattern));
    ValidationState state = ValidationState::InvalidEmpty;
    onSmallStack([&] { state = stateOf(validator, row.text); });
    EXPECT_EQ(row.state, state) << row.pattern << " on " << row.text.size() << " bytes";
  }
}

TEST(RegExpMatching, TheBrowserGetsTheSameLimit) {
  EXPECT_NE(std::string::npos,
            WRegExpValidator("(a|b)*").javaScriptValidate().find("t.length>4096||"));
  EXPECT_NE(std::string::npos,
            WRegExpValidator("(a)\\1").javaScriptValidate().find("t.length>4096||"));
}

TEST(RegExpMatching, EmailPatternOnASmallStack) {
  WEmailValidator validator;
  validator.setPattern("(a|b)*@x\\.org");
  const std::string address = repeat("ab", 2000) + "@x.org";
  ValidationState matching = ValidationState::InvalidEmpty, other = matching;
  onSmallStack([&] {
    matching = stateOf(validator, address);
    other = stateOf(validator, repeat("ab", 2000) + "c@x.org");
  });
  EXPECT_EQ(ValidationState::Valid, matching);
  EXPECT_EQ(ValidationState::Invalid, other);
}

TEST(RegExpMatching, TimeEditStepsOnASmallStack) {
  WTimeEdit edit;
  edit.setFormat("HH:mm");
  bool stepped = true, long_stepped = true;
  std::string text;
  onSmallStack([&] {
    edit.setText("10:30");
    stepped = edit.stepField(3, 1);
    text = edit.text().toUTF8();
    edit.setText(WString::fromUTF8(repeat("1", 4000) + ":30"));
    long_stepped = edit.stepField(3, 1);
  });
  EXPECT_TRUE(stepped);
  EXPECT_EQ("10:31", text);
  EXPECT_FALSE(long_stepped);
}

}  // namespace
