// Events: what the page reports to the server (the events its elements listen for, with
// their details, the form values changed since the last event, and the signals the page
// emits), queued to be sent one by one; and the drag and drop of widgets.

/** The listener names an event triggers: its type, and the names derived from it. */
function namesOf(event) {
  const names = [event.type];
  if (event.type === 'keydown' && !event.isComposing) {
    if (event.key === 'Enter' || event.keyCode === 13) names.push('enter');
    if (event.key === 'Escape' || event.key === 'Esc' || event.keyCode === 27) names.push('escape');
  }
  if (ids.has(event.target))
    return names.concat(adapterOf(event.target).names(event, event.target));
  return names;
}

// A click on a label's text also clicks its control: only the control's click counts.
function isLabelEcho(event) {
  if (event.type !== 'click' || !event.target.closest) return false;
  const label = event.target.closest('label');
  const control = label && label.control;
  return !!control && label.contains(control) && event.target !== control &&
    !control.contains(event.target);
}

function onEvent(event) {
  if (ended || !(event.target instanceof Element) || isLabelEcho(event)) return;
  const target = event.target;
  if (ids.has(target) && fieldOf(target) && adapterOf(target).changes(event, target))
    dirty.add(target);
  const names = namesOf(event);
  const bubbles = TARGET_ONLY.indexOf(event.type) < 0;
  for (let el = event.target; el; el = bubbles ? el.parentElement : null) {
    const id = ids.get(el);  // only the toolkit's elements listen, under the id it gave them
    const tokens = id === undefined ? [] : listenerTokens(el);
    for (let i = 0; i < tokens.length; i++) {
      const colon = tokens[i].lastIndexOf(':');
      if (names.indexOf(tokens[i].slice(0, colon)) >= 0)
        queueEvent({ sig: tokens[i].slice(colon + 1), el: id, details: details(el, event) });
    }
    if (!bubbles) break;
  }
}

function int(value) {
  const n = Math.round(Number(value) || 0);
  return Math.max(-2147483648, Math.min(2147483647, n));
}

// The button a moving mouse holds (MouseEvent.buttons bits), as MouseEvent.button numbers.
function heldButton(buttons) {
  if (buttons & 1) return 0;
  if (buttons & 4) return 1;
  if (buttons & 2) return 2;
  return -1;
}

const KEY_CODES = { Enter: 13, Escape: 27, Esc: 27, Tab: 9, Backspace: 8, Delete: 46,
  ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Home: 36, End: 35,
  PageUp: 33, PageDown: 34, Insert: 45, Shift: 16, Control: 17, Alt: 18, Meta: 91, ' ': 32 };

function keyCode(event) {
  if (event.keyCode) return event.keyCode;
  if (KEY_CODES[event.key]) return KEY_CODES[event.key];
  if (event.key && event.key.length === 1) return event.key.toUpperCase().charCodeAt(0);
  return 0;
}

