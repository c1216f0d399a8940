#include "widgets/validators/ValidatorText.h"

#include <Wt/WException.h>

#include "core/detail/js_literal.h"

namespace Wt::validators {

WString message(const WString& custom, std::string_view fallback, std::string_view one,
                std::string_view two) {
  const std::string text = custom.empty() ? std::string(fallback) : custom.toUTF8();
  std::string out;
  out.reserve(text.size() + one.size() + two.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "{1}") == 0) {
      out += one;
      i += 2;
    } else if (text.compare(i, 3, "{2}") == 0) {
      out += two;
      i += 2;
    } else {
      out += text[i];
    }
  }
  return WString::fromUTF8(out);
}

void appendJsString(std::string& out, std::string_view text) {
  Wt::detail::appendJsStringLiteral(out, text);
}

std::string_view trimTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::shared_ptr<const std::regex> compilePattern(const std::string& pattern) {
  if (pattern.empty()) return nullptr;
  try {
    return std::make_shared<const std::regex>(pattern, std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    throw WException("invalid regular expression '" + pattern + "': " + e.what());
  }
}

WString tooSmallMessage(const WString& custom, bool bottomSet, bool topSet, std::string_view bottom,
                        std::string_view top) {
  if (!custom.empty()) return message(custom, "", bottom, top);
  if (!bottomSet) return WString();
  return topSet ? message({}, "The number must be in the range {1} to {2}", bottom, top)
                : message({}, "The number must be larger than {1}", bottom);
}

WString tooLargeMessage(const WString& custom, bool bottomSet, bool topSet, std::string_view bottom,
                        std::string_view top) {
  if (!custom.empty()) return message(custom, "", bottom, top);
  if (!topSet) return WString();
  return bottomSet ? message({}, "The number must be in the range {1} to {2}", bottom, top)
                   : message({}, "The number must be smaller than {1}", top);
}

std::string numberJavaScript(const std::string& blank, bool ignoreTrailingSpaces,
                             std::string_view parse, const WString& notANumber,
                             std::string_view bottom, const WString& tooSmall, std::string_view top,
                             const WString& tooLarge) {
  std::string js = "{validate:function(t){" + blank;
  if (ignoreTrailingSpaces) js += "t=t.replace(/ +$/,'');";
  js += parse;
  js += "if(!isFinite(n))return {valid:false,message:";
  appendJsString(js, notANumber.toUTF8());
  js += "};if(n<";
  js += bottom;
  js += ")return {valid:false,message:";
  appendJsString(js, tooSmall.toUTF8());
  js += "};if(n>";
  js += top;
  js += ")return {valid:false,message:";
  appendJsString(js, tooLarge.toUTF8());
  js += "};return {valid:true};}}";
  return js;
}

}  // namespace Wt::validators
