// Wt::WLeafletMap: a map drawn by the Leaflet library in the browser, with tile layers,
// markers, popups and tooltips. The nested item classes only make sense with the map, so
// they share this header.
//
//   Coordinate           a latitude and a longitude, in degrees
//   AbstractMapItem      an item at a coordinate, with its mouse signals
//   AbstractOverlayItem  an item with a content widget that opens and closes
//   Popup, Tooltip       the two overlays
//   Marker               an item that can carry a popup and a tooltip
//   LeafletMarker        Leaflet's pin
//   WidgetMarker         a marker that shows a widget
#pragma once

#include <Wt/Json/Object.h>
#include <Wt/WJavaScript.h>
#include <Wt/WObject.h>
#include <Wt/WSignal.h>
#include <Wt/WString.h>
#include <Wt/WWebWidget.h>

#include <memory>
#include <string>
#include <vector>

namespace Wt {

class WLeafletMap : public WWebWidget {
 public:
  class Marker;
  /// A geographical coordinate (latitude and longitude, in degrees).
  class Coordinate {
   public:
    /// The coordinate (0, 0).
    Coordinate() = default;
    /// The coordinate of that latitude and longitude.
    Coordinate(double latitude, double longitude) : latitude_(latitude), longitude_(longitude) {}

    /// Sets the latitude.
    void setLatitude(double latitude) { latitude_ = latitude; }
    /// Returns the latitude.
    double latitude() const { return latitude_; }
    /// Sets the longitude.
    void setLongitude(double longitude) { longitude_ = longitude; }
    /// Returns the longitude.
    double longitude() const { return longitude_; }

    bool operator==(const Coordinate& other) const = default;

   private:
    double latitude_ = 0.0;
    double longitude_ = 0.0;
  };

  class AbstractMapItem : public WObject {
   public:
    ~AbstractMapItem() override;

    /// Moves the item; the page follows once it is on a map.
    void move(const Coordinate& position);
    /// Returns the item's position.
    Coordinate position() const { return position_; }

    /// Emitted when the user clicks the item.
    Signal<>& clicked() { return clicked_; }
    /// Emitted when the user double-clicks the item.
    Signal<>& doubleClicked() { return doubleClicked_; }
    /// Emitted when a mouse button goes down on the item.
    Signal<>& mouseWentDown() { return mouseWentDown_; }
    /// Emitted when a mouse button goes up on the item.
    Signal<>& mouseWentUp() { return mouseWentUp_; }
    /// Emitted when the pointer enters the item.
    Signal<>& mouseWentOver() { return mouseWentOver_; }
    /// Emitted when the pointer leaves the item.
    Signal<>& mouseWentOut() { return mouseWentOut_; }

    /// Returns the map the item is on (directly or through its marker), or null.
    WLeafletMap* map() const { return map_; }

    /// Throws the WException that making widget one of the item's widgets (its content)
    /// throws: widget has a parent already, or the item is on a map that lies within widget.
    void checkAdoptable(const WWidget* widget) const;

   protected:
    explicit AbstractMapItem(const Coordinate& position);

    /// The item's own part of the map's state (its kind, options and content).
    virtual void writeState(Json::Object& state) const = 0;
    /// The widgets the item shows (its content, its marker widget, its overlays' content).
    virtual void collectWidgets(std::vector<WWidget*>& widgets) const;
    /// The overlays the item carries (a marker's popup and tooltip).
    virtual void collectOverlays(std::vector<AbstractMapItem*>& items) const;
    /// Tells the map that the item's state changed.
    void changed();
    /// The item's id within its map (empty while it is on none).
    const std::string& itemId() const { return itemId_; }
    /// A browser event of the item ("click", "open", ...).
    virtual void handleEvent(const std::string& event);

   private:
    friend class WLeafletMap;
    friend class Marker;  // writes and walks its overlays

    WLeafletMap* map_ = nullptr;
    std::string itemId_;  // unique within its map, given when it joins one
    Coordinate position_;
    Signal<> clicked_, doubleClicked_, mouseWentDown_, mouseWentUp_, mouseWentOver_, mouseWentOut_;

    void join(WLeafletMap* map);
    void leave();
  };

  class AbstractOverlayItem : public AbstractMapItem {
   public:
    ~AbstractOverlayItem() override;

    /// Sets Leaflet's options of the overlay (autoClose, closeOnClick, ...).
    void setOptions(const Json::Object& options);
    /// Returns the overlay's options.
    const Json::Object& options() const { return options_; }

