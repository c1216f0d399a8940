// Popups that float above the page: popup menus and popup widgets.
const { defineAdapter, listen, guard, queryAll, idOf, adoptedElement, isEnded, emitSignal,
  emitFrom, wired } = kit;

// Popup menus (popup): one with data-wt-anchor goes next to that element (below it, or
// beside it with data-wt-orient="h"), turning to the other side when there is no room;
// without it (or when the anchor is not on the page) it stays where its style puts it.
// Escape, a press outside it (and outside its anchor), or the mouse leaving it for
// data-wt-autohide milliseconds hide it and tell the server.
function placePopup(element) {
  if (element.style.display === 'none') return;
  const anchorId = element.getAttribute('data-wt-anchor');
  const anchor = anchorId ? adoptedElement(anchorId) : null;
  // An anchor inside the popup would move with it, again and again: it stays put.
  if (!anchor || !anchor.isConnected || element.contains(anchor)) return;
  const box = anchor.getBoundingClientRect();
  const width = element.offsetWidth, height = element.offsetHeight;
  let left, top;
  if (element.getAttribute('data-wt-orient') === 'h') {
    left = box.right;
    top = box.top;
    if (left + width > window.innerWidth && box.left - width >= 0) left = box.left - width;
  } else {
    left = box.left;
    top = box.bottom;
    if (top + height > window.innerHeight && box.top - height >= 0) top = box.top - height;
  }
  // Only a real move writes: the observer that calls this watches the style.
  const x = Math.round(Math.max(0, left + window.scrollX)) + 'px';
  const y = Math.round(Math.max(0, top + window.scrollY)) + 'px';
  if (element.style.left !== x) element.style.left = x;
  if (element.style.top !== y) element.style.top = y;
}
function closePopup(element) {
  const id = idOf(element);
  if (!id || isEnded() || element.style.display === 'none') return;
  element.style.display = 'none';
  emitSignal(id, 'closed');
}
defineAdapter('popup', {
  adopt: function (element) {
    placePopup(element);
    if (wired.has(element)) return;
    wired.add(element);
    new MutationObserver(guard('popup placing', function () { placePopup(element); }))
      .observe(element, { attributes: true, attributeFilter: ['style', 'data-wt-shown'] });
    let timer = null;
    listen.call(element, 'mouseleave', guard('popup auto-hide', function () {
      const delay = element.getAttribute('data-wt-autohide');
      if (delay === null) return;
      timer = setTimeout(function () { timer = null; closePopup(element); }, Number(delay) || 0);
    }));
    listen.call(element, 'mouseenter', function () {
      if (timer !== null) clearTimeout(timer);
      timer = null;
    });
  },
});
function shownPopups() {
  return Array.prototype.filter.call(
    queryAll('[data-wt-kind="popup"]'),
    function (element) { return element.style.display !== 'none'; });
}
listen.call(document, 'mousedown', guard('popups', function (event) {
  shownPopups().forEach(function (element) {
    const anchorId = element.getAttribute('data-wt-anchor');
    const anchor = anchorId ? adoptedElement(anchorId) : null;
    if (element.contains(event.target) || (anchor && anchor.contains(event.target))) return;
    closePopup(element);
  });
}), true);
listen.call(document, 'keydown', guard('popups', function (event) {
  if (event.key === 'Escape') shownPopups().forEach(closePopup);
}), true);

// Popup widgets (popupwidget) float (fixed) at their anchor (data-wt-anchor, an element id;
// data-wt-beside puts them beside it rather than below) each time they show, kept inside the
// window; without the anchor they stay at the top left corner. A transient one
// (data-wt-transient) hides itself on a mousedown or a focus outside it and its anchor, or
// data-wt-autohide ms after the mouse left it, and tells the server ('hidden').
const POPUP_WIDGET = '[data-wt-kind="popupwidget"]';
function shows(element) { return element.isConnected && element.getClientRects().length > 0; }
function placePopupWidget(element) {
  if (!shows(element)) return;
  const anchor = adoptedElement(element.getAttribute('data-wt-anchor') || '');
  if (!anchor || !anchor.isConnected) {
    element.style.left = '0px';
    element.style.top = '0px';
    return;
  }
  const a = anchor.getBoundingClientRect();
  const width = element.offsetWidth;
  const height = element.offsetHeight;
  const beside = element.hasAttribute('data-wt-beside');
  let left = beside ? a.right : a.left;
  let top = beside ? a.top : a.bottom;
  if (beside && left + width > window.innerWidth && a.left - width >= 0) left = a.left - width;
  if (!beside && top + height > window.innerHeight && a.top - height >= 0) top = a.top - height;
  left = Math.max(0, Math.min(left, window.innerWidth - width));
  top = Math.max(0, Math.min(top, window.innerHeight - height));
  element.style.left = left + 'px';
  element.style.top = top + 'px';
  // Inside a transformed ancestor (a dialog) fixed is relative to it: correct by the offset.
  const placed = element.getBoundingClientRect();
  if (Math.abs(placed.left - left) > 0.5) element.style.left = (2 * left - placed.left) + 'px';
  if (Math.abs(placed.top - top) > 0.5) element.style.top = (2 * top - placed.top) + 'px';
}
function hidePopupWidget(element) {
  if (!shows(element)) return;
  element.style.display = 'none';
  emitFrom(element, 'hidden');
}
const popupWidgetsSetUp = new WeakSet();
defineAdapter('popupwidget', {
  adopt: function (element) {
    placePopupWidget(element);
    if (popupWidgetsSetUp.has(element)) return;
    popupWidgetsSetUp.add(element);
    let wasShown = shows(element);
    new MutationObserver(guard('popups', function () {
      const now = shows(element);
      if (now && !wasShown) placePopupWidget(element);
      wasShown = now;
    })).observe(element, { attributes: true });
    let timer = null;
    listen.call(element, 'mouseleave', guard('popups', function () {
      const delay = parseInt(element.getAttribute('data-wt-autohide') || '0', 10);
      if (!(delay > 0) || !element.hasAttribute('data-wt-transient')) return;
      timer = setTimeout(guard('popups', function () { hidePopupWidget(element); }), delay);
    }));
    listen.call(element, 'mouseenter', function () {
      if (timer) clearTimeout(timer);
      timer = null;
    });
  },
});
['mousedown', 'focusin'].forEach(function (type) {
  listen.call(document, type, guard('popups', function (event) {
    queryAll(POPUP_WIDGET + '[data-wt-transient]').forEach(function (popup) {
      if (!idOf(popup) || popup.contains(event.target)) return;
      const anchor = adoptedElement(popup.getAttribute('data-wt-anchor') || '');
      if (anchor && anchor.contains(event.target)) return;
      hidePopupWidget(popup);
    });
  }), true);
});
