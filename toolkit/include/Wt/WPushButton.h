// Wt::WPushButton: a button the user clicks, optionally following a link.
#pragma once

#include <Wt/WFormWidget.h>
#include <Wt/WGlobal.h>
#include <Wt/WLink.h>
#include <Wt/WString.h>

namespace Wt {

/// A push button (<button type="button">) with a text label, in plain text by default.
///
/// A button with a link navigates there when clicked, as an anchor would: the page's
/// runtime follows the link it renders as data-wt-href.
class WPushButton : public WFormWidget {
 public:
  /// Creates a button without a label.
  WPushButton();
  /// Creates a button with a plain text label.
  explicit WPushButton(const WString& text);
  /// Creates a button with a label in the given format.
  WPushButton(const WString& text, TextFormat textFormat);
  /// Destroys the button.
  ~WPushButton() override;

  /// Sets the label; false when XHTML text is not well-formed (the format becomes Plain).
  bool setText(const WString& text);
  /// Returns the label.
  const WString& text() const;

  /// Sets the label format; false (nothing changed) when the label is not well-formed XHTML.
  bool setTextFormat(TextFormat textFormat);
  /// Returns the label format.
  TextFormat textFormat() const;

  /// Sets the link the button follows when clicked (a null link for none).
  void setLink(const WLink& link);
  /// Returns the link.
  const WLink& link() const;

  // setIcon() arrives with image resources.

  /// Returns the label.
  WString valueText() const override;
  /// Sets the label.
  void setValueText(const WString& value) override;

 protected:
  /// Renders <button type="button"> with the label and the link.
  void createDomElement(dom::DomElement& element) override;

 private:
  WString text_;
  WLink link_;
  TextFormat textFormat_ = TextFormat::Plain;
};

}  // namespace Wt
