// Dialogs: the user moves one by its title bar (data-wt-movable) and, with
// data-wt-resizable, resizes it by its corner; the size it is left at goes to the server
// as its 'resized' signal. The shown modal dialog on top (data-wt-modal, the highest
// z-index) keeps the page beneath it out of reach: the cover takes the pointer, and keys,
// clicks and focus aimed beneath it are stopped here, before any other listener.
const { defineAdapter, listen, guard, queryAll, activeElement, pageBody, idOf, isEnded,
  emitLatest, wired } = kit;

const DIALOG = '[data-wt-kind="dialog"]';
defineAdapter('dialog', {
  adopt: function (element) {
    if (wired.has(element)) return;
    wired.add(element);
    listen.call(element, 'mousedown', guard('dialog moves', function (event) {
      if (event.button !== 0) return;
      const box = element.getBoundingClientRect();
      const bar = event.target.closest && event.target.closest('.titlebar');
      const moving = element.hasAttribute('data-wt-movable') && bar &&
        bar.parentElement === element && !event.target.closest('.closeicon');
      // The browser's resize grip is the bottom right corner of the element itself.
      const resizing = event.target === element && element.hasAttribute('data-wt-resizable') &&
        event.clientX > box.right - 20 && event.clientY > box.bottom - 20;
      if (!moving && !resizing) return;  // a press on the contents leaves the dialog be
      // Centred by auto margins until the user moves or resizes it; from then on at its own
      // place, so that resizing by the corner leaves the other corner where it is. Its
      // width, which the window's right edge now bounds, is kept as it was, or its contents
      // would reflow under the pointer.
      if (element.style.marginLeft === 'auto') {
        const width = getComputedStyle(element).width;
        element.style.margin = '0';
        element.style.right = element.style.bottom = 'auto';
        element.style.left = box.left + 'px';
        element.style.top = box.top + 'px';
        if (Math.abs(element.getBoundingClientRect().width - box.width) > 0.5)
          element.style.width = width;
      }
      if (!moving) return;
      event.preventDefault();
      const dx = event.clientX - box.left;
      const dy = event.clientY - box.top;
      const move = guard('dialog moves', function (e) {
        const x = Math.max(0, Math.min(window.innerWidth - 40, e.clientX - dx));
        const y = Math.max(0, Math.min(window.innerHeight - 20, e.clientY - dy));
        element.style.left = x + 'px';
        element.style.top = y + 'px';
      });
      const up = function () {
        document.removeEventListener('mousemove', move, true);
        document.removeEventListener('mouseup', up, true);
      };
      listen.call(document, 'mousemove', move, true);
      listen.call(document, 'mouseup', up, true);
    }));
    // Once it is hidden, the focus goes back to where it was before the dialog took it.
    let shown = element.style.display !== 'none';
    new MutationObserver(guard('dialog focus', function () {
      const now = element.style.display !== 'none';
      if (now === shown) return;
      shown = now;
      const active = activeElement();
      if (now || (active && active !== pageBody() && !element.contains(active))) return;
      const back = focusBefore;
      if (back && back.isConnected && !modalAbove(back)) back.focus();
    })).observe(element, { attributes: true, attributeFilter: ['style'] });
    if (typeof ResizeObserver !== 'function') return;
    // The browser's resizing sets the inline size; report it once the user lets go.
    let reported = element.style.width + 'x' + element.style.height;
    let timer = null;
    new ResizeObserver(function () {
      if (!element.hasAttribute('data-wt-resizable')) return;
      clearTimeout(timer);
      timer = setTimeout(guard('dialog sizes', function () {
        const size = element.style.width + 'x' + element.style.height;
        const w = Math.round(parseFloat(element.style.width));
        const h = Math.round(parseFloat(element.style.height));
        const id = idOf(element);
        if (size === reported || !(w > 0) || !(h > 0) || !id || isEnded()) return;
        reported = size;
        emitLatest(id, 'resized', w, h);
      }), 200);
    }).observe(element);
  },
});

function zOf(element) { return Number(element.style.zIndex) || 0; }

/** The shown modal dialog on top, when target lies beneath it; else null. */
function modalAbove(target) {
  let top = null;
  queryAll(DIALOG + '[data-wt-modal]').forEach(function (d) {
    if (idOf(d) && d.style.display !== 'none' && (!top || zOf(d) > zOf(top))) top = d;
  });
  if (!top || !(target instanceof Node)) return null;
  const element = target instanceof Element ? target : target.parentElement;
  const dialog = element && element.closest(DIALOG);
  return dialog && zOf(dialog) >= zOf(top) ? null : top;
}

['keydown', 'keypress', 'keyup'].forEach(function (type) {
  listen.call(window, type, guard('modal dialogs', function (event) {
    const top = modalAbove(event.target);
    if (!top) return;
    event.stopPropagation();
    event.preventDefault();
    if (type !== 'keydown') return;
    top.focus();
    // Escape still reaches the dialog, which may reject it.
    if (event.key === 'Escape' || event.key === 'Esc')
      top.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
  }), true);
});
['mousedown', 'mouseup', 'click', 'dblclick', 'wheel'].forEach(function (type) {
  listen.call(window, type, guard('modal dialogs', function (event) {
    const top = modalAbove(event.target);
    if (!top) return;
    event.stopPropagation();
    if (type !== 'wheel') event.preventDefault();
  }), type === 'wheel' ? { capture: true, passive: true } : true);
});
let focusBefore = null;  // the last element focused outside every dialog
listen.call(window, 'focusin', guard('modal dialogs', function (event) {
  const top = modalAbove(event.target);
  if (top) {
    top.focus();
    return;
  }
  if (event.target instanceof Element && !event.target.closest(DIALOG))
    focusBefore = event.target;
}), true);
