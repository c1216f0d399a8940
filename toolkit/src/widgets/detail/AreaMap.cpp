// The image map of a widget with clickable areas (see AreaMap.h).
#include "widgets/detail/AreaMap.h"

#include <Wt/WException.h>
#include <Wt/WInteractWidget.h>

#include <algorithm>

#include "core/detail/number.h"
#include "dom/DomAttributes.h"
#include "dom/DomElement.h"

namespace Wt::detail {

// areaClicked_ is a signal on the owner named "area" that carries the area index, coordinates,
// button and modifiers; its handler forwards to clicked().
AreaMap::AreaMap(WInteractWidget& owner, std::function<void()> repaint)
    : owner_(owner), repaint_(std::move(repaint)), areaClicked_(&owner, "area") {
  // The page reports clicks only on areas whose clicked() is connected (data-wt-click).
  areaClicked_.connect([this](int index, int x, int y, int button, int modifiers) {
    clicked(index, x, y, button, modifiers);
  });
}

AreaMap::~AreaMap() {
  // Cleared before areas_ is destroyed, so no area calls the map's repaint function while the map
  // is being torn down.
  for (auto& area : areas_) area->changed_ = nullptr;
}

void AreaMap::insert(int index, std::unique_ptr<WAbstractArea> area) {
  if (!area) throw WException("an area must not be null");
  // An index equal to count() appends; with 3 areas, 0 to 3 are valid.
  if (index < 0 || index > count())
    throw WException("area index " + formatInt(index) + " is out of range (0 to " +
                     formatInt(count()) + ")");
  area->changed_ = repaint_;
  area->setSessionLock(owner_.sessionLock());
  areas_.insert(areas_.begin() + index, std::move(area));
  repaint_();
}

std::unique_ptr<WAbstractArea> AreaMap::remove(WAbstractArea* area) {
  auto it = std::find_if(areas_.begin(), areas_.end(),
                         [area](const auto& held) { return held.get() == area; });
  // An area this map does not hold gives nullptr and no repaint.
  if (it == areas_.end()) return nullptr;
  std::unique_ptr<WAbstractArea> removed = std::move(*it);
  areas_.erase(it);
  // The removed area is detached from the repaint function and the session, so later changes to it
  // no longer reach this map.
  removed->changed_ = nullptr;
  removed->setSessionLock(nullptr);
  repaint_();
  return removed;
}

WAbstractArea* AreaMap::at(int index) const {
  return index >= 0 && index < count() ? areas_[static_cast<std::size_t>(index)].get() : nullptr;
}

std::vector<WAbstractArea*> AreaMap::areas() const {
  std::vector<WAbstractArea*> out;
  for (const auto& area : areas_) out.push_back(area.get());
  return out;
}

std::string AreaMap::name() const { return owner_.id() + "-map"; }

void AreaMap::render(dom::DomElement& parent) const {
  dom::DomElement map("map");
  map.setId(name());
  map.setAttribute("name", name());
  map.setKind("areamap");
  map.setAttribute(dom::attributes::owner, owner_.id());
  int index = 0;
  for (const auto& area : areas_) {
    area->setSessionLock(owner_.sessionLock());  // the widget may have joined a session since
    dom::DomElement element("area");
    area->renderArea(element);
    // The page reports clicks by this index, and clicked() maps it back through at(). Inserting or
    // removing areas shifts the indices, which is why both repaint.
    element.setAttribute(dom::attributes::area, formatInt(index++));
    map.addChild(std::move(element));
  }
  parent.addChild(std::move(map));
}

void AreaMap::clicked(int index, int x, int y, int button, int modifiers) {
  WAbstractArea* area = at(index);
  // The index comes from the page, so an out-of-range index, or an area whose click signal is
  // missing or unexposed, is ignored.
  if (!area || !area->clicked_ || !area->clicked_->isExposedSignal()) return;
  JavaScriptEvent event;
  event.type = "click";
  event.widgetX = x;
  event.widgetY = y;
  event.button = button;
  event.modifiers = modifiers;
  area->clicked_->emit(WMouseEvent(event));
}

}  // namespace Wt::detail
