// The Google map. As the Leaflet map does, it renders its whole state as one JSON attribute
// (data-wt-gmap) that the runtime's "googlemap" adapter follows: the view the server last set
// (with a sequence number, so that the user's own moves are not undone by an older state)
// and the overlays. The Maps API is loaded from Google with the key of the google_api_key
// configuration property; without a key the map shows how to set one instead of loading it.
#include <Wt/Json/Array.h>
#include <Wt/Json/Serializer.h>
#include <Wt/Json/Value.h>
#include <Wt/WApplication.h>
#include <Wt/WGoogleMap.h>
#include <Wt/WServer.h>

#include <algorithm>
#include <cmath>

#include "dom/DomAttributes.h"
#include "dom/DomElement.h"
#include "dom/Escape.h"
#include "dom/XhtmlFilter.h"

namespace Wt {

namespace {

constexpr double kEarthRadiusKm = 6371.0;
constexpr const char* kApiUrl = "https://maps.googleapis.com/maps/api/js";

double finite(double value) { return std::isfinite(value) ? value : 0.0; }

Json::Object latLng(const WGoogleMap::Coordinate& c) {
  Json::Object point;
  point["lat"] = Json::Value(finite(c.latitude()));
  point["lng"] = Json::Value(finite(c.longitude()));
  return point;
}

// A colour as the Maps API takes it: a CSS colour without alpha, and the alpha apart.
void writeColor(Json::Object& out, const char* color, const char* opacity, const WColor& c) {
  const WColor opaque(c.red(), c.green(), c.blue());
  out[color] = Json::Value(c.isDefault() ? std::string("#000000") : opaque.cssText());
  out[opacity] = Json::Value(c.isDefault() ? 1.0 : std::clamp(c.alpha(), 0, 255) / 255.0);
}

std::string configuredKey() {
  std::string key;
  if (WServer* server = WServer::instance())
    server->readConfigurationProperty("google_api_key", key);
  return key;
}

// The key goes into a URL: only the characters a key is made of pass.
bool plainKey(const std::string& key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_';
  });
}

}  // namespace

double WGoogleMap::Coordinate::distanceTo(const Coordinate& other) const {
  // Haversine: exact 0 for the same point, no acos of a rounded value above 1.
  const double rad = 3.14159265358979323846 / 180.0;
  const double dLat = (other.latitude_ - latitude_) * rad;
  const double dLng = (other.longitude_ - longitude_) * rad;
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(latitude_ * rad) * std::cos(other.latitude_ * rad) *
                       std::sin(dLng / 2) * std::sin(dLng / 2);
  return 2 * kEarthRadiusKm * std::atan2(std::sqrt(a), std::sqrt(std::max(0.0, 1 - a)));
}

WGoogleMap::WGoogleMap(GoogleMapsVersion version) : version_(version) {
  viewChanged_.connect([this](double latitude, double longitude, int zoom) {
    // What the user did: the page shows it already.
    if (std::isfinite(latitude) && std::isfinite(longitude))
      center_ = Coordinate(latitude, longitude);
    zoom_ = zoom;
  });
}

WGoogleMap::~WGoogleMap() = default;

void WGoogleMap::viewSet() {
  ++viewSeq_;
  repaint();
}

void WGoogleMap::setCenter(const Coordinate& center) {
  center_ = center;
  fit_.reset();
  viewSet();
}

void WGoogleMap::setCenter(const Coordinate& center, int zoom) {
  center_ = center;
  zoom_ = zoom;
  fit_.reset();
  viewSet();
}

void WGoogleMap::panTo(const Coordinate& center) { setCenter(center); }

void WGoogleMap::setZoom(int level) {
  zoom_ = level;
  fit_.reset();
  viewSet();
}

void WGoogleMap::zoomIn() { setZoom(zoom_ + 1); }

void WGoogleMap::zoomOut() { setZoom(zoom_ - 1); }

void WGoogleMap::savePosition() { saved_ = std::make_pair(center_, zoom_); }

void WGoogleMap::returnToSavedPosition() {
  if (saved_) setCenter(saved_->first, saved_->second);
}

void WGoogleMap::zoomWindow(const Coordinate& topLeft, const Coordinate& rightBottom) {
  fit_ = std::make_pair(topLeft, rightBottom);
  viewSet();
}

