#include "widgets/validators/ValidatorText.h"

#include "web/Json.h"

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

void appendJsString(std::string& out, std::string_view text) { web::appendJsonString(out, text); }

std::string_view trimTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace Wt::validators
