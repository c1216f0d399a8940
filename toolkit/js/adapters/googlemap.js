// A Google map: the same scheme as the Leaflet map, over the Maps JavaScript API (loaded
// with the page's required scripts). The state is the data-wt-gmap attribute: the view the
// server last set and the overlays (markers, lines, circles, info windows), each made once
// by its id. The user's moves go back as the map's viewChanged signal.
const { defineAdapter, guard, report, emitFrom, afterScripts, wired } = kit;

function whenGoogleMaps(run, tries) {
  if (window.google && google.maps && google.maps.Map) {
    run();
    return;
  }
  afterScripts(function () {
    if (window.google && google.maps && google.maps.Map) run();
    else if ((tries || 0) < 200) setTimeout(function () { whenGoogleMaps(run, (tries || 0) + 1); }, 50);
    else report('google map', new Error('the Maps API did not load'));
  });
}

defineAdapter('googlemap', {
  adopt: function (element) {
    if (wired.has(element)) return;
    wired.add(element);
    whenGoogleMaps(function () {
      const live = { map: null, overlays: new Map(), viewSeq: null };
      const apply = guard('google map', function () { googleMapApply(element, live); });
      apply();
      new MutationObserver(apply).observe(element, {
        attributes: true, attributeFilter: ['data-wt-gmap'],
      });
    });
  },
});

function googleMapApply(element, live) {
  let state;
  try {
    state = JSON.parse(element.getAttribute('data-wt-gmap') || '{}');
  } catch (e) {
    report('google map state', e);
    return;
  }
  const maps = google.maps;
  const view = state.view || {};
  if (!live.map) {
    live.map = new maps.Map(element, {
      center: view.center || { lat: 0, lng: 0 },
      zoom: typeof view.zoom === 'number' ? view.zoom : 13,
      mapTypeId: 'roadmap',
      mapTypeControl: state.mapTypeControl !== 0,
    });
    if (!view.fit) live.viewSeq = view.seq;  // made with that view already
    live.map.addListener('idle', function () {
      const center = live.map.getCenter();
      if (center) emitFrom(element, 'viewChanged', center.lat(), center.lng(), live.map.getZoom());
    });
  }
  const map = live.map;
  if (view.seq !== live.viewSeq) {
    if (live.viewSeq !== null || view.seq > 0) {
      if (view.fit) {
        const box = new maps.LatLngBounds();
        view.fit.forEach(function (point) { box.extend(point); });
        map.fitBounds(box);
      } else {
        map.setCenter(view.center);
        map.setZoom(view.zoom);
      }
    }
    live.viewSeq = view.seq;
  }
  const seen = new Set();
  (state.overlays || []).forEach(function (entry) {
    const id = String(entry.id);
    seen.add(id);
    if (live.overlays.has(id)) return;
    let overlay = null;
    if (entry.kind === 'marker') {
      const options = { position: entry.at, map: map };
      if (typeof entry.icon === 'string') options.icon = entry.icon;
      overlay = new maps.Marker(options);
    } else if (entry.kind === 'polyline') {
      overlay = new maps.Polyline({ path: entry.path, strokeColor: entry.strokeColor,
        strokeOpacity: entry.strokeOpacity, strokeWeight: entry.strokeWeight, map: map });
    } else if (entry.kind === 'circle') {
      overlay = new maps.Circle({ center: entry.center, radius: entry.radius,
        strokeColor: entry.strokeColor, strokeOpacity: entry.strokeOpacity,
        strokeWeight: entry.strokeWeight, fillColor: entry.fillColor,
        fillOpacity: entry.fillOpacity, map: map });
    } else if (entry.kind === 'info') {
      overlay = new maps.InfoWindow({ content: entry.html, position: entry.at });
      overlay.open(map);
    }
    if (overlay) live.overlays.set(id, overlay);
  });
  live.overlays.forEach(function (overlay, id) {
    if (seen.has(id)) return;
    if (overlay.close) overlay.close();
    if (overlay.setMap) overlay.setMap(null);
    live.overlays.delete(id);
  });
}