/** The fields of an event as the server reads them (see RuntimeRequest.h). */
function details(el, event) {
  const d = { type: event.type };
  d.mod = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
    (event.metaKey ? 8 : 0);
  if (event instanceof MouseEvent) {
    const box = el.getBoundingClientRect();
    d.cx = int(event.clientX); d.cy = int(event.clientY);
    d.px = int(event.pageX); d.py = int(event.pageY);
    d.sx = int(event.screenX); d.sy = int(event.screenY);
    d.wx = int(event.clientX - box.left); d.wy = int(event.clientY - box.top);
    if (mouseDown) {
      d.dx = int(event.screenX - mouseDown.x);
      d.dy = int(event.screenY - mouseDown.y);
    }
    const moving = event.type === 'mousemove' || event.type === 'mouseover' ||
      event.type === 'mouseout' || event.type === 'wheel';
    d.btn = moving ? heldButton(event.buttons) : Math.max(-1, Math.min(4, event.button));
    if (event instanceof WheelEvent) d.wd = event.deltaY < 0 ? 1 : event.deltaY > 0 ? -1 : 0;
  } else if (event instanceof KeyboardEvent) {
    d.kc = Math.min(65535, keyCode(event));
    d.cc = event.type === 'keypress' ? Math.min(1114111, event.charCode || 0) : 0;
  } else if (typeof TouchEvent === 'function' && event instanceof TouchEvent) {
    const box = el.getBoundingClientRect();
    d.tt = touchList(event.touches, box);
    d.ttt = touchList(event.targetTouches, box);
    d.ct = touchList(event.changedTouches, box);
  }
  if (event.type.indexOf('gesture') === 0) {
    d.gs = finite(event.scale, 1);
    d.gr = finite(event.rotation, 0);
  } else if (event.type === 'scroll') {
    d.scx = int(el.scrollLeft); d.scy = int(el.scrollTop);
    d.vw = int(el.clientWidth); d.vh = int(el.clientHeight);
  } else if (event.type === 'drop' && dragging) {
    d.ds = dragging.id;
    d.dm = dragging.mime;
  }
  return d;
}

/** A TouchList as "id,cx,cy,px,py,sx,sy,wx,wy;..." (see RuntimeRequest.h). */
function touchList(list, box) {
  return Array.from(list || []).slice(0, MAX_TOUCHES).map(function (t) {
    return [int(t.identifier), int(t.clientX), int(t.clientY), int(t.pageX), int(t.pageY),
      int(t.screenX), int(t.screenY), int(t.clientX - box.left), int(t.clientY - box.top)]
      .join(',');
  }).join(';');
}

function finite(value, otherwise) {
  const n = Number(value);
  return Number.isFinite(n) && Math.abs(n) <= 1e6 ? n : otherwise;
}

function queueEvent(item) {
  item.sel = selectionField();  // as it is now: the user may go on before the event is sent
  const last = queue[queue.length - 1];
  // A burst of moves or wheel turns is worth one event: the newest.
  const sameMove = item.details && last && last.details && last.sig === item.sig &&
    last.el === item.el && last.details.type === item.details.type &&
    (COALESCED.indexOf(item.details.type) >= 0 || coalescedBy(item.el, item.details.type));
  // A signal emitted with the latest of a changing value: only the newest is worth sending.
  const sameLatest = item.latest && last && last.latest && last.js === item.js &&
    last.el === item.el;
  if (sameMove || sameLatest) {
    queue[queue.length - 1] = item;
  } else {
    queue.push(item);
  }
  pump();
}

// Whether the adapter of element id coalesces a burst of events of type.
function coalescedBy(id, type) {
  const element = elementOf(id);
  return !!element && adapterOf(element).coalesce.indexOf(type) >= 0;
}

function formValue(element) {
  return String(adapterOf(element).value(element));
}

// The widget a form element's value belongs to: its name, or data-wt-field where the name
// is shared (the radio buttons of a group).
function fieldOf(element) {
  return element.getAttribute('data-wt-field') || element.getAttribute('name');
}

/** Marks element's form value as changed: the next event carries it. */
function markChanged(element) { dirty.add(element); }

function onFormChange(event) {
  const t = event.target;
  if (!t || !ids.has(t)) return;
  if (fieldOf(t)) dirty.add(t);
  validate(t);
}

// Wt.emit: a JSignal's arguments go as text; a sender is an element id or 'Wt'.
function emitSignal(sender, name) {
  if (ended) return;
  const args = Array.prototype.slice.call(arguments, 2).map(function (a) {
    return a === undefined || a === null ? '' : String(a);
  });
  if (args.length > MAX_ARGS) {
    report('Wt.emit', new Error('more than ' + MAX_ARGS + ' arguments'));
    return;
  }
  queueEvent({ js: String(name), el: String(sender), args: args });
}

/** Emits signal name of element's widget, unless the element is none of the toolkit's. */
function emitFrom(element, name, ...args) {
  const id = ids.get(element);
  if (id) emitSignal(id, name, ...args);
}

