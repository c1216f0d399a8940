#include <Wt/WJavaScript.h>
#include <Wt/WObject.h>

#include <algorithm>
#include <charconv>
#include <system_error>

#include "core/detail/js_literal.h"

namespace Wt::Signals::Impl {

namespace {

template <class T>
bool parseNumber(const std::string& text, T& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  T parsed{};
  const auto [end, error] = std::from_chars(first, last, parsed);
  if (text.empty() || error != std::errc() || end != last) return false;
  value = parsed;
  return true;
}

}  // namespace

JSignalBase::JSignalBase(WObject* object, std::string name)
    : EventSignalBase(std::move(name), object) {
  if (object) object->jsignals_.push_back(this);
}

JSignalBase::~JSignalBase() {
  if (WObject* object = sender()) std::erase(object->jsignals_, this);
}

bool parseJsArg(const std::string& text, bool& value) {
  if (text == "true" || text == "1")
    value = true;
  else if (text == "false" || text == "0")
    value = false;
  else
    return false;
  return true;
}

bool parseJsArg(const std::string& text, int& value) { return parseNumber(text, value); }
bool parseJsArg(const std::string& text, unsigned& value) { return parseNumber(text, value); }
bool parseJsArg(const std::string& text, long& value) { return parseNumber(text, value); }
bool parseJsArg(const std::string& text, unsigned long& value) { return parseNumber(text, value); }
bool parseJsArg(const std::string& text, long long& value) { return parseNumber(text, value); }
bool parseJsArg(const std::string& text, unsigned long long& value) {
  return parseNumber(text, value);
}
bool parseJsArg(const std::string& text, float& value) { return parseNumber(text, value); }
bool parseJsArg(const std::string& text, double& value) { return parseNumber(text, value); }

bool parseJsArg(const std::string& text, std::string& value) {
  value = text;
  return true;
}

std::string createJsEmitCall(const WObject* sender, const std::string& name,
                             std::initializer_list<std::string> args) {
  std::string result = "Wt.emit(";
  detail::appendJsStringLiteral(result, sender ? sender->id() : std::string("Wt"));
  result += ',';
  detail::appendJsStringLiteral(result, name);
  for (const std::string& arg : args) {
    result += ',';
    result += arg;
  }
  result += ')';
  return result;
}

}  // namespace Wt::Signals::Impl
