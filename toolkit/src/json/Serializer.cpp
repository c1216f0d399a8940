/*
 * Turns a Wt::Json value tree back into JSON text by walking it recursively and appending
 * everything to one string, which take() hands out at the end. value() dispatches on the value's
 * type. object() and array() call separate() before each member and close() after the last one,
 * and these two place every comma, newline and indent. With an indentation of zero the output has
 * no whitespace at all; otherwise each member gets its own line, indented by its nesting level
 * times the indentation in spaces.
 */
#include <Wt/Json/Array.h>
#include <Wt/Json/Object.h>
#include <Wt/Json/Serializer.h>
#include <Wt/Json/Value.h>

#include <cmath>

#include "core/detail/js_literal.h"
#include "core/detail/number.h"

namespace Wt::Json {

namespace {

class Writer {
 public:
  // A negative indentation is clamped to zero, which also makes object members use ":" rather than
  // ": ".
  explicit Writer(int indentation) : indentation_(indentation > 0 ? indentation : 0) {}

  void value(const Value& v, int level) {
    switch (v.type()) {
      case Type::Null:
        out_ += "null";
        break;
      case Type::Bool:
        out_ += static_cast<bool>(v) ? "true" : "false";
        break;
      case Type::Number:
        number(v);
        break;
      case Type::String:
        Wt::detail::appendJsStringLiteral(out_, v.asUTF8());
        break;
      case Type::Object:
        object(static_cast<const Object&>(v), level);
        break;
      case Type::Array:
        array(static_cast<const Array&>(v), level);
        break;
    }
  }

  void object(const Object& o, int level) {
    out_ += '{';
    bool first = true;
    for (const auto& [name, member] : o) {
      separate(first, level + 1);
      Wt::detail::appendJsStringLiteral(out_, name);
      out_ += indentation_ ? ": " : ":";
      value(member, level + 1);
    }
    // first is still true when the loop wrote nothing, so an empty object prints as "{}" with no
    // newline even when indenting.
    close(first, level, '}');
  }

  void array(const Array& a, int level) {
    out_ += '[';
    bool first = true;
    for (const Value& item : a) {
      separate(first, level + 1);
      value(item, level + 1);
    }
    close(first, level, ']');
  }

  std::string take() { return std::move(out_); }

 private:
  void number(const Value& v) {
    // Values held as integers are printed from the long long itself, so integers above 2^53 keep
    // every digit instead of going through a double.
    if (v.isInteger()) {
      Wt::detail::appendInt(out_, static_cast<long long>(v));
      return;
    }
    const double d = static_cast<double>(v);
    if (!std::isfinite(d))
      out_ += "null";  // JSON has no NaN or infinity
    else
      Wt::detail::appendNumber(out_, d);
  }

  // Puts a comma before every member but the first, then starts the member's line at the child
  // level. With indentation 2, the array [1,2] at level 0 becomes "[", "\n  1", ",\n  2" and then
  // close() adds "\n]".
  void separate(bool& first, int level) {
    if (!first) out_ += ',';
    first = false;
    newline(level);
  }

  void close(bool empty, int level, char bracket) {
    if (!empty) newline(level);
    out_ += bracket;
  }

  void newline(int level) {
    if (!indentation_) return;
    out_ += '\n';
    out_.append(static_cast<std::size_t>(level) * indentation_, ' ');
  }

  int indentation_;
  std::string out_;
};

}  // namespace

std::string serialize(const Object& obj, int indentation) {
  Writer w(indentation);
  w.object(obj, 0);
  return w.take();
}

std::string serialize(const Array& arr, int indentation) {
  Writer w(indentation);
  w.array(arr, 0);
  return w.take();
}

std::string serialize(const Value& val, int indentation) {
  Writer w(indentation);
  w.value(val, 0);
  return w.take();
}

}  // namespace Wt::Json
