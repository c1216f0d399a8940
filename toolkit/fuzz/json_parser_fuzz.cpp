// Fuzzes Wt::Json::parse. What parses must serialize to text that parses to an equal value
// (numbers that JSON cannot hold aside, which are written as null), and a refusal must say
// why; nothing may crash or read out of bounds, however deep or broken the input. The parser's
// events (what a binding builds its own values from) must accept and refuse the same
// documents, for the same reason, and give the same value.
#include <Wt/Json/Array.h>
#include <Wt/Json/Object.h>
#include <Wt/Json/Parser.h>
#include <Wt/Json/Serializer.h>
#include <Wt/Json/Value.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "json/ParseEvents.h"

namespace {

// The values again, from the events alone.
class Rebuild final : public Wt::Json::detail::ParseEvents {
 public:
  bool objectEnd(std::size_t n) override {
    if (n > values_.size() || n > names_.size()) fail("an object of more members than read");
    Wt::Json::Object object;
    for (std::size_t i = 0; i < n; ++i)
      object[names_[names_.size() - n + i]] = values_[values_.size() - n + i];
    names_.resize(names_.size() - n);
    values_.resize(values_.size() - n);
    values_.emplace_back(std::move(object));
    return true;
  }
  bool arrayEnd(std::size_t n) override {
    if (n > values_.size()) fail("an array of more items than read");
    Wt::Json::Array array(values_.end() - static_cast<std::ptrdiff_t>(n), values_.end());
    values_.resize(values_.size() - n);
    values_.emplace_back(std::move(array));
    return true;
  }
  bool name(std::string_view text) override {
    names_.emplace_back(text);
    return true;
  }
  bool string(std::string_view text) override { return add(std::string(text)); }
  bool integer(long long value) override { return add(value); }
  bool number(double value) override { return add(value); }
  bool boolean(bool value) override { return add(value); }
  bool null() override { return add(Wt::Json::Value()); }

  const Wt::Json::Value& result() const {
    if (values_.size() != 1 || !names_.empty()) fail("not one value at the end");
    return values_.back();
  }

 private:
  bool add(Wt::Json::Value v) {
    values_.push_back(std::move(v));
    return true;
  }
  [[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "json_parser: events: %s\n", what);
    std::abort();
  }

  std::vector<Wt::Json::Value> values_;
  std::vector<std::string> names_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  Wt::Json::Value value;
  Wt::Json::ParseError error;
  const bool parsed = Wt::Json::parse(input, value, error, /*validateUTF8=*/true);
  Rebuild events;
  Wt::Json::ParseError eventsError;
  const bool read =
      Wt::Json::detail::parseEvents(input.data(), input.size(), events, eventsError, true);
  if (read != parsed || std::string(eventsError.what()) != error.what()) {
    std::fprintf(stderr, "json_parser: the events and the values disagree on the document\n");
    std::abort();
  }
  if (!parsed) {
    if (std::string(error.what()).empty()) {
      std::fprintf(stderr, "json_parser: refused without a reason\n");
      std::abort();
    }
    return 0;
  }
  if (Wt::Json::serialize(events.result(), 0) != Wt::Json::serialize(value, 0)) {
    std::fprintf(stderr, "json_parser: the events gave another value\n");
    std::abort();
  }
  for (int indentation : {0, 2}) {
    const std::string text = Wt::Json::serialize(value, indentation);
    Wt::Json::Value again;
    if (!Wt::Json::parse(text, again, error, true)) {
      std::fprintf(stderr, "json_parser: its own output did not parse: %s\n", text.c_str());
      std::abort();
    }
    if (Wt::Json::serialize(again, 0) != Wt::Json::serialize(value, 0)) {
      std::fprintf(stderr, "json_parser: the output changed on a second round\n");
      std::abort();
    }
  }
  return 0;
}
