// Wt::Json::parse: JSON text into values, and Wt::Json::ParseError.
#pragma once

#include <Wt/WException.h>

#include <cstddef>
#include <string>

namespace Wt::Json {

class Object;
class Value;

/// A document that is not JSON (or not what was asked for), with the reason.
class ParseError : public WException {
 public:
  /// Creates an error with an empty message.
  ParseError();
  /// Creates an error with a message.
  explicit ParseError(const std::string& message);
  /// Sets the message.
  void setError(const std::string& message);
};

/// Parses a JSON document of any kind into result; throws ParseError. With validateUTF8,
/// text that is not UTF-8 is an error.
void parse(const std::string& input, Value& result, bool validateUTF8 = true);
/// Parses a JSON document of any kind into result; false, with error set, when it fails.
bool parse(const std::string& input, Value& result, ParseError& error, bool validateUTF8 = true);
/// Parses the size bytes at data (a document held elsewhere, read in place) into result;
/// false, with error set, when it fails.
bool parse(const char* data, std::size_t size, Value& result, ParseError& error,
           bool validateUTF8 = true);
/// Parses a JSON document that must be an object into result; throws ParseError.
void parse(const std::string& input, Object& result, bool validateUTF8 = true);
/// Parses a JSON document that must be an object into result; false, with error set, when it
/// fails.
bool parse(const std::string& input, Object& result, ParseError& error, bool validateUTF8 = true);

}  // namespace Wt::Json
