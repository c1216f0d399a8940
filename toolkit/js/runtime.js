// The browser runtime of korvel's toolkit: it reports the events the server listens for,
// applies the changes the server answers with, keeps the long poll of server push open,
// and follows internal paths with the history API.
//
// The page carries a JSON object in <script id="wt-boot"> (session id, token, entry path,
// settings, first actions). Every request is a POST of urlencoded fields to
// <entry>?request=event|poll|keepalive; every answer is JSON, numbered by the server, and
// applied in that order (see docs/architecture.md, "Sessions and the update protocol").
// When the boot object says so ("ws"), events and keep-alives go as text frames over a
// WebSocket at <entry>?request=ws instead, and pushes come over it instead of the long poll;
// if the socket fails, the page goes back to POSTs and the long poll for good.
//
// Sections: state; the page's elements; errors; adapters; validation; answers; operations;
// animations; scripts and style sheets; events; drag and drop; requests; the socket; internal
// paths; the ended state; start.
(function () {
  'use strict';

  /** The one public object: what tests and the application's own scripts may use. */
  const Wt = Object.freeze({
    version: 1,
    /** Resolves once no event waits to be sent and every answer received has been applied. */
    idle: whenIdle,
    /** Whether the session has ended (quit, time-out, lost connection). */
    isEnded: function () { return ended; },
    /** Emits the server-side signal name of the object sender (an element id, or 'Wt' for
     *  the application) with the given arguments, sent as text. */
    emit: emitSignal,
    /** Defines (or replaces) the adapter of an element kind (see "adapters"). */
    defineAdapter: defineAdapter,
    /** Validates element as the user types: check is {validate: function(text)} giving
     *  {valid, message}, filter a character class that typed text must match (or '');
     *  a null check stops it. */
    validator: setValidator,
  });
  window.Wt = Wt;

  // --- state ---------------------------------------------------------------------------------

  const RETRIES = 4;             // attempts after a failed request, before giving up
  const GAP_WAIT = 5000;         // ms to wait for a missing answer before applying later ones
  const BUBBLING = ['click', 'dblclick', 'mousedown', 'mouseup', 'mouseover', 'mouseout',
    'mousemove', 'wheel', 'keydown', 'keypress', 'keyup', 'change', 'input', 'touchstart',
    'touchmove', 'touchend', 'gesturestart', 'gesturechange', 'gestureend'];
  const TARGET_ONLY = ['focus', 'blur', 'load', 'play', 'pause', 'ended', 'timeupdate',
    'volumechange', 'durationchange', 'scroll'];
  // Made by namesOf(), but drop, which onDrop() reports to the innermost target alone.
  const DERIVED = ['enter', 'escape', 'checked', 'unchecked', 'drop'];
  const COALESCED = ['mousemove', 'wheel', 'touchmove', 'gesturechange', 'timeupdate', 'scroll'];
  const PASSIVE = ['wheel', 'touchstart', 'touchmove', 'touchend', 'scroll'];  // never blocking
  const MAX_TOUCHES = 32;        // touches sent in each list of a touch event
  const MAX_ARGS = 6;            // arguments of a JSignal (a0 to a5)
  const SESSION_ENDED = 'The session has ended. Reload the page to start again.';

  let sid = '';
  let tok = '';
  let entry = '/';
  let currentPath = '/';
  let ended = false;
  let seq = 0;                   // events sent
  let applied = 0;               // the last answer number applied
  let received = 0;              // the highest answer number received
  const waiting = new Map();     // answers received ahead of a missing one, by number
  let gapTimer = null;
  let chain = Promise.resolve(); // answers are applied one after the other on this
  const queue = [];              // events not sent yet
  let sending = false;
  let updates = false;
  let polling = false;
  let cookiesReported = false;
  let lastRequest = 0;
  let keepAliveTimer = null;
  let socket = null;             // the WebSocket, while it is opening or open
  let socketOpen = false;
  let onSocket = null;           // the event sent on the socket and not answered yet
  const dirty = new Set();       // form elements changed since the last event
  let mouseDown = null;          // screen position of the last mousedown, for drag deltas
  let dragging = null;           // the draggable element being dragged: { id, mime }
  let dropHover = null;          // the drop target under that drag: { element, hover }
  const idleWaiters = [];
  let afterIdle = null;          // a navigation that waits for the events before it

  // --- the page's elements -------------------------------------------------------------------

  // The page's content can define names on document that shadow its own members:
  // <img name="body"> is document.body, <img name="getElementById"> hides the method. So the
  // runtime reaches document only through Document's and EventTarget's prototypes, and finds
  // the elements the toolkit rendered in a map of its own, filled as their HTML is inserted
  // (they carry the data-wt mark, which markup content cannot), never by id or name.
  const MARKED = '[data-wt]';
  const listen = EventTarget.prototype.addEventListener;
  const unlisten = EventTarget.prototype.removeEventListener;
  const documentQueryAll = Document.prototype.querySelectorAll;
  const documentCreate = Document.prototype.createElement;
  const documentProperty = function (name) {
    return Object.getOwnPropertyDescriptor(Document.prototype, name);
  };
  const headOf = documentProperty('head').get;
  const bodyOf = documentProperty('body').get;
  const activeOf = documentProperty('activeElement').get;
  const setTitle = documentProperty('title').set;
  const rootOf = documentProperty('documentElement').get;

  function pageHead() { return headOf.call(document); }
  function pageBody() { return bodyOf.call(document); }
  function newElement(tag) { return documentCreate.call(document, tag); }

  const elements = new Map();    // id -> the toolkit's element of that id
  const ids = new WeakMap();     // the toolkit's element -> its id

  function adopt(element) {
    const id = element.getAttribute('id');
    if (!id) return;
    elements.set(id, element);
    ids.set(element, id);
    try {
      adapterOf(element).adopt(element);
    } catch (e) {
      report('setting up ' + id, e);
    }
  }

  /** Takes in the toolkit's elements within root (a fragment or an element). */
  function adoptWithin(root) {
    root.querySelectorAll(MARKED).forEach(adopt);
  }

  function forget(element) {
    if (ids.has(element)) {
      try {
        adapterOf(element).forget(element);
      } catch (e) {
        report('taking down ' + ids.get(element), e);
      }
    }
    const id = ids.get(element);
    if (id !== undefined && elements.get(id) === element) elements.delete(id);
    ids.delete(element);
  }

  /** Forgets the toolkit's elements within element, and element itself when self is true. */
  function forgetWithin(element, self) {
    if (self) forget(element);
    element.querySelectorAll(MARKED).forEach(forget);
  }

  /** The toolkit's element of that id on the page, or null. */
  function elementOf(id) {
    const element = elements.get(id);
    return element && element.isConnected ? element : null;
  }

  // --- errors --------------------------------------------------------------------------------

  const reported = new Set();

  /** Logs a failure once per place and message. */
  function report(where, error) {
    const text = where + ': ' + (error && error.message ? error.message : String(error));
    if (reported.has(text)) return;
    reported.add(text);
    console.error('korvel: ' + text, error);
  }

  /** Wraps a handler so that what it throws is logged and goes no further. */
  function guard(where, handler) {
    return function (event) {
      try {
        handler(event);
      } catch (e) {
        report(where, e);
      }
    };
  }

  // --- adapters ------------------------------------------------------------------------------

  // What differs between kinds of element (the data-wt-kind a widget renders): how its value
  // reads as the form value sent to the server, how a live property the server sends is set,
  // which derived event names an event gives, and what is set up when its HTML arrives. One
  // object of hooks per kind, as a widget family defines it; missing hooks are the plain
  // adapter's, which fits <input> and <textarea>.
  const PLAIN = Object.freeze({
    value: function (element) { return element.value; },
    set: function (element, name, value) {
      if (name === 'value') element.value = value;
      else report('property ' + name, new Error('unknown property'));
    },
    names: function () { return []; },
    adopt: function () {},
    forget: function () {},  // when the element leaves the page
    coalesce: [],  // event types of which a burst is worth its newest (besides COALESCED)
    /** Whether event changed the value the element reports (input and change are seen by
     *  the form listener already). */
    changes: function () { return false; },
  });
  const adapters = new Map();

  function defineAdapter(kind, hooks) {
    adapters.set(String(kind), Object.freeze(Object.assign({}, PLAIN, hooks)));
  }

  function adapterOf(element) {
    return adapters.get(element.getAttribute('data-wt-kind')) || PLAIN;
  }

  // Check boxes and radio buttons: a three-state value; change also reports checked or
  // unchecked. indeterminate has no HTML attribute: the server writes one for the runtime.
  defineAdapter('toggle', {
    value: function (element) {
      return element.indeterminate ? 'indeterminate' : element.checked ? 'true' : 'false';
    },
    set: function (element, name, value) {
      if (name === 'checked') element.checked = value !== '';
      else if (name === 'indeterminate') element.indeterminate = value !== '';
      else PLAIN.set(element, name, value);
    },
    names: function (event, element) {
      if (event.type !== 'change') return [];
      return [element.checked && !element.indeterminate ? 'checked' : 'unchecked'];
    },
    adopt: function (element) { element.indeterminate = element.hasAttribute('indeterminate'); },
  });

  // <select>, single or multiple: the value is the indexes of the selected options, comma
  // separated; the property "selected" sets them ("" selects none).
  defineAdapter('select', {
    value: function (element) {
      return Array.from(element.options).filter(function (o) { return o.selected; })
        .map(function (o) { return o.index; }).join(',');
    },
    set: function (element, name, value) {
      if (name !== 'selected') {
        PLAIN.set(element, name, value);
        return;
      }
      const chosen = new Set(value === '' ? [] : value.split(',').map(Number));
      Array.from(element.options).forEach(function (o) { o.selected = chosen.has(o.index); });
      if (chosen.size === 0 && !element.multiple) element.selectedIndex = -1;
    },
  });

  // Spin boxes (<input type="number">): with data-wt-wrap, an arrow key at one end of the
  // range goes on from the other end, as the user changed it.
  defineAdapter('number', {
    adopt: function (element) {
      listen.call(element, 'keydown', guard('spin box keys', function (event) {
        if (!element.hasAttribute('data-wt-wrap') || element.readOnly || element.disabled ||
            element.value === '' || (event.key !== 'ArrowUp' && event.key !== 'ArrowDown')) return;
        const value = Number(element.value);
        if (event.key === 'ArrowUp' && value >= Number(element.max)) element.value = element.min;
        else if (event.key === 'ArrowDown' && value <= Number(element.min)) element.value = element.max;
        else return;
        event.preventDefault();
        element.dispatchEvent(new Event('input', { bubbles: true }));
        element.dispatchEvent(new Event('change', { bubbles: true }));
      }));
    },
  });

  // Sliders (<input type="range">): with data-wt-moved (the sender's id), every move the
  // user makes emits its sliderMoved signal; moves not sent yet are worth the newest.
  defineAdapter('range', {
    adopt: function (element) {
      listen.call(element, 'input', guard('slider moves', function () {
        const sender = element.getAttribute('data-wt-moved');
        if (sender && !ended)
          queueEvent({ js: 'sliderMoved', el: sender, args: [String(element.value)], latest: true });
      }));
    },
  });

  // Calendars: a click on a day asks the server to pick it, a double click to activate it,
  // the header's buttons to browse (data-wt-cal: months to move). Days the server marked
  // disabled ask nothing; the server checks again.
  const wired = new WeakSet();  // elements whose listeners are set up already
  defineAdapter('calendar', {
    adopt: function (element) {
      if (wired.has(element)) return;
      wired.add(element);
      const send = function (what, argument) {
        const id = ids.get(element);
        if (id && !ended) emitSignal(id, 'calendar', what, argument);
      };
      const onDay = function (what) {
        return guard('calendar ' + what, function (event) {
          const nav = event.target.closest('[data-wt-cal]');
          if (nav && element.contains(nav)) {
            if (what === 'click') send('browse', nav.getAttribute('data-wt-cal'));
            return;
          }
          const day = event.target.closest('[data-date]');
          if (!day || !element.contains(day) || day.classList.contains('Wt-cal-disabled')) return;
          send(what, day.getAttribute('data-date'));
        });
      };
      listen.call(element, 'click', onDay('click'));
      listen.call(element, 'dblclick', onDay('activate'));
    },
  });

  // Date edits: a click in the input opens the calendar that follows it; Escape, or a press
  // anywhere else on the page while it is open, closes it.
  defineAdapter('dateedit', {
    adopt: function (element) {
      if (wired.has(element)) return;
      wired.add(element);
      const input = element.querySelector('input');
      if (!input) return;
      const send = function (what) {
        const id = ids.get(element);
        if (id && !ended && !input.disabled && !input.readOnly) emitSignal(id, 'popup', what);
      };
      listen.call(input, 'click', guard('date edit', function () { send('open'); }));
      listen.call(input, 'keydown', guard('date edit', function (event) {
        if (event.key === 'Escape') send('close');
      }));
    },
  });
  listen.call(document, 'mousedown', guard('date edits', function (event) {
    documentQueryAll.call(document, '[data-wt-kind="dateedit"]').forEach(function (element) {
      const popup = element.querySelector('.Wt-calendar');
      const id = ids.get(element);
      if (!id || ended || !popup || popup.style.display === 'none' ||
          element.contains(event.target)) return;
      emitSignal(id, 'popup', 'close');
    });
  }));

  // Suggestion popups: data-wt-suggest holds the rules ({hb, he: highlight tags; ls: list
  // separator; ws: whitespace; sep: word separators; re: word-start expression; app: text
  // appended; min: characters before showing; server: filter by prefix on the server; def:
  // row highlighted on opening; auto: highlight the first match; all: the icon shows every
  // row; edits: [[edit id, trigger bits]]), the rows are its children with their value in
  // data-wt-value. The page filters and highlights as the user types in an attached edit; a
  // choice goes into the edit (its new text is its form value) and is sent as 'select' with
  // the row and the edit's id. The highlighted row is the popup's own form value.
  const SUGGEST = '[data-wt-kind="suggest"]';
  const suggestStates = new Map();   // popup id -> { edit, shown, current, prefix }
  const suggestTexts = new WeakMap();  // row element -> its plain text
  const suggestRules = new WeakMap();  // popup element -> { text, rules }
  const ICON = 'url("data:image/svg+xml,' + encodeURIComponent(
    '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="6"><path d="M0 0h10L5 6z" ' +
    'fill="#555"/></svg>') + '")';

  function escapeHtml(text) {
    return text.replace(/[&<>"']/g, function (c) {
      return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c];
    });
  }

  function suggestRulesOf(popup) {
    const text = popup.getAttribute('data-wt-suggest') || '{}';
    const known = suggestRules.get(popup);
    if (known && known.text === text) return known.rules;
    const rules = JSON.parse(text);
    suggestRules.set(popup, { text: text, rules: rules });
    return rules;
  }

  function suggestState(popup) {
    const id = ids.get(popup);
    if (!suggestStates.has(id))
      suggestStates.set(id, { edit: null, shown: false, current: -1, prefix: null });
    return suggestStates.get(id);
  }

  function suggestRows(popup) {
    return Array.prototype.filter.call(popup.children, function (row) {
      return row.classList.contains('Wt-suggest-item');
    });
  }

  function suggestText(row) {
    if (!suggestTexts.has(row)) suggestTexts.set(row, row.textContent);
    return suggestTexts.get(row);
  }

  /** The part of value the user is editing: [start, end), whitespace before it skipped. */
  function suggestPart(rules, value, caret) {
    let start = 0;
    let end = value.length;
    if (rules.ls) {
      start = value.lastIndexOf(rules.ls, caret - 1) + 1;
      const next = value.indexOf(rules.ls, caret);
      if (next >= 0) end = next;
    }
    while (start < end && rules.ws && rules.ws.indexOf(value.charAt(start)) >= 0) start++;
    return { start: start, end: end };
  }

  /** Where term starts a word of text (case-insensitive), or -1. */
  function suggestMatchAt(rules, text, term) {
    const lower = text.toLowerCase();
    const t = term.toLowerCase();
    const starts = [0];
    for (let i = 1; i < text.length; i++)
      if (rules.sep && rules.sep.indexOf(text.charAt(i - 1)) >= 0) starts.push(i);
    if (rules.re) {
      const re = new RegExp(rules.re, 'g');
      let m;
      while ((m = re.exec(text)) !== null) {
        starts.push(m.index + m[0].length);
        if (m[0].length === 0) re.lastIndex++;
      }
    }
    starts.sort(function (a, b) { return a - b; });
    for (let i = 0; i < starts.length; i++)
      if (lower.startsWith(t, starts[i])) return starts[i];
    return -1;
  }

  /** The row's HTML with the match highlighted, or null when term does not match. */
  function suggestHighlight(rules, text, term) {
    if (term === '') return escapeHtml(text);
    const at = suggestMatchAt(rules, text, term);
    if (at < 0) return null;
    return escapeHtml(text.slice(0, at)) + (rules.hb || '') +
      escapeHtml(text.slice(at, at + term.length)) + (rules.he || '') +
      escapeHtml(text.slice(at + term.length));
  }

  function suggestInput(edit) {
    if (!edit) return null;
    if (edit.tagName === 'INPUT' || edit.tagName === 'TEXTAREA') return edit;
    return edit.querySelector('input, textarea');
  }

  function suggestCaret(input) {
    const at = input.selectionStart;
    return typeof at === 'number' ? at : input.value.length;
  }

  /** The popups assisting the edit of that id with one of the trigger bits. */
  function suggestPopupsFor(editId, bits) {
    return Array.prototype.filter.call(documentQueryAll.call(document, SUGGEST), function (p) {
      return ids.has(p) && suggestRulesOf(p).edits.some(function (e) {
        return e[0] === editId && (e[1] & bits);
      });
    });
  }

  /** The attached edit an event's target belongs to: [popup, edit id], or null. */
  function suggestEditOf(target, bits) {
    for (let el = target, depth = 0; el && depth < 3; el = el.parentElement, depth++) {
      const id = ids.get(el);
      if (id === undefined) continue;
      const popups = suggestPopupsFor(id, bits);
      if (popups.length) return [popups[0], id];
    }
    return null;
  }

  function suggestSetCurrent(popup, state, index) {
    const rows = suggestRows(popup);
    rows.forEach(function (row, i) { row.classList.toggle('sel', i === index); });
    if (state.current === index) return;
    state.current = index;
    if (index >= 0) {
      // Scrolled within the popup only: scrolling the page would close it.
      const row = rows[index];
      if (row.offsetTop < popup.scrollTop) popup.scrollTop = row.offsetTop;
      else if (row.offsetTop + row.offsetHeight > popup.scrollTop + popup.clientHeight)
        popup.scrollTop = row.offsetTop + row.offsetHeight - popup.clientHeight;
    }
    dirty.add(popup);
  }

  // A closed popup highlights nothing; a row just chosen is sent as 'select' all the same.
  function suggestHide(popup) {
    const state = suggestState(popup);
    popup.style.display = 'none';
    state.shown = false;
    suggestSetCurrent(popup, state, -1);
  }

  /** Shows popup under the edit of that id, filtered by the edited part unless all. */
  function suggestShow(popup, editId, all, force) {
    const rules = suggestRulesOf(popup);
    const state = suggestState(popup);
    const input = suggestInput(elementOf(editId));
    if (!input || input.disabled || input.readOnly) return;
    const part = suggestPart(rules, input.value, suggestCaret(input));
    const term = all ? '' : input.value.slice(part.start, part.end);
    if (!all && !force && term.length < rules.min) {
      suggestHide(popup);
      return;
    }
    if (!all && rules.server && rules.min > 0) {
      const prefix = term.slice(0, rules.min);
      if (prefix !== state.prefix) {
        state.prefix = prefix;
        emitSignal(ids.get(popup), 'filter', prefix);
      }
    }
    const opening = !state.shown || state.edit !== editId;
    state.edit = editId;
    const visible = [];
    suggestRows(popup).forEach(function (row, i) {
      const html = suggestHighlight(rules, suggestText(row), term);
      row.style.display = html === null ? 'none' : '';
      if (html !== null) {
        row.innerHTML = html;
        visible.push(i);
      }
    });
    if (!visible.length) {
      suggestHide(popup);
      return;
    }
    const box = input.getBoundingClientRect();
    popup.style.position = 'fixed';
    popup.style.left = box.left + 'px';
    popup.style.top = box.bottom + 'px';
    popup.style.minWidth = box.width + 'px';
    popup.style.display = 'block';
    // Above the edit when it does not fit below and there is more room above.
    const height = popup.offsetHeight;
    const below = window.innerHeight - box.bottom;
    if (height > below && box.top > below)
      popup.style.top = Math.max(0, box.top - height) + 'px';
    state.shown = true;
    state.at = [box.left, box.top];
    let current = visible.indexOf(state.current) >= 0 && !opening ? state.current : -1;
    if (opening && visible.indexOf(rules.def) >= 0) current = rules.def;
    else if (current < 0 && rules.auto && term !== '') current = visible[0];
    suggestSetCurrent(popup, state, current);
  }

  function suggestMove(popup, state, step) {
    const rows = suggestRows(popup);
    const visible = [];
    rows.forEach(function (row, i) { if (row.style.display !== 'none') visible.push(i); });
    if (!visible.length) return;
    const at = visible.indexOf(state.current);
    const next = at < 0 ? (step > 0 ? 0 : visible.length - 1)
      : Math.max(0, Math.min(visible.length - 1, at + step));
    suggestSetCurrent(popup, state, visible[next]);
  }

  function suggestChoose(popup, state, index) {
    const row = suggestRows(popup)[index];
    const input = suggestInput(elementOf(state.edit));
    if (!row || !input) return;
    const rules = suggestRulesOf(popup);
    const part = suggestPart(rules, input.value, suggestCaret(input));
    const inserted = (row.getAttribute('data-wt-value') || '') + (rules.app || '');
    input.value = input.value.slice(0, part.start) + inserted + input.value.slice(part.end);
    const caret = part.start + inserted.length;
    try { input.setSelectionRange(caret, caret); } catch (e) { /* not a text input */ }
    if (ids.has(input) && fieldOf(input)) dirty.add(input);
    suggestSetCurrent(popup, state, index);
    suggestHide(popup);
    input.focus();
    emitSignal(ids.get(popup), 'select', index, state.edit);
  }

  // The drop-down icon: drawn when the popup arrives, and again when the pointer or the focus
  // reaches an edit whose element arrived later or was replaced since.
  function suggestDecorateInput(input) {
    if (!input || input.style.backgroundImage) return;
    input.style.backgroundImage = ICON;
    input.style.backgroundRepeat = 'no-repeat';
    input.style.backgroundPosition = 'right 6px center';  // no padding: nothing moves
  }

  function suggestDecorate(popup) {
    suggestRulesOf(popup).edits.forEach(function (e) {
      if (e[1] & 2) suggestDecorateInput(suggestInput(elementOf(e[0])));
    });
  }

  defineAdapter('suggest', {
    value: function (element) {
      const state = suggestState(element);
      return state.current >= 0 ? String(state.current) : '';
    },
    adopt: function (element) {
      suggestDecorate(element);
      const state = suggestState(element);
      if (wired.has(element)) return;
      wired.add(element);
      listen.call(element, 'wt-suggest-show', guard('suggestions', function (event) {
        suggestShow(element, String(event.detail), false, true);
      }));
      listen.call(element, 'mouseover', guard('suggestions', function (event) {
        const row = event.target.closest && event.target.closest('.Wt-suggest-item');
        if (row) suggestSetCurrent(element, state, suggestRows(element).indexOf(row));
      }));
      // New rows (the model changed, maybe filtered on the server) are filtered again.
      if (state.shown && state.edit) {
        state.shown = false;
        suggestShow(element, state.edit, false, true);
      }
    },
  });

  listen.call(document, 'input', guard('suggestions', function (event) {
    const found = suggestEditOf(event.target, 1);
    if (found) suggestShow(found[0], found[1], false, false);
  }), true);
  listen.call(document, 'keydown', guard('suggestions', function (event) {
    const found = suggestEditOf(event.target, 3);
    if (!found || event.isComposing) return;
    const popup = found[0];
    const state = suggestState(popup);
    const open = state.shown && state.edit === found[1];
    const stop = function () { event.preventDefault(); event.stopImmediatePropagation(); };
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      if (!open) suggestShow(popup, found[1], false, true);
      else suggestMove(popup, state, event.key === 'ArrowDown' ? 1 : -1);
      stop();
    } else if (open && (event.key === 'Enter' || event.key === 'Tab') && state.current >= 0) {
      suggestChoose(popup, state, state.current);
      stop();
    } else if (open && (event.key === 'Escape' || event.key === 'Esc')) {
      suggestHide(popup);
      stop();
    }
  }), true);
  listen.call(document, 'mousedown', guard('suggestions', function (event) {
    const target = event.target;
    const row = target.closest && target.closest('.Wt-suggest-item');
    const popup = row && row.closest(SUGGEST);
    if (popup && ids.has(popup)) {
      event.preventDefault();  // the edit keeps the focus
      const state = suggestState(popup);
      suggestChoose(popup, state, suggestRows(popup).indexOf(row));
      return;
    }
    const icon = suggestEditOf(target, 2);
    if (icon) {
      const input = suggestInput(elementOf(icon[1]));
      const box = input && input.getBoundingClientRect();
      if (box && event.clientX >= box.right - 22) {
        const state = suggestState(icon[0]);
        if (state.shown && state.edit === icon[1]) suggestHide(icon[0]);
        else suggestShow(icon[0], icon[1], suggestRulesOf(icon[0]).all, true);
        event.preventDefault();
        return;
      }
    }
    documentQueryAll.call(document, SUGGEST).forEach(function (p) {
      if (ids.has(p) && suggestState(p).shown && !p.contains(target)) suggestHide(p);
    });
  }), true);
  ['mouseover', 'focusin'].forEach(function (type) {
    listen.call(document, type, guard('suggestions', function (event) {
      const found = suggestEditOf(event.target, 2);
      if (found) suggestDecorateInput(suggestInput(elementOf(found[1])));
    }), true);
  });
  // A popup placed under its edit does not follow a scroll of what holds the edit: it closes.
  // (The edit's own text scrolling as the user types is no such scroll.) A scroll event comes
  // a frame after the scroll, so one that moved the page just before the popup opened arrives
  // once it is open: only a scroll that moved the edit away from where the popup was placed
  // closes it.
  listen.call(document, 'scroll', guard('suggestions', function (event) {
    const scrolled = event.target;
    documentQueryAll.call(document, SUGGEST).forEach(function (p) {
      const state = ids.has(p) ? suggestState(p) : null;
      if (!state || !state.shown) return;
      const input = suggestInput(elementOf(state.edit));
      if (!(scrolled === document || (scrolled instanceof Element && scrolled !== input &&
          !!input && scrolled.contains(input)))) return;
      const box = input ? input.getBoundingClientRect() : null;
      if (!box || !state.at || Math.abs(box.left - state.at[0]) > 0.5 ||
          Math.abs(box.top - state.at[1]) > 0.5) suggestHide(p);
    });
  }), { capture: true, passive: true });
  listen.call(document, 'focusout', guard('suggestions', function (event) {
    const found = suggestEditOf(event.target, 3);
    if (found && suggestState(found[0]).edit === found[1]) suggestHide(found[0]);
  }), true);

  // Popups float above the page: one with data-wt-anchor goes next to that element (below it,
  // or beside it with data-wt-orient="h"), turning to the other side when there is no room;
  // without it (or when the anchor is not on the page) it stays where its style puts it.
  // Escape, a press outside it (and outside its anchor), or the mouse leaving it for
  // data-wt-autohide milliseconds hide it and tell the server.
  function placePopup(element) {
    if (element.style.display === 'none') return;
    const anchorId = element.getAttribute('data-wt-anchor');
    const anchor = anchorId ? elements.get(anchorId) : null;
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
    const id = ids.get(element);
    if (!id || ended || element.style.display === 'none') return;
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
      documentQueryAll.call(document, '[data-wt-kind="popup"]'),
      function (element) { return element.style.display !== 'none'; });
  }
  listen.call(document, 'mousedown', guard('popups', function (event) {
    shownPopups().forEach(function (element) {
      const anchorId = element.getAttribute('data-wt-anchor');
      const anchor = anchorId ? elements.get(anchorId) : null;
      if (element.contains(event.target) || (anchor && anchor.contains(event.target))) return;
      closePopup(element);
    });
  }), true);
  listen.call(document, 'keydown', guard('popups', function (event) {
    if (event.key === 'Escape') shownPopups().forEach(closePopup);
  }), true);

  // A small text that acts as a button (a close icon, a collapse button): Enter and Space
  // click it, as they would a button.
  defineAdapter('icon-button', {
    adopt: function (element) {
      if (wired.has(element)) return;
      wired.add(element);
      listen.call(element, 'keydown', guard('icon button', function (event) {
        if (event.key !== 'Enter' && event.key !== ' ') return;
        event.preventDefault();
        element.click();
      }));
    },
  });

  // A menu item's link that goes nowhere (href="#"): the server handles the click, and the
  // browser neither scrolls to the top nor adds a history entry.
  defineAdapter('menu-link', {
    adopt: function (element) {
      if (wired.has(element)) return;
      wired.add(element);
      listen.call(element, 'click', guard('menu link', function (event) {
        if (element.getAttribute('href') === '#') event.preventDefault();
      }));
    },
  });

  // Time edits: the arrow keys ask the server to step the field under the cursor; the text
  // it sends back keeps the cursor where it was.
  defineAdapter('timeedit', {
    set: function (element, name, value) {
      const focused = element === activeOf.call(document);
      const at = element.selectionStart;
      PLAIN.set(element, name, value);
      if (focused && name === 'value' && at !== null) element.setSelectionRange(at, at);
    },
    adopt: function (element) {
      if (wired.has(element)) return;
      wired.add(element);
      listen.call(element, 'keydown', guard('time edit keys', function (event) {
        if ((event.key !== 'ArrowUp' && event.key !== 'ArrowDown') || event.altKey ||
            event.ctrlKey || event.metaKey || element.readOnly || element.disabled) return;
        event.preventDefault();
        const id = ids.get(element);
        if (id && !ended)
          emitSignal(id, 'step', event.key === 'ArrowUp' ? 1 : -1, element.selectionStart);
      }));
    },
  });

  // Dialogs: the user moves one by its title bar (data-wt-movable) and, with
  // data-wt-resizable, resizes it by its corner; the size it is left at goes to the server
  // as its 'resized' signal. The shown modal dialog on top (data-wt-modal, the highest
  // z-index) keeps the page beneath it out of reach: the cover takes the pointer, and keys,
  // clicks and focus aimed beneath it are stopped here, before any other listener.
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
        // Centred by a transform until the user moves or resizes it; from then on at its own
        // place, so that resizing by the corner leaves the other corner where it is. Its
        // width was bounded by the centring (half the window from the middle): kept as it
        // was, or its contents would reflow under the pointer.
        if (element.style.transform !== 'none') {
          const width = getComputedStyle(element).width;
          element.style.transform = 'none';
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
        const active = activeOf.call(document);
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
          const id = ids.get(element);
          if (size === reported || !(w > 0) || !(h > 0) || !id || ended) return;
          reported = size;
          queueEvent({ js: 'resized', el: id, args: [String(w), String(h)], latest: true });
        }), 200);
      }).observe(element);
    },
  });

  function zOf(element) { return Number(element.style.zIndex) || 0; }

  /** The shown modal dialog on top, when target lies beneath it; else null. */
  function modalAbove(target) {
    let top = null;
    documentQueryAll.call(document, DIALOG + '[data-wt-modal]').forEach(function (d) {
      if (ids.has(d) && d.style.display !== 'none' && (!top || zOf(d) > zOf(top))) top = d;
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

  // Popups float (fixed) at their anchor (data-wt-anchor, an element id; data-wt-beside puts
  // them beside it rather than below) each time they show, kept inside the window; without
  // the anchor they stay at the top left corner. A transient one (data-wt-transient) hides
  // itself on a mousedown or a focus outside it and its anchor, or data-wt-autohide ms after
  // the mouse left it, and tells the server ('hidden').
  const POPUP_WIDGET = '[data-wt-kind="popupwidget"]';
  function shows(element) { return element.isConnected && element.getClientRects().length > 0; }
  function placePopupWidget(element) {
    if (!shows(element)) return;
    const anchor = elements.get(element.getAttribute('data-wt-anchor') || '');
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
    const id = ids.get(element);
    if (id) emitSignal(id, 'hidden');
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
      documentQueryAll.call(document, POPUP_WIDGET + '[data-wt-transient]').forEach(function (popup) {
        if (!ids.has(popup) || popup.contains(event.target)) return;
        const anchor = elements.get(popup.getAttribute('data-wt-anchor') || '');
        if (anchor && anchor.contains(event.target)) return;
        hidePopupWidget(popup);
      });
    }), true);
  });

  // Item views (tables and trees): the body scrolls a canvas as tall as all the rows, of which
  // the server renders a window (data-wt-first, data-wt-total on the canvas). Scrolling near
  // the window's edge asks for the rows of the new viewport, the newest request replacing one
  // not sent yet. Clicks on cells, header cells, resize handles, tree toggles and check boxes
  // go to the server as the view's signals; a cell's event carries its row's id, the column and the
  // mouse details (button, modifiers, then the positions as a mouse event reads them).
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
    const id = ids.get(element);
    const parts = itemViewParts(element);
    if (!id || ended || !parts.body || !parts.canvas) return;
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
    queueEvent({ js: 'viewport', el: id, args: [String(first), String(rows)], latest: true });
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
        const id = ids.get(element);
        if (!id || ended) return;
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
        const id = ids.get(element);
        if (!id || ended || event.target !== element || KEYS.indexOf(event.key) < 0 ||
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
          const id = ids.get(element);
          if (id && !ended && width !== start) emitSignal(id, 'colwidth', column, width);
          // The click that follows a drag comes now, in this task, if at all.
          setTimeout(function () { resized = false; }, 0);
        };
        listen.call(document, 'mousemove', move, true);
        listen.call(document, 'mouseup', up, true);
      }));
      itemViewViewport(element, false);
    },
  });

  // Painted widgets sized by their layout or by CSS: the page reports the size the element
  // gets, and the server paints the drawing at that size.
  const paintedSizes = new WeakMap();  // element -> the size last reported, "w h"
  const resizes = typeof ResizeObserver === 'function' ?
    new ResizeObserver(guard('painted size', function (entries) {
      entries.forEach(function (entry) {
        const element = entry.target;
        const id = ids.get(element);
        const w = element.clientWidth, h = element.clientHeight;
        if (!id || ended || !element.isConnected || paintedSizes.get(element) === w + ' ' + h)
          return;
        paintedSizes.set(element, w + ' ' + h);
        emitSignal(id, 'resized', w, h);
      });
    })) : null;
  defineAdapter('painted', {
    adopt: function (element) {
      if (!resizes || wired.has(element)) return;
      wired.add(element);
      resizes.observe(element);
    },
  });

  // Text fields whose text is selected when they get the focus (an in-place edit's).
  defineAdapter('select-on-focus', {
    adopt: function (element) {
      if (wired.has(element)) return;
      wired.add(element);
      listen.call(element, 'focus', guard('selecting', function () { element.select(); }));
    },
  });

  // Colour pickers: dragging through the browser's picker fires input at the rate the mouse
  // moves; inputs not sent yet are worth the newest (the value is read as it is sent).
  defineAdapter('color', { coalesce: ['input'] });

  // Rich-text editors: a <textarea> that TinyMCE (a required script) turns into its editor,
  // set up from data-wt-config (the JSON object init() gets). The editor's content is the
  // form value: each edit marks the text area changed, so the next event carries it, read
  // from the editor as the event is sent; leaving the editor after an edit is a change.
  // A new data-wt-config sets the editor up again; an element that leaves takes its editor.
  const editors = new WeakMap();  // text area -> {editor, config}
  function startEditor(element) {
    if (!element.isConnected) return;
    const config = element.getAttribute('data-wt-config') || '{}';
    const known = editors.get(element);
    if (known && known.config === config) return;
    stopEditor(element);
    if (!window.tinymce) {
      report('rich-text editor', new Error('TinyMCE did not load'));
      return;
    }
    const entry = { editor: null, config: config };
    editors.set(element, entry);
    const options = JSON.parse(config);
    delete options.selector;  // this text area only, whatever the settings say
    options.target = element;
    options.setup = function (editor) {
      entry.editor = editor;
      const edited = function () { if (editors.get(element) === entry) dirty.add(element); };
      editor.on('input SetContent ExecCommand Undo Redo keyup', edited);
      // As a text area's: a change when the user leaves the editor having changed its text.
      let before = null;
      editor.on('focus', function () { before = editor.getContent(); });
      editor.on('blur', function () {
        if (before === null || editor.getContent() === before) return;
        before = null;
        editor.save();
        element.dispatchEvent(new Event('change', { bubbles: true }));
      });
    };
    window.tinymce.init(options);
  }
  function stopEditor(element) {
    const known = editors.get(element);
    if (!known) return;
    editors.delete(element);
    if (!known.editor) return;
    // Taking the editor down puts back the attributes the text area had when it was made;
    // those the server set since (a new configuration, disabled) must stay.
    const kept = Array.from(element.attributes).filter(function (a) {
      return a.name !== 'style' && a.name !== 'aria-hidden';
    }).map(function (a) { return [a.name, a.value]; });
    known.editor.remove();
    kept.forEach(function (a) {
      if (element.getAttribute(a[0]) !== a[1]) element.setAttribute(a[0], a[1]);
    });
    Array.from(element.attributes).forEach(function (a) {
      if (a.name !== 'style' && !kept.some(function (k) { return k[0] === a.name; }))
        element.removeAttribute(a.name);
    });
  }
  function readyEditor(element) {
    const known = editors.get(element);
    return known && known.editor && known.editor.initialized ? known.editor : null;
  }
  defineAdapter('textedit', {
    value: function (element) {
      const editor = readyEditor(element);
      if (editor) editor.save();
      return element.value;
    },
    set: function (element, name, value) {
      PLAIN.set(element, name, value);
      const editor = readyEditor(element);
      if (editor && name === 'value') {
        // The server's text is where the user starts from: no change of the user's.
        editor.setContent(value);
        editor.undoManager.clear();
        editor.undoManager.add();
        editor.setDirty(false);
      }  // else init() reads the text area
    },
    adopt: function (element) {
      if (wired.has(element)) return;
      wired.add(element);
      scriptsLoaded.then(function () { startEditor(element); });
      new MutationObserver(guard('rich-text editor', function () {
        scriptsLoaded.then(function () { startEditor(element); });
      })).observe(element, { attributes: true, attributeFilter: ['data-wt-config'] });
    },
    forget: function (element) {
      wired.delete(element);
      stopEditor(element);
    },
  });

  // Media elements (<audio>, <video>): the value is the state "playing volume time duration
  // readyState", sent with the next event once one of the element's own events changed it.
  const MEDIA_EVENTS = ['play', 'pause', 'ended', 'timeupdate', 'volumechange', 'durationchange'];

  function mediaNumber(value) {
    const n = Number(value);
    return Number.isFinite(n) && n >= 0 ? n : 0;
  }

  defineAdapter('media', {
    value: function (element) {
      return [element.paused || element.ended ? 0 : 1, Math.min(1, mediaNumber(element.volume)),
        mediaNumber(element.currentTime), mediaNumber(element.duration),
        Math.min(4, mediaNumber(element.readyState))].join(' ');
    },
    changes: function (event) { return MEDIA_EVENTS.indexOf(event.type) >= 0; },
  });

  // Media players: a media element inside the player's element, and controls anywhere on the
  // page, named by id in the player's data-wt-player attribute: {s: the sender of its
  // signals, e: the signals the server listens to, m: the media element, b: [[button, role]],
  // p: {time, volume} progress bars, t: {cur, dur} texts}. The controls act in the page at
  // once; the signals the server listens to go to it.
  function playerConfig(element) {
    try {
      const config = JSON.parse(element.getAttribute('data-wt-player') || '{}');
      return config && typeof config === 'object' ? config : {};
    } catch (e) {
      return {};
    }
  }

  function playerMedia(element, config) {
    const media = config.m ? elementOf(String(config.m)) : null;
    return media && element.contains(media) ? media : null;
  }

  function clockText(seconds) {
    const s = Math.floor(mediaNumber(seconds));
    const two = function (n) { return (n < 10 ? '0' : '') + n; };
    return (s >= 3600 ? Math.floor(s / 3600) + ':' + two(Math.floor(s / 60) % 60)
      : two(Math.floor(s / 60))) + ':' + two(s % 60);
  }

  function setBar(id, fraction) {
    const bar = id ? elementOf(String(id)) : null;
    const fill = bar && bar.querySelector('.Wt-pgb-bar');
    if (fill) fill.style.width = (Math.max(0, Math.min(1, fraction)) * 100) + '%';
  }

  function showPlayerState(config, media) {
    const playing = !media.paused && !media.ended;
    (Array.isArray(config.b) ? config.b : []).forEach(function (entry) {
      const button = elementOf(String(entry[0]));
      if (!button) return;
      const role = entry[1];
      let shown = true;
      if (role === 'play' || role === 'videoplay') shown = !playing;
      else if (role === 'pause') shown = playing;
      else if (role === 'mute') shown = !media.muted;
      else if (role === 'unmute') shown = media.muted;
      else if (role === 'repeaton') shown = !media.loop;
      else if (role === 'repeatoff') shown = media.loop;
      button.style.display = shown ? '' : 'none';
    });
    const bars = config.p || {};
    const duration = mediaNumber(media.duration);
    setBar(bars.time, duration > 0 ? mediaNumber(media.currentTime) / duration : 0);
    setBar(bars.volume, media.muted ? 0 : mediaNumber(media.volume));
    const texts = config.t || {};
    const current = texts.cur ? elementOf(String(texts.cur)) : null;
    if (current) current.textContent = clockText(media.currentTime);
    const total = texts.dur ? elementOf(String(texts.dur)) : null;
    if (total) total.textContent = clockText(duration);
  }

  const PLAYER_SIGNALS = { play: 'playbackStarted', pause: 'playbackPaused', ended: 'ended',
    timeupdate: 'timeUpdated', volumechange: 'volumeChanged' };

  function onPlayerMedia(event) {
    const media = event.target;
    if (ended || !(media instanceof Element) || !ids.has(media)) return;
    const player = media.parentElement && media.parentElement.closest('[data-wt-player]');
    if (!player || !ids.has(player)) return;
    const config = playerConfig(player);
    if (playerMedia(player, config) !== media) return;
    showPlayerState(config, media);
    const name = PLAYER_SIGNALS[event.type];
    if (!name || !Array.isArray(config.e) || config.e.indexOf(name) < 0 || !config.s) return;
    if (event.type === 'timeupdate')
      queueEvent({ js: name, el: String(config.s), args: [String(mediaNumber(media.currentTime))],
                   latest: true });
    else if (event.type === 'volumechange')
      emitSignal(String(config.s), name, mediaNumber(media.muted ? 0 : media.volume));
    else emitSignal(String(config.s), name);
  }

  function playerControl(event) {
    if (ended || !(event.target instanceof Element)) return;
    const players = documentQueryAll.call(document, '[data-wt-player]');
    for (let el = event.target; el; el = el.parentElement) {
      const id = ids.get(el);
      if (id === undefined) continue;
      for (let i = 0; i < players.length; i++) {
        const config = playerConfig(players[i]);
        const media = playerMedia(players[i], config);
        if (!media) continue;
        const entry = (Array.isArray(config.b) ? config.b : []).find(function (b) {
          return String(b[0]) === id;
        });
        if (entry) return playerButton(entry[1], media);
        const bars = config.p || {};
        if (bars.time === id || bars.volume === id) {
          const box = el.getBoundingClientRect();
          const fraction = box.width > 0 ?
            Math.max(0, Math.min(1, (event.clientX - box.left) / box.width)) : 0;
          if (bars.time === id && mediaNumber(media.duration) > 0)
            media.currentTime = fraction * mediaNumber(media.duration);
          else if (bars.volume === id) {
            media.muted = false;
            media.volume = fraction;
          }
          return;
        }
      }
    }
  }

  function playerButton(role, media) {
    if (role === 'play' || role === 'videoplay') {
      const p = media.play();
      if (p && p.catch) p.catch(function () {});
    } else if (role === 'pause') media.pause();
    else if (role === 'stop') {
      media.pause();
      media.currentTime = 0;
    } else if (role === 'mute') media.muted = true;
    else if (role === 'unmute') media.muted = false;
    else if (role === 'volumemax') {
      media.muted = false;
      media.volume = 1;
    } else if (role === 'repeaton' || role === 'repeatoff') {
      media.loop = role === 'repeaton';
      showPlayerState(playerConfig(media.parentElement.closest('[data-wt-player]')), media);
    } else if (role === 'fullscreen' && media.requestFullscreen) {
      const p = media.requestFullscreen();
      if (p && p.catch) p.catch(function () {});
    } else if (role === 'restorescreen' && document.fullscreenElement && document.exitFullscreen) {
      document.exitFullscreen();
    }
  }

  let playersWired = false;
  defineAdapter('mediaplayer', {
    adopt: function (element) {
      if (!playersWired) {
        playersWired = true;
        MEDIA_EVENTS.forEach(function (type) {
          listen.call(document, type, guard('media players', onPlayerMedia), true);
        });
        listen.call(document, 'click', guard('media players', playerControl), false);
      }
      // The media element inside is taken in after this one.
      Promise.resolve().then(guard('media players', function () {
        const config = playerConfig(element);
        const media = playerMedia(element, config);
        if (media) showPlayerState(config, media);
      }));
    },
  });

  // File uploads (<input type="file">): the value is the number of files chosen; the server
  // starts an upload by sending a new count as the property "upload". The files go as one
  // multipart POST to <entry>?request=upload&el=<id>, the session and token in headers (which
  // no other site's form can set); once it is answered, refused or cut off, an event with
  // nothing in it brings what the upload changed.
  defineAdapter('fileupload', {
    value: function (element) { return String(element.files ? element.files.length : 0); },
    set: function (element, name, value) {
      if (name === 'upload') uploadFiles(element);
      else PLAIN.set(element, name, value);
    },
  });

  function uploadFiles(element) {
    const id = ids.get(element);
    if (!id || ended || !element.files) return;
    const body = new FormData();
    Array.prototype.forEach.call(element.files, function (file) {
      body.append('data', file, file.name);
    });
    lastRequest = Date.now();
    fetch(entry + '?request=upload&el=' + encodeURIComponent(id), {
      method: 'POST',
      headers: { 'X-Wt-Session': sid, 'X-Wt-Token': tok },
      body: body,
      credentials: 'same-origin',
      cache: 'no-store',
    }).then(function (response) {
      if (response.status === 404 || response.status === 403) showEnded(SESSION_ENDED);
    }, function () {
      // A refused upload's connection may close before its answer is read.
    }).then(function () {
      if (!ended) queueEvent({});
    });
  }

  // --- file drop areas -----------------------------------------------------------------------

  // A file drop area (WFileDropWidget) takes the files dropped on it (or anywhere on the page,
  // with data-wt-global), or chosen in the dialog a click opens, and describes them to the
  // server as a JSON array: a file {k: key, n: name, p: path, t: type, s: size}, a folder
  // {n, p, d: [entries]}. The files wait in the page under their keys until the server asks
  // for one (the property upload, "<key> <serial>"), which is then POSTed on its own; an
  // empty upload lets go of a request still under way.
  const MAX_DROPPED = 1000;      // entries described of one drop
  // By widget id, not element: an area written anew (moved, or its parent rendered again)
  // keeps the files dropped on it.
  const dropStates = new Map();
  let fileDrag = 0;              // files dragged over the page: enters less leaves

  function dropState(element) {
    const id = ids.get(element) || '';
    let state = dropStates.get(id);
    if (!state) {
      state = { files: new Map(), next: 0, abort: null, hover: 0, input: null, count: 0 };
      dropStates.set(id, state);
    }
    return state;
  }

  function draggingFiles(event) {
    const types = event.dataTransfer && event.dataTransfer.types;
    return !!types && Array.prototype.indexOf.call(types, 'Files') >= 0;
  }

  function dropOn(element) {
    return element.getAttribute('data-wt-drops') !== '0';
  }

  function describeFile(state, file, path) {
    if (state.count >= MAX_DROPPED) return null;
    state.count += 1;
    const key = (++state.next).toString(36);
    state.files.set(key, file);
    return { k: key, n: file.name, p: path || '', t: file.type || '', s: file.size };
  }

  function entryPath(entry) {
    return String(entry.fullPath || entry.name).replace(/^\/+/, '');
  }

  // A folder's entries, read in the batches the browser gives; subfolders only when recursive.
  function readFolder(state, folder, recursive) {
    return new Promise(function (resolve) {
      const reader = folder.createReader();
      const children = [];
      const done = function () {
        Promise.all(children).then(function (list) {
          resolve({ n: folder.name, p: entryPath(folder), d: list.filter(Boolean) });
        });
      };
      const more = function () {
        reader.readEntries(function (batch) {
          if (!batch.length) { done(); return; }
          batch.forEach(function (child) {
            if (child.isFile) {
              children.push(new Promise(function (ok) {
                child.file(function (file) { ok(describeFile(state, file, entryPath(child))); },
                  function () { ok(null); });
              }));
            } else if (child.isDirectory && recursive) {
              children.push(readFolder(state, child, recursive));
            }
          });
          more();
        }, done);
      };
      more();
    });
  }

  // A signal's argument and its event have bounds: a drop described in more than this many
  // bytes loses its last entries (the files stay unsent), so that the rest still arrives.
  const MAX_DESCRIPTION = 32 * 1024;

  function sendDropped(element, entries) {
    const id = ids.get(element);
    const list = entries.filter(Boolean);
    if (!id || ended || !list.length) return;
    const encoder = new TextEncoder();
    let size = 2;
    let kept = 0;
    for (; kept < list.length; ++kept) {
      const more = encoder.encode(JSON.stringify(list[kept])).length + 1;
      if (size + more > MAX_DESCRIPTION) break;
      size += more;
    }
    if (kept) emitSignal(id, 'filesdropped', JSON.stringify(list.slice(0, kept)));
  }

  function takeDrop(element, transfer) {
    if (!transfer || !dropOn(element)) return;
    const state = dropState(element);
    state.count = 0;
    const dirs = element.getAttribute('data-wt-dirs') || '0';
    const items = transfer.items ? Array.prototype.slice.call(transfer.items) : [];
    const folders = dirs !== '0' && items.some(function (item) {
      const entry = item.webkitGetAsEntry && item.webkitGetAsEntry();
      return entry && entry.isDirectory;
    });
    if (!folders) {
      sendDropped(element, Array.prototype.map.call(transfer.files || [], function (file) {
        return describeFile(state, file, '');
      }));
      return;
    }
    // The entries must be taken while the drop event runs; reading them goes on after it.
    const entries = items.map(function (item) {
      return item.kind === 'file' && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    });
    Promise.all(entries.map(function (entry) {
      if (!entry) return null;
      if (entry.isDirectory) return readFolder(state, entry, dirs === '2');
      return new Promise(function (ok) {
        entry.file(function (file) { ok(describeFile(state, file, '')); }, function () { ok(null); });
      });
    })).then(function (list) { sendDropped(element, list); });
  }

  function setFileHover(element, on) {
    element.classList.toggle('Wt-dropzone-hover', on);
  }

  function openPicker(element, folder) {
    const state = dropState(element);
    const input = newElement('input');
    input.type = 'file';
    input.multiple = true;
    const accept = element.getAttribute('data-wt-accept');
    if (accept) input.accept = accept;
    if (folder) input.webkitdirectory = true;
    state.input = input;  // kept until its dialog is answered
    listen.call(input, 'change', guard('file drop', function () {
      state.count = 0;
      sendDropped(element, Array.prototype.map.call(input.files || [], function (file) {
        return describeFile(state, file, folder ? file.webkitRelativePath || '' : '');
      }));
      if (state.input === input) state.input = null;
    }));
    input.click();
  }

  function uploadDropped(element, value) {
    const state = dropState(element);
    if (state.abort) {
      state.abort.abort();
      state.abort = null;
    }
    const space = value.indexOf(' ');
    const id = ids.get(element);
    if (space < 0 || !id || ended) return;
    const key = value.slice(0, space);
    const file = state.files.get(key);
    state.files.delete(key);
    const body = new FormData();
    if (file) body.append('data', file, file.name);  // else an empty upload, which fails
    const controller = new AbortController();
    state.abort = controller;
    lastRequest = Date.now();
    fetch(entry + '?request=upload&el=' + encodeURIComponent(id) + '&f=' +
      encodeURIComponent(value.slice(space + 1)), {
      method: 'POST',
      headers: { 'X-Wt-Session': sid, 'X-Wt-Token': tok },
      body: body,
      credentials: 'same-origin',
      cache: 'no-store',
      signal: controller.signal,
    }).then(function (response) {
      if (response.status === 404 || response.status === 403) showEnded(SESSION_ENDED);
    }, function () {
      // A refused upload's connection may close before its answer is read.
    }).then(function () {
      if (state.abort === controller) state.abort = null;
      if (!ended) queueEvent({});
    });
  }

  function globalDropArea() {
    const all = documentQueryAll.call(document, '[data-wt-kind="filedrop"][data-wt-global="1"]');
    for (let i = 0; i < all.length; ++i)
      if (ids.has(all[i]) && dropOn(all[i])) return all[i];
    return null;
  }

  function onPageFileDrag(event) {
    if (!draggingFiles(event)) return;
    if (event.type === 'dragenter') fileDrag += 1;
    else if (event.type === 'dragleave') fileDrag = Math.max(0, fileDrag - 1);
    else if (event.type === 'drop') fileDrag = 0;
    const on = fileDrag > 0;
    documentQueryAll.call(document, '[data-wt-kind="filedrop"][data-wt-indicate="1"]')
      .forEach(function (element) { element.classList.toggle('Wt-dropzone-indication', on); });
    const global = globalDropArea();
    if (!global) return;
    // Files dropped anywhere else on the page come to the global area.
    if (event.type === 'dragover') event.preventDefault();
    if (event.type === 'drop' && !event.defaultPrevented) {
      event.preventDefault();
      takeDrop(global, event.dataTransfer);
    }
  }

  ['dragenter', 'dragover', 'dragleave', 'drop'].forEach(function (type) {
    listen.call(document, type, guard('file drop', onPageFileDrag));
  });

  defineAdapter('filedrop', {
    adopt: function (element) {
      if (wired.has(element)) return;
      wired.add(element);
      const state = dropState(element);
      // Written anew while the server waits for an upload: the request is sent from here.
      const waiting = element.getAttribute('data-wt-upload');
      if (waiting && !state.abort) uploadDropped(element, waiting);
      const onDrag = function (event) {
        if (!draggingFiles(event) || !dropOn(element)) return;
        event.preventDefault();  // lets the drop happen here
        if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
        if (event.type === 'dragenter') {
          state.hover += 1;
          setFileHover(element, true);
        }
      };
      listen.call(element, 'dragenter', guard('file drop', onDrag));
      listen.call(element, 'dragover', guard('file drop', onDrag));
      listen.call(element, 'dragleave', guard('file drop', function (event) {
        if (!draggingFiles(event)) return;
        state.hover = Math.max(0, state.hover - 1);
        if (!state.hover) setFileHover(element, false);
      }));
      listen.call(element, 'drop', guard('file drop', function (event) {
        state.hover = 0;
        setFileHover(element, false);
        if (!draggingFiles(event) || !dropOn(element)) return;
        event.preventDefault();  // no navigation to the dropped file
        takeDrop(element, event.dataTransfer);
      }));
      listen.call(element, 'click', guard('file drop', function (event) {
        const picker = element.getAttribute('data-wt-picker');
        if (picker !== '1' && picker !== '2') return;
        const t = event.target instanceof Element ? event.target : null;
        if (t && t !== element && t.closest('a,button,input,select,textarea,label')) return;
        openPicker(element, picker === '2');
      }));
    },
    set: function (element, name, value) {
      if (name === 'upload') uploadDropped(element, value);
      else if (name === 'pick') openPicker(element, value.slice(-1) === 'd');
      else report('property ' + name, new Error('unknown property'));
    },
  });

  // --- maps ----------------------------------------------------------------------------------

  // A Leaflet map: its whole state is the JSON of the element's data-wt-leaflet attribute
  // (options, tile layers, the view the server last set, the items). The map is made once
  // Leaflet has loaded and follows each change of that attribute. The items' content widgets,
  // which the server renders as the element's children, are moved into their markers, popups
  // and tooltips, and back into a hidden holder while they show nowhere, so that the page can
  // still change them. The user's zooms, pans, drags and clicks go back as the map's signals.
  const ITEM_EVENTS = ['click', 'dblclick', 'mousedown', 'mouseup', 'mouseover', 'mouseout'];

  function whenLeaflet(run, tries) {
    if (window.L) {
      run();
      return;
    }
    scriptsLoaded.then(function () {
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
    const send = function () {
      const id = ids.get(element);
      if (id && !ended) emitSignal.apply(null, [id].concat(Array.from(arguments)));
    };
    live.send = send;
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
    return (id && elements.get(id)) || null;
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
      if (child !== live.holder && child.id && elements.get(child.id) === child) park(live, child);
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
      live.map.on('zoomend', function () { live.send('zoomLevelChanged', live.map.getZoom()); });
      live.map.on('moveend', function () {
        const center = live.map.getCenter();
        live.send('panChanged', center.lat, center.lng);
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
        item.layer.on(type, function () { live.send('itemEvent', id, type); });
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
        live.send('itemMoved', item.id, where.lat, where.lng);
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
    overlay.on('add', function () { live.send('itemEvent', item.id, 'open'); });
    overlay.on('remove', function () {
      if (item.part) park(live, item.part);
      live.send('itemEvent', item.id, 'close');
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

  // A Google map: the same scheme as the Leaflet map, over the Maps JavaScript API (loaded
  // with the page's required scripts). The state is the data-wt-gmap attribute: the view the
  // server last set and the overlays (markers, lines, circles, info windows), each made once
  // by its id. The user's moves go back as the map's viewChanged signal.
  function whenGoogleMaps(run, tries) {
    if (window.google && google.maps && google.maps.Map) {
      run();
      return;
    }
    scriptsLoaded.then(function () {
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
        const id = ids.get(element);
        const center = live.map.getCenter();
        if (id && !ended && center) {
          emitSignal(id, 'viewChanged', center.lat(), center.lng(), live.map.getZoom());
        }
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

  // --- validation ----------------------------------------------------------------------------

  // A form element with a validator is checked as the user types: the Wt-valid or Wt-invalid
  // class and the message as its tooltip. The server checks again on every event.
  const validators = new WeakMap();  // element -> { check, filter, title }

  function setValidator(element, check, filter) {
    if (!(element instanceof Element)) return;
    if (!check || typeof check.validate !== 'function') {
      validators.delete(element);
      return;
    }
    let pattern = null;
    if (filter) {
      try {
        pattern = new RegExp('^(?:' + filter + ')$', 'u');
      } catch (e) {
        report('an input filter', e);
      }
    }
    const before = validators.get(element);
    const title = before ? before.title : element.getAttribute('title');
    validators.set(element, { check: check, filter: pattern, title: title });
    validate(element);
  }

  function validate(element) {
    const v = validators.get(element);
    if (!v) return;
    const result = v.check.validate(String(adapterOf(element).value(element)));
    const valid = !!(result && result.valid);
    element.classList.toggle('Wt-valid', valid);
    element.classList.toggle('Wt-invalid', !valid);
    const message = result && typeof result.message === 'string' ? result.message : '';
    if (!valid && message) element.setAttribute('title', message);
    else if (v.title !== null) element.setAttribute('title', v.title);  // the widget's tooltip
    else element.removeAttribute('title');
  }

  // Text the input filter refuses is not inserted: each character must match it.
  function onBeforeInput(event) {
    const v = validators.get(event.target);
    if (!v || !v.filter || typeof event.data !== 'string' || event.data === '') return;
    for (const c of event.data) {
      if (!v.filter.test(c)) {
        event.preventDefault();
        return;
      }
    }
  }

  // --- answers -------------------------------------------------------------------------------

  /** Takes an answer of the server; applies it (and those waiting for it) in number order. */
  function receive(answer) {
    if (!answer || typeof answer.n !== 'number') return chain;
    if (answer.n > received) received = answer.n;
    if (answer.n > applied && !waiting.has(answer.n)) waiting.set(answer.n, answer);
    drain();
    return chain;
  }

  function drain() {
    while (waiting.has(applied + 1)) {
      const answer = waiting.get(applied + 1);
      waiting.delete(applied + 1);
      applied += 1;
      chain = chain.then(function () { return applyAnswer(answer, false); })
        .catch(function (e) { report('applying an answer', e); });
    }
    if (waiting.size === 0 && gapTimer) {
      clearTimeout(gapTimer);
      gapTimer = null;
    } else if (waiting.size > 0 && !gapTimer) {
      gapTimer = setTimeout(skipGap, GAP_WAIT);
    }
  }

  // An answer that never came (its request failed for good) must not stop the ones after it.
  function skipGap() {
    gapTimer = null;
    if (waiting.size === 0) return;
    report('answers', new Error('answer ' + (applied + 1) + ' never arrived'));
    applied = Math.min.apply(null, Array.from(waiting.keys())) - 1;
    drain();
  }

  /** Applies one answer: page-wide changes, the operations, then what runs after them. */
  function applyAnswer(answer, initial) {
    if (typeof answer.title === 'string') setTitle.call(document, answer.title);
    if (Array.isArray(answer.theme)) setThemeSheets(answer.theme);
    (answer.css || []).forEach(function (sheet) { addStyleSheet(sheet[0], sheet[1]); });
    (answer.require || []).forEach(function (script) { requireScript(script[0], script[1]); });
    (answer.before || []).forEach(function (js) { runScript(js, null, 'a script'); });
    return applyOperations(answer.ops || [], 0).then(function () {
      return scriptsLoaded;
    }).then(function () {
      (answer.after || []).forEach(function (js) { runScript(js, null, 'a script'); });
      if (typeof answer.ipath === 'string') {
        currentPath = answer.ipath;
        const state = { wtPath: answer.ipath };
        if (initial) history.replaceState(state, '', answer.url);
        else history.pushState(state, '', answer.url);
      }
      if (typeof answer.updates === 'boolean') setUpdates(answer.updates);
      if (answer.quit) showEnded(SESSION_ENDED);
      if (typeof answer.redirect === 'string') window.location.assign(answer.redirect);
    });
  }

  // Canvases a painted widget draws on: data-wt-paint holds the drawing as JSON,
  // {images: [url, ...], ops: [[name, arguments...], ...]}; it is replayed from a cleared
  // canvas when the element arrives and whenever the server changes the attribute. Only the
  // operations below exist (no text of the list is run as script); images are loaded before
  // the replay starts, and a later drawing supersedes one still waiting for its images.
  const CANVAS_OPS = {
    save: function (c) { c.save(); },
    restore: function (c) { c.restore(); },
    tf: function (c, a) { c.setTransform(a[0], a[1], a[2], a[3], a[4], a[5]); },
    lw: function (c, a) { c.lineWidth = a[0]; },
    lc: function (c, a) { c.lineCap = a[0]; },
    lj: function (c, a) { c.lineJoin = a[0]; },
    dash: function (c, a) { c.setLineDash(a[0]); },
    ss: function (c, a, style) { c.strokeStyle = style(c, a[0]); },
    fs: function (c, a, style) { c.fillStyle = style(c, a[0]); },
    sh: function (c, a) {
      c.shadowOffsetX = a[0]; c.shadowOffsetY = a[1]; c.shadowBlur = a[2]; c.shadowColor = a[3];
    },
    bp: function (c) { c.beginPath(); },
    m: function (c, a) { c.moveTo(a[0], a[1]); },
    l: function (c, a) { c.lineTo(a[0], a[1]); },
    c: function (c, a) { c.bezierCurveTo(a[0], a[1], a[2], a[3], a[4], a[5]); },
    q: function (c, a) { c.quadraticCurveTo(a[0], a[1], a[2], a[3]); },
    e: function (c, a) { c.ellipse(a[0], a[1], a[2], a[3], 0, a[4], a[5], !!a[6]); },
    r: function (c, a) { c.rect(a[0], a[1], a[2], a[3]); },
    z: function (c) { c.closePath(); },
    f: function (c) { c.fill(); },
    s: function (c) { c.stroke(); },
    // A cosmetic stroke: one pixel wide whatever the transform.
    s1: function (c) {
      c.save(); c.setTransform(1, 0, 0, 1, 0, 0); c.lineWidth = 1; c.stroke(); c.restore();
    },
    clip: function (c) { c.clip(); },
    font: function (c, a) { c.font = a[0]; },
    ta: function (c, a) { c.textAlign = a[0]; },
    tb: function (c, a) { c.textBaseline = a[0]; },
    t: function (c, a) { c.fillText(String(a[0]), a[1], a[2]); },
    img: function (c, a, style, images) {
      const image = images[a[0]];
      if (image && image.complete && image.naturalWidth > 0)
        c.drawImage(image, a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    },
  };

  // A colour ("rgba(...)") or a gradient: ["linear", x0, y0, x1, y1, stops] or
  // ["radial", fx, fy, cx, cy, r, stops], stops a list of [offset, colour].
  function canvasStyle(context, value) {
    if (!Array.isArray(value)) return String(value);
    const g = value[0] === 'radial'
      ? context.createRadialGradient(value[1], value[2], 0, value[3], value[4], value[5])
      : context.createLinearGradient(value[1], value[2], value[3], value[4]);
    (value[value.length - 1] || []).forEach(function (stop) {
      g.addColorStop(Math.min(1, Math.max(0, stop[0])), stop[1]);
    });
    return g;
  }

  const paintedGeneration = new WeakMap();  // canvas -> the number of its latest drawing

  function replayCanvas(element) {
    const text = element.getAttribute('data-wt-paint');
    if (text === null) return;
    const generation = (paintedGeneration.get(element) || 0) + 1;
    paintedGeneration.set(element, generation);
    const drawing = JSON.parse(text);
    const images = (drawing.images || []).map(function (url) {
      const image = new Image();
      image.src = String(url);
      return image;
    });
    const loaded = images.map(function (image) {
      return image.decode().catch(function () {
        report('canvas image ' + image.src, new Error('the image did not load'));
      });
    });
    Promise.all(loaded).then(guard('drawing a canvas', function () {
      if (paintedGeneration.get(element) !== generation) return;  // a newer drawing came
      const context = element.getContext('2d');
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.clearRect(0, 0, element.width, element.height);
      context.save();
      (drawing.ops || []).forEach(function (op) {
        const run = CANVAS_OPS[op[0]];
        if (run) run(context, op.slice(1), canvasStyle, images);
        else report('canvas operation ' + op[0], new Error('unknown operation'));
      });
      context.restore();
      element.setAttribute('data-wt-painted', String(generation));
    }));
  }

  defineAdapter('canvas', {
    adopt: function (element) {
      if (wired.has(element)) return;
      wired.add(element);
      new MutationObserver(guard('canvas drawing', function () { replayCanvas(element); }))
        .observe(element, { attributes: true, attributeFilter: ['data-wt-paint'] });
      replayCanvas(element);
    },
  });

  // Image maps (<map> of a widget's clickable areas): a click on an area marked data-wt-click
  // emits the owner's "area" signal with the area's index, the position in the owner and the
  // button and modifiers; an area with no link of its own (data-wt-nolink) does not navigate,
  // and one linking to an internal path follows it as the toolkit's anchors do.
  defineAdapter('areamap', {
    adopt: function (element) {
      if (wired.has(element)) return;
      wired.add(element);
      listen.call(element, 'click', guard('area click', function (event) {
        const area = event.target.closest && event.target.closest('area[data-wt-area]');
        if (!area || !element.contains(area)) return;
        if (area.hasAttribute('data-wt-nolink')) event.preventDefault();
        const plain = event.button === 0 && !event.metaKey && !event.ctrlKey &&
          !event.shiftKey && !event.altKey;
        if (area.hasAttribute('data-wt-ipath') && plain && !ended &&
            (!area.target || area.target === '_self')) {
          event.preventDefault();
          navigate(area.getAttribute('data-wt-ipath'));
        }
        if (!area.hasAttribute('data-wt-click') || ended) return;
        const ownerId = element.getAttribute('data-wt-owner');
        const owner = elementOf(ownerId);
        const box = owner ? owner.getBoundingClientRect() : { left: 0, top: 0 };
        const mod = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
          (event.metaKey ? 8 : 0);
        emitSignal(ownerId, 'area', int(area.getAttribute('data-wt-area')),
          int(event.clientX - box.left), int(event.clientY - box.top), int(event.button), mod);
      }));
    },
  });

  // --- operations ----------------------------------------------------------------------------

  // Operations run in order; a script waits for the required scripts still loading, and the
  // rest of the list waits with it.
  function applyOperations(ops, from) {
    for (let i = from; i < ops.length; i++) {
      const op = ops[i];
      if (op[0] === 'js' && scriptsPending > 0) {
        return scriptsLoaded.then(function () {
          runOperation(op);
          return applyOperations(ops, i + 1);
        });
      }
      // A run of inserts into one element at places that follow each other (the rows of a
      // view's new window) is parsed as one fragment: a parse per row cost three times as
      // much as the whole run at once.
      let end = i + 1;
      if (op[0] === 'insert') {
        while (end < ops.length && ops[end][0] === 'insert' && ops[end][1] === op[1] &&
               ops[end][2] === op[2] + (end - i)) end++;
      }
      if (end > i + 1) {
        let html = '';
        for (let k = i; k < end; k++) html += ops[k][3];
        runOperation(['insert', op[1], op[2], html]);
        i = end - 1;
        continue;
      }
      runOperation(op);
    }
    return Promise.resolve();
  }

  function runOperation(op) {
    const run = OPERATIONS[op[0]];
    if (!run) {
      report('operation ' + op[0], new Error('unknown operation'));
      return;
    }
    const element = elementOf(op[1]);
    if (!element) return;  // gone already: a later change removed it
    try {
      run(element, op[2], op[3]);
    } catch (e) {
      report('operation ' + op[0], e);
    }
  }

  function parseHtml(html) {
    const template = newElement('template');
    template.innerHTML = html;  // the server's own rendering: escaped and filtered there
    adoptWithin(template.content);
    return template.content;
  }

  function setAttribute(element, name, value) {
    if (name === 'id') {
      forget(element);
      element.id = value;
      adopt(element);
      return;
    }
    element.setAttribute(name, value);
  }

  function removeAttribute(element, name) {
    element.removeAttribute(name);
  }

  function setProperty(element, name, value) {
    adapterOf(element).set(element, name, value);
  }

  function listenerTokens(element) {
    return (element.getAttribute('data-wt-ev') || '').split(' ').filter(Boolean);
  }

  function focusTarget(element) {
    if (element.matches('input, select, textarea, button, a[href], [tabindex]')) return element;
    return element.querySelector('input, select, textarea, button, a[href], [tabindex]') || element;
  }

  const OPERATIONS = {
    text: function (element, text) {
      forgetWithin(element, false);
      element.textContent = text;
    },
    html: function (element, markup) {
      forgetWithin(element, false);
      element.innerHTML = markup;  // content only: no element of the toolkit's in it
    },
    attr: setAttribute,
    rmattr: removeAttribute,
    prop: setProperty,
    class: function (element, name) { element.classList.add(name); },
    rmclass: function (element, name) { element.classList.remove(name); },
    style: function (element, property, value) {
      if (value) element.style.setProperty(property, value);
      else element.style.removeProperty(property);
    },
    show: function (element, animation) { show(element, parseAnimation(animation)); },
    hide: function (element, animation) { hide(element, parseAnimation(animation)); },
    insert: function (element, index, html) {
      element.insertBefore(parseHtml(html), element.children[index] || null);
    },
    remove: function (element) {
      forgetWithin(element, true);
      element.remove();
    },
    replace: function (element, html) {
      forgetWithin(element, true);
      element.replaceWith(parseHtml(html));
    },
    listen: function (element, name, signal) {
      if (BUBBLING.indexOf(name) < 0 && TARGET_ONLY.indexOf(name) < 0 && DERIVED.indexOf(name) < 0)
        report('listen', new Error('unknown event ' + name));
      const tokens = listenerTokens(element);
      const token = name + ':' + signal;
      if (tokens.indexOf(token) < 0) tokens.push(token);
      element.setAttribute('data-wt-ev', tokens.join(' '));
    },
    unlisten: function (element, name, signal) {
      const token = name + ':' + signal;
      const tokens = listenerTokens(element).filter(function (t) { return t !== token; });
      if (tokens.length) element.setAttribute('data-wt-ev', tokens.join(' '));
      else element.removeAttribute('data-wt-ev');
    },
    focus: function (element) { focusTarget(element).focus(); },
    blur: function (element) {
      const active = activeOf.call(document);
      if (active && element.contains(active)) active.blur();
    },
    js: function (element, script) { runScript(script, element, 'a widget script'); },
  };

  // --- animations ----------------------------------------------------------------------------

  /** "effects timing ms" (WAnimation) as an object, or null for no animation. */
  function parseAnimation(text) {
    if (!text) return null;
    const parts = text.split(' ');
    const effects = parseInt(parts[0], 10);
    const duration = parseInt(parts[parts.length - 1], 10);
    if (!(effects > 0) || !(duration > 0)) return null;
    return { effects: effects, timing: parts.slice(1, -1).join(' ') || 'linear', duration: duration };
  }

  // The style of an element out of sight, for each effect: slides (1 to 4), pop (5), fade.
  function awayStyle(animation) {
    const away = {};
    switch (animation.effects & 0xff) {
      case 1: away.transform = 'translateX(-100%)'; break;
      case 2: away.transform = 'translateX(100%)'; break;
      case 3: away.transform = 'translateY(100%)'; break;
      case 4: away.transform = 'translateY(-100%)'; break;
      case 5: away.transform = 'scale(0)'; break;
      default: break;
    }
    if (animation.effects & 0x100) away.opacity = '0';
    return away;
  }

  const running = new WeakMap();  // element -> function that ends its animation now

  function show(element, animation) {
    finishAnimation(element);
    element.style.removeProperty('display');
    if (animation) animate(element, animation, true, null);
  }

  function hide(element, animation) {
    finishAnimation(element);
    if (!animation) {
      element.style.display = 'none';
      return;
    }
    animate(element, animation, false, function () { element.style.display = 'none'; });
  }

  function finishAnimation(element) {
    const finish = running.get(element);
    if (finish) finish();
  }

  function animate(element, animation, showing, done) {
    const away = awayStyle(animation);
    const properties = Object.keys(away);
    if (properties.length === 0 || window.matchMedia('(prefers-reduced-motion: reduce)').matches) {
      if (done) done();
      return;
    }
    const style = element.style;
    const set = function (values) {
      properties.forEach(function (p) {
        if (values[p] === undefined) style.removeProperty(p);
        else style.setProperty(p, values[p]);
      });
    };
    style.transition = 'none';
    set(showing ? away : {});
    void element.offsetWidth;  // starts the transition from the style just set
    style.transition = properties.map(function (p) {
      return p + ' ' + animation.duration + 'ms ' + animation.timing;
    }).join(', ');
    set(showing ? {} : away);

    let timer = null;
    const finish = function () {
      if (running.get(element) !== finish) return;
      running.delete(element);
      clearTimeout(timer);
      element.removeEventListener('transitionend', onEnd);
      style.removeProperty('transition');
      set({});
      if (done) done();
    };
    const onEnd = function (event) { if (event.target === element) finish(); };
    running.set(element, finish);
    element.addEventListener('transitionend', onEnd);
    timer = setTimeout(finish, animation.duration + 50);  // no transitionend when nothing moved
  }

  // --- scripts and style sheets --------------------------------------------------------------

  const required = new Set();
  let scriptsPending = 0;
  let scriptsLoaded = Promise.resolve();

  /** Loads a script after those required before it, unless it (or its symbol) is there. */
  function requireScript(url, symbol) {
    if (required.has(url) || (symbol && symbol in window)) return;
    required.add(url);
    scriptsPending += 1;
    scriptsLoaded = scriptsLoaded.then(function () {
      return new Promise(function (resolve) {
        const script = newElement('script');
        script.src = url;
        script.async = false;
        script.onload = resolve;
        script.onerror = function () {
          report('loading ' + url, new Error('the script did not load'));
          resolve();
        };
        pageHead().appendChild(script);
      });
    }).then(function () { scriptsPending -= 1; });
  }

  function styleSheetLink(href, media) {
    const link = newElement('link');
    link.rel = 'stylesheet';
    link.href = href;
    link.media = media || 'all';
    return link;
  }

  function addStyleSheet(href, media) {
    pageHead().appendChild(styleSheetLink(href, media));
  }

  // A new theme: its sheets take the old theme's place, before the application's own sheets,
  // which keep overriding them.
  function setThemeSheets(sheets) {
    const head = pageHead();
    head.querySelectorAll('link[data-wt-theme]').forEach(function (link) { link.remove(); });
    const before = head.querySelector('link[rel="stylesheet"]');
    sheets.forEach(function (sheet) {
      const link = styleSheetLink(sheet[0], sheet[1]);
      link.setAttribute('data-wt-theme', '');
      head.insertBefore(link, before);
    });
  }

  /** Runs JavaScript from the server, with this as the element it belongs to (if any). */
  function runScript(script, element, what) {
    try {
      new Function(script).call(element);
    } catch (e) {
      report(what, e);
    }
  }

  // --- events --------------------------------------------------------------------------------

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

  // --- drag and drop -------------------------------------------------------------------------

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

  // --- requests ------------------------------------------------------------------------------

  function baseFields() {
    const fields = new URLSearchParams();
    fields.append('sid', sid);
    fields.append('tok', tok);
    if (!cookiesReported && navigator.cookieEnabled) {
      fields.append('ck', '1');
      cookiesReported = true;
    }
    return fields;
  }

  /** Sends body as a request of kind (over the socket when it is open); resolves with the
   *  answer's JSON or null. */
  function request(kind, body, eventSeq) {
    if (socketOpen && kind === 'event') return sendOnSocket(body, eventSeq);
    if (socketOpen && kind === 'keepalive') {
      sendFrame(body);
      return Promise.resolve(null);
    }
    return send(kind, body, 0);
  }

  /** POSTs body as a request of kind; resolves with the answer's JSON or null. */
  function send(kind, body, attempt) {
    lastRequest = Date.now();
    return fetch(entry + '?request=' + kind, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: body,
      credentials: 'same-origin',
      cache: 'no-store',
    }).then(function (response) {
      if (response.ok) return response.json();
      if (response.status === 404 || response.status === 403) {
        showEnded(SESSION_ENDED);
        return null;
      }
      if (response.status >= 500) throw new Error('the server answered ' + response.status);
      report(kind, new Error('the server refused it (' + response.status + ')'));
      return null;
    }).catch(function (e) {
      if (ended) return null;
      if (attempt >= RETRIES) {
        report(kind, e);
        showEnded('The connection to the server was lost. Reload the page to start again.');
        return null;
      }
      return new Promise(function (resolve) {
        setTimeout(function () { resolve(send(kind, body, attempt + 1)); }, 500 * (1 << attempt));
      });
    });
  }

  function pump() {
    if (sending || ended) return;
    if (queue.length === 0) {
      settle();
      return;
    }
    sending = true;
    const item = queue.shift();
    seq += 1;
    const fields = baseFields();
    fields.append('seq', String(seq));
    fields.append('ack', String(received));
    if (item.path !== undefined) {
      fields.append('path', item.path);
    } else if (item.js !== undefined) {
      fields.append('js', item.js);
      fields.append('el', item.el);
      item.args.forEach(function (a, i) { fields.append('a' + i, a); });
    } else if (item.sig !== undefined) {
      fields.append('sig', item.sig);
      fields.append('el', item.el);
      Object.keys(item.details).forEach(function (k) { fields.append(k, String(item.details[k])); });
    }
    dirty.forEach(function (element) {
      if (element.isConnected && ids.has(element))
        fields.append('f.' + fieldOf(element), formValue(element));
    });
    dirty.clear();
    if (item.sel) fields.append('sel', item.sel);
    loadingStarted();
    request('event', fields.toString(), seq).then(receive).then(function () {
      sending = false;
      if (queue.length === 0) loadingEnded();
      pump();
    });
  }

  // The loading indicators (elements marked data-wt-loading) show while an event's answer has
  // been pending for longer than LOADING_DELAY ms: the page's root element carries
  // data-wt-busy then, and a style rule of the runtime hides the indicators otherwise.
  const LOADING_DELAY = 200;
  let loadingTimer = null;
  function loadingStarted() {
    if (loadingTimer !== null) return;
    loadingTimer = setTimeout(guard('loading indicator', function () {
      rootOf.call(document).setAttribute('data-wt-busy', '');
    }), LOADING_DELAY);
  }
  function loadingEnded() {
    if (loadingTimer !== null) clearTimeout(loadingTimer);
    loadingTimer = null;
    rootOf.call(document).removeAttribute('data-wt-busy');
  }

  // The focused text field's selection as "start:end:name", in code points (the server's
  // characters), or null.
  function selectionField() {
    const focused = activeOf.call(document);
    if (!focused || !ids.has(focused) || !focused.hasAttribute('name')) return null;
    let start = null;
    let end = null;
    try {
      start = focused.selectionStart;
      end = focused.selectionEnd;
    } catch (e) {
      return null;  // an input without a selection
    }
    if (typeof start !== 'number' || typeof end !== 'number') return null;
    const value = String(focused.value);
    const before = Array.from(value.slice(0, start)).length;
    const selected = Array.from(value.slice(start, end)).length;
    return before + ':' + (before + selected) + ':' + focused.getAttribute('name');
  }

  function setUpdates(enabled) {
    updates = enabled;
    poll();
  }

  function poll() {
    if (polling || !updates || ended || socket) return;  // the socket carries the pushes
    polling = true;
    const fields = baseFields();
    fields.append('ack', String(received));
    send('poll', fields.toString(), 0).then(function (answer) {
      // A refusal (null) is not retried at once: the server would refuse it again.
      return receive(answer).then(function () { return answer; });
    }).then(function (answer) {
      polling = false;
      if (answer) poll();
      else setTimeout(poll, 1000);
    });
  }

  function keepAlive(interval) {
    if (ended) return;
    if (!polling && !sending && Date.now() - lastRequest >= interval * 0.9)
      request('keepalive', baseFields().toString());
  }

  function settle() {
    if (sending || queue.length > 0) return;
    chain.then(function () {
      if (sending || queue.length > 0) return;
      if (afterIdle) {
        const go = afterIdle;
        afterIdle = null;
        go();
      }
      idleWaiters.splice(0).forEach(function (resolve) { resolve(); });
    });
  }

  function whenIdle() {
    return new Promise(function (resolve) {
      idleWaiters.push(resolve);
      settle();
    });
  }

  // --- the socket ----------------------------------------------------------------------------

  // One event at a time is on the socket (as over HTTP); its answer carries its seq. Every
  // other frame with a number is a push. A socket that closes with an event unanswered hands
  // it to HTTP with the same seq: the server answers a repeated seq with the answer it gave.

  function openSocket() {
    const scheme = window.location.protocol === 'https:' ? 'wss' : 'ws';
    try {
      socket = new WebSocket(scheme + '://' + window.location.host + entry + '?request=ws');
    } catch (e) {
      report('opening the socket', e);
      socket = null;
      return;
    }
    socket.onopen = guard('the socket', function () {
      socketOpen = true;
      sendFrame(baseFields().toString());  // a keep-alive: the server now pushes here
    });
    socket.onmessage = guard('the socket', function (message) {
      const answer = JSON.parse(message.data);
      if (answer.session === 'ended') {
        showEnded(SESSION_ENDED);
        return;
      }
      if (onSocket && answer.seq === onSocket.seq) {
        const pending = onSocket;
        onSocket = null;
        if (typeof answer.error === 'string')
          report('event', new Error('the server refused it (' + answer.error + ')'));
        pending.resolve(typeof answer.n === 'number' ? answer : null);
        return;
      }
      receive(answer);
    });
    socket.onclose = guard('the socket', socketLost);
  }

  /** Sends one frame on the socket; it counts as a request, as a POST would. */
  function sendFrame(body) {
    lastRequest = Date.now();
    socket.send(body);
  }

  function sendOnSocket(body, eventSeq) {
    return new Promise(function (resolve) {
      onSocket = { seq: eventSeq, body: body, resolve: resolve };
      sendFrame(body);
    });
  }

  // From now on the page talks HTTP: what the socket left unanswered, and the long poll.
  function socketLost() {
    socket = null;
    socketOpen = false;
    const pending = onSocket;
    onSocket = null;
    if (pending) {
      if (ended) pending.resolve(null);
      else send('event', pending.body, 0).then(pending.resolve);
    }
    if (!ended) poll();
  }

  // --- internal paths ------------------------------------------------------------------------

  // The URL of an internal path, as the server writes it (web::internalPathUrl): one leading
  // slash, percent-encoded as encodeURI does and '?' and '#' as well, after the entry path.
  function pathUrl(path) {
    const atEntry = !path || path === '/';
    let encoded = '/' + (path || '').replace(/^\/+/, '');
    try {
      encoded = encodeURI(encoded).replace(/[?#]/g, encodeURIComponent);
    } catch (e) {
      // a lone surrogate: the browser encodes the rest
    }
    if (entry === '/') return atEntry ? '/' : encoded;
    return atEntry ? entry : entry + encoded;
  }

  function locationPath() {
    let path = window.location.pathname;
    try {
      path = decodeURIComponent(path);
    } catch (e) {
      // not percent-encoded UTF-8: keep it as it is
    }
    if (entry !== '/' && path.indexOf(entry) === 0) path = path.slice(entry.length);
    if (path.charAt(0) !== '/') path = '/' + path;
    return path;
  }

  function navigate(path) {
    if (path === currentPath) return;
    currentPath = path;
    history.pushState({ wtPath: path }, '', pathUrl(path));
    queueEvent({ path: path });
  }

  function onClick(event) {
    if (ended || event.defaultPrevented || event.button !== 0 || event.metaKey ||
        event.ctrlKey || event.shiftKey || event.altKey || !event.target.closest) return;
    const link = event.target.closest('[data-wt-ipath]');
    if (link && ids.has(link)) {
      if (link.target && link.target !== '_self') return;
      event.preventDefault();
      navigate(link.getAttribute('data-wt-ipath'));
      return;
    }
    const button = event.target.closest('[data-wt-href]');
    if (button && ids.has(button) && !button.disabled) {
      const href = button.getAttribute('data-wt-href');
      afterIdle = function () { window.location.assign(href); };
      settle();
    }
  }

  function onPopState() {
    if (ended) return;
    const path = locationPath();
    if (path === currentPath) return;
    currentPath = path;
    queueEvent({ path: path });
  }

  // --- the ended state -----------------------------------------------------------------------

  function showEnded(text) {
    if (ended) return;
    ended = true;
    updates = false;
    queue.length = 0;
    if (keepAliveTimer) clearInterval(keepAliveTimer);
    if (socket) socket.close();
    const bar = newElement('div');
    bar.className = 'Wt-ended';
    bar.setAttribute('role', 'alert');
    Object.assign(bar.style, {
      position: 'fixed', left: '0', right: '0', top: '0', zIndex: '2147483647',
      padding: '0.75em 1em', background: '#fff3cd', color: '#664d03',
      borderBottom: '1px solid #ffe69c', font: '14px/1.4 system-ui, sans-serif',
      textAlign: 'center',
    });
    bar.textContent = text;
    pageBody().appendChild(bar);
    idleWaiters.splice(0).forEach(function (resolve) { resolve(); });
  }

  // --- start ---------------------------------------------------------------------------------

  function start() {
    const bootElement = pageHead().querySelector('script#wt-boot');
    if (!bootElement) return;
    const boot = JSON.parse(bootElement.textContent);
    sid = boot.sid;
    tok = boot.tok;
    entry = boot.entry || '/';
    currentPath = boot.path || '/';
    documentQueryAll.call(document, 'script[src]').forEach(function (s) {
      required.add(s.getAttribute('src'));
    });
    const loadingStyle = newElement('style');
    loadingStyle.textContent = 'html:not([data-wt-busy]) [data-wt-loading]{display:none !important}';
    pageHead().appendChild(loadingStyle);
    adoptWithin(pageBody());

    listen.call(document, 'input', guard('form values', onFormChange), true);
    listen.call(document, 'change', guard('form values', onFormChange), true);
    listen.call(document, 'beforeinput', guard('input filters', onBeforeInput), true);
    BUBBLING.forEach(function (type) {
      listen.call(document, type, guard(type + ' events', onEvent),
        PASSIVE.indexOf(type) >= 0 ? { passive: true } : false);
    });
    TARGET_ONLY.forEach(function (type) {
      listen.call(document, type, guard(type + ' events', onEvent),
        PASSIVE.indexOf(type) >= 0 ? { capture: true, passive: true } : true);
    });
    listen.call(document, 'dragstart', guard('drags', onDragStart), true);
    listen.call(document, 'dragenter', guard('drags', onDragEnterOrOver), true);
    listen.call(document, 'dragover', guard('drags', onDragEnterOrOver), true);
    listen.call(document, 'dragleave', guard('drags', onDragLeave), true);
    listen.call(document, 'drop', guard('drops', onDrop), true);
    listen.call(document, 'dragend', guard('drags', onDragEnd), true);
    listen.call(document, 'mousedown', guard('drags', function (event) {
      mouseDown = { x: event.screenX, y: event.screenY };
    }), true);
    listen.call(document, 'click', guard('links', onClick), false);
    window.addEventListener('popstate', guard('history', onPopState));

    if (boot.ws === true && typeof WebSocket === 'function') openSocket();
    const interval = Math.max(200, boot.keepAlive || 200000);
    keepAliveTimer = setInterval(guard('keep-alive', function () { keepAlive(interval); }), interval);
    lastRequest = Date.now();

    chain = chain.then(function () { return applyAnswer(boot, true); })
      .catch(function (e) { report('starting', e); });
  }

  try {
    start();
  } catch (e) {
    report('starting', e);
  }
})();