void WGoogleMap::addOverlay(Json::Object overlay) {
  overlay["id"] = Json::Value(std::to_string(++nextOverlay_));
  overlays_.push_back(std::move(overlay));
  repaint();
}

void WGoogleMap::addMarker(const Coordinate& position) {
  Json::Object marker;
  marker["kind"] = Json::Value("marker");
  marker["at"] = Json::Value(latLng(position));
  addOverlay(std::move(marker));
}

void WGoogleMap::addIconMarker(const Coordinate& position, const std::string& iconURL) {
  Json::Object marker;
  marker["kind"] = Json::Value("marker");
  marker["at"] = Json::Value(latLng(position));
  marker["icon"] = Json::Value(iconURL);
  addOverlay(std::move(marker));
}

void WGoogleMap::addPolyline(const std::vector<Coordinate>& points, const WColor& color, int width,
                             double opacity) {
  Json::Object line;
  line["kind"] = Json::Value("polyline");
  Json::Array path;
  for (const Coordinate& point : points) path.emplace_back(latLng(point));
  line["path"] = Json::Value(std::move(path));
  writeColor(line, "strokeColor", "strokeOpacity", color);
  line["strokeOpacity"] = Json::Value(std::clamp(finite(opacity), 0.0, 1.0));
  line["strokeWeight"] = Json::Value(width);
  addOverlay(std::move(line));
}

void WGoogleMap::addCircle(const Coordinate& center, double radius, const WColor& strokeColor,
                           int strokeWidth, const WColor& fillColor) {
  Json::Object circle;
  circle["kind"] = Json::Value("circle");
  circle["center"] = Json::Value(latLng(center));
  circle["radius"] = Json::Value(std::max(0.0, finite(radius)));
  writeColor(circle, "strokeColor", "strokeOpacity", strokeColor);
  circle["strokeWeight"] = Json::Value(strokeWidth);
  writeColor(circle, "fillColor", "fillOpacity", fillColor);
  addOverlay(std::move(circle));
}

void WGoogleMap::openInfoWindow(const Coordinate& position, const WString& myHtml) {
  std::string html = myHtml.toUTF8();
  if (!dom::removeScript(html)) html = dom::escapeText(myHtml.toUTF8());  // not XHTML: text
  Json::Object window;
  window["kind"] = Json::Value("info");
  window["at"] = Json::Value(latLng(position));
  window["html"] = Json::Value(html);
  addOverlay(std::move(window));
}

void WGoogleMap::clearOverlays() {
  if (overlays_.empty()) return;
  overlays_.clear();
  repaint();
}

void WGoogleMap::setMapTypeControl(MapTypeControl type) { assignAndRepaint(mapTypeControl_, type); }

void WGoogleMap::createDomElement(dom::DomElement& element) {
  WWebWidget::createDomElement(element);
  element.setTag("div");
  const std::string key = configuredKey();
  if (!plainKey(key)) {
    element.addClass("Wt-gmap-nokey");
    element.setText(
        "This Google map needs an API key: set the google_api_key property in the server's "
        "configuration file.");
    return;
  }
  element.setKind("googlemap");
  if (WApplication* app = WApplication::instance())
    app->require(std::string(kApiUrl) + "?key=" + key + "&callback=Function.prototype",
                 "google.maps");

  Json::Object state;
  Json::Object view;
  view["seq"] = Json::Value(viewSeq_);
  view["center"] = Json::Value(latLng(center_));
  view["zoom"] = Json::Value(zoom_);
  if (fit_) {
    Json::Array box;
    box.emplace_back(latLng(fit_->first));
    box.emplace_back(latLng(fit_->second));
    view["fit"] = Json::Value(std::move(box));
  }
  state["view"] = Json::Value(std::move(view));
  state["mapTypeControl"] = Json::Value(static_cast<int>(mapTypeControl_));
  Json::Array overlays;
  for (const Json::Object& overlay : overlays_) overlays.emplace_back(overlay);
  state["overlays"] = Json::Value(std::move(overlays));
  element.setAttribute(dom::attributes::gmap, Json::serialize(state, 0));
}

}  // namespace Wt
