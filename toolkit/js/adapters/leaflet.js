// A Leaflet map: its whole state is the JSON of the element's data-wt-leaflet attribute
// (options, tile layers, the view the server last set, the items). The map is made once
// Leaflet has loaded and follows each change of that attribute. The items' content widgets,
// which the server renders as the element's children, are moved into their markers, popups
// and tooltips, and back into a hidden holder while they show nowhere, so that the page can
// still change them. The user's zooms, pans, drags and clicks go back as the map's signals.
const { defineAdapter, guard, report, newElement, adoptedElement, emitFrom, afterScripts,
  wired } = kit;

const ITEM_EVENTS = ['click', 'dblclick', 'mousedown', 'mouseup', 'mouseover', 'mouseout'];

function whenLeaflet(run, tries) {
  if (window.L) {
    run();
    return;
  }
  afterScripts(function () {
    if (window.L) run();
    else if ((tries || 0) < 200) setTimeout(function () { whenLeaflet(run, (tries || 0) + 1); }, 50);
    else report('leaflet', new Error('Leaflet did not load'));
  });
}

defineAdapter('leaflet', {
  adopt: function (element) {
    if (wired.has(element)) return;
    wired.add(element);
    whenLeaflet(function () { leafletAdopt(element); });
  },
});

function leafletAdopt(element) {
  const live = { map: null, holder: newElement('div'), optionsText: null, layersText: null,
                 layers: [], items: new Map(), viewSeq: null };
  live.holder.className = 'Wt-leaflet-holder';
  live.holder.style.display = 'none';
  live.element = element;  // whose signals the map's items emit
  const apply = guard('leaflet map', function () { leafletApply(element, live); });
  // After the rest of the HTML that brought the map in is taken in: its parts with it.
  Promise.resolve().then(apply);
  new MutationObserver(apply).observe(element, {
    attributes: true, attributeFilter: ['data-wt-leaflet'], childList: true,
  });
  if (window.ResizeObserver) {
    new ResizeObserver(function () { if (live.map) live.map.invalidateSize(); }).observe(element);
  }
}

// The toolkit's element of that id, wherever a popup or a marker has put it.
function partOf(live, id) {
  return (id && adoptedElement(id)) || null;
}

function park(live, part) {
  if (part && part.parentNode !== live.holder) live.holder.appendChild(part);
}

function leafletApply(element, live) {
  let state;
  try {
    state = JSON.parse(element.getAttribute('data-wt-leaflet') || '{}');
  } catch (e) {
    report('leaflet state', e);
    return;
  }
  // New content widgets arrive as the element's own children: keep them in the holder.
  Array.from(element.children).forEach(function (child) {
    if (child !== live.holder && child.id && adoptedElement(child.id) === child) park(live, child);
  });
  const optionsText = JSON.stringify(state.options || {});
  if (!live.map || optionsText !== live.optionsText) {
    if (live.map) {
      live.items.forEach(function (item) { leafletDrop(live, item); });
      live.items.clear();
      live.map.remove();
    }
    live.map = L.map(element, Object.assign({}, state.options || {}));
    live.optionsText = optionsText;
    live.layersText = null;
    live.viewSeq = null;
    live.map.on('zoomend', function () {
      emitFrom(live.element, 'zoomLevelChanged', live.map.getZoom());
    });
    live.map.on('moveend', function () {
      const center = live.map.getCenter();
      emitFrom(live.element, 'panChanged', center.lat, center.lng);
    });
  }
  if (live.holder.parentNode !== element) element.appendChild(live.holder);
  const map = live.map;

  const view = state.view || {};
  const options = state.options || {};
  if (view.seq !== live.viewSeq) {
    // The server's own view, unless the options give one and the server never set another.
    if (view.seq > 0 || live.viewSeq !== null || !('center' in options)) {
      map.setView([view.lat || 0, view.lng || 0], typeof view.zoom === 'number' ? view.zoom : 13);
    }
    live.viewSeq = view.seq;
  }

  const layersText = JSON.stringify(state.layers || []);
  if (layersText !== live.layersText) {
    live.layers.forEach(function (layer) { layer.remove(); });
    live.layers = (state.layers || []).map(function (layer) {
      return L.tileLayer(String(layer.url), layer.options || {}).addTo(map);
    });
    live.layersText = layersText;
  }

  const seen = new Set();
  (state.items || []).forEach(function (entry) {
    leafletItem(live, entry, null, seen);
  });
  live.items.forEach(function (item, id) {
    if (!seen.has(id)) {
      leafletDrop(live, item);
      live.items.delete(id);
    }
  });
}

