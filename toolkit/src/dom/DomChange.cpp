#include "dom/DomChange.h"

#include "core/detail/number.h"

namespace Wt::dom {

const char* kindName(DomChange::Kind kind) noexcept {
  using K = DomChange::Kind;
  switch (kind) {
    case K::SetText:
      return "SetText";
    case K::SetInnerHtml:
      return "SetInnerHtml";
    case K::SetAttribute:
      return "SetAttribute";
    case K::RemoveAttribute:
      return "RemoveAttribute";
    case K::AddClass:
      return "AddClass";
    case K::RemoveClass:
      return "RemoveClass";
    case K::SetStyle:
      return "SetStyle";
    case K::Show:
      return "Show";
    case K::Hide:
      return "Hide";
    case K::Insert:
      return "Insert";
    case K::Remove:
      return "Remove";
    case K::Replace:
      return "Replace";
    case K::AddListener:
      return "AddListener";
    case K::RemoveListener:
      return "RemoveListener";
    case K::Focus:
      return "Focus";
    case K::Blur:
      return "Blur";
    case K::RunJavaScript:
      return "RunJavaScript";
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
