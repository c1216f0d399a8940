// Decoding what the browser runtime POSTs: strict, bounded, text made valid UTF-8.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "web/RuntimeRequest.h"

using namespace Wt::web;

namespace {

const std::string kSid(32, 'a');
const std::string kTok = "0123456789abcdef0123456789abcdef";
const std::string kIds = "sid=" + kSid + "&tok=" + kTok;

TEST(WebRuntimeRequest, DecodesEveryField) {
  RuntimeRequest r;
  std::string error;
  ASSERT_TRUE(decodeRuntimeRequest(
      RuntimeRequestKind::Event,
      kIds +
          "&ck=1&seq=7&ack=3&sig=42&el=o1f&type=click&cx=1&cy=-2&px=3&py=4&sx=5&sy=6&wx=7"
          "&wy=8&dx=-9&dy=10&btn=2&mod=15&kc=13&cc=233&wd=-1&f.o1=a+b%26c&f.o%C3%A9=%F0%9F%99%82",
      {}, r, error))
      << error;
  EXPECT_EQ(kSid, r.sessionId);
  EXPECT_EQ(kTok, r.token);
  EXPECT_TRUE(r.cookiesEnabled);
  EXPECT_EQ(7u, r.seq);
  EXPECT_EQ(3u, r.ack);
  EXPECT_EQ(EventKind::Signal, r.kind);
  EXPECT_EQ(42u, r.signalId);
  EXPECT_EQ("o1f", r.elementId);
  const Wt::JavaScriptEvent& e = r.event;
  EXPECT_EQ("click", e.type);
  EXPECT_EQ((std::vector<int>{1, -2, 3, 4, 5, 6, 7, 8, -9, 10, 2, 15, 13, 233, -1}),
            (std::vector<int>{e.clientX, e.clientY, e.documentX, e.documentY, e.screenX, e.screenY,
                              e.widgetX, e.widgetY, e.dragDX, e.dragDY, e.button, e.modifiers,
                              e.keyCode, e.charCode, e.wheelDelta}));
  ASSERT_EQ(2u, r.formValues.size());
  EXPECT_EQ("o1", r.formValues[0].first);
  EXPECT_EQ("a b&c", r.formValues[0].second);
  EXPECT_EQ("o\xC3\xA9", r.formValues[1].first);
  EXPECT_EQ("\xF0\x9F\x99\x82", r.formValues[1].second);
}

TEST(WebRuntimeRequest, KindsAndTheirFields) {
  const struct {
    const char* row;
    RuntimeRequestKind kind;
    std::string body;
    EventKind event;
    const char* path;
  } cases[] = {
      {"form values only", RuntimeRequestKind::Event, kIds + "&seq=1&f.x=1", EventKind::None, ""},
      {"navigation", RuntimeRequestKind::Event, kIds + "&seq=1&path=%2Fa%2Fb%20c",
       EventKind::InternalPath, "/a/b c"},
      {"poll", RuntimeRequestKind::Poll, kIds + "&ack=0", EventKind::None, ""},
      {"keep-alive", RuntimeRequestKind::KeepAlive, kIds + "&ck=0", EventKind::None, ""},
  };
  for (const auto& c : cases) {
    RuntimeRequest r;
    std::string error;
    ASSERT_TRUE(decodeRuntimeRequest(c.kind, c.body, {}, r, error)) << c.row << ": " << error;
    EXPECT_EQ(c.event, r.kind) << c.row;
    EXPECT_EQ(c.path, r.internalPath) << c.row;
  }
}

TEST(WebRuntimeRequest, RefusesWhatIsNotExactlyRight) {
  const std::string click = "&seq=1&sig=1&el=b&type=click";
  const struct {
    const char* row;
    RuntimeRequestKind kind;
    std::string body;
  } cases[] = {
      {"empty", RuntimeRequestKind::KeepAlive, ""},
      {"no token", RuntimeRequestKind::KeepAlive, "sid=" + kSid},
      {"short id", RuntimeRequestKind::KeepAlive, "sid=abc&tok=" + kTok},
      {"upper-case id", RuntimeRequestKind::KeepAlive,
       "sid=" + std::string(32, 'A') + "&tok=" + kTok},
      {"empty piece", RuntimeRequestKind::KeepAlive, kIds + "&"},
      {"piece without =", RuntimeRequestKind::KeepAlive, kIds + "&ck"},
      {"bad escape", RuntimeRequestKind::Event, kIds + click + "&f.x=%G1"},
      {"cut escape", RuntimeRequestKind::Event, kIds + click + "&f.x=%4"},
      {"repeated key", RuntimeRequestKind::Event, kIds + click + "&seq=2"},
      {"repeated form value", RuntimeRequestKind::Event, kIds + click + "&f.x=1&f.x=2"},
      {"unknown key", RuntimeRequestKind::Event, kIds + click + "&what=1"},
      {"event key in a poll", RuntimeRequestKind::Poll, kIds + "&ack=0&seq=1"},
      {"form value in a poll", RuntimeRequestKind::Poll, kIds + "&ack=0&f.x=1"},
      {"poll without ack", RuntimeRequestKind::Poll, kIds},
      {"event without seq", RuntimeRequestKind::Event, kIds + "&sig=1&el=b&type=click"},
      {"seq 0", RuntimeRequestKind::Event, kIds + "&seq=0"},
      {"seq with sign", RuntimeRequestKind::Event, kIds + "&seq=+1"},
      {"seq too large", RuntimeRequestKind::Event, kIds + "&seq=99999999999999999999"},
      {"signal without element", RuntimeRequestKind::Event, kIds + "&seq=1&sig=1&type=click"},
      {"signal and path", RuntimeRequestKind::Event, kIds + click + "&path=/a"},
      {"details without signal", RuntimeRequestKind::Event, kIds + "&seq=1&cx=1"},
      {"path not absolute", RuntimeRequestKind::Event, kIds + "&seq=1&path=a"},
      {"type with capitals", RuntimeRequestKind::Event, kIds + "&seq=1&sig=1&el=b&type=Click"},
      {"coordinate overflows", RuntimeRequestKind::Event, kIds + click + "&cx=2147483648"},
      {"coordinate not a number", RuntimeRequestKind::Event, kIds + click + "&cx=1.5"},
      {"button out of range", RuntimeRequestKind::Event, kIds + click + "&btn=5"},
      {"modifiers out of range", RuntimeRequestKind::Event, kIds + click + "&mod=16"},
      {"char code beyond Unicode", RuntimeRequestKind::Event, kIds + click + "&cc=1114112"},
      {"ck not 0 or 1", RuntimeRequestKind::KeepAlive, kIds + "&ck=yes"},
      {"element id too long", RuntimeRequestKind::Event,
       kIds + "&seq=1&sig=1&type=click&el=" + std::string(300, 'x')},
      {"form name too long", RuntimeRequestKind::Event,
       kIds + click + "&f." + std::string(300, 'x') + "=1"},
      {"JSignal without sender", RuntimeRequestKind::Event, kIds + "&seq=1&js=moved&a0=1"},
      {"JSignal and DOM signal", RuntimeRequestKind::Event, kIds + click + "&js=moved"},
      {"JSignal and path", RuntimeRequestKind::Event, kIds + "&seq=1&js=m&el=b&path=/a"},
      {"JSignal with details", RuntimeRequestKind::Event, kIds + "&seq=1&js=m&el=b&cx=1"},
      {"argument without JSignal", RuntimeRequestKind::Event, kIds + click + "&a0=1"},
      {"arguments not from a0", RuntimeRequestKind::Event, kIds + "&seq=1&js=m&el=b&a1=1"},
      {"argument left out", RuntimeRequestKind::Event, kIds + "&seq=1&js=m&el=b&a0=1&a2=1"},
      {"argument beyond a5", RuntimeRequestKind::Event, kIds + "&seq=1&js=m&el=b&a6=1"},
      {"repeated argument", RuntimeRequestKind::Event, kIds + "&seq=1&js=m&el=b&a0=1&a0=2"},
      {"JSignal name empty", RuntimeRequestKind::Event, kIds + "&seq=1&js=&el=b"},
      {"argument too long", RuntimeRequestKind::Event,
       kIds + "&seq=1&js=m&el=b&a0=" + std::string(65537, 'x')},
  };
  for (const auto& c : cases) {
    RuntimeRequest r;
    std::string error;
    EXPECT_FALSE(decodeRuntimeRequest(c.kind, c.body, {}, r, error)) << c.row;
    EXPECT_FALSE(error.empty()) << c.row;
  }
}

TEST(WebRuntimeRequest, JSignalArgumentsComeInOrder) {
  const struct {
    const char* row;
    std::string fields;
    std::vector<std::string> arguments;
  } cases[] = {
      {"none", "", {}},
      {"one, empty", "&a0=", {""}},
      {"six, in any field order", "&a5=f&a0=a&a2=c&a1=b&a4=e&a3=d", {"a", "b", "c", "d", "e", "f"}},
      {"text is repaired", "&a0=%FF%C3%A9", {"\xEF\xBF\xBD\xC3\xA9"}},
  };
  for (const auto& c : cases) {
    RuntimeRequest r;
    std::string error;
    ASSERT_TRUE(decodeRuntimeRequest(RuntimeRequestKind::Event,
                                     kIds + "&seq=1&js=moved&el=o1f" + c.fields + "&f.o2=x", {}, r,
                                     error))
        << c.row << ": " << error;
    EXPECT_EQ(EventKind::JavaScriptSignal, r.kind) << c.row;
    EXPECT_EQ("moved", r.signalName) << c.row;
    EXPECT_EQ("o1f", r.elementId) << c.row;
    EXPECT_EQ(c.arguments, r.arguments) << c.row;
    EXPECT_EQ(1u, r.formValues.size()) << c.row;
  }
}

TEST(WebRuntimeRequest, FormValuesAreBounded) {
  RuntimeRequestLimits limits;
  limits.maxFormValues = 3;
  const auto body = [](int n) {
    std::string b = kIds + "&seq=1";
    for (int i = 0; i < n; ++i) b += "&f.n" + std::to_string(i) + "=v";
    return b;
  };
  RuntimeRequest r;
  std::string error;
  EXPECT_TRUE(decodeRuntimeRequest(RuntimeRequestKind::Event, body(3), limits, r, error)) << error;
  EXPECT_EQ(3u, r.formValues.size());
  EXPECT_FALSE(decodeRuntimeRequest(RuntimeRequestKind::Event, body(4), limits, r, error));
  // Refused before anything is decoded: the count of fields alone is too high.
  EXPECT_FALSE(decodeRuntimeRequest(RuntimeRequestKind::Event, body(5000), limits, r, error));
  EXPECT_EQ("too many fields", error);
}

TEST(WebRuntimeRequest, RepairsIllFormedText) {
  RuntimeRequest r;
  std::string error;
  ASSERT_TRUE(decodeRuntimeRequest(RuntimeRequestKind::Event,
                                   kIds + "&seq=1&sig=1&el=%FFb&type=click&f.%C0x=%ED%A0%80", {}, r,
                                   error))
      << error;
  EXPECT_EQ(
      "\xEF\xBF\xBD"
      "b",
      r.elementId);
  ASSERT_EQ(1u, r.formValues.size());
  EXPECT_EQ("\xEF\xBF\xBDx", r.formValues[0].first);
  EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", r.formValues[0].second);  // a surrogate
}

}  // namespace

