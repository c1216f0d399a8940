// One change to the browser's copy of the page, as the web layer sends it.
#pragma once

#include <string>

namespace Wt::dom {

/// A small update of one element, addressed by its id; a list of them is applied in order.
struct DomChange {
  /// What the change does; the fields it uses are listed with each kind.
  enum class Kind {
    SetText,          ///< id: replace the content by the text value
    SetInnerHtml,     ///< id: replace the content by the markup value (already filtered)
    SetAttribute,     ///< id: set attribute name to value ("id" renames the element)
    RemoveAttribute,  ///< id: remove attribute name
    AddClass,         ///< id: add class name
    RemoveClass,      ///< id: remove class name
    SetStyle,         ///< id: set style property name to value; an empty value removes it
    Show,             ///< id: stop hiding; value: the animation ("" or "effects timing ms")
    Hide,             ///< id: hide (display:none); value: the animation, as for Show
    Insert,           ///< id: insert the HTML value as element child number index
    Remove,           ///< id: remove the element
    Replace,          ///< id: replace the element by the HTML value
    AddListener,      ///< id: report event name as signal number value
    RemoveListener,   ///< id: stop reporting event name as signal number value
    Focus,            ///< id: give the element (or its first form control) the focus
    Blur,             ///< id: take the focus away from the element
    RunJavaScript,    ///< id: the element the script belongs to; value: the script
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

/// Returns a one-line description ("SetText o1f 'hello'"), for logs and test messages.
std::string describe(const DomChange& change);

}  // namespace Wt::dom
