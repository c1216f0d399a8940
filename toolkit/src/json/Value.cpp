/*
 * Holds one JSON value in the variant data_, whose alternatives are null, string, bool, integer,
 * double, and an Object or Array owned through unique_ptr, so copying a Value deep-copies its
 * containers. Integers and doubles both report Type::Number, and isInteger() tells them apart. The
 * conversion operators check the type through requireType() and throw TypeException on a mismatch.
 * Numeric reads convert between the two number forms and saturate rather than overflow. orIfNull
 * and the toBool/toNumber/toString methods give more lenient reads. Object lookups fall back to
 * the shared Value::Null when a name is missing.
 */
#include <Wt/Json/Array.h>
#include <Wt/Json/Object.h>
#include <Wt/Json/Value.h>

#include <cmath>
#include <limits>

#include "core/detail/number.h"

namespace Wt::Json {

namespace {

// These numbers are used as variant indices by index() and std::get, so their order has to match
// the order of the alternatives in data_'s type.
enum Index { kNull, kString, kBool, kInteger, kDouble, kObject, kArray };

}  // namespace

const char* typeName(Type type) noexcept {
  switch (type) {
    case Type::Null:
      return "Null";
    case Type::String:
      return "String";
    case Type::Bool:
      return "Bool";
    case Type::Number:
      return "Number";
    case Type::Object:
      return "Object";
    case Type::Array:
      return "Array";
  }
  // Reached only for a value outside the enumerators.
  return "Null";
}

// For example, name "age", actual String and expected Number give "Json::TypeException: age: a
// value of type String read as Number". An empty name drops the "name: " part.
TypeException::TypeException(const std::string& name, Type actual, Type expected)
    : WException("Json::TypeException: " + (name.empty() ? std::string() : name + ": ") +
                 "a value of type " + typeName(actual) + " read as " + typeName(expected)),
      name_(name),
      actual_(actual),
      expected_(expected) {}

// Shared constants: Object::get returns a reference to Null for a missing name, and toBool returns
// copies of True and False.
const Value Value::Null;
const Value Value::True(true);
const Value Value::False(false);
const Object Object::Empty;
const Array Array::Empty;

Value::Value() = default;
Value::Value(bool value) : data_(value) {}
Value::Value(int value) : data_(static_cast<long long>(value)) {}
Value::Value(long long value) : data_(value) {}
Value::Value(double value) : data_(value) {}
Value::Value(const WString& value) : data_(value.toUTF8()) {}
// A null pointer gives an empty string, not a Null value.
Value::Value(const char* value) : data_(std::string(value ? value : "")) {}
Value::Value(std::string value) : data_(std::move(value)) {}
Value::Value(const Object& value) : data_(std::make_unique<Object>(value)) {}
Value::Value(Object&& value) : data_(std::make_unique<Object>(std::move(value))) {}
Value::Value(const Array& value) : data_(std::make_unique<Array>(value)) {}
Value::Value(Array&& value) : data_(std::make_unique<Array>(std::move(value))) {}

// Each type starts at its empty or zero value; Number starts as the integer 0, so isInteger() is
// true.
Value::Value(Type type) {
  switch (type) {
    case Type::Null:
      break;
    case Type::String:
      data_ = std::string();
      break;
    case Type::Bool:
      data_ = false;
      break;
    case Type::Number:
      data_ = 0LL;
      break;
    case Type::Object:
      data_ = std::make_unique<Object>();
      break;
    case Type::Array:
      data_ = std::make_unique<Array>();
      break;
  }
}

// Delegates to copy assignment so the deep-copy logic lives in one place. data_ starts out null
// and is then replaced.
Value::Value(const Value& other) { *this = other; }

// Moving the unique_ptr would leave other holding the Object or Array alternative with an empty
// pointer. Resetting other to null keeps its type() consistent with what it actually holds.
Value::Value(Value&& other) noexcept : data_(std::move(other.data_)) { other.data_ = {}; }

Value& Value::operator=(const Value& other) {
  if (this == &other) return *this;
  switch (other.data_.index()) {
    case kObject:
      // Containers are copied element by element into a new allocation, so the two Values never
      // share an Object or Array.
      data_ = std::make_unique<Object>(*std::get<kObject>(other.data_));
      break;
    case kArray:
      data_ = std::make_unique<Array>(*std::get<kArray>(other.data_));
      break;
    case kString:
      data_ = std::get<kString>(other.data_);
      break;
    case kBool:
      data_ = std::get<kBool>(other.data_);
      break;
    case kInteger:
      data_ = std::get<kInteger>(other.data_);
      break;
    case kDouble:
      data_ = std::get<kDouble>(other.data_);
      break;
    default:
      data_ = {};
  }
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    // other may live inside what this holds now (a member moved into its own object): empty
    // it before that is destroyed.
    Data taken = std::move(other.data_);
    other.data_ = {};
    data_ = std::move(taken);
  }
  return *this;
}

Value::~Value() = default;

void Value::requireType(Type expected) const {
  if (type() != expected) throw TypeException(std::string(), type(), expected);
}

Value::operator bool() const {
  requireType(Type::Bool);
  return std::get<kBool>(data_);
}

