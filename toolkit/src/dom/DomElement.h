// The DOM element model: what a widget renders, written as HTML or compared with what the
// browser already has to produce DomChange records.
//
// Sections: DomElement; the HTML writer; the comparison.
#pragma once

// Siblings by file name: the toolkit's tests include the dom headers by path.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DomChange.h"

namespace Wt::dom {

/// What an element holds before its child elements.
enum class ContentKind {
  None,    ///< nothing
  Text,    ///< text, escaped when written
  Markup,  ///< markup, written as it is (the widget has filtered it)
};

/// One element: tag, id, attributes, classes, inline style, listeners, content and children.
///
/// Attribute, style and listener lists keep the order they were first set in, so that the
/// same widget state always writes the same HTML.
class DomElement {
 public:
  /// A name and value pair.
  using Property = std::pair<std::string, std::string>;
  /// An event name and the id of the signal it triggers.
  using Listener = std::pair<std::string, unsigned>;

  /// Creates an element with the given tag.
  explicit DomElement(std::string tag = "div");
  DomElement(const DomElement& other);
  DomElement(DomElement&&) noexcept = default;
  DomElement& operator=(const DomElement& other);
  DomElement& operator=(DomElement&&) noexcept = default;
  ~DomElement();

  /// Returns the tag.
  const std::string& tag() const { return tag_; }
  /// Sets the tag.
  void setTag(std::string tag) { tag_ = std::move(tag); }

  /// Returns the id.
  const std::string& id() const { return id_; }
  /// Sets the id.
  void setId(std::string id) { id_ = std::move(id); }

  /// Sets an attribute (not id, class or style, which have their own members).
  void setAttribute(std::string_view name, std::string value);
  /// Removes an attribute.
  void removeAttribute(std::string_view name);
  /// Returns an attribute's value, or null when it is not set.
  const std::string* attribute(std::string_view name) const;
  /// Returns the attributes in the order they were first set.
  const std::vector<Property>& attributes() const { return attributes_; }

  /// Sets a live DOM property (value, checked, indeterminate, selected): what the user can
  /// change in the browser, so a change to it is sent as the property, never as the
  /// attribute. An <input> writes its non-empty properties as attributes of the same name
  /// in its HTML, a <select> its "selected" indexes as its options' selected attributes, and
  /// a <textarea> its value as its content; other elements carry their first state in their
  /// content or children.
  void setProperty(std::string_view name, std::string value);
  /// Returns a property's value, or null when it is not set.
  const std::string* property(std::string_view name) const;
  /// Returns the properties in the order they were first set.
  const std::vector<Property>& properties() const { return rare().properties; }

  /// Sets the element's kind: which of the runtime's adapters (data-wt-kind) reads and
  /// writes its value in the browser ("" for the plain one).
  void setKind(std::string kind) { rareToSet().kind = std::move(kind); }
  /// Returns the element's kind.
  const std::string& kind() const { return rare().kind; }

  /// Sets JavaScript that sets the element up in the browser (this is the element). It runs
  /// after the element's HTML is inserted and again whenever it changes, so it must be
  /// written to run more than once.
  void setScript(std::string script) { rareToSet().script = std::move(script); }
  /// Returns the set-up script ("" for none).
  const std::string& script() const { return rare().script; }

  /// Adds the classes of a space-separated list; names already present are ignored.
  void addClass(std::string_view names);
  /// Returns the classes in the order they were added.
  const std::vector<std::string>& classes() const { return classes_; }

  /// Sets a style property; an empty value removes it.
  void setStyle(std::string_view property, std::string value);
  /// Returns a style property's value, or null when it is not set.
  const std::string* style(std::string_view property) const;
  /// Returns the style properties in the order they were first set.
  const std::vector<Property>& styles() const { return styles_; }

