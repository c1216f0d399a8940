// One change to the browser's copy of the page, as the web layer sends it.
#pragma once

#include <string>

namespace Wt::dom {

/// A small update of one element, addressed by its id; a list of them is applied in order.
struct DomChange {
  /// What the change does; DomOperations.def lists the kinds and the fields each uses.
  enum class Kind {
#define WT_DOM_OPERATION(kind, name) kind,
#include "DomOperations.def"
#undef WT_DOM_OPERATION
  };

  Kind kind = Kind::SetText;  ///< what the change does
  std::string id;             ///< the element changed
  std::string name;           ///< attribute, class, style property or event name
  std::string value;          ///< the new value, HTML or script
  int index = -1;             ///< the child position of an Insert

  /// Same kind and fields.
  bool operator==(const DomChange& other) const = default;
};

/// Returns the name of a kind ("SetText", ...).
const char* kindName(DomChange::Kind kind) noexcept;

/// Returns the name of a kind as the page's runtime knows it ("text", ...).
const char* operationName(DomChange::Kind kind) noexcept;

/// Returns a one-line description ("SetText o1f 'hello'"), for logs and test messages.
std::string describe(const DomChange& change);

}  // namespace Wt::dom
