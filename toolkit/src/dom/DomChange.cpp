#include "dom/DomChange.h"

#include "core/detail/number.h"

namespace Wt::dom {

const char* kindName(DomChange::Kind kind) noexcept {
  switch (kind) {
#define WT_DOM_OPERATION(kind, name) \
  case DomChange::Kind::kind:        \
    return #kind;
#include "DomOperations.def"
#undef WT_DOM_OPERATION
  }
  return "?";
}

const char* operationName(DomChange::Kind kind) noexcept {
  switch (kind) {
#define WT_DOM_OPERATION(kind, name) \
  case DomChange::Kind::kind:        \
    return #name;
#include "DomOperations.def"
#undef WT_DOM_OPERATION
  }
  return "?";
}

std::string describe(const DomChange& change) {
  std::string out = kindName(change.kind);
  out += ' ';
  out += change.id;
  if (!change.name.empty()) {
    out += ' ';
    out += change.name;
  }
  if (change.index >= 0) {
    out += " @";
    Wt::detail::appendInt(out, change.index);
  }
  if (!change.value.empty()) {
    out += " '";
    out += change.value;
    out += '\'';
  }
  return out;
}

}  // namespace Wt::dom
