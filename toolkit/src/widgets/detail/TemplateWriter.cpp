// The states are those of the HTML tokenizer that decide where a character goes: text, a
// tag's name, an attribute's name or value, a comment, or the raw text of an element such as
// <script> (which only its end tag ends). Character references are not followed: they cannot
// end a tag or a value.
#include "widgets/detail/TemplateWriter.h"

#include <array>

#include "dom/Escape.h"
#include "dom/XhtmlFilter.h"

namespace Wt::detail {

namespace {

// The five characters the HTML tokenizer treats as white space; a vertical tab is not one of them.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// ASCII-only lower-casing: bytes of multi-byte UTF-8 sequences lie outside 'A'..'Z' and pass
// through unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Elements whose content an HTML parser reads as text up to their end tag (noscript too,
// as a browser that runs scripts reads it); plaintext has none.
bool isRawTextElement(std::string_view tag) {
  static constexpr std::array<std::string_view, 10> kElements = {
      "script", "style",   "textarea", "title",    "xmp",
      "iframe", "noembed", "noframes", "noscript", "plaintext",
  };
  // tag_ is already lower-cased, so an exact comparison suffices.
  for (const std::string_view element : kElements)
    if (tag == element) return true;
  return false;
}

}  // namespace

void TemplateWriter::writeMarkup(std::string_view markup) {
  // step() both moves the state machine and appends the character to out_.
  for (const char c : markup) step(c);
}

PlaceContext TemplateWriter::context() const {
  switch (state_) {
    case State::Data:
    case State::RawText:
    case State::CommentStart:
    case State::CommentStartDash:
    case State::Comment:
    case State::CommentEndDash:
    case State::CommentEnd:
    case State::CommentEndBang:
    case State::BogusComment:
      return PlaceContext::Content;
    case State::BeforeAttributeValue:
    case State::DoubleQuoted:
    case State::SingleQuoted:
    case State::Unquoted:
      return PlaceContext::AttributeValue;
    // The remaining states are TagOpen, EndTagOpen, TagName, the attribute-name states,
    // AfterQuotedValue, SelfClosing and the two MarkupDeclaration states, so a place right after
    // "<!" counts as Tag.
    default:
      return PlaceContext::Tag;
  }
}

void TemplateWriter::writePlace(std::string_view markup) {
  switch (context()) {
    case PlaceContext::Content:
      writeMarkup(markup);
      return;
    case PlaceContext::Tag:
      // Nothing is appended and the state is untouched, so the tag reads as if the place were
      // absent.
      return;
    case PlaceContext::AttributeValue:
      // A place right after '=' opens an unquoted value that starts at the current end of out_,
      // where endValue() will later reread it from.
      if (state_ == State::BeforeAttributeValue) {
        state_ = State::Unquoted;
        valueStart_ = out_.size();
      }
      // References are decoded first, so the place's text is taken as characters, not as markup,
      // before it is escaped.
      dom::appendEscapedAttribute(out_, dom::decodeReferences(markup));
      placeInValue_ = true;
      return;
  }
}

std::string TemplateWriter::finish() {
  // A template that ends inside a value still has its bound attribute rewritten or dropped;
  // endValue() does nothing when no place went into it.
  if (context() == PlaceContext::AttributeValue) endValue();
  return std::move(out_);
}

void TemplateWriter::startAttribute(char c) {
  // step() appends c only after this returns, so this is the index of the name's first character;
  // endValue() truncates back to it.
  attributeStart_ = out_.size();
  attribute_.assign(1, lower(c));
  placeInValue_ = false;
  state_ = State::AttributeName;
}

void TemplateWriter::endTag() {
  // Only a start tag of a raw-text element enters RawText. For plaintext, rawEnd_ is left empty,
  // and RawText then never ends.
  if (!endTag_ && isRawTextElement(tag_)) {
    state_ = State::RawText;
    rawEnd_ = tag_ == "plaintext" ? "" : tag_;
    rawMatched_ = 0;
  } else {
    state_ = State::Data;
  }
}

// An attribute whose value holds a place's text is written again from its decoded value, so
// that the value checked is the value the browser reads; or dropped, as the filter drops it.
void TemplateWriter::endValue() {
  if (!placeInValue_) return;
  placeInValue_ = false;
  // The delimiter that ended the value is not in out_ yet, because endValue() runs before step()
  // appends c.
  const std::string value =
      dom::decodeReferences(std::string_view(out_).substr(valueStart_, out_.size() - valueStart_));
  // This removes the name, '=', any opening quote and the value; if the filter rejects the
  // attribute, only the space before it remains.
  out_.resize(attributeStart_);
  if (!dom::keepsBoundAttribute(tag_, attribute_, value)) return;
  out_ += attribute_;
  out_ += "=\"";
  dom::appendEscapedAttribute(out_, value);
  out_ += '"';
}

void TemplateWriter::step(char c) {
  // The inner break leaves the switch and the break at the loop's end leaves the loop; continue
  // rereads c in the new state.
  for (;;) {  // a character that ends a state is read again in the next one ("continue")
    switch (state_) {
      case State::Data:
        if (c == '<') state_ = State::TagOpen;
        break;
      case State::TagOpen:
        if (isAlpha(c)) {
          tag_.assign(1, lower(c));
          endTag_ = false;
          state_ = State::TagName;
        } else if (c == '/') {
          state_ = State::EndTagOpen;
        } else if (c == '!') {
          state_ = State::MarkupDeclaration;
        } else if (c == '?') {
          state_ = State::BogusComment;
        } else {
          state_ = State::Data;
          // For example, "< b" is text: the character is reread in Data.
          continue;
        }
        break;
      case State::EndTagOpen:
        if (isAlpha(c)) {
          tag_.assign(1, lower(c));
          endTag_ = true;
          state_ = State::TagName;
        } else {
          // "</>" produces nothing and returns to Data; "</1" becomes a bogus comment that runs to
          // the next '>'.
          state_ = c == '>' ? State::Data : State::BogusComment;
        }
        break;
      case State::TagName:
        if (isSpace(c))
          state_ = State::BeforeAttributeName;
        else if (c == '/')
          state_ = State::SelfClosing;
        else if (c == '>')
          endTag();
        else
          tag_ += lower(c);
        break;
      case State::BeforeAttributeName:
        if (c == '/')
          state_ = State::SelfClosing;
        else if (c == '>')
          endTag();
        else if (!isSpace(c))
          startAttribute(c);
        break;
      case State::AttributeName:
        if (isSpace(c) || c == '/' || c == '>') {
          state_ = State::AfterAttributeName;
          // The character is reread so that AfterAttributeName handles '/', '>' and white space in
          // one place.
          continue;
        }
        if (c == '=')
          state_ = State::BeforeAttributeValue;
        else
          attribute_ += lower(c);
        break;
      case State::AfterAttributeName:
        if (c == '/')
          state_ = State::SelfClosing;
        else if (c == '=')
          state_ = State::BeforeAttributeValue;
        else if (c == '>')
          endTag();
        else if (!isSpace(c))
          startAttribute(c);
        break;
      case State::BeforeAttributeValue:
        if (c == '"') {
          state_ = State::DoubleQuoted;
          // Plus one, because the quote itself is appended after this step: a quote written at
          // index 10 gives a value starting at 11.
          valueStart_ = out_.size() + 1;
        } else if (c == '\'') {
          state_ = State::SingleQuoted;
          valueStart_ = out_.size() + 1;
        } else if (c == '>') {
          endTag();
        } else if (!isSpace(c)) {
          state_ = State::Unquoted;
          valueStart_ = out_.size();
          // The value's first character is reread in Unquoted, and valueStart_ is its index.
          continue;
        }
        break;
      case State::DoubleQuoted:
      case State::SingleQuoted:
        // Only the matching quote ends the value; the other kind of quote belongs to it.
        if (c == (state_ == State::DoubleQuoted ? '"' : '\'')) {
          state_ = State::AfterQuotedValue;
          if (placeInValue_) {
            endValue();  // writes the closing quote of its own
            // Returning skips out_ += c, because endValue() already wrote the closing quote.
            return;
          }
        }
        break;
      case State::Unquoted:
        if (isSpace(c)) {
          endValue();
          state_ = State::BeforeAttributeName;
        } else if (c == '>') {
          endValue();
          endTag();
        }
        break;
      case State::AfterQuotedValue:
        if (isSpace(c)) {
          state_ = State::BeforeAttributeName;
        } else if (c == '/') {
          state_ = State::SelfClosing;
        } else if (c == '>') {
          endTag();
        } else {
          // For "a=\"1\"b", the 'b' is reread as the start of a new attribute name.
          state_ = State::BeforeAttributeName;
          continue;
        }
        break;
      case State::SelfClosing:
        if (c == '>') {
          endTag();
        } else {
          state_ = State::BeforeAttributeName;
          continue;
        }
        break;
      case State::MarkupDeclaration:
        state_ = c == '-' ? State::MarkupDeclarationDash : State::BogusComment;
        // "<!>" closes at once. Anything but "--" (a doctype, for instance) is read as a bogus
        // comment up to '>'.
        if (c == '>') state_ = State::Data;
        break;
      case State::MarkupDeclarationDash:
        state_ = c == '-' ? State::CommentStart : State::BogusComment;
        if (c == '>') state_ = State::Data;
        break;
      case State::CommentStart:
        // "<!-->" and "<!--->" are empty comments that close at '>'.
        state_ = c == '>' ? State::Data : c == '-' ? State::CommentStartDash : State::Comment;
        break;
      case State::CommentStartDash:
        state_ = c == '>' ? State::Data : c == '-' ? State::CommentEnd : State::Comment;
        break;
      case State::Comment:
        if (c == '-') state_ = State::CommentEndDash;
        break;
      case State::CommentEndDash:
        state_ = c == '-' ? State::CommentEnd : State::Comment;
        break;
      case State::CommentEnd:
        if (c == '>')
          state_ = State::Data;
        else if (c == '!')
          state_ = State::CommentEndBang;
        else if (c != '-')
          state_ = State::Comment;
        break;
      case State::CommentEndBang:
        state_ = c == '>' ? State::Data : c == '-' ? State::CommentEndDash : State::Comment;
        break;
      case State::BogusComment:
        if (c == '>') state_ = State::Data;
        break;
      case State::RawText:
        if (rawEnd_.empty()) break;
        // rawMatched_ counts '<' as 1, '/' as 2, then each name character. With rawEnd_ "script",
        // "</script" reaches 8, and a following '>' is reread in TagName as an end tag, which
        // endTag() turns back into Data.
        if (rawMatched_ == rawEnd_.size() + 2 && (isSpace(c) || c == '/' || c == '>')) {
          tag_ = rawEnd_;
          endTag_ = true;
          state_ = State::TagName;
          continue;
        }
        if (rawMatched_ == 1 && c == '/')
          rawMatched_ = 2;
        else if (rawMatched_ >= 2 && rawMatched_ < rawEnd_.size() + 2 &&
                 lower(c) == rawEnd_[rawMatched_ - 2])
          ++rawMatched_;
        else
          rawMatched_ = c == '<' ? 1 : 0;
        break;
    }
    break;
  }
  // Every character is copied, except a closing quote that endValue() already wrote.
  out_ += c;
}

}  // namespace Wt::detail
