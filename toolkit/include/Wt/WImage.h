// Wt::WImage: an image (<img src alt>).
#pragma once

#include <Wt/WInteractWidget.h>
#include <Wt/WLink.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>

#include <memory>
#include <vector>

namespace Wt {

class WAbstractArea;

namespace detail {
class AreaMap;
}  // namespace detail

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

  /// Adds a clickable area after the others (an image map: where areas overlap, the one
  /// added first receives the event).
  void addArea(std::unique_ptr<WAbstractArea> area);
  /// Inserts a clickable area at index (0 to the number of areas); throws WException for
  /// another index.
  void insertArea(int index, std::unique_ptr<WAbstractArea> area);
  /// Takes an area out and gives it back (null when it is not this image's).
  std::unique_ptr<WAbstractArea> removeArea(WAbstractArea* area);
  /// Returns the area at index, or null.
  WAbstractArea* area(int index) const;
  /// Returns the areas in order.
  std::vector<WAbstractArea*> areas() const;

 protected:
  /// Renders <img src alt>; with areas, a <span> holding the <img usemap> and its <map>.
  void createDomElement(dom::DomElement& element) override;

 private:
  WLink link_;
  WString alternateText_;
  std::unique_ptr<detail::AreaMap> areas_;

  detail::AreaMap& areaMap();
};

}  // namespace Wt
