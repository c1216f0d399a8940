#include "web/RuntimeRequest.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>

#include "core/detail/utf8.h"

namespace Wt::web {

namespace {

// Fields that are not form values; their count bounds the work before any decoding.
constexpr std::size_t kFixedFields = 48;

int hexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding that refuses an escape that is not two hex digits.
bool decodeComponent(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      if (i + 2 >= in.size()) return false;
      const int hi = hexDigit(in[i + 1]);
      const int lo = hexDigit(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return true;
}

template <class T>
bool parseNumber(std::string_view text, T& value, T low, T high) noexcept {
  if (text.empty() || text.size() > 20 || text.front() == '+') return false;
  T parsed{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

bool parseInt32(std::string_view text, int& value) noexcept {
  long long v = 0;
  if (!parseNumber<long long>(text, v, std::numeric_limits<int>::min(),
                              std::numeric_limits<int>::max()))
    return false;
  value = static_cast<int>(v);
  return true;
}

bool isEventType(std::string_view text) noexcept {
  if (text.empty() || text.size() > 32) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The keys with a fixed meaning, as bits for the duplicate and presence checks.
enum Key : std::uint64_t {
  kSid = std::uint64_t(1) << 0,
  kTok = std::uint64_t(1) << 1,
  kCk = std::uint64_t(1) << 2,
  kSeq = std::uint64_t(1) << 3,
  kAck = std::uint64_t(1) << 4,
  kSig = std::uint64_t(1) << 5,
  kEl = std::uint64_t(1) << 6,
  kType = std::uint64_t(1) << 7,
  kPath = std::uint64_t(1) << 8,
  kCx = std::uint64_t(1) << 9,
  kCy = std::uint64_t(1) << 10,
  kPx = std::uint64_t(1) << 11,
  kPy = std::uint64_t(1) << 12,
  kSx = std::uint64_t(1) << 13,
  kSy = std::uint64_t(1) << 14,
  kWx = std::uint64_t(1) << 15,
  kWy = std::uint64_t(1) << 16,
  kDx = std::uint64_t(1) << 17,
  kDy = std::uint64_t(1) << 18,
  kBtn = std::uint64_t(1) << 19,
  kMod = std::uint64_t(1) << 20,
  kKc = std::uint64_t(1) << 21,
  kCc = std::uint64_t(1) << 22,
  kWd = std::uint64_t(1) << 23,
  kJs = std::uint64_t(1) << 24,
  kA0 = std::uint64_t(1) << 25,  // then a1 to a5, one bit each
  kSel = std::uint64_t(1) << 31,
  kTt = std::uint64_t(1) << 32,
  kTtt = std::uint64_t(1) << 33,
  kCt = std::uint64_t(1) << 34,
  kGs = std::uint64_t(1) << 35,
  kGr = std::uint64_t(1) << 36,
  kScx = std::uint64_t(1) << 37,
  kScy = std::uint64_t(1) << 38,
  kVw = std::uint64_t(1) << 39,
  kVh = std::uint64_t(1) << 40,
  kDs = std::uint64_t(1) << 41,
  kDm = std::uint64_t(1) << 42,
};

constexpr std::uint64_t kArgs = std::uint64_t(0x3F) << 25;

constexpr std::uint64_t kCommon = kSid | kTok | kCk;
constexpr std::uint64_t kDetails = kCx | kCy | kPx | kPy | kSx | kSy | kWx | kWy | kDx | kDy |
                                   kBtn | kMod | kKc | kCc | kWd | kTt | kTtt | kCt | kGs | kGr |
                                   kScx | kScy | kVw | kVh | kDs | kDm;

struct KeyName {
  std::string_view name;
  Key key;
};

constexpr KeyName kKeys[] = {
    {"sid", kSid},         {"tok", kTok},         {"ck", kCk},           {"seq", kSeq},
    {"ack", kAck},         {"sig", kSig},         {"el", kEl},           {"type", kType},
    {"path", kPath},       {"cx", kCx},           {"cy", kCy},           {"px", kPx},
    {"py", kPy},           {"sx", kSx},           {"sy", kSy},           {"wx", kWx},
    {"wy", kWy},           {"dx", kDx},           {"dy", kDy},           {"btn", kBtn},
    {"mod", kMod},         {"kc", kKc},           {"cc", kCc},           {"wd", kWd},
    {"js", kJs},           {"a0", kA0},           {"a1", Key(kA0 << 1)}, {"a2", Key(kA0 << 2)},
    {"a3", Key(kA0 << 3)}, {"a4", Key(kA0 << 4)}, {"a5", Key(kA0 << 5)}, {"sel", kSel},
    {"tt", kTt},           {"ttt", kTtt},         {"ct", kCt},           {"gs", kGs},
    {"gr", kGr},           {"scx", kScx},         {"scy", kScy},         {"vw", kVw},
    {"vh", kVh},           {"ds", kDs},           {"dm", kDm},
};

// A finite number of at most magnitude bound, written as JavaScript's String(number) does
// (no NaN, no infinity, no hex).
bool parseFinite(std::string_view text, double& value, double bound) noexcept {
  if (text.empty() || text.size() > 32 || text.front() == '+') return false;
  double parsed = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (!(parsed >= -bound && parsed <= bound)) return false;  // also refuses NaN
  value = parsed;
  return true;
}

// A list of touches: "" or touches separated by ';', each nine integers separated by ','
// (identifier, client x y, page x y, screen x y, widget x y).
bool parseTouches(std::string_view text, std::size_t maxTouches, std::vector<Touch>& out) {
  out.clear();
  if (text.empty()) return true;
  std::size_t start = 0;
  while (start <= text.size()) {
    if (out.size() == maxTouches) return false;
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view touch = text.substr(start, end - start);
    start = end + 1;
    long long identifier = 0;
    int v[8] = {};
    std::size_t from = 0;
    for (int i = 0; i < 9; ++i) {
      std::size_t comma = touch.find(',', from);
      if ((comma == std::string_view::npos) != (i == 8)) return false;
      if (comma == std::string_view::npos) comma = touch.size();
      const std::string_view field = touch.substr(from, comma - from);
      from = comma + 1;
      const bool ok = i == 0 ? parseNumber<long long>(field, identifier, -(1LL << 53), 1LL << 53)
                             : parseInt32(field, v[i - 1]);
      if (!ok) return false;
    }
    out.emplace_back(identifier, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  }
  return true;
}

// "<start>:<end>:<name>" with 0 <= start <= end and a name of at most maxName bytes.
bool parseSelection(std::string_view text, std::size_t maxName, RuntimeRequest& out) {
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view name = text.substr(second + 1);
  int start = 0, end = 0;
  if (!parseInt32(text.substr(0, first), start) ||
      !parseInt32(text.substr(first + 1, second - first - 1), end) || start < 0 || end < start ||
      name.empty() || name.size() > maxName)
    return false;
  out.selectionOwner = Wt::detail::repairUtf8(name);
  out.selectionStart = start;
  out.selectionEnd = end;
  return true;
}

bool fail(std::string& error, const char* why) {
  error = why;
  return false;
}

}  // namespace

bool isWellFormedSecret(std::string_view text) noexcept {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

bool decodeRuntimeRequest(RuntimeRequestKind kind, std::string_view body,
                          const RuntimeRequestLimits& limits, RuntimeRequest& out,
                          std::string& error) {
  out = RuntimeRequest();
  const std::size_t maxFields =
      kFixedFields + (kind == RuntimeRequestKind::Event ? limits.maxFormValues : 0);
  if (static_cast<std::size_t>(std::count(body.begin(), body.end(), '&')) + 1 > maxFields)
    return fail(error, "too many fields");

  std::uint64_t allowed = kCommon;
  switch (kind) {
    case RuntimeRequestKind::Event:
      allowed |= kSeq | kAck | kSig | kEl | kType | kPath | kDetails | kJs | kArgs | kSel;
      break;
    case RuntimeRequestKind::Poll:
      allowed |= kAck;
      break;
    case RuntimeRequestKind::KeepAlive:
      break;
  }

  std::uint64_t seen = 0;
  std::string name;
  std::string value;
  std::size_t start = 0;
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view piece = body.substr(start, end - start);
    start = end + 1;

    const std::size_t eq = piece.find('=');
    if (piece.empty() || eq == std::string_view::npos) return fail(error, "malformed field");
    if (!decodeComponent(piece.substr(0, eq), name) ||
        !decodeComponent(piece.substr(eq + 1), value))
      return fail(error, "bad escape");

    if (name.size() > 2 && name[0] == 'f' && name[1] == '.') {
      if (kind != RuntimeRequestKind::Event) return fail(error, "unexpected form value");
      if (out.formValues.size() >= limits.maxFormValues) return fail(error, "too many form values");
      if (name.size() - 2 > limits.maxNameBytes) return fail(error, "form element name too long");
      out.formValues.emplace_back(Wt::detail::repairUtf8(std::string_view(name).substr(2)),
                                  Wt::detail::repairUtf8(value));
      continue;
    }

    const auto known = std::find_if(std::begin(kKeys), std::end(kKeys),
                                    [&name](const KeyName& k) { return k.name == name; });
    if (known == std::end(kKeys) || !(allowed & known->key)) return fail(error, "unexpected field");
    if (seen & known->key) return fail(error, "repeated field");
    seen |= known->key;

    JavaScriptEvent& e = out.event;
    bool ok = true;
    if (known->key & kArgs) {
      const std::size_t index = std::countr_zero(static_cast<std::uint64_t>(known->key)) -
                                std::countr_zero(static_cast<std::uint64_t>(kA0));
      if (value.size() > limits.maxArgumentBytes) return fail(error, "argument too long");
      if (out.arguments.size() <= index) out.arguments.resize(index + 1);
      out.arguments[index] = Wt::detail::repairUtf8(value);
      continue;
    }
    switch (known->key) {
      case kSid:
        ok = isWellFormedSecret(value);
        out.sessionId = value;
        break;
      case kTok:
        ok = isWellFormedSecret(value);
        out.token = value;
        break;
      case kCk:
        ok = value == "0" || value == "1";
        out.cookiesEnabled = value == "1";
        break;
      case kSeq:
        ok = parseNumber<std::uint64_t>(value, out.seq, 1, std::uint64_t(1) << 53);
        break;
      case kAck:
        ok = parseNumber<std::uint64_t>(value, out.ack, 0, std::uint64_t(1) << 53);
        break;
      case kSig:
        ok = parseNumber<unsigned>(value, out.signalId, 0, std::numeric_limits<unsigned>::max());
        break;
      case kJs:
        ok = !value.empty() && value.size() <= limits.maxNameBytes;
        out.signalName = Wt::detail::repairUtf8(value);
        break;
      case kEl:
        ok = !value.empty() && value.size() <= limits.maxNameBytes;
        out.elementId = Wt::detail::repairUtf8(value);
        break;
      case kType:
        ok = isEventType(value);
        e.type = value;
        break;
      case kPath:
        ok = !value.empty() && value[0] == '/' && value.size() <= limits.maxPathBytes;
        out.internalPath = Wt::detail::repairUtf8(value);
        break;
      case kCx:
        ok = parseInt32(value, e.clientX);
        break;
      case kCy:
        ok = parseInt32(value, e.clientY);
        break;
      case kPx:
        ok = parseInt32(value, e.documentX);
        break;
      case kPy:
        ok = parseInt32(value, e.documentY);
        break;
      case kSx:
        ok = parseInt32(value, e.screenX);
        break;
      case kSy:
        ok = parseInt32(value, e.screenY);
        break;
      case kWx:
        ok = parseInt32(value, e.widgetX);
        break;
      case kWy:
        ok = parseInt32(value, e.widgetY);
        break;
      case kDx:
        ok = parseInt32(value, e.dragDX);
        break;
      case kDy:
        ok = parseInt32(value, e.dragDY);
        break;
      case kBtn:
        ok = parseInt32(value, e.button) && e.button >= -1 && e.button <= 4;
        break;
      case kMod:
        ok = parseInt32(value, e.modifiers) && e.modifiers >= 0 && e.modifiers <= 15;
        break;
      case kKc:
        ok = parseInt32(value, e.keyCode) && e.keyCode >= 0 && e.keyCode <= 0xFFFF;
        break;
      case kCc:
        ok = parseInt32(value, e.charCode) && e.charCode >= 0 && e.charCode <= 0x10FFFF;
        break;
      case kWd:
        ok = parseInt32(value, e.wheelDelta);
        break;
      case kSel:
        ok = parseSelection(value, limits.maxNameBytes, out);
        break;
      case kTt:
        ok = parseTouches(value, limits.maxTouches, e.touches);
        break;
      case kTtt:
        ok = parseTouches(value, limits.maxTouches, e.targetTouches);
        break;
      case kCt:
        ok = parseTouches(value, limits.maxTouches, e.changedTouches);
        break;
      case kGs:
        ok = parseFinite(value, e.scale, 1e6) && e.scale >= 0;
        break;
      case kGr:
        ok = parseFinite(value, e.rotation, 1e6);
        break;
      case kScx:
        ok = parseInt32(value, e.scrollX);
        break;
      case kScy:
        ok = parseInt32(value, e.scrollY);
        break;
      case kVw:
        ok = parseInt32(value, e.viewportWidth) && e.viewportWidth >= 0;
        break;
      case kVh:
        ok = parseInt32(value, e.viewportHeight) && e.viewportHeight >= 0;
        break;
      case kDs:
        ok = !value.empty() && value.size() <= limits.maxNameBytes;
        e.dragSource = Wt::detail::repairUtf8(value);
        break;
      case kDm:
        ok = value.size() <= limits.maxNameBytes;
        e.dragMimeType = Wt::detail::repairUtf8(value);
        break;
      case kA0:
        break;  // the arguments are taken above
    }
    if (!ok) return fail(error, "bad value");
  }

  if ((seen & (kSid | kTok)) != (kSid | kTok)) return fail(error, "missing session");
  if (kind == RuntimeRequestKind::Poll && !(seen & kAck)) return fail(error, "missing ack");
  if (kind == RuntimeRequestKind::Event) {
    if (!(seen & kSeq)) return fail(error, "missing seq");
    const bool script = seen & kJs;
    const bool signal = seen & (kSig | kType) || (!script && (seen & kEl));
    if (signal && (seen & (kSig | kEl | kType)) != (kSig | kEl | kType))
      return fail(error, "incomplete signal");
    if (script && !(seen & kEl)) return fail(error, "incomplete signal");
    if (script && signal) return fail(error, "two signals");
    if ((signal || script) && (seen & kPath)) return fail(error, "signal and path");
    if (!signal && (seen & kDetails)) return fail(error, "details without a signal");
    // Arguments come numbered from a0 with none left out.
    const std::uint64_t args = seen & kArgs;
    if (args && !script) return fail(error, "arguments without a signal");
    if (args & (args + kA0)) return fail(error, "arguments not numbered from a0");
    out.kind = script           ? EventKind::JavaScriptSignal
               : signal         ? EventKind::Signal
               : (seen & kPath) ? EventKind::InternalPath
                                : EventKind::None;
  }

  std::vector<const std::string*> names;
  names.reserve(out.formValues.size());
  for (const auto& [n, v] : out.formValues) names.push_back(&n);
  std::sort(names.begin(), names.end(),
            [](const std::string* a, const std::string* b) { return *a < *b; });
  for (std::size_t i = 1; i < names.size(); ++i)
    if (*names[i] == *names[i - 1]) return fail(error, "repeated form value");
  return true;
}

}  // namespace Wt::web
