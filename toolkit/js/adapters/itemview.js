// Item views (tables and trees): the body scrolls a canvas as tall as all the rows, of which
// the server renders a window (data-wt-first, data-wt-total on the canvas). Scrolling near
// the window's edge asks for the rows of the new viewport, the newest request replacing one
// not sent yet. Clicks on cells, header cells, resize handles, tree toggles and check boxes
// go to the server as the view's signals; a cell's event carries its row's id, the column
// and the mouse details (button, modifiers, then the positions as a mouse event reads them).
const { defineAdapter, listen, unlisten, guard, idOf, isEnded, emitSignal, emitFrom,
  emitLatest, int, wired } = kit;

function itemViewParts(element) {
  const body = element.querySelector('.Wt-iv-body');
  return {
    body: body,
    head: element.querySelector('.Wt-iv-header'),
    canvas: body ? body.querySelector('.Wt-iv-canvas') : null,
    rowh: Number(element.getAttribute('data-wt-rowh')) || 20,
  };
}
function itemViewViewport(element, always) {
  const id = idOf(element);
  const parts = itemViewParts(element);
  if (!id || isEnded() || !parts.body || !parts.canvas) return;
  if (parts.head) parts.head.scrollLeft = parts.body.scrollLeft;
  const first = Math.floor(parts.body.scrollTop / parts.rowh);
  const rows = Math.ceil(parts.body.clientHeight / parts.rowh) + 1;
  const shownFirst = Number(parts.canvas.getAttribute('data-wt-first')) || 0;
  const total = Number(parts.canvas.getAttribute('data-wt-total')) || 0;
  const shownEnd = shownFirst + parts.canvas.children.length;
  const margin = Math.floor(rows / 2);
  const short = (first - margin < shownFirst && shownFirst > 0) ||
    (first + rows + margin > shownEnd && shownEnd < total);
  if (!always && !short) return;
  emitLatest(id, 'viewport', first, rows);
}
function itemViewMouse(event) {
  return [Math.max(-1, Math.min(4, event.button)),
    (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
    (event.metaKey ? 8 : 0),
    int(event.clientX), int(event.clientY), int(event.pageX), int(event.pageY),
    int(event.screenX), int(event.screenY)].join(' ');
}
defineAdapter('itemview', {
  adopt: function (element) {
    if (wired.has(element)) {
      itemViewViewport(element, false);
      return;
    }
    wired.add(element);
    // scroll does not bubble: the view hears its body's scrolls while capturing.
    listen.call(element, 'scroll', guard('item view scroll', function (event) {
      if (event.target.classList && event.target.classList.contains('Wt-iv-body'))
        itemViewViewport(element, false);
    }), true);
    const parts = itemViewParts(element);
    if (parts.body && typeof ResizeObserver === 'function')
      new ResizeObserver(guard('item view size', function () {
        itemViewViewport(element, false);
      })).observe(parts.body);
    let resized = false;  // a drag of a resize handle ends in a click that sorts nothing
    const onMouse = guard('item view mouse', function (event) {
      const id = idOf(element);
      if (!id || isEnded()) return;
      const target = event.target;
      if (event.type === 'click' && resized) {
        resized = false;
        return;
      }
      if (target.closest('.Wt-iv-resize')) return;
      const head = target.closest('.Wt-iv-hcell');
      if (head && element.contains(head)) {
        if (event.type === 'click') emitSignal(id, 'header', head.getAttribute('data-wt-col'));
        return;
      }
      const row = target.closest('.Wt-iv-row');
      if (!row || !element.contains(row)) return;
      const box = target.closest('.Wt-iv-check');
      if (box) {
        const cell = box.closest('.Wt-iv-cell');
        if (event.type === 'click')
          emitSignal(id, 'check', row.id, cell.getAttribute('data-wt-col'), box.checked ? 1 : 0);
        return;
      }
      if (target.closest('.Wt-iv-toggle')) {
        if (event.type === 'click') emitSignal(id, 'toggle', row.id);
        return;
      }
      const cell = target.closest('.Wt-iv-cell');
      const wanted = element.getAttribute('data-wt-mouse') || '';
      if ((event.type === 'mousedown' || event.type === 'mouseup') &&
          wanted.split(' ').indexOf(event.type) < 0) return;
      emitSignal(id, 'cell', event.type, row.id, cell ? cell.getAttribute('data-wt-col') : '0',
        itemViewMouse(event));
    });
    ['click', 'dblclick', 'mousedown', 'mouseup'].forEach(function (type) {
      listen.call(element, type, onMouse);
    });
    // With the view focused, these keys move the selection (the server scrolls to it).
    const KEYS = ['ArrowUp', 'ArrowDown', 'PageUp', 'PageDown', 'Home', 'End'];
    listen.call(element, 'keydown', guard('item view keys', function (event) {
      const id = idOf(element);
      if (!id || isEnded() || event.target !== element || KEYS.indexOf(event.key) < 0 ||
          !element.hasAttribute('tabindex')) return;
      event.preventDefault();
      const parts = itemViewParts(element);
      const first = parts.body ? Math.ceil(parts.body.scrollTop / parts.rowh) : 0;
      emitSignal(id, 'key', event.key, first);
    }));
    // A resize handle drags its column's width in the page; the new width goes to the
    // server when the button is released.
    listen.call(element, 'mousedown', guard('item view resize', function (event) {
      const handle = event.target.closest('.Wt-iv-resize');
      if (!handle || !element.contains(handle)) return;
      event.preventDefault();
      const column = Number(handle.parentElement.getAttribute('data-wt-col'));
      const widths = (element.style.getPropertyValue('--wt-cols') || '').trim().split(/\s+/);
      const start = parseFloat(widths[column]) || 0;
      const x = event.clientX;
      let width = start;
      const move = function (e) {
        resized = true;
        width = Math.max(10, Math.round(start + e.clientX - x));
        widths[column] = width + 'px';
        element.style.setProperty('--wt-cols', widths.join(' '));
      };
      const up = function () {
        unlisten.call(document, 'mousemove', move, true);
        unlisten.call(document, 'mouseup', up, true);
        if (width !== start) emitFrom(element, 'colwidth', column, width);
        // The click that follows a drag comes now, in this task, if at all.
        setTimeout(function () { resized = false; }, 0);
      };
      listen.call(document, 'mousemove', move, true);
      listen.call(document, 'mouseup', up, true);
    }));
    itemViewViewport(element, false);
  },
});
