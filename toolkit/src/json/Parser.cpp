// JSON text into Wt::Json values, read by Boost.JSON's parser (compiled into this file: the
// library is header-only when its sources are included once).
#include <Wt/Json/Array.h>
#include <Wt/Json/Object.h>
#include <Wt/Json/Parser.h>
#include <Wt/Json/Value.h>

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/src.hpp>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "json/ParseEvents.h"

namespace Wt::Json {

namespace {

namespace bj = boost::json;
using boost::system::error_code;

// Deep enough for real documents, shallow enough that recursion over the result (the
// serializer's, and Python's converting it) stays far from the end of a thread's stack.
constexpr std::size_t kMaxDepth = 512;

// Boost.JSON's handler: hands what the parser reads to a Target (the tree builder below, or a
// binding's ParseEvents) as complete texts and exact numbers. Numbers that are not plain
// integers are converted from their text by std::from_chars, which rounds correctly (the
// parser's own conversion may be off in the last digit).
template <class Target>
class Reader {
 public:
  static constexpr std::size_t max_object_size = std::size_t(-1);
  static constexpr std::size_t max_array_size = std::size_t(-1);
  static constexpr std::size_t max_key_size = std::size_t(-1);
  static constexpr std::size_t max_string_size = std::size_t(-1);

  explicit Reader(Target& target) : target_(target) {}

  // Whether the target stopped the parse (rather than the document being refused).
  bool stopped() const { return stopped_; }

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }

  bool on_object_begin(error_code&) { return true; }
  bool on_object_end(std::size_t n, error_code& ec) { return check(target_.objectEnd(n), ec); }
  bool on_array_begin(error_code&) { return true; }
  bool on_array_end(std::size_t n, error_code& ec) { return check(target_.arrayEnd(n), ec); }

  bool on_key_part(bj::string_view s, std::size_t, error_code&) {
    text_.append(s.data(), s.size());
    return true;
  }
  bool on_key(bj::string_view s, std::size_t, error_code& ec) {
    return check(target_.name(complete(s)), ec) && cleared(text_);
  }
  bool on_string_part(bj::string_view s, std::size_t, error_code&) {
    text_.append(s.data(), s.size());
    return true;
  }
  bool on_string(bj::string_view s, std::size_t, error_code& ec) {
    return check(target_.string(complete(s)), ec) && cleared(text_);
  }

  bool on_number_part(bj::string_view s, error_code&) {
    number_.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, bj::string_view, error_code& ec) {
    number_.clear();
    return check(target_.integer(static_cast<long long>(i)), ec);
  }
  bool on_uint64(std::uint64_t, bj::string_view s, error_code& ec) {
    // Beyond a long long: a double.
    return check(target_.number(exact(s, std::numeric_limits<double>::infinity())), ec);
  }
  bool on_double(double d, bj::string_view s, error_code& ec) {
    return check(target_.number(exact(s, d)), ec);
  }

  bool on_bool(bool b, error_code& ec) { return check(target_.boolean(b), ec); }
  bool on_null(error_code& ec) { return check(target_.null(), ec); }
  bool on_comment_part(bj::string_view, error_code&) { return true; }
  bool on_comment(bj::string_view, error_code&) { return true; }

 private:
  bool check(bool going, error_code& ec) {
    if (!going) {
      stopped_ = true;
      ec = bj::error::exception;
    }
    return going;
  }

  static bool cleared(std::string& s) {
    s.clear();
    return true;
  }

  // The whole text of a key or string whose last part is last: in place when it came in one.
  std::string_view complete(bj::string_view last) {
    if (text_.empty()) return std::string_view(last.data(), last.size());
    text_.append(last.data(), last.size());
    return text_;
  }

  double exact(bj::string_view last, double parsed) {
    std::string_view text(last.data(), last.size());
    if (!number_.empty()) {
      number_.append(last.data(), last.size());
      text = number_;
    }
    double d = parsed;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec != std::errc() || end != text.data() + text.size()) d = parsed;  // beyond a double
    number_.clear();
    return d;
  }

  Target& target_;
  bool stopped_ = false;
  std::string text_;
  std::string number_;
};

