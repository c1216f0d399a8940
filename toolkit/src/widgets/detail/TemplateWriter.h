// The writer of a template's substituted markup: it follows the markup as an HTML parser
// reads it, so that what a place produces goes in as the place's position allows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Wt::detail {

/// Where a place sits in the markup written before it.
enum class PlaceContext {
  Content,         ///< between elements (or in a comment, or in raw text such as a script)
  AttributeValue,  ///< in an attribute's value, quoted or not, or where the value starts
  Tag,             ///< anywhere else inside a tag: its name, between or in attribute names
};

/// Writes template markup and the text of its places.
///
/// Markup is written as it is, and moves the parser. A place's text goes in as content when
/// it sits between elements; in an attribute value it is taken as text (its references
/// decoded) and escaped, and that attribute is then written again, double-quoted, when the
/// XHTML filter keeps it with its whole value on its element, and dropped otherwise; in a
/// tag elsewhere it is not written at all.
class TemplateWriter {
 public:
  /// Writes markup that the template's own text (or an unsafe binding) holds.
  void writeMarkup(std::string_view markup);
  /// Writes what a place produced, as context() allows.
  void writePlace(std::string_view markup);
  /// Where the next place sits.
  PlaceContext context() const;
  /// Returns what was written; an attribute value left open is settled first.
  std::string finish();

 private:
  enum class State {
    Data,
    TagOpen,
    EndTagOpen,
    TagName,
    BeforeAttributeName,
    AttributeName,
    AfterAttributeName,
    BeforeAttributeValue,
    DoubleQuoted,
    SingleQuoted,
    Unquoted,
    AfterQuotedValue,
    SelfClosing,
    MarkupDeclaration,
    MarkupDeclarationDash,
    CommentStart,
    CommentStartDash,
    Comment,
    CommentEndDash,
    CommentEnd,
    CommentEndBang,
    BogusComment,
    RawText,
  };

  std::string out_;
  State state_ = State::Data;
  std::string tag_;  // the tag being read, lower-cased
  bool endTag_ = false;
  std::string rawEnd_;          // in raw text: the element whose end tag ends it ("" never)
  std::size_t rawMatched_ = 0;  // how much of "</" + rawEnd_ the last characters match
  std::string attribute_;       // the attribute being read, lower-cased
  std::size_t attributeStart_ = 0;
  std::size_t valueStart_ = 0;
  bool placeInValue_ = false;  // whether a place's text went into the current value

  void step(char c);
  void startAttribute(char c);
  void endTag();
  void endValue();
};

}  // namespace Wt::detail
