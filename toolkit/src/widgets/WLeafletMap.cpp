// The Leaflet map and its items. The page holds the map's whole state as one JSON attribute
// of the map's element (data-wt-leaflet); the browser runtime's "leaflet" adapter builds the
// Leaflet map from it and follows each change of it, moving the items' content widgets
// (rendered as the map element's children) into their markers, popups and tooltips. What the
// user does (zoom, pan, open and close overlays, drag markers, click items) comes back as the
// map's JSignals, which update the state without a repaint: the page shows it already.
//
//   items        AbstractMapItem, AbstractOverlayItem, Popup, Tooltip, Marker and its kinds
//   the map      state, rendering, children, events
#include <Wt/Json/Array.h>
#include <Wt/Json/Serializer.h>
#include <Wt/Json/Value.h>
#include <Wt/WApplication.h>
#include <Wt/WLeafletMap.h>
#include <Wt/WLink.h>
#include <Wt/WServer.h>
#include <Wt/WText.h>

#include <algorithm>
#include <cmath>

#include "dom/DomAttributes.h"
#include "dom/DomElement.h"
#include "widgets/detail/Adoption.h"

namespace Wt {

namespace {

// Default URLs of Leaflet's script and style sheet. requireLeaflet uses them when the server
// configuration gives no value for leafletJSURL or leafletCSSURL.
constexpr const char* kDefaultLeafletJs = "/resources/node_modules/leaflet/dist/leaflet.js";
constexpr const char* kDefaultLeafletCss = "/resources/node_modules/leaflet/dist/leaflet.css";

// Returns the configuration property only when a server exists, the property is read and its value
// is non-empty. In every other case it returns the fallback, so an empty configured value counts
// as unset.
std::string configured(const char* name, const char* fallback) {
  std::string value;
  if (WServer* server = WServer::instance();
      server && server->readConfigurationProperty(name, value) && !value.empty())
    return value;
  return fallback;
}

// JSON has no NaN or infinity; the page would get null and Leaflet would throw on it.
double finite(double value) { return std::isfinite(value) ? value : 0.0; }

// Writes the coordinate under the keys "lat" and "lng", with any non-finite part replaced through
// finite(). For example, a latitude of NaN is written as lat 0.
void writePosition(Json::Object& state, const WLeafletMap::Coordinate& position) {
  state["lat"] = Json::Value(finite(position.latitude()));
  state["lng"] = Json::Value(finite(position.longitude()));
}

}  // namespace

// --- items -----------------------------------------------------------------------------------

WLeafletMap::AbstractMapItem::AbstractMapItem(const Coordinate& position) : position_(position) {}

// Checks that a widget can belong to this item. It must have no parent, and once the item is on a
// map, map_->checkNotWithin checks it against that map as well. Both checks throw on failure.
void WLeafletMap::AbstractMapItem::checkAdoptable(const WWidget* widget) const {
  WWidget::checkParentless(widget);
  if (map_) map_->checkNotWithin(widget);
}

WLeafletMap::AbstractMapItem::~AbstractMapItem() = default;

// Moving to the position the item already has does nothing. Otherwise changed() asks the map to
// repaint, so the new lat/lng reach the page state.
void WLeafletMap::AbstractMapItem::move(const Coordinate& position) {
  if (position_ == position) return;
  position_ = position;
  changed();
}

void WLeafletMap::AbstractMapItem::collectWidgets(std::vector<WWidget*>&) const {}

void WLeafletMap::AbstractMapItem::collectOverlays(std::vector<AbstractMapItem*>&) const {}

// Every setter of an item ends here. While the item is on a map, the map repaints and
// re-serializes its whole state attribute. Off a map nothing is sent; the item's state is written
// when it is attached.
void WLeafletMap::AbstractMapItem::changed() {
  if (map_) map_->repaint();
}

// Maps an event name sent by the page to one of the item's signals, and ignores any name it does
// not know. Overlay items check for "open" and "close" first and pass every other name here.
void WLeafletMap::AbstractMapItem::handleEvent(const std::string& event) {
  if (event == "click")
    clicked_.emit();
  else if (event == "dblclick")
    doubleClicked_.emit();
  else if (event == "mousedown")
    mouseWentDown_.emit();
  else if (event == "mouseup")
    mouseWentUp_.emit();
  else if (event == "mouseover")
    mouseWentOver_.emit();
  else if (event == "mouseout")
    mouseWentOut_.emit();
}

// Gives the item and, through collectOverlays, its popup and tooltip a new id from the map's
// counter, plus the map's session lock. The counter only grows, so an item removed and added again
// gets a fresh id (for example "3" before and "5" after).
void WLeafletMap::AbstractMapItem::join(WLeafletMap* map) {
  map_ = map;
  itemId_ = std::to_string(++map->nextItemId_);
  setSessionLock(map->sessionLock());
  std::vector<AbstractMapItem*> overlays;
  collectOverlays(overlays);
  for (AbstractMapItem* overlay : overlays) overlay->join(map);
}

// Reverses join. The overlays leave first, then the item drops its map, its id and its session
// lock.
void WLeafletMap::AbstractMapItem::leave() {
  std::vector<AbstractMapItem*> overlays;
  collectOverlays(overlays);
  for (AbstractMapItem* overlay : overlays) overlay->leave();
  map_ = nullptr;
  itemId_.clear();
  setSessionLock(nullptr);
}

// The content must have no parent when it is checked. content_ owns it from then on, but the map
// adopts it as a child only when the overlay is attached.
WLeafletMap::AbstractOverlayItem::AbstractOverlayItem(const Coordinate& position,
                                                      std::unique_ptr<WWidget> content)
    : AbstractMapItem(position) {
  detail::checkOrLetGo(content, [&] { WWidget::checkParentless(content.get()); });
  content_ = std::move(content);
}

// While the overlay is on a map, its content is one of the map's children. It is therefore
// released from the map before content_ destroys it.
WLeafletMap::AbstractOverlayItem::~AbstractOverlayItem() {
  if (content_ && map()) map()->releaseWidget(content_.get());
}

void WLeafletMap::AbstractOverlayItem::setOptions(const Json::Object& options) {
  options_ = options;
  changed();
}

// The new content is checked before anything changes, so a throw leaves the old content in place.
// The old widget is released from the map before the new one is adopted, and it is kept alive
// until after changed() requests the repaint.
void WLeafletMap::AbstractOverlayItem::setContent(std::unique_ptr<WWidget> content) {
  detail::checkOrLetGo(content, [&] { checkAdoptable(content.get()); });
  std::unique_ptr<WWidget> old = std::move(content_);
  if (old && map()) map()->releaseWidget(old.get());
  content_ = std::move(content);
  if (content_ && map()) map()->adoptWidget(content_.get());
  changed();
  old.reset();  // destroyed once nothing refers to it
}

void WLeafletMap::AbstractOverlayItem::setContent(const WString& content) {
  setContent(std::make_unique<WText>(content));
}

// The page follows what the server asks (openSeq_ tells it that it was asked); the signals
// say when the state changes, whoever changed it.
void WLeafletMap::AbstractOverlayItem::open() {
  // openSeq_ grows on every request, even when open_ already matches it, so the state attribute
  // still changes. setOpen then emits opened_ only if the flag actually flipped.
  ++openSeq_;
  changed();
  setOpen(true);
}

void WLeafletMap::AbstractOverlayItem::close() {
  ++openSeq_;
  changed();
  setOpen(false);
}

// Decides from the server's open_ flag, which also follows the page through the "open" and "close"
// events.
void WLeafletMap::AbstractOverlayItem::toggle() {
  if (open_)
    close();
  else
    open();
}

// Emits opened_ or closed_ only when the state really changes. An "open" event from the page for a
// popup that is already open emits nothing.
void WLeafletMap::AbstractOverlayItem::setOpen(bool open) {
  if (open_ == open) return;
  open_ = open;
  (open ? opened_ : closed_).emit();
}

// State shared by popups and tooltips: the kind, lat/lng, options (only if non-empty), the id of
// the content widget whose element the page moves into the overlay, the open flag and its request
// counter.
void WLeafletMap::AbstractOverlayItem::writeOverlayState(Json::Object& state,
                                                         const char* kind) const {
  state["kind"] = Json::Value(kind);
  writePosition(state, position());
  if (!options_.empty()) state["options"] = Json::Value(options_);
  if (content_) state["content"] = Json::Value(content_->id());
  state["open"] = Json::Value(open_);
  state["openSeq"] = Json::Value(openSeq_);
}

void WLeafletMap::AbstractOverlayItem::collectWidgets(std::vector<WWidget*>& widgets) const {
  if (content_) widgets.push_back(content_.get());
}

// "open" and "close" arrive when the user opens or closes the overlay in the page. They update
// open_ but do not touch openSeq_ and do not repaint, since the page already shows the change.
void WLeafletMap::AbstractOverlayItem::handleEvent(const std::string& event) {
  if (event == "open")
    setOpen(true);
  else if (event == "close")
    setOpen(false);
  else
    AbstractMapItem::handleEvent(event);
}

WLeafletMap::Popup::Popup() : Popup(Coordinate()) {}

WLeafletMap::Popup::Popup(const Coordinate& position) : AbstractOverlayItem(position, nullptr) {}

WLeafletMap::Popup::Popup(std::unique_ptr<WWidget> content)
    : AbstractOverlayItem(Coordinate(), std::move(content)) {}

WLeafletMap::Popup::Popup(const WString& content)
    : AbstractOverlayItem(Coordinate(), std::make_unique<WText>(content)) {}

WLeafletMap::Popup::Popup(const Coordinate& position, std::unique_ptr<WWidget> content)
    : AbstractOverlayItem(position, std::move(content)) {}

WLeafletMap::Popup::Popup(const Coordinate& position, const WString& content)
    : AbstractOverlayItem(position, std::make_unique<WText>(content)) {}

void WLeafletMap::Popup::writeState(Json::Object& state) const {
  writeOverlayState(state, "popup");
}

WLeafletMap::Tooltip::Tooltip() : Tooltip(Coordinate()) {}

WLeafletMap::Tooltip::Tooltip(const Coordinate& position)
    : AbstractOverlayItem(position, nullptr) {}

WLeafletMap::Tooltip::Tooltip(std::unique_ptr<WWidget> content)
    : AbstractOverlayItem(Coordinate(), std::move(content)) {}

WLeafletMap::Tooltip::Tooltip(const WString& content)
    : AbstractOverlayItem(Coordinate(), std::make_unique<WText>(content)) {}

WLeafletMap::Tooltip::Tooltip(const Coordinate& position, std::unique_ptr<WWidget> content)
    : AbstractOverlayItem(position, std::move(content)) {}

WLeafletMap::Tooltip::Tooltip(const Coordinate& position, const WString& content)
    : AbstractOverlayItem(position, std::make_unique<WText>(content)) {}

void WLeafletMap::Tooltip::writeState(Json::Object& state) const {
  writeOverlayState(state, "tooltip");
}

WLeafletMap::Marker::Marker(const Coordinate& position) : AbstractMapItem(position) {}

WLeafletMap::Marker::~Marker() {
  // The overlays go first, while the map can still let their content widgets go.
  popup_.reset();
  tooltip_.reset();
}

// An overlay given to a marker must not be on any map, and its content must pass this marker's
// adoptable check. A null overlay passes, and addPopup or addTooltip then only removes the current
// one.
void WLeafletMap::Marker::checkOverlay(const AbstractOverlayItem* overlay) const {
  if (!overlay) return;
  if (overlay->map()) throw WException("the overlay is on a map already");
  checkAdoptable(overlay->content());
}

// The new popup is checked before anything changes. The old popup is detached into `old` and
// destroyed only when the function returns, after the new one is attached and the repaint is
// requested. Passing null just removes the popup.
void WLeafletMap::Marker::addPopup(std::unique_ptr<Popup> popup) {
  detail::checkOrLetGo(popup, [&] { checkOverlay(popup.get()); });
  std::unique_ptr<Popup> old = removePopup();
  popup_ = std::move(popup);
  if (popup_ && map()) map()->attach(*popup_);
  changed();
}

// Returns the popup detached from the map (its content released, its id cleared), or nullptr if
// there is none. The marker repaints so its state drops the "popup" entry.
std::unique_ptr<WLeafletMap::Popup> WLeafletMap::Marker::removePopup() {
  if (!popup_) return nullptr;
  if (map()) map()->detach(*popup_);
  changed();
  return std::move(popup_);
}

// Works the same way as addPopup, for the tooltip slot.
void WLeafletMap::Marker::addTooltip(std::unique_ptr<Tooltip> tooltip) {
  detail::checkOrLetGo(tooltip, [&] { checkOverlay(tooltip.get()); });
  std::unique_ptr<Tooltip> old = removeTooltip();
  tooltip_ = std::move(tooltip);
  if (tooltip_ && map()) map()->attach(*tooltip_);
  changed();
}

// Returns the tooltip detached from the map, or nullptr if there is none, and repaints so the
// "tooltip" entry leaves the state.
std::unique_ptr<WLeafletMap::Tooltip> WLeafletMap::Marker::removeTooltip() {
  if (!tooltip_) return nullptr;
  if (map()) map()->detach(*tooltip_);
  changed();
  return std::move(tooltip_);
}

// Writes the position and one nested entry each for the popup and the tooltip. Each entry carries
// its own item id, so page events on the overlay reach it through findItem.
void WLeafletMap::Marker::writeMarkerState(Json::Object& state) const {
  writePosition(state, position());
  if (popup_) {
    Json::Object popup;
    popup["id"] = Json::Value(popup_->itemId());
    static_cast<const AbstractMapItem&>(*popup_).writeState(popup);
    state["popup"] = Json::Value(std::move(popup));
  }
  if (tooltip_) {
    Json::Object tooltip;
    tooltip["id"] = Json::Value(tooltip_->itemId());
    static_cast<const AbstractMapItem&>(*tooltip_).writeState(tooltip);
    state["tooltip"] = Json::Value(std::move(tooltip));
  }
}

// The overlays' content widgets count as the marker's widgets. Attaching the marker therefore
// adopts them into the map, and detaching it releases them.
void WLeafletMap::Marker::collectWidgets(std::vector<WWidget*>& widgets) const {
  if (popup_) static_cast<const AbstractMapItem&>(*popup_).collectWidgets(widgets);
  if (tooltip_) static_cast<const AbstractMapItem&>(*tooltip_).collectWidgets(widgets);
}

// Lists only the direct popup and tooltip. join, leave, findItem, childDestroyed and
// sessionChanged all reach the overlays through this method.
void WLeafletMap::Marker::collectOverlays(std::vector<AbstractMapItem*>& items) const {
  if (popup_) items.push_back(popup_.get());
  if (tooltip_) items.push_back(tooltip_.get());
}

WLeafletMap::LeafletMarker::LeafletMarker(const Coordinate& position) : Marker(position) {}

void WLeafletMap::LeafletMarker::setOptions(const Json::Object& options) {
  options_ = options;
  changed();
}

// A plain Leaflet marker: kind "marker", its options only when non-empty, then the shared marker
// state.
void WLeafletMap::LeafletMarker::writeState(Json::Object& state) const {
  state["kind"] = Json::Value("marker");
  if (!options_.empty()) state["options"] = Json::Value(options_);
  writeMarkerState(state);
}

// The widget is checked for a parent, then owned by the marker. The map adopts it only when the
// marker is attached.
WLeafletMap::WidgetMarker::WidgetMarker(const Coordinate& position, std::unique_ptr<WWidget> widget)
    : Marker(position) {
  detail::checkOrLetGo(widget, [&] { WWidget::checkParentless(widget.get()); });
  widget_ = std::move(widget);
}

// While on a map, the widget is the map's child, so it is released before widget_ destroys it.
WLeafletMap::WidgetMarker::~WidgetMarker() {
  if (widget_ && map()) map()->releaseWidget(widget_.get());
}

// An unchanged anchor does not repaint.
void WLeafletMap::WidgetMarker::setAnchorPoint(double x, double y) {
  if (anchorX_ == x && anchorY_ == y) return;
  anchorX_ = x;
  anchorY_ = y;
  changed();
}

// Names the marker's widget by id, so the page can move that child element into the marker. The
// anchor is written as [x, y], with non-finite parts replaced by 0.
void WLeafletMap::WidgetMarker::writeState(Json::Object& state) const {
  state["kind"] = Json::Value("widget");
  if (widget_) state["widget"] = Json::Value(widget_->id());
  Json::Array anchor;
  anchor.emplace_back(finite(anchorX_));
  anchor.emplace_back(finite(anchorY_));
  state["anchor"] = Json::Value(std::move(anchor));
  writeMarkerState(state);
}

// The marker's own widget comes first, then the popup and tooltip content. This order is also the
// order of the map's DOM children.
void WLeafletMap::WidgetMarker::collectWidgets(std::vector<WWidget*>& widgets) const {
  if (widget_) widgets.push_back(widget_.get());
  Marker::collectWidgets(widgets);
}

// --- the map ---------------------------------------------------------------------------------

WLeafletMap::WLeafletMap() : WLeafletMap(Json::Object()) {}

// The handlers only record what the page reports and never repaint, because the page already shows
// the new zoom, centre or marker position. Non-finite coordinates are dropped and the old value is
// kept. Unknown item ids are ignored.
WLeafletMap::WLeafletMap(const Json::Object& options) : options_(options) {
  zoomLevelChanged_.connect([this](int zoom) { zoom_ = zoom; });
  panChanged_.connect([this](double latitude, double longitude) {
    if (std::isfinite(latitude) && std::isfinite(longitude))
      position_ = Coordinate(latitude, longitude);
  });
  itemEvent_.connect([this](const std::string& itemId, const std::string& event) {
    if (AbstractMapItem* item = findItem(itemId)) item->handleEvent(event);
  });
  itemMoved_.connect([this](const std::string& itemId, double latitude, double longitude) {
    // A marker the user dragged: the page shows it there already.
    AbstractMapItem* item = findItem(itemId);
    if (item && std::isfinite(latitude) && std::isfinite(longitude))
      item->position_ = Coordinate(latitude, longitude);
  });
}

WLeafletMap::~WLeafletMap() {
  // Items go while the map is whole: their content widgets are the map's children.
  std::vector<std::unique_ptr<AbstractMapItem>> doomed = std::move(items_);
  items_.clear();
  // items_ is emptied before any item is destroyed, so a lookup made during teardown
  // (childDestroyed, for example) finds no items.
  for (auto& item : doomed) {
    std::vector<WWidget*> widgets;
    item->collectWidgets(widgets);
    for (WWidget* widget : widgets) releaseWidget(widget);
    item->leave();
  }
  doomed.clear();
}

void WLeafletMap::setOptions(const Json::Object& options) {
  options_ = options;
  repaint();
}

// Layers accumulate, and the state lists them in the order they were added.
void WLeafletMap::addTileLayer(const std::string& urlTemplate, const Json::Object& options) {
  tileLayers_.push_back(TileLayer{urlTemplate, options});
  repaint();
}

// join comes first, so the item and its overlays have ids before the state is written. Then its
// widgets become the map's children, followed by a single repaint.
void WLeafletMap::attach(AbstractMapItem& item) {
  item.join(this);
  std::vector<WWidget*> widgets;
  item.collectWidgets(widgets);
  for (WWidget* widget : widgets) adoptWidget(widget);
  repaint();
}

// Reverses attach. Widgets are released while the item can still list them, then the item and its
// overlays drop their ids and map.
void WLeafletMap::detach(AbstractMapItem& item) {
  std::vector<WWidget*> widgets;
  item.collectWidgets(widgets);
  for (WWidget* widget : widgets) releaseWidget(widget);
  item.leave();
  repaint();
}

// Checks without changing anything. An item already on a map throws, and each of its widgets,
// overlay content included, must be adoptable by this map. A null item passes.
void WLeafletMap::checkItem(const AbstractMapItem* item) const {
  if (!item) return;
  if (item->map()) throw WException("the item is on a map already");
  std::vector<WWidget*> widgets;
  item->collectWidgets(widgets);
  for (const WWidget* widget : widgets) checkAdoptable(widget);
}

// Null is ignored. The item is appended before attach, so the items appear in the state in the
// order they were added.
void WLeafletMap::addMarker(std::unique_ptr<Marker> marker) {
  if (!marker) return;
  detail::checkOrLetGo(marker, [&] { checkItem(marker.get()); });
  items_.push_back(std::move(marker));
  attach(*items_.back());
}

void WLeafletMap::addPopup(std::unique_ptr<Popup> popup) {
  if (!popup) return;
  detail::checkOrLetGo(popup, [&] { checkItem(popup.get()); });
  items_.push_back(std::move(popup));
  attach(*items_.back());
}

void WLeafletMap::addTooltip(std::unique_ptr<Tooltip> tooltip) {
  if (!tooltip) return;
  detail::checkOrLetGo(tooltip, [&] { checkItem(tooltip.get()); });
  items_.push_back(std::move(tooltip));
  attach(*items_.back());
}

// Searches top-level items only, by pointer; a popup or tooltip held by a marker is not found, and
// the result is nullptr. The found item leaves items_, is detached and is returned as T, which the
// matching pointer already guarantees it is.
template <class T>
std::unique_ptr<T> WLeafletMap::take(T* item) {
  auto it = std::find_if(items_.begin(), items_.end(),
                         [item](const auto& held) { return held.get() == item; });
  if (it == items_.end()) return nullptr;
  std::unique_ptr<AbstractMapItem> taken = std::move(*it);
  items_.erase(it);
  detach(*taken);
  return std::unique_ptr<T>(static_cast<T*>(taken.release()));
}

std::unique_ptr<WLeafletMap::Marker> WLeafletMap::removeMarker(Marker* marker) {
  return take(marker);
}

std::unique_ptr<WLeafletMap::Popup> WLeafletMap::removePopup(Popup* popup) { return take(popup); }

std::unique_ptr<WLeafletMap::Tooltip> WLeafletMap::removeTooltip(Tooltip* tooltip) {
  return take(tooltip);
}

// viewSeq_ counts the server's view requests. The signal handlers change zoom_ and position_
// without touching it, so the page can tell a view the server set from one it reported itself.
void WLeafletMap::setZoomLevel(int level) {
  zoom_ = level;
  ++viewSeq_;
  repaint();
}

void WLeafletMap::panTo(const Coordinate& center) {
  position_ = center;
  ++viewSeq_;
  repaint();
}

// Adoption makes the widget a child of the map. Release also drops it from the cached DOM child
// list.
void WLeafletMap::adoptWidget(WWidget* widget) { widgetAdded(widget); }

void WLeafletMap::releaseWidget(WWidget* widget) {
  std::erase(domChildren_, widget);
  widgetRemoved(widget);
}

// Searches the top-level items and their overlays. Ids are unique within a map, so the first match
// is the only one. An unknown or empty id gives nullptr, which the signal handlers ignore.
WLeafletMap::AbstractMapItem* WLeafletMap::findItem(const std::string& itemId) const {
  for (const auto& item : items_) {
    if (item->itemId_ == itemId) return item.get();
    std::vector<AbstractMapItem*> overlays;
    item->collectOverlays(overlays);
    for (AbstractMapItem* overlay : overlays)
      if (overlay->itemId_ == itemId) return overlay;
  }
  return nullptr;
}

// Returns every widget of every item, in item order. The same list serves as the map's DOM
// children.
std::vector<WWidget*> WLeafletMap::children() const {
  std::vector<WWidget*> widgets;
  for (const auto& item : items_) item->collectWidgets(widgets);
  return widgets;
}

// Returns nullptr for every widget, whatever it is.
std::unique_ptr<WWidget> WLeafletMap::removeWidget(WWidget*) {
  // The items own their widgets: they are taken away with their items.
  return nullptr;
}

// Rebuilds the cached list on each call. domChild indexes that cache directly, so domChildCount
// must run first and any index must be below its result.
int WLeafletMap::domChildCount() const {
  domChildren_ = children();
  return static_cast<int>(domChildren_.size());
}

WWidget* WLeafletMap::domChild(int index) const {
  return domChildren_[static_cast<std::size_t>(index)];
}

void WLeafletMap::childDestroyed(WWidget* child) {
  // A content or marker widget destroyed from outside (Python let go of it): forget it.
  std::erase(domChildren_, child);
  // Looks for the widget among the overlays' content and the widget markers' own widgets. The
  // owning pointer gives it up without deleting it, the map forgets the child, and a repaint
  // removes its id from the state. The search stops at the first match.
  for (const auto& item : items_) {
    std::vector<AbstractMapItem*> all{item.get()};
    item->collectOverlays(all);
    for (AbstractMapItem* candidate : all) {
      if (auto* overlay = dynamic_cast<AbstractOverlayItem*>(candidate);
          overlay && overlay->content_.get() == child) {
        overlay->content_.release();
        widgetRemoved(child);
        repaint();
        return;
      }
      if (auto* marker = dynamic_cast<WidgetMarker*>(candidate);
          marker && marker->widget_.get() == child) {
        marker->widget_.release();
        widgetRemoved(child);
        repaint();
        return;
      }
    }
  }
}

// Items carry their own session lock. This copies the map's current lock to every item and every
// overlay.
void WLeafletMap::sessionChanged() {
  for (const auto& item : items_) {
    item->setSessionLock(sessionLock());
    std::vector<AbstractMapItem*> overlays;
    item->collectOverlays(overlays);
    for (AbstractMapItem* overlay : overlays) overlay->setSessionLock(sessionLock());
  }
}

// Does nothing without an application. Otherwise it loads the style sheet and the script from the
// configured or default URLs, with the script required under the name "L".
void WLeafletMap::requireLeaflet() {
  WApplication* app = WApplication::instance();
  if (!app) return;
  app->useStyleSheet(WLink(configured("leafletCSSURL", kDefaultLeafletCss)));
  app->require(configured("leafletJSURL", kDefaultLeafletJs), "L");
}

// Serializes the complete state on every render: options, tile layers, the view (seq, lat, lng,
// zoom), and each item with its "id" plus its own keys. For example, the first LeafletMarker added
// to a new map, at (51.5, -0.1), gives an item with id "1", kind "marker", lat 51.5 and lng -0.1.
void WLeafletMap::createDomElement(dom::DomElement& element) {
  WWebWidget::createDomElement(element);
  element.setTag("div");
  element.setKind("leaflet");
  requireLeaflet();

  Json::Object state;
  state["options"] = Json::Value(options_);
  Json::Array layers;
  for (const TileLayer& layer : tileLayers_) {
    Json::Object entry;
    entry["url"] = Json::Value(layer.urlTemplate);
    entry["options"] = Json::Value(layer.options);
    layers.emplace_back(std::move(entry));
  }
  state["layers"] = Json::Value(std::move(layers));
  Json::Object view;
  view["seq"] = Json::Value(viewSeq_);
  writePosition(view, position_);
  view["zoom"] = Json::Value(zoom_);
  state["view"] = Json::Value(std::move(view));
  Json::Array items;
  for (const auto& item : items_) {
    Json::Object entry;
    entry["id"] = Json::Value(item->itemId_);
    item->writeState(entry);
    items.emplace_back(std::move(entry));
  }
  state["items"] = Json::Value(std::move(items));
  element.setAttribute(dom::attributes::leaflet, Json::serialize(state, 0));
}

}  // namespace Wt
