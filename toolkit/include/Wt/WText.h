// Wt::WText: a widget that shows a piece of text or XHTML markup.
#pragma once

#include <Wt/WGlobal.h>
#include <Wt/WInteractWidget.h>
#include <Wt/WString.h>

namespace Wt {

/// Shows text: XHTML by default (filtered of active content), plain text, or unfiltered XHTML.
///
/// XHTML text that is not well-formed XML is shown as plain text (setText() then reports
/// false and textFormat() becomes Plain).
///
/// A text is inline (a span) unless its XHTML starts with an element that is a block by
/// default, such as a div, a heading or a paragraph: then it is a block (a div). It follows
/// its text as it changes, until the program chooses with setInline().
class WText : public WInteractWidget {
 public:
  /// Creates an empty text.
  WText();
  /// Creates a text in XHTML format.
  explicit WText(const WString& text);
  /// Creates a text in the given format.
  WText(const WString& text, TextFormat textFormat);
  /// Destroys the text.
  ~WText() override;

  /// Sets the text; false when XHTML text is not well-formed (the format becomes Plain).
  bool setText(const WString& text);
  /// Returns the text (XHTML text as filtered).
  const WString& text() const;

  /// Sets the format; false (nothing changed) when the text is not well-formed for XHTML.
  bool setTextFormat(TextFormat textFormat);
  /// Returns the format.
  TextFormat textFormat() const;

  /// Sets whether lines wrap at white space (on by default).
  void setWordWrap(bool wordWrap);
  /// Whether lines wrap at white space.
  bool wordWrap() const;

  /// Sets the horizontal alignment of the text (Left, Right, Center or Justify).
  void setTextAlignment(AlignmentFlag textAlignment);
  /// Returns the horizontal alignment of the text.
  AlignmentFlag textAlignment() const;

  /// Makes the text inline or a block whatever it holds, from now on.
  void setInline(bool isInline) override;

 protected:
  /// Renders a span (a div when not inline) with the text as its content.
  void createDomElement(dom::DomElement& element) override;

 private:
  WString text_;
  TextFormat textFormat_ = TextFormat::XHTML;
  AlignmentFlag textAlignment_ = AlignmentFlag::Left;
  bool wordWrap_ = true;
  bool textAlignmentSet_ = false;
  bool inlineChosen_ = false;  // setInline() was called: the text no longer decides

  // Inline or a block, as the text starts (unless the program chose).
  void followText();
};

}  // namespace Wt