// The focused text field's selection comes with any event, as start:end:name.
TEST(WebRuntimeRequest, SelectionOfTheFocusedField) {
  const struct {
    const char* row;
    std::string sel;
    bool ok;
    std::string owner;
    int start, end;
  } cases[] = {
      {"a selection", "2:7:o1f", true, "o1f", 2, 7},
      {"a cursor alone", "0:0:o1f", true, "o1f", 0, 0},
      {"a name with colons", "1:3:a%3Ab", true, "a:b", 1, 3},
      {"none", "", true, "", -1, -1},
      {"end before start", "5:4:o1f", false, "", -1, -1},
      {"negative", "-1:4:o1f", false, "", -1, -1},
      {"no name", "1:2:", false, "", -1, -1},
      {"one number", "1:o1f", false, "", -1, -1},
      {"not a number", "a:2:o1f", false, "", -1, -1},
      {"too large", "1:2147483648:o1f", false, "", -1, -1},
      {"name too long", "1:2:" + std::string(257, 'x'), false, "", -1, -1},
  };
  for (const auto& c : cases) {
    RuntimeRequest r;
    std::string error;
    const std::string body =
        kIds + "&seq=1&sig=1&el=b&type=keyup" + (c.sel.empty() ? "" : "&sel=" + c.sel) + "&f.o1f=x";
    ASSERT_EQ(c.ok, decodeRuntimeRequest(RuntimeRequestKind::Event, body, {}, r, error))
        << c.row << ": " << error;
    if (!c.ok) continue;
    EXPECT_EQ(c.owner, r.selectionOwner) << c.row;
    EXPECT_EQ(c.start, r.selectionStart) << c.row;
    EXPECT_EQ(c.end, r.selectionEnd) << c.row;
  }
  RuntimeRequest r;
  std::string error;
  EXPECT_FALSE(
      decodeRuntimeRequest(RuntimeRequestKind::Poll, kIds + "&ack=0&sel=1:2:o1f", {}, r, error))
      << "only events carry a selection";
  EXPECT_FALSE(decodeRuntimeRequest(RuntimeRequestKind::Event, kIds + "&seq=1&sel=1:2:a&sel=1:2:a",
                                    {}, r, error))
      << "one selection";
}