// Makes or updates the item of entry (a marker, a widget marker, a popup or a tooltip; for
// an overlay of a marker, owner is the marker's live item).
function leafletItem(live, entry, owner, seen) {
  const id = String(entry.id);
  seen.add(id);
  const shape = JSON.stringify([entry.kind, entry.options || {}, entry.anchor || null,
                                owner ? owner.id : null]);
  let item = live.items.get(id);
  if (item && (item.shape !== shape || item.owner !== owner)) {
    leafletDrop(live, item);
    live.items.delete(id);
    item = null;
  }
  const at = [entry.lat || 0, entry.lng || 0];
  if (!item) {
    item = { id: id, kind: entry.kind, shape: shape, owner: owner, openSeq: null, part: null };
    item.layer = leafletLayer(live, entry, item, at);
    if (!item.layer) return;
    ITEM_EVENTS.forEach(function (type) {
      item.layer.on(type, function () { emitFrom(live.element, 'itemEvent', id, type); });
    });
    live.items.set(id, item);
  }
  const layer = item.layer;
  const kind = entry.kind;
  if (kind === 'marker' || kind === 'widget') {
    if (!layer.getLatLng().equals(at)) layer.setLatLng(at);
    if (kind === 'widget') leafletWidget(live, item, entry);
    if (entry.popup) leafletItem(live, entry.popup, item, seen);
    if (entry.tooltip) leafletItem(live, entry.tooltip, item, seen);
    return;
  }
  // An overlay: its content, its place, its open state.
  const part = partOf(live, entry.content);
  if (part !== item.part) {
    if (item.part) park(live, item.part);
    item.part = part;
    layer.setContent(part || '');
  }
  if (!owner && (!layer.getLatLng() || !layer.getLatLng().equals(at))) layer.setLatLng(at);
  if (entry.openSeq !== item.openSeq) {
    item.openSeq = entry.openSeq;
    const isOpen = layer.isOpen ? layer.isOpen() : false;
    if (entry.open && !isOpen) leafletOpen(live, item);
    if (!entry.open && isOpen) leafletClose(live, item);
  }
}

function leafletLayer(live, entry, item, at) {
  const map = live.map;
  const options = Object.assign({}, entry.options || {});
  if (entry.kind === 'marker') {
    const marker = L.marker(at, options).addTo(map);
    marker.on('dragend', function () {
      const where = marker.getLatLng();
      emitFrom(live.element, 'itemMoved', item.id, where.lat, where.lng);
    });
    return marker;
  }
  if (entry.kind === 'widget') {
    const icon = L.divIcon({ className: 'Wt-leaflet-widget', html: '', iconSize: [0, 0] });
    return L.marker(at, { icon: icon, keyboard: false }).addTo(map);
  }
  if (entry.kind !== 'popup' && entry.kind !== 'tooltip') {
    report('leaflet item', new Error('unknown kind ' + entry.kind));
    return null;
  }
  const overlay = entry.kind === 'popup' ? L.popup(options) : L.tooltip(options);
  overlay.on('add', function () { emitFrom(live.element, 'itemEvent', item.id, 'open'); });
  overlay.on('remove', function () {
    if (item.part) park(live, item.part);
    emitFrom(live.element, 'itemEvent', item.id, 'close');
  });
  if (item.owner) {
    if (entry.kind === 'popup') item.owner.layer.bindPopup(overlay);
    else item.owner.layer.bindTooltip(overlay);
  } else {
    overlay.setLatLng(at);
  }
  return overlay;
}

// A widget marker's widget, in a wrapper in the marker's icon that sets its anchor.
function leafletWidget(live, item, entry) {
  const icon = item.layer.getElement();
  if (!icon) return;
  if (!item.wrapper) {
    item.wrapper = newElement('div');
    item.wrapper.style.position = 'absolute';
    item.wrapper.style.whiteSpace = 'nowrap';
    icon.appendChild(item.wrapper);
  }
  const anchor = entry.anchor || [-1, -1];
  item.wrapper.style.transform = 'translate(' +
    (anchor[0] < 0 ? '-50%' : -anchor[0] + 'px') + ',' +
    (anchor[1] < 0 ? '-50%' : -anchor[1] + 'px') + ')';
  const part = partOf(live, entry.widget);
  if (part !== item.part && item.part) park(live, item.part);
  item.part = part;
  if (part && part.parentNode !== item.wrapper) item.wrapper.appendChild(part);
}

function leafletOpen(live, item) {
  if (item.owner) {
    if (item.kind === 'popup') item.owner.layer.openPopup();
    else item.owner.layer.openTooltip();
  } else if (item.kind === 'popup') {
    item.layer.openOn(live.map);
  } else {
    live.map.openTooltip(item.layer);
  }
}

function leafletClose(live, item) {
  if (item.owner) {
    if (item.kind === 'popup') item.owner.layer.closePopup();
    else item.owner.layer.closeTooltip();
  } else if (item.kind === 'popup') {
    live.map.closePopup(item.layer);
  } else {
    live.map.closeTooltip(item.layer);
  }
}

function leafletDrop(live, item) {
  if (item.part) park(live, item.part);
  item.part = null;
  if (item.owner && item.owner.layer) {
    if (item.kind === 'popup') item.owner.layer.unbindPopup();
    else item.owner.layer.unbindTooltip();
  }
  item.layer.off();
  item.layer.remove();
}
