// The toolkit's JSON parser as a stream of events (standard headers only), for a binding that
// builds values of its own kind straight from the text, with no Wt::Json::Value in between.
#pragma once

#include <cstddef>
#include <string_view>

namespace Wt::Json {
class ParseError;
}  // namespace Wt::Json

namespace Wt::Json::detail {

/// What the parser reads, in document order. Containers are announced when they close, with
/// the number of their members or items, which are the last values handed over (and, for an
/// object, the last names). A function returns false to stop the parse. Texts are complete
/// (escapes resolved) and live only during the call; numbers come as Wt::Json::parse() reads
/// them: an integer that fits a long long as one, every other number as the nearest double.
class ParseEvents {
 public:
  virtual bool objectEnd(std::size_t members) = 0;
  virtual bool arrayEnd(std::size_t items) = 0;
  virtual bool name(std::string_view text) = 0;
  virtual bool string(std::string_view text) = 0;
  virtual bool integer(long long value) = 0;
  virtual bool number(double value) = 0;
  virtual bool boolean(bool value) = 0;
  virtual bool null() = 0;

 protected:
  ~ParseEvents() = default;
};

/// Parses the size bytes at data as Wt::Json::parse() does, with the same limits and the same
/// refusals, handing what it reads to events. False when the document is refused (error set,
/// with the message Wt::Json::parse() gives) or when events stopped it (error untouched).
bool parseEvents(const char* data, std::size_t size, ParseEvents& events, ParseError& error,
                 bool validateUTF8);

}  // namespace Wt::Json::detail
