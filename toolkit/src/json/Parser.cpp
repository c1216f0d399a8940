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

namespace Wt::Json {

namespace {

namespace bj = boost::json;
using boost::system::error_code;

// Deep enough for real documents, shallow enough that recursion over the result (the
// serializer's, and Python's converting it) stays far from the end of a thread's stack.
constexpr std::size_t kMaxDepth = 512;

// Builds the values as the parser reads them, with no document of Boost.JSON's in between.
// Numbers that are not plain integers are converted from their text by std::from_chars,
// which rounds correctly (the parser's own conversion may be off in the last digit).
class Builder {
 public:
  static constexpr std::size_t max_object_size = std::size_t(-1);
  static constexpr std::size_t max_array_size = std::size_t(-1);
  static constexpr std::size_t max_key_size = std::size_t(-1);
  static constexpr std::size_t max_string_size = std::size_t(-1);

  Value result;

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }

  bool on_object_begin(error_code&) {
    ++depth_;
    return true;
  }
  bool on_object_end(std::size_t n, error_code&) {
    // The members are the last n values, their names the last n names. A name given twice
    // keeps its last value, as JavaScript's JSON.parse does.
    Object object;
    const std::size_t first = values_.size() - n;
    const std::size_t firstName = names_.size() - n;
    for (std::size_t i = 0; i < n; ++i)
      object.insert_or_assign(std::move(names_[firstName + i]), std::move(values_[first + i]));
    names_.resize(firstName);
    values_.resize(first);
    --depth_;
    return add(Value(std::move(object)));
  }
  bool on_array_begin(error_code&) {
    ++depth_;
    return true;
  }
  bool on_array_end(std::size_t n, error_code&) {
    const std::size_t first = values_.size() - n;
    Array array(std::make_move_iterator(values_.begin() + first),
                std::make_move_iterator(values_.end()));
    values_.resize(first);
    --depth_;
    return add(Value(std::move(array)));
  }

  bool on_key_part(bj::string_view s, std::size_t, error_code&) {
    text_.append(s.data(), s.size());
    return true;
  }
  bool on_key(bj::string_view s, std::size_t, error_code&) {
    text_.append(s.data(), s.size());
    names_.push_back(std::move(text_));
    text_.clear();
    return true;
  }
  bool on_string_part(bj::string_view s, std::size_t, error_code&) {
    text_.append(s.data(), s.size());
    return true;
  }
  bool on_string(bj::string_view s, std::size_t, error_code&) {
    text_.append(s.data(), s.size());
    std::string text = std::move(text_);
    text_.clear();
    return add(Value(std::move(text)));
  }

  bool on_number_part(bj::string_view s, error_code&) {
    number_.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, bj::string_view, error_code&) {
    number_.clear();
    return add(Value(static_cast<long long>(i)));
  }
  bool on_uint64(std::uint64_t, bj::string_view s, error_code&) {
    return add(Value(exact(s, std::numeric_limits<double>::infinity())));  // beyond a long long
  }
  bool on_double(double d, bj::string_view s, error_code&) { return add(Value(exact(s, d))); }

  bool on_bool(bool b, error_code&) { return add(Value(b)); }
  bool on_null(error_code&) { return add(Value()); }
  bool on_comment_part(bj::string_view, error_code&) { return true; }
  bool on_comment(bj::string_view, error_code&) { return true; }

 private:
  double exact(bj::string_view last, double parsed) {
    number_.append(last.data(), last.size());
    double d = parsed;
    const char* first = number_.data();
    const auto [end, ec] = std::from_chars(first, first + number_.size(), d);
    if (ec != std::errc() || end != first + number_.size()) d = parsed;  // beyond a double
    number_.clear();
    return d;
  }

  bool add(Value v) {
    if (depth_ == 0) {
      result = std::move(v);
      return true;
    }
    values_.push_back(std::move(v));
    return true;
  }

  // The values of the arrays and objects still open, innermost last (one stack for all of
  // them, so each container is made once, at its final size), and the names of the open
  // objects' members.
  std::vector<Value> values_;
  std::vector<std::string> names_;
  int depth_ = 0;  // arrays and objects open
  std::string text_;
  std::string number_;
};

bool parseValue(std::string_view input, Value& result, ParseError& error, bool validateUTF8) {
  bj::parse_options options;
  options.max_depth = kMaxDepth;
  options.allow_invalid_utf8 = !validateUTF8;
  bj::basic_parser<Builder> parser(options);
  error_code ec;
  const std::size_t used = parser.write_some(false, input.data(), input.size(), ec);
  if (!ec && used != input.size()) ec = bj::error::extra_data;
  if (ec) {
    error.setError("Json::parse: " + ec.message());
    return false;
  }
  result = std::move(parser.handler().result);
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