/** Emits a signal of a value that changes as the user goes on: of those not sent yet, only
 *  the newest of the same sender and name is sent. */
function emitLatest(sender, name, ...args) {
  queueEvent({ js: name, el: sender, args: args.map(String), latest: true });
}

/** Sends an event with nothing in it: its answer brings what the server changed. */
function requestChanges() { queueEvent({}); }

// Drag and drop

// A widget dragged as a mime type (data-wt-drag) may be dropped on a widget that accepts that
// type (data-wt-drop: [[mime type, hover class], ...]); the drop then reaches the server as
// the target's drop event, naming the dragged element and its type. The server checks both.
function acceptedBy(element) {
  try {
    const accepted = JSON.parse(element.getAttribute('data-wt-drop'));
    return Array.isArray(accepted) ? accepted : [];
  } catch (e) {
    return [];
  }
}

function dropTarget(event) {
  if (!dragging || !(event.target instanceof Element)) return null;
  for (let el = event.target.closest('[data-wt-drop]'); el;
    el = el.parentElement && el.parentElement.closest('[data-wt-drop]')) {
    if (!ids.has(el)) continue;
    const match = acceptedBy(el).find(function (a) { return a[0] === dragging.mime; });
    if (match) return { element: el, hover: typeof match[1] === 'string' ? match[1] : '' };
  }
  return null;
}

// The hover class may be several, separated by white space.
function hoverClasses(target) {
  return target && target.hover ? target.hover.split(/\s+/).filter(Boolean) : [];
}

function setDropHover(target) {
  if (dropHover) dropHover.element.classList.remove.apply(dropHover.element.classList,
    hoverClasses(dropHover));
  dropHover = target;
  if (dropHover) dropHover.element.classList.add.apply(dropHover.element.classList,
    hoverClasses(dropHover));
}

function onDragStart(event) {
  const el = event.target instanceof Element ? event.target.closest('[data-wt-drag]') : null;
  const id = el && ids.get(el);
  dragging = id && !ended ? { id: id, mime: el.getAttribute('data-wt-drag') } : null;
  if (dragging && event.dataTransfer) {
    event.dataTransfer.setData('text/plain', '');  // some browsers drag nothing without data
    event.dataTransfer.effectAllowed = 'move';
  }
}

// dragenter and dragover both say whether a drop may happen here (by preventing their
// default). The hover class stays while the drag is inside the target: the enters and
// leaves of its descendants are counted, since a leave's relatedTarget is often missing.
function onDragEnterOrOver(event) {
  const target = dropTarget(event);
  if (!target) {
    if (event.type === 'dragenter') setDropHover(null);
    return;
  }
  if (!dropHover || dropHover.element !== target.element) {
    target.depth = 0;
    setDropHover(target);
  }
  if (event.type === 'dragenter') dropHover.depth += 1;
  event.preventDefault();  // lets the drop happen
  if (event.dataTransfer) event.dataTransfer.dropEffect = 'move';
}

function onDragLeave(event) {
  if (!dropHover || !(event.target instanceof Node) ||
      !dropHover.element.contains(event.target)) return;
  dropHover.depth -= 1;
  if (dropHover.depth <= 0) setDropHover(null);
}

// The drop goes to the innermost widget that accepts the dragged type, as the server
// expects, not also to the accepting widgets around it.
function onDrop(event) {
  const target = dropTarget(event);
  setDropHover(null);
  if (!target) return;
  event.preventDefault();  // no navigation to the dropped data
  event.stopPropagation();
  const id = ids.get(target.element);
  listenerTokens(target.element).forEach(function (token) {
    const colon = token.lastIndexOf(':');
    if (token.slice(0, colon) === 'drop')
      queueEvent({ sig: token.slice(colon + 1), el: id, details: details(target.element, event) });
  });
}

function onDragEnd() {
  setDropHover(null);
  dragging = null;
}
