// Fuzzes the decoder of the browser runtime's requests. The first byte picks the kind of
// request, the rest is its body. A decoded request must stay within the limits, hold only
// valid UTF-8 and well-formed secrets, and name each form element once; a refused one must
// say why.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "core/detail/utf8.h"
#include "web/RuntimeRequest.h"

namespace {

using namespace Wt::web;

// Prints the reason and the whole body, then aborts, so the fuzzer records the input as a crash.
[[noreturn]] void fail(const char* what, std::string_view body) {
  std::fprintf(stderr, "event_decoder: %s\n  body: %.*s\n", what, static_cast<int>(body.size()),
               body.data());
  std::abort();
}

void check(bool ok, const char* what, std::string_view body) {
  if (!ok) fail(what, body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty input has no kind byte, so it is skipped.
  if (size == 0) return 0;
  // The first byte modulo 3 picks one of three kinds, so every byte value maps to a kind; for
  // example, 5 gives kind 2.
  const RuntimeRequestKind kind = static_cast<RuntimeRequestKind>(data[0] % 3);
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);

  // maxFormValues of 8 and the other small limits let short fuzz inputs cross them.
  RuntimeRequestLimits limits;
  limits.maxFormValues = 8;  // small, so that inputs reach it
  limits.maxNameBytes = 16;
  limits.maxPathBytes = 64;
  limits.maxArgumentBytes = 32;

  RuntimeRequest r;
  std::string error;
  // A refusal is accepted as long as an error text was set.
  if (!decodeRuntimeRequest(kind, body, limits, r, error)) {
    check(!error.empty(), "refused without a reason", body);
    return 0;
  }

  using Wt::detail::isValidUtf8;
  check(isWellFormedSecret(r.sessionId) && isWellFormedSecret(r.token), "bad secret", body);
  check(r.formValues.size() <= limits.maxFormValues, "more form values than the limit", body);
  std::set<std::string> names;
  for (const auto& [name, value] : r.formValues) {
    check(isValidUtf8(name) && isValidUtf8(value), "form value not UTF-8", body);
    // Names are checked against three times maxNameBytes, which is 48 bytes here.
    check(name.size() <= limits.maxNameBytes * 3, "form element name too long", body);
    check(names.insert(name).second, "form element named twice", body);
  }
  check(isValidUtf8(r.elementId) && isValidUtf8(r.internalPath) && isValidUtf8(r.event.type),
        "text not UTF-8", body);
  // Only Event requests may carry form values, an event kind or a sequence number, and an Event
  // request must have a sequence number of at least 1.
  if (kind != RuntimeRequestKind::Event)
    check(r.formValues.empty() && r.kind == EventKind::None && r.seq == 0,
          "event fields outside an event", body);
  if (kind == RuntimeRequestKind::Event) check(r.seq >= 1, "event without a sequence number", body);
  // For each event kind, the fields it needs must be present and the others empty. For example, a
  // Signal needs an element id and an event type but no internal path.
  switch (r.kind) {
    case EventKind::Signal:
      check(!r.elementId.empty() && !r.event.type.empty() && r.internalPath.empty(),
            "incomplete signal", body);
      // Modifiers must stay within 0 to 15 and the button within -1 to 4.
      check(r.event.modifiers >= 0 && r.event.modifiers <= 15 && r.event.button >= -1 &&
                r.event.button <= 4,
            "event detail out of range", body);
      break;
    case EventKind::JavaScriptSignal:
      check(!r.elementId.empty() && !r.signalName.empty() && r.internalPath.empty() &&
                r.event.type.empty(),
            "incomplete JSignal", body);
      // A JavaScript signal may have at most 6 arguments, each valid UTF-8 and at most 96 bytes
      // (32 times 3).
      check(r.arguments.size() <= 6 && isValidUtf8(r.signalName), "bad JSignal arguments", body);
      for (const std::string& a : r.arguments)
        check(isValidUtf8(a) && a.size() <= limits.maxArgumentBytes * 3, "bad argument", body);
      break;
    case EventKind::InternalPath:
      // Navigation needs a path that starts with '/' and no element id.
      check(!r.internalPath.empty() && r.internalPath[0] == '/' && r.elementId.empty(),
            "bad navigation", body);
      break;
    case EventKind::None:
      check(r.elementId.empty() && r.internalPath.empty() && r.arguments.empty(),
            "stray event fields", body);
      break;
  }
  // Returning 0 tells libFuzzer the input was handled.
  return 0;
}