// Builds the values as the parser reads them, with no document of Boost.JSON's in between.
class Builder {
 public:
  bool objectEnd(std::size_t n) {
    // The members are the last n values, their names the last n names. A name given twice
    // keeps its last value, as JavaScript's JSON.parse does.
    Object object;
    const std::size_t first = values_.size() - n;
    const std::size_t firstName = names_.size() - n;
    for (std::size_t i = 0; i < n; ++i)
      object.insert_or_assign(std::move(names_[firstName + i]), std::move(values_[first + i]));
    names_.resize(firstName);
    values_.resize(first);
    values_.emplace_back(std::move(object));
    return true;
  }
  bool arrayEnd(std::size_t n) {
    const std::size_t first = values_.size() - n;
    Array array(std::make_move_iterator(values_.begin() + first),
                std::make_move_iterator(values_.end()));
    values_.resize(first);
    values_.emplace_back(std::move(array));
    return true;
  }
  bool name(std::string_view s) {
    names_.emplace_back(s);
    return true;
  }
  bool string(std::string_view s) {
    values_.emplace_back(std::string(s));
    return true;
  }
  bool integer(long long i) {
    values_.emplace_back(i);
    return true;
  }
  bool number(double d) {
    values_.emplace_back(d);
    return true;
  }
  bool boolean(bool b) {
    values_.emplace_back(b);
    return true;
  }
  bool null() {
    values_.emplace_back();
    return true;
  }

  // The document's value, once the parser is through.
  Value take() { return std::move(values_.back()); }

 private:
  // The values of the arrays and objects still open, innermost last (one stack for all of
  // them, so each container is made once, at its final size), and the names of the open
  // objects' members.
  std::vector<Value> values_;
  std::vector<std::string> names_;
};

// Reads input into target; false when the document is refused (error set) or the target
// stopped the parse.
template <class Target>
bool read(std::string_view input, Target& target, ParseError& error, bool validateUTF8) {
  bj::parse_options options;
  options.max_depth = kMaxDepth;
  options.allow_invalid_utf8 = !validateUTF8;
  bj::basic_parser<Reader<Target>> parser(options, target);
  error_code ec;
  const std::size_t used = parser.write_some(false, input.data(), input.size(), ec);
  if (parser.handler().stopped()) return false;
  if (!ec && used != input.size()) ec = bj::error::extra_data;
  if (ec) {
    error.setError("Json::parse: " + ec.message());
    return false;
  }
  return true;
}

bool parseValue(std::string_view input, Value& result, ParseError& error, bool validateUTF8) {
  Builder builder;
  if (!read(input, builder, error, validateUTF8)) return false;
  result = builder.take();
  return true;
}

}  // namespace

ParseError::ParseError() : WException(std::string()) {}

ParseError::ParseError(const std::string& message) : WException(message) {}

void ParseError::setError(const std::string& message) { *this = ParseError(message); }

void parse(const std::string& input, Value& result, bool validateUTF8) {
  ParseError error;
  if (!parse(input, result, error, validateUTF8)) throw error;
}

bool parse(const std::string& input, Value& result, ParseError& error, bool validateUTF8) {
  return parseValue(input, result, error, validateUTF8);
}

bool parse(const char* data, std::size_t size, Value& result, ParseError& error,
           bool validateUTF8) {
  return parseValue(std::string_view(data, size), result, error, validateUTF8);
}

bool detail::parseEvents(const char* data, std::size_t size, ParseEvents& events, ParseError& error,
                         bool validateUTF8) {
  return read(std::string_view(data, size), events, error, validateUTF8);
}

void parse(const std::string& input, Object& result, bool validateUTF8) {
  ParseError error;
  if (!parse(input, result, error, validateUTF8)) throw error;
}

bool parse(const std::string& input, Object& result, ParseError& error, bool validateUTF8) {
  Value value;
  if (!parseValue(input, value, error, validateUTF8)) return false;
  if (value.type() != Type::Object) {
    error.setError("Json::parse: the document is not a JSON object");
    return false;
  }
  result = std::move(static_cast<Object&>(value));
  return true;
}

}  // namespace Wt::Json
