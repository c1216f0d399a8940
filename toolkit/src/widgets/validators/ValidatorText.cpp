#include "widgets/validators/ValidatorText.h"

#include <Wt/WException.h>
#include <Wt/WRegExpValidator.h>
#include <pthread.h>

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

namespace {

// libstdc++'s breadth-first matcher (as WSortFilterProxyModel uses): its stack grows with the
// pattern only, where the default depth-first one recurses once per character of the text.
// It refuses back references (regex_error error_complexity); those patterns keep the
// depth-first matcher, which matchesAll() runs on a thread with a stack for it.
constexpr std::regex::flag_type kBreadthFirst =
#ifdef __GLIBCXX__
    std::regex_constants::__polynomial;
#else
    std::regex::flag_type{};
#endif

}  // namespace

std::shared_ptr<const std::regex> compilePattern(const std::string& pattern) {
  if (pattern.empty()) return nullptr;
  try {
    if constexpr (kBreadthFirst != std::regex::flag_type{}) {
      try {
        return std::make_shared<const std::regex>(pattern, std::regex::ECMAScript | kBreadthFirst);
      } catch (const std::regex_error& e) {
        if (e.code() != std::regex_constants::error_complexity) throw;
      }
    }
    return std::make_shared<const std::regex>(pattern, std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    throw WException("invalid regular expression '" + pattern + "': " + e.what());
  }
}

bool matchesAll(const std::regex& regex, std::string_view text) {
  if (text.size() > WRegExpValidator::kMaxMatchedLength) return false;
  const bool breadthFirst =
      kBreadthFirst != std::regex::flag_type{} && (regex.flags() & kBreadthFirst);
  if (breadthFirst) return std::regex_match(text.begin(), text.end(), regex);
  // The depth-first matcher recurses once per character, several hundred bytes of stack
  // each (kilobytes in a sanitizer build): more than a worker's or a Python thread's stack
  // holds for a text of the limit's length. It runs on a thread whose stack does; the stack
  // is reserved address space, and only what the match touches is ever committed.
  constexpr std::size_t kStack = 64 * 1024 * 1024;
  struct Match {
    const std::regex& regex;
    std::string_view text;
    bool matched = false;
  } match{regex, text};
  auto body = [](void* argument) -> void* {
    auto& m = *static_cast<Match*>(argument);
    try {
      m.matched = std::regex_match(m.text.begin(), m.text.end(), m.regex);
    } catch (const std::regex_error&) {
      m.matched = false;  // error_stack or error_complexity: no match found
    }
    return nullptr;
  };
  pthread_attr_t attributes;
  pthread_t thread;
  if (pthread_attr_init(&attributes) != 0) return false;
  const bool started = pthread_attr_setstacksize(&attributes, kStack) == 0 &&
                       pthread_create(&thread, &attributes, body, &match) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return false;  // no thread to be had: refused rather than risk the stack
  pthread_join(thread, nullptr);
  return match.matched;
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

std::string dateTimeJavaScript(const std::string& blank, bool date, const std::string& pattern,
                               const std::string& fields, const WString& notValid,
                               const std::string& bottomKey, const WString& tooEarly,
                               const std::string& topKey, const WString& tooLate) {
  std::string js = "{validate:function(t){" + blank + "var nv={valid:false,message:";
  appendJsString(js, notValid.toUTF8());
  js += "};var m=t.length>4096?null:new RegExp(";
  appendJsString(js, pattern);
  js += ").exec(t);if(!m)return nv;var F=";
  appendJsString(js, fields);
  // Fields the format lacks are those of 1900-01-01 00:00:00.000, as on the server.
  js +=
      ",y=1900,M=1,d=1,h=0,n=0,s=0,z=0,c=-1,ap=0,i,v;"
      "for(i=0;i<F.length;i++){v=m[i+1];switch(F.charAt(i)){"
      "case'y':y=Number(v);break;case'Y':y=Number(v);y+=y>=69?1900:2000;break;"
      "case'M':M=Number(v);break;"
      "case'N':M=['jan','feb','mar','apr','may','jun','jul','aug','sep','oct','nov','dec']"
      ".indexOf(v.slice(0,3).toLowerCase())+1;break;"
      "case'd':d=Number(v);break;case'h':c=Number(v);break;case'H':h=Number(v);break;"
      "case'm':n=Number(v);break;case's':s=Number(v);break;case'z':z=Number(v);break;"
      "case'a':ap=v.toLowerCase()==='pm'?1:0;break;}}var k;";
  if (date) {
    js +=
        "var L=(y%4===0&&y%100!==0)||y%400===0;"
        "var D=[31,L?29:28,31,30,31,30,31,31,30,31,30,31][M-1];"
        "if(y<-9999||y>9999||!D||d<1||d>D)return nv;k=y*10000+M*100+d;";
  } else {
    js +=
        "if(c>=0)h=c<1||c>12?-1:c%12+(ap?12:0);"
        "if(h<0||h>23||n>59||s>59||z>999)return nv;k=((h*60+n)*60+s)*1000+z;";
  }
  if (!bottomKey.empty()) {
    js += "if(k<" + bottomKey + ")return {valid:false,message:";
    appendJsString(js, tooEarly.toUTF8());
    js += "};";
  }
  if (!topKey.empty()) {
    js += "if(k>" + topKey + ")return {valid:false,message:";
    appendJsString(js, tooLate.toUTF8());
    js += "};";
  }
  js += "return {valid:true};}}";
  return js;
}

}  // namespace Wt::validators
