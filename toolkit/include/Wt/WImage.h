// Wt::WImage: an image (<img src alt>).
#pragma once

#include <Wt/WInteractWidget.h>
#include <Wt/WLink.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

namespace Wt {

/// An image from a URL or a resource, with an alternate text.
class WImage : public WInteractWidget {
 public:
  /// Creates an image without a source.
  WImage();
  /// Creates an image of the given link.
  explicit WImage(const WLink& link);
  /// Creates an image of the given link with an alternate text.
  WImage(const WLink& link, const WString& altText);
  /// Destroys the image.
  ~WImage() override;

  /// Sets the image's source.
  void setImageLink(const WLink& link);
  /// Returns the image's source.
  const WLink& imageLink() const;

  /// Sets the text shown when the image cannot be (alt).
  void setAlternateText(const WString& text);
  /// Returns the alternate text.
  const WString& alternateText() const;

  /// Signal emitted when the browser has loaded the image.
  EventSignal<>& imageLoaded();

 protected:
  /// Renders <img src alt>.
  void createDomElement(dom::DomElement& element) override;

 private:
  WLink link_;
  WString alternateText_;
};

}  // namespace Wt
