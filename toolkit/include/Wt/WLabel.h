// Wt::WLabel: a label for a form widget, with a text and an optional image.
#pragma once

#include <Wt/WGlobal.h>
#include <Wt/WInteractWidget.h>
#include <Wt/WString.h>

#include <Wt/Core/observing_ptr.hpp>
#include <memory>

namespace Wt {

class WFormWidget;
class WImage;
class WText;

/// A <label>: its text and image, and the form widget it labels (its buddy), which a click
/// on the label focuses.
///
/// The buddy is observed, not owned: once it is destroyed the label labels nothing.
class WLabel : public WInteractWidget {
 public:
  /// Creates an empty label.
  WLabel();
  /// Creates a label with a text (XHTML).
  explicit WLabel(const WString& text);
  /// Creates a label for buddy with a text (XHTML).
  WLabel(const WString& text, WFormWidget* buddy);
  /// Destroys the label, its text and its image.
  ~WLabel() override;

  /// Returns the form widget the label is for, or null.
  WFormWidget* buddy() const { return buddy_.get(); }
  /// Sets the form widget the label is for (null for none).
  void setBuddy(WFormWidget* buddy);

  /// Sets the text; false when XHTML text is not well-formed (it is then shown as plain text).
  bool setText(const WString& text);
  /// Returns the text.
  const WString& text() const;

  /// Sets the format of the text; false when the text is not well-formed for XHTML.
  bool setTextFormat(TextFormat format);
  /// Returns the format of the text (XHTML by default).
  TextFormat textFormat() const;

  /// Sets the image, shown on the given side of the text (Left or Right); null removes it.
  void setImage(std::unique_ptr<WImage> image, Side side = Side::Left);
  /// Returns the image, or null.
  WImage* image() const { return image_.get(); }

  /// Sets whether the text may wrap over several lines (off by default).
  void setWordWrap(bool wordWrap);
  /// Whether the text may wrap over several lines.
  bool wordWrap() const { return wordWrap_; }

 protected:
  /// Renders <label for="..."> around the text and the image.
  void createDomElement(dom::DomElement& element) override;
  /// The image and the text, in the order the image's side gives.
  int domChildCount() const override;
  /// The image and the text, in the order the image's side gives.
  WWidget* domChild(int index) const override;
  /// Lets go of the text or the image as it is destroyed.
  void childDestroyed(WWidget* child) override;

 private:
  WText& textWidget();

  Core::observing_ptr<WFormWidget> buddy_;
  std::unique_ptr<WText> text_;
  std::unique_ptr<WImage> image_;
  Side imageSide_ = Side::Left;
  TextFormat textFormat_ = TextFormat::XHTML;
  bool wordWrap_ = false;
};

}  // namespace Wt
