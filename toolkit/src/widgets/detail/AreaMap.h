// The image map of a widget with clickable areas (WImage, WPaintedWidget): the list of
// areas it owns, their <map> element, and the signal by which the page reports a click.
#pragma once

#include <Wt/WAbstractArea.h>
#include <Wt/WJavaScript.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Wt {
class WInteractWidget;
}  // namespace Wt

namespace Wt::dom {
class DomElement;
}  // namespace Wt::dom

namespace Wt::detail {

class AreaMap {
 public:
  /// Creates the map of owner; repaint is how an area's change renders the owner again.
  AreaMap(WInteractWidget& owner, std::function<void()> repaint);
  ~AreaMap();

  /// Inserts an area at index (0 to count()); throws WException for another index or a null
  /// area, and the area is then destroyed with the pointer.
  void insert(int index, std::unique_ptr<WAbstractArea> area);
  /// Takes the area out and gives it back (null when it is not in the map).
  std::unique_ptr<WAbstractArea> remove(WAbstractArea* area);
  /// Returns the area at index, or null outside 0 to count() - 1.
  WAbstractArea* at(int index) const;
  /// Returns the areas in order.
  std::vector<WAbstractArea*> areas() const;
  /// Returns how many areas there are.
  int count() const { return static_cast<int>(areas_.size()); }

  /// The name of the map (the usemap of the image it lies on): "<owner id>-map".
  std::string name() const;
  /// Appends the <map> to parent: one <area> per area, in order.
  void render(dom::DomElement& parent) const;

 private:
  void clicked(int index, int x, int y, int button, int modifiers);

  WInteractWidget& owner_;
  std::function<void()> repaint_;
  std::vector<std::unique_ptr<WAbstractArea>> areas_;
  JSignal<int, int, int, int, int> areaClicked_;
};

}  // namespace Wt::detail