  /// Hides or shows the element; animation describes the transition of a change to it.
  void setHidden(bool hidden, std::string animation = {});
  /// Whether the element is hidden.
  bool hidden() const { return hidden_; }
  /// Returns the animation of a change of hidden() ("" for none).
  const std::string& animation() const { return rare().animation; }

  /// Adds a listener for event, triggering the signal with the given id.
  void addListener(std::string event, unsigned signalId);
  /// Returns the listeners.
  const std::vector<Listener>& listeners() const { return listeners_; }

  /// Sets text content, escaped when written.
  void setText(std::string text);
  /// Sets markup content, written as it is.
  void setMarkup(std::string markup);
  /// Sets markup content with places for the widget's child widgets: each slotMarker() in
  /// it is where the renderer writes the next child widget. The markup must have no child
  /// elements beside it, and a change to it replaces the element.
  void setSlottedMarkup(std::string markup);
  /// Whether the content has places for child widgets.
  bool slotted() const { return slotted_; }
  /// Returns the marker of a child widget's place in slotted markup; it names the child, so
  /// that content with another child in a place differs.
  static std::string slotMarker(std::string_view childId);
  /// The characters that open and close a slot marker (never in filtered or escaped text).
  static constexpr char kSlotOpen = '\x1e', kSlotClose = '\x1f';
  /// Returns the kind of content.
  ContentKind contentKind() const { return contentKind_; }
  /// Returns the content.
  const std::string& content() const { return content_; }

  /// Appends a child element and returns it.
  DomElement& addChild(DomElement child);
  /// Returns the child elements.
  const std::vector<DomElement>& children() const { return children_; }
  /// Returns the child elements.
  std::vector<DomElement>& children() { return children_; }

  /// Whether both have the same tags in the same tree of child elements.
  bool sameShape(const DomElement& other) const;

 private:
  std::string tag_;
  std::string id_;
  std::vector<Property> attributes_;
  // What few elements have, apart: a page keeps a copy of every rendered element for
  // the life of its session, so most of them are better off without the room.
  struct Rare {
    std::vector<Property> properties;
    std::string kind;
    std::string script;
    std::string animation;
  };
  const Rare& rare() const;
  Rare& rareToSet();

  std::vector<std::string> classes_;
  std::vector<Property> styles_;
  std::vector<Listener> listeners_;
  std::string content_;
  std::unique_ptr<Rare> rare_;  // null while all of it is empty
  std::vector<DomElement> children_;
  ContentKind contentKind_ = ContentKind::None;
  bool slotted_ = false;
  bool hidden_ = false;
};

// --- the HTML writer ---------------------------------------------------------------------

/// Whether tag is an HTML void element (written without content or end tag).
bool isVoidElement(std::string_view tag) noexcept;

/// Whether name can be written as an attribute name.
bool isValidAttributeName(std::string_view name) noexcept;

/// Returns the listeners as the data-wt-ev attribute writes them: "click:12 keydown:7".
std::string listenerText(const std::vector<DomElement::Listener>& listeners);

/// Returns the style attribute's text: "display:none;width:10px" (hidden first).
std::string styleText(const DomElement& element);

/// Appends the start tag: id (with the data-wt mark), class, style, the attributes, an
/// <input>'s properties, data-wt-kind, then data-wt-ev.
void writeStartTag(const DomElement& element, std::string& out);
/// Appends the content and the child elements (nothing for a void element).
void writeInner(const DomElement& element, std::string& out);
/// Appends the end tag (nothing for a void element).
void writeEndTag(const DomElement& element, std::string& out);
/// Appends the whole element.
void writeHtml(const DomElement& element, std::string& out);

// --- the comparison ----------------------------------------------------------------------

/// Appends the set-up scripts of element and its descendants, as RunJavaScript changes.
void appendScripts(const DomElement& element, std::vector<DomChange>& out);

/// Appends the changes that turn before into after; both must have the same shape.
void appendDifferences(const DomElement& before, const DomElement& after,
                       std::vector<DomChange>& out);

}  // namespace Wt::dom
