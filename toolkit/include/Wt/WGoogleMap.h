// Wt::WGoogleMap: a map drawn by the Google Maps JavaScript API in the page, with markers,
// polylines, circles and info windows; and its enumerations.
#pragma once

#include <Wt/Json/Object.h>
#include <Wt/WColor.h>
#include <Wt/WJavaScript.h>
#include <Wt/WString.h>
#include <Wt/WWebWidget.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Wt {

/// The version of the Maps API the map is written for.
enum class GoogleMapsVersion { v3 = 0 };

/// The map-type control a map shows.
enum class MapTypeControl { None = 0, Default = 1, Menu = 2, Hierarchical = 3, HorizontalBar = 4 };

class WGoogleMap : public WWebWidget {
 public:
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

    /// The great-circle distance to other, in kilometres (on a sphere of the Earth's mean
    /// radius; 0 for the same point).
    double distanceTo(const Coordinate& other) const;

    bool operator==(const Coordinate& other) const = default;

   private:
    double latitude_ = 0.0;
    double longitude_ = 0.0;
  };

  /// A map for that version of the API.
  explicit WGoogleMap(GoogleMapsVersion version = GoogleMapsVersion::v3);
  ~WGoogleMap() override;

  /// Moves the centre of the map to center.
  void setCenter(const Coordinate& center);
  /// Moves the centre of the map to center and sets the zoom level.
  void setCenter(const Coordinate& center, int zoom);
  /// Pans the map smoothly to center.
  void panTo(const Coordinate& center);
  /// Sets the zoom level.
  void setZoom(int level);
  /// Zooms in one level.
  void zoomIn();
  /// Zooms out one level.
  void zoomOut();
  /// Remembers the current centre and zoom level.
  void savePosition();
  /// Goes back to the centre and zoom level savePosition() remembered.
  void returnToSavedPosition();
  /// Fits the view to the box of topLeft and rightBottom.
  void zoomWindow(const Coordinate& topLeft, const Coordinate& rightBottom);

  /// Adds a marker.
  void addMarker(const Coordinate& position);
  /// Adds a marker shown as the image at iconURL.
  void addIconMarker(const Coordinate& position, const std::string& iconURL);
  /// Adds a line through points.
  void addPolyline(const std::vector<Coordinate>& points, const WColor& color, int width,
                   double opacity);
  /// Adds a circle of radius metres around center.
  void addCircle(const Coordinate& center, double radius, const WColor& strokeColor,
                 int strokeWidth, const WColor& fillColor);
  /// Opens an info window at position showing the XHTML text (filtered as XHTML text is).
  void openInfoWindow(const Coordinate& position, const WString& myHtml);
  /// Removes every marker, line, circle and info window.
  void clearOverlays();

  /// Sets the map-type control.
  void setMapTypeControl(MapTypeControl type);
  /// Returns the map-type control.
  MapTypeControl mapTypeControl() const { return mapTypeControl_; }

  /// Returns the centre, as last set or reported by the page.
  Coordinate center() const { return center_; }
  /// Returns the zoom level, as last set or reported by the page.
  int zoom() const { return zoom_; }

 protected:
  void createDomElement(dom::DomElement& element) override;

 private:
  GoogleMapsVersion version_;
  MapTypeControl mapTypeControl_ = MapTypeControl::Default;
  Coordinate center_;
  int zoom_ = 13;
  std::optional<std::pair<Coordinate, Coordinate>> fit_;  // zoomWindow() not yet superseded
  std::optional<std::pair<Coordinate, int>> saved_;
  int viewSeq_ = 0;  // counts the server's view changes: the page follows those only
  int nextOverlay_ = 0;
  std::vector<Json::Object> overlays_;  // each with its id and kind
  JSignal<double, double, int> viewChanged_{this, "viewChanged"};

  void viewSet();
  void addOverlay(Json::Object overlay);
};

}  // namespace Wt