namespace {

// The details of touch, gesture, scroll and drop events: what a good value decodes to, and
// every bad number from the page refused as a whole request (data, never a crash).
TEST(WebRuntimeRequest, TouchGestureScrollAndDropDetails) {
  const std::string base = kIds + "&seq=1&sig=3&el=o1&type=touchstart";
  const struct {
    const char* row;
    std::string fields;
    bool ok;
    std::function<void(const Wt::JavaScriptEvent&)> check;
  } cases[] = {
      {"two touches, one target, none changed",
       "&tt=7,1,2,3,4,5,6,7,8;-1,0,0,0,0,0,0,-5,-6&ttt=7,1,2,3,4,5,6,7,8&ct=", true,
       [](const Wt::JavaScriptEvent& e) {
         ASSERT_EQ(2u, e.touches.size());
         EXPECT_EQ(7, e.touches[0].identifier());
         EXPECT_EQ(Wt::Coordinates(1, 2), e.touches[0].window());
         EXPECT_EQ(Wt::Coordinates(3, 4), e.touches[0].document());
         EXPECT_EQ(Wt::Coordinates(5, 6), e.touches[0].screen());
         EXPECT_EQ(Wt::Coordinates(7, 8), e.touches[0].widget());
         EXPECT_EQ(-1, e.touches[1].identifier());
         EXPECT_EQ(Wt::Coordinates(-5, -6), e.touches[1].widget());
         EXPECT_EQ(1u, e.targetTouches.size());
         EXPECT_TRUE(e.changedTouches.empty());
       }},
      {"a touch of eight numbers", "&tt=1,2,3,4,5,6,7,8", false, nullptr},
      {"a touch of ten numbers", "&tt=1,2,3,4,5,6,7,8,9,10", false, nullptr},
      {"a touch with a fraction", "&tt=1,2.5,3,4,5,6,7,8,9", false, nullptr},
      {"a touch beyond 32 bits", "&tt=1,2147483648,3,4,5,6,7,8,9", false, nullptr},
      {"an empty touch between two", "&tt=1,2,3,4,5,6,7,8,9;;1,2,3,4,5,6,7,8,9", false, nullptr},
      {"a trailing separator", "&tt=1,2,3,4,5,6,7,8,9;", false, nullptr},
      {"33 touches",
       [] {
         std::string list = "&tt=";
         for (int i = 0; i < 33; ++i) list += std::string(i ? ";" : "") + "1,1,1,1,1,1,1,1,1";
         return list;
       }(),
       false, nullptr},
      {"a gesture", "&gs=1.5&gr=-30.25", true,
       [](const Wt::JavaScriptEvent& e) {
         EXPECT_DOUBLE_EQ(1.5, e.scale);
         EXPECT_DOUBLE_EQ(-30.25, e.rotation);
       }},
      {"a tiny scale in exponent form", "&gs=1e-7", true,
       [](const Wt::JavaScriptEvent& e) { EXPECT_DOUBLE_EQ(1e-7, e.scale); }},
      {"a NaN scale", "&gs=NaN", false, nullptr},
      {"an infinite rotation", "&gr=Infinity", false, nullptr},
      {"a huge rotation", "&gr=1e300", false, nullptr},
      {"a negative scale", "&gs=-1", false, nullptr},
      {"a hex scale", "&gs=0x10", false, nullptr},
      {"a scroll", "&scx=0&scy=120&vw=300&vh=200", true,
       [](const Wt::JavaScriptEvent& e) {
         EXPECT_EQ((std::vector<int>{0, 120, 300, 200}),
                   (std::vector<int>{e.scrollX, e.scrollY, e.viewportWidth, e.viewportHeight}));
       }},
      {"a negative viewport", "&vw=-1", false, nullptr},
      {"a scroll beyond 32 bits", "&scy=99999999999", false, nullptr},
      {"a drop", "&ds=o7&dm=text%2Fx-card", true,
       [](const Wt::JavaScriptEvent& e) {
         EXPECT_EQ("o7", e.dragSource);
         EXPECT_EQ("text/x-card", e.dragMimeType);
       }},
      {"a drop from no element", "&ds=&dm=text%2Fplain", false, nullptr},
      {"a repeated touch list", "&tt=&tt=", false, nullptr},
  };
  for (const auto& c : cases) {
    RuntimeRequest r;
    std::string error;
    const bool ok = decodeRuntimeRequest(RuntimeRequestKind::Event, base + c.fields, {}, r, error);
    EXPECT_EQ(c.ok, ok) << c.row << ": " << error;
    if (ok && c.check) c.check(r.event);
  }
  // The details belong to an event signal: on a poll they are refused.
  RuntimeRequest r;
  std::string error;
  EXPECT_FALSE(decodeRuntimeRequest(RuntimeRequestKind::Poll, kIds + "&ack=0&scx=1", {}, r, error));
}

}  // namespace
