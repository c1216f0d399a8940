#include "web/Json.h"

#include "core/detail/js_literal.h"

namespace Wt::web {

void appendJsonString(std::string& out, std::string_view text) {
  Wt::detail::appendJsStringLiteral(out, text);
}

}  // namespace Wt::web