    /// Replaces the content by a widget.
    void setContent(std::unique_ptr<WWidget> content);
    /// Replaces the content by a text (a WText of it).
    void setContent(const WString& content);
    /// Returns the content widget, or null.
    WWidget* content() const { return content_.get(); }

    /// Opens the overlay.
    void open();
    /// Closes the overlay.
    void close();
    /// Opens a closed overlay, closes an open one.
    void toggle();
    /// Whether the overlay is open, as last set or reported by the page.
    bool isOpen() const { return open_; }

    /// Emitted when the overlay opens in the page.
    Signal<>& opened() { return opened_; }
    /// Emitted when the overlay closes in the page.
    Signal<>& closed() { return closed_; }

   protected:
    AbstractOverlayItem(const Coordinate& position, std::unique_ptr<WWidget> content);

    void writeOverlayState(Json::Object& state, const char* kind) const;
    void collectWidgets(std::vector<WWidget*>& widgets) const override;
    void handleEvent(const std::string& event) override;

   private:
    friend class WLeafletMap;

    Json::Object options_;
    std::unique_ptr<WWidget> content_;
    bool open_ = false;
    int openSeq_ = 0;  // counts the server's open() and close(): the page follows those only
    Signal<> opened_, closed_;

    void setOpen(bool open);
  };

  class Popup : public AbstractOverlayItem {
   public:
    /// A popup at (0, 0), without content.
    Popup();
    /// A popup at position, without content.
    explicit Popup(const Coordinate& position);
    /// A popup showing the widget.
    explicit Popup(std::unique_ptr<WWidget> content);
    /// A popup showing the text.
    explicit Popup(const WString& content);
    /// A popup at position showing the widget.
    Popup(const Coordinate& position, std::unique_ptr<WWidget> content);
    /// A popup at position showing the text.
    Popup(const Coordinate& position, const WString& content);

   protected:
    void writeState(Json::Object& state) const override;
  };

  class Tooltip : public AbstractOverlayItem {
   public:
    /// A tooltip at (0, 0), without content.
    Tooltip();
    /// A tooltip at position, without content.
    explicit Tooltip(const Coordinate& position);
    /// A tooltip showing the widget.
    explicit Tooltip(std::unique_ptr<WWidget> content);
    /// A tooltip showing the text.
    explicit Tooltip(const WString& content);
    /// A tooltip at position showing the widget.
    Tooltip(const Coordinate& position, std::unique_ptr<WWidget> content);
    /// A tooltip at position showing the text.
    Tooltip(const Coordinate& position, const WString& content);

   protected:
    void writeState(Json::Object& state) const override;
  };

  class Marker : public AbstractMapItem {
   public:
    ~Marker() override;

    /// Gives the marker a popup that opens when it is clicked (replacing any other).
    void addPopup(std::unique_ptr<Popup> popup);
    /// Takes the popup away from the marker (null when it has none).
    std::unique_ptr<Popup> removePopup();
    /// Returns the marker's popup, or null.
    Popup* popup() const { return popup_.get(); }

    /// Gives the marker a tooltip that shows on hover (replacing any other).
    void addTooltip(std::unique_ptr<Tooltip> tooltip);
    /// Takes the tooltip away from the marker (null when it has none).
    std::unique_ptr<Tooltip> removeTooltip();
    /// Returns the marker's tooltip, or null.
    Tooltip* tooltip() const { return tooltip_.get(); }

    /// Throws the WException that addPopup() and addTooltip() throw for overlay: it is on a
    /// map already, or its content cannot be the marker's (see checkAdoptable()).
    void checkOverlay(const AbstractOverlayItem* overlay) const;

   protected:
    explicit Marker(const Coordinate& position);

    void writeMarkerState(Json::Object& state) const;
    void collectWidgets(std::vector<WWidget*>& widgets) const override;
    void collectOverlays(std::vector<AbstractMapItem*>& items) const override;

   private:
    std::unique_ptr<Popup> popup_;
    std::unique_ptr<Tooltip> tooltip_;
  };

  class LeafletMarker : public Marker {
   public:
    /// Leaflet's standard pin at position.
    explicit LeafletMarker(const Coordinate& position);

    /// Sets Leaflet's marker options (draggable, riseOnHover, title, ...).
    void setOptions(const Json::Object& options);
    /// Returns the marker's options.
    const Json::Object& options() const { return options_; }

   protected:
    void writeState(Json::Object& state) const override;

   private:
    Json::Object options_;
  };