Value::operator double() const {
  requireType(Type::Number);
  // Integers beyond 2^53 may round to the nearest representable double.
  if (data_.index() == kInteger) return static_cast<double>(std::get<kInteger>(data_));
  return std::get<kDouble>(data_);
}

Value::operator long long() const {
  requireType(Type::Number);
  if (data_.index() == kInteger) return std::get<kInteger>(data_);
  const double d = std::get<kDouble>(data_);
  // Truncated toward zero; out of range (and NaN) saturates rather than being undefined.
  if (std::isnan(d)) return 0;
  // 9.2233720368547758e18 is 2^63, the first double too large for a long long. For example, 1e19
  // gives the maximum and -3.7 gives -3.
  if (d >= 9.2233720368547758e18) return std::numeric_limits<long long>::max();
  if (d <= -9.2233720368547758e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(d);
}

// Clamps the long long result into int range: 3e9 gives INT_MAX and -3e9 gives INT_MIN.
Value::operator int() const {
  const long long v = static_cast<long long>(*this);
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

const std::string& Value::asUTF8() const {
  requireType(Type::String);
  return std::get<kString>(data_);
}

Value::operator WString() const { return WString::fromUTF8(asUTF8()); }

Value::operator std::string() const { return asUTF8(); }

Value::operator const Object&() const {
  requireType(Type::Object);
  return *std::get<kObject>(data_);
}

Value::operator Object&() {
  requireType(Type::Object);
  return *std::get<kObject>(data_);
}

Value::operator const Array&() const {
  requireType(Type::Array);
  return *std::get<kArray>(data_);
}

Value::operator Array&() {
  requireType(Type::Array);
  return *std::get<kArray>(data_);
}

bool Value::isInteger() const { return data_.index() == kInteger; }

// Only Null takes the default; any other type that does not match still throws through the
// conversion.
bool Value::orIfNull(bool v) const { return isNull() ? v : static_cast<bool>(*this); }
int Value::orIfNull(int v) const { return isNull() ? v : static_cast<int>(*this); }
long long Value::orIfNull(long long v) const {
  return isNull() ? v : static_cast<long long>(*this);
}
double Value::orIfNull(double v) const { return isNull() ? v : static_cast<double>(*this); }
WString Value::orIfNull(const WString& v) const {
  return isNull() ? v : static_cast<WString>(*this);
}
// Reads through asUTF8(), so a non-string value throws; a null default gives an empty string.
std::string Value::orIfNull(const char* v) const {
  return isNull() ? std::string(v ? v : "") : asUTF8();
}

// Only the exact strings "true" and "false" convert; "True" or "1" give Null, as do numbers and
// containers.
Value Value::toBool() const {
  switch (type()) {
    case Type::Bool:
      return *this;
    case Type::String:
      if (asUTF8() == "true") return True;
      if (asUTF8() == "false") return False;
      return Null;
    default:
      return Null;
  }
}

// A string that parses always becomes a double, even "42"; a string that fails to parse becomes
// Null.
Value Value::toNumber() const {
  switch (type()) {
    case Type::Number:
      return *this;
    case Type::String: {
      double d = 0;
      if (Wt::detail::parseDouble(asUTF8(), d)) return Value(d);
      return Null;
    }
    default:
      return Null;
  }
}

// Integers are formatted by formatInt and doubles by formatNumber. Null, objects and arrays give
// Null.
Value Value::toString() const {
  switch (type()) {
    case Type::String:
      return *this;
    case Type::Bool:
      return Value(std::get<kBool>(data_) ? "true" : "false");
    case Type::Number:
      if (isInteger()) return Value(Wt::detail::formatInt(std::get<kInteger>(data_)));
      return Value(Wt::detail::formatNumber(std::get<kDouble>(data_)));
    default:
      return Null;
  }
}

// Values of different Type are never equal. An integer 1 and a double 1.0 are equal because mixed
// numbers compare as doubles. Objects and arrays use their own operator==.
bool Value::operator==(const Value& other) const {
  if (type() != other.type()) return false;
  switch (type()) {
    case Type::Null:
      return true;
    case Type::String:
      return asUTF8() == other.asUTF8();
    case Type::Bool:
      return std::get<kBool>(data_) == std::get<kBool>(other.data_);
    case Type::Number:
      if (isInteger() && other.isInteger())
        return std::get<kInteger>(data_) == std::get<kInteger>(other.data_);
      return static_cast<double>(*this) == static_cast<double>(other);
    case Type::Object:
      return static_cast<const Object&>(*this) == static_cast<const Object&>(other);
    case Type::Array:
      return static_cast<const Array&>(*this) == static_cast<const Array&>(other);
  }
  return false;
}

// --- Object ----------------------------------------------------------------------------------

std::set<std::string> Object::names() const {
  std::set<std::string> result;
  for (const auto& member : *this) result.insert(member.first);
  return result;
}

// A missing name reports Null, the same as a member that is explicitly null.
Type Object::type(const std::string& name) const {
  const auto it = find(name);
  return it == end() ? Type::Null : it->second.type();
}

// Returns a reference to the static Value::Null for a missing name, so the reference stays valid
// after the call.
const Value& Object::get(const std::string& name) const {
  const auto it = find(name);
  return it == end() ? Value::Null : it->second;
}

}  // namespace Wt::Json
