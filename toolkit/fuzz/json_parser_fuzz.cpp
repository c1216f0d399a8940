// Fuzzes Wt::Json::parse. What parses must serialize to text that parses to an equal value
// (numbers that JSON cannot hold aside, which are written as null), and a refusal must say
// why; nothing may crash or read out of bounds, however deep or broken the input.
#include <Wt/Json/Parser.h>
#include <Wt/Json/Serializer.h>
#include <Wt/Json/Value.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  Wt::Json::Value value;
  Wt::Json::ParseError error;
  if (!Wt::Json::parse(input, value, error, /*validateUTF8=*/true)) {
    if (std::string(error.what()).empty()) {
      std::fprintf(stderr, "json_parser: refused without a reason\n");
      std::abort();
    }
    return 0;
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