  class WidgetMarker : public Marker {
   public:
    /// A marker at position that shows the widget.
    WidgetMarker(const Coordinate& position, std::unique_ptr<WWidget> widget);
    ~WidgetMarker() override;

    /// Returns the widget the marker shows.
    WWidget* widget() const { return widget_.get(); }

    /// Sets the point of the widget (in pixels from its top left corner) that sits on the
    /// position; a negative coordinate centres the widget in that direction (the default).
    void setAnchorPoint(double x, double y);

   protected:
    void writeState(Json::Object& state) const override;
    void collectWidgets(std::vector<WWidget*>& widgets) const override;

   private:
    friend class WLeafletMap;

    std::unique_ptr<WWidget> widget_;
    double anchorX_ = -1.0;
    double anchorY_ = -1.0;
  };

  /// A map with Leaflet's default options.
  WLeafletMap();
  /// A map with the given Leaflet map options.
  explicit WLeafletMap(const Json::Object& options);
  ~WLeafletMap() override;

  /// Replaces the map's Leaflet options (the map is made again in the page).
  void setOptions(const Json::Object& options);
  /// Returns the map's options.
  const Json::Object& options() const { return options_; }

  /// Adds a tile layer with a URL template ({s}, {z}, {x}, {y}) and its Leaflet options.
  void addTileLayer(const std::string& urlTemplate, const Json::Object& options);

  /// Throws the WException that addMarker(), addPopup() and addTooltip() throw for item: it
  /// is on a map already, or one of its widgets cannot join the map (see checkAdoptable()).
  void checkItem(const AbstractMapItem* item) const;
  /// Adds a marker.
  void addMarker(std::unique_ptr<Marker> marker);
  /// Takes a marker off the map (null when it is not on it).
  std::unique_ptr<Marker> removeMarker(Marker* marker);
  /// Adds a popup of its own (not a marker's), open at its position once opened.
  void addPopup(std::unique_ptr<Popup> popup);
  /// Takes a popup off the map (null when it is not on it).
  std::unique_ptr<Popup> removePopup(Popup* popup);
  /// Adds a tooltip of its own.
  void addTooltip(std::unique_ptr<Tooltip> tooltip);
  /// Takes a tooltip off the map (null when it is not on it).
  std::unique_ptr<Tooltip> removeTooltip(Tooltip* tooltip);

  /// Sets the zoom level.
  void setZoomLevel(int level);
  /// Returns the zoom level, as last set or reported by the page.
  int zoomLevel() const { return zoom_; }
  /// Moves the map's centre to the coordinate.
  void panTo(const Coordinate& center);
  /// Returns the map's centre, as last set or reported by the page.
  Coordinate position() const { return position_; }

  /// Emitted with the new zoom level when the user zooms.
  JSignal<int>& zoomLevelChanged() { return zoomLevelChanged_; }
  /// Emitted with the new centre when the user pans.
  JSignal<double, double>& panChanged() { return panChanged_; }

  std::vector<WWidget*> children() const override;
  std::unique_ptr<WWidget> removeWidget(WWidget* widget) override;

 protected:
  void createDomElement(dom::DomElement& element) override;
  int domChildCount() const override;
  WWidget* domChild(int index) const override;
  void childDestroyed(WWidget* child) override;
  void sessionChanged() override;

 private:
  friend class AbstractMapItem;

  struct TileLayer {
    std::string urlTemplate;
    Json::Object options;
  };

  Json::Object options_;
  std::vector<TileLayer> tileLayers_;
  std::vector<std::unique_ptr<AbstractMapItem>> items_;
  Coordinate position_;
  int zoom_ = 13;
  int viewSeq_ = 0;  // counts the server's panTo() and setZoomLevel(): the page follows those
  int nextItemId_ = 0;
  JSignal<int> zoomLevelChanged_{this, "zoomLevelChanged"};
  JSignal<double, double> panChanged_{this, "panChanged"};
  JSignal<std::string, std::string> itemEvent_{this, "itemEvent"};
  JSignal<std::string, double, double> itemMoved_{this, "itemMoved"};
  mutable std::vector<WWidget*> domChildren_;  // the widgets the last rendering placed

  void attach(AbstractMapItem& item);
  void detach(AbstractMapItem& item);
  template <class T>
  std::unique_ptr<T> take(T* item);
  void adoptWidget(WWidget* widget);
  void releaseWidget(WWidget* widget);
  AbstractMapItem* findItem(const std::string& itemId) const;
  void requireLeaflet();
};

}  // namespace Wt
