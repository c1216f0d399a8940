// Wt::Json::Value: one JSON value (null, string, boolean, number, object or array), and
// Wt::Json::Type, the kinds of value. Object and Array are in their own headers.
#pragma once

#include <Wt/WException.h>
#include <Wt/WString.h>

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <variant>

namespace Wt::Json {

class Object;
class Array;

/// The kind of a JSON value.
enum class Type { Null = 0, String = 1, Bool = 2, Number = 3, Object = 4, Array = 5 };

/// Thrown when a value is read as a type it does not have.
class TypeException : public WException {
 public:
  /// Creates the exception for a value of type actual read as expected.
  TypeException(const std::string& name, Type actual, Type expected);
  /// Returns the name of the member read (empty for a plain value).
  const std::string& name() const { return name_; }
  /// Returns the value's type.
  Type actualType() const { return actual_; }
  /// Returns the type it was read as.
  Type expectedType() const { return expected_; }

 private:
  std::string name_;
  Type actual_;
  Type expected_;
};

/// One JSON value. A number keeps the integer or the double it was made from; both are of
/// type Number. Objects and arrays are held by value: copying a Value copies them.
class Value {
 public:
  /// The null value.
  static const Value Null;
  /// The boolean true.
  static const Value True;
  /// The boolean false.
  static const Value False;

  /// Creates a null value.
  Value();
  /// Creates a boolean.
  Value(bool value);
  /// Creates a number from an integer.
  Value(int value);
  /// Creates a number from an integer.
  Value(long long value);
  /// Creates a number from a double.
  Value(double value);
  /// Creates a string.
  Value(const WString& value);
  /// Creates a string from UTF-8 text.
  Value(const char* value);
  /// Creates a string from UTF-8 text.
  Value(std::string value);
  /// Creates an object holding a copy of value.
  Value(const Object& value);
  /// Creates an object, taking value.
  Value(Object&& value);
  /// Creates an array holding a copy of value.
  Value(const Array& value);
  /// Creates an array, taking value.
  Value(Array&& value);
  /// Creates the default value of a type (null, "", false, 0, {} or []).
  explicit Value(Type type);

  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  /// Returns the type.
  Type type() const {
    // The alternatives of Data, in order: null, string, bool, integer, double, object, array.
    static constexpr Type kTypes[] = {Type::Null,   Type::String, Type::Bool, Type::Number,
                                      Type::Number, Type::Object, Type::Array};
    const std::size_t i = data_.index();  // variant_npos after a failed assignment
    return i < std::size(kTypes) ? kTypes[i] : Type::Null;
  }
  /// Returns whether the value is null.
  bool isNull() const { return type() == Type::Null; }

  /// Returns the boolean; throws TypeException for another type.
  operator bool() const;
  /// Returns the number as an int (truncated); throws TypeException for another type.
  operator int() const;
  /// Returns the number as a long long (truncated); throws TypeException for another type.
  operator long long() const;
  /// Returns the number as a double; throws TypeException for another type.
  operator double() const;
  /// Returns the string; throws TypeException for another type.
  operator WString() const;
  /// Returns the string as UTF-8; throws TypeException for another type.
  operator std::string() const;
  /// Returns the object; throws TypeException for another type.
  operator const Object&() const;
  /// Returns the object; throws TypeException for another type.
  operator Object&();
  /// Returns the array; throws TypeException for another type.
  operator const Array&() const;
  /// Returns the array; throws TypeException for another type.
  operator Array&();

  /// Returns the string's UTF-8 text; throws TypeException for another type.
  const std::string& asUTF8() const;
  /// Whether the number was made from an integer (and is written as one).
  bool isInteger() const;

  /// Returns the boolean, or v when the value is null; throws for another type.
  bool orIfNull(bool v) const;
  /// Returns the number, or v when the value is null; throws for another type.
  int orIfNull(int v) const;
  /// Returns the number, or v when the value is null; throws for another type.
  long long orIfNull(long long v) const;
  /// Returns the number, or v when the value is null; throws for another type.
  double orIfNull(double v) const;
  /// Returns the string, or v when the value is null; throws for another type.
  WString orIfNull(const WString& v) const;
  /// Returns the string, or v when the value is null; throws for another type.
  std::string orIfNull(const char* v) const;

  /// Returns the value converted to a boolean value (null when it is no boolean and no
  /// "true"/"false" string).
  Value toBool() const;
  /// Returns the value converted to a number (null when it cannot be).
  Value toNumber() const;
  /// Returns the value converted to a string (null for objects and arrays).
  Value toString() const;

  /// Same type and same content (numbers compare as doubles).
  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

 private:
  using Data = std::variant<std::monostate, std::string, bool, long long, double,
                            std::unique_ptr<Object>, std::unique_ptr<Array>>;
  Data data_;

  void requireType(Type expected) const;
};

/// Returns the name of a type ("Null", "String", ...).
const char* typeName(Type type) noexcept;

}  // namespace Wt::Json
