// Wt::WAnchor: a link (<a href>) with a text and, as a container, any child widgets.
#pragma once

#include <Wt/WContainerWidget.h>
#include <Wt/WGlobal.h>
#include <Wt/WLink.h>
#include <Wt/WString.h>

namespace Wt {

/// A link to a URL, a resource or an internal path, showing a text and child widgets.
///
/// An internal path link carries data-wt-ipath, so that the page's runtime can follow it
/// itself (history API) instead of loading a new page.
class WAnchor : public WContainerWidget {
 public:
  /// Creates an anchor without a link.
  WAnchor();
  /// Creates an anchor with a link.
  explicit WAnchor(const WLink& link);
  /// Creates an anchor with a link and a text.
  WAnchor(const WLink& link, const WString& text);
  /// Destroys the anchor.
  ~WAnchor() override;

  /// Sets the link (a null link renders no href).
  void setLink(const WLink& link);
  /// Returns the link.
  const WLink& link() const;

  /// Sets the text, shown before the child widgets.
  void setText(const WString& text);
  /// Returns the text.
  const WString& text() const;

  /// Sets the text format (XHTML by default); false when the text is not well-formed XHTML.
  bool setTextFormat(TextFormat textFormat);
  /// Returns the text format.
  TextFormat textFormat() const;

  /// Sets where the link opens.
  void setTarget(LinkTarget target);
  /// Returns where the link opens.
  LinkTarget target() const;

 protected:
  /// Renders <a href> with the text in a span before the children.
  void createDomElement(dom::DomElement& element) override;

 private:
  WLink link_;
  WString text_;
  TextFormat textFormat_ = TextFormat::XHTML;
  LinkTarget target_ = LinkTarget::Self;
};

}  // namespace Wt
