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
// animations; scripts and style sheets; events; requests; the socket; internal paths; the
// ended state; start.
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
    'mousemove', 'wheel', 'keydown', 'keypress', 'keyup', 'change', 'input'];
  const TARGET_ONLY = ['focus', 'blur', 'load'];
  const DERIVED = ['enter', 'escape', 'checked', 'unchecked'];  // made by namesOf()
  const COALESCED = ['mousemove', 'wheel'];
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
  const documentQueryAll = Document.prototype.querySelectorAll;
  const documentCreate = Document.prototype.createElement;
  const documentProperty = function (name) {
    return Object.getOwnPropertyDescriptor(Document.prototype, name);
  };
  const headOf = documentProperty('head').get;
  const bodyOf = documentProperty('body').get;
  const activeOf = documentProperty('activeElement').get;
  const setTitle = documentProperty('title').set;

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
        // Centred by a transform until the user touches it; from then on at its own place,
        // so that resizing by the corner leaves the other corner where it is.
        const box = element.getBoundingClientRect();
        if (element.style.transform !== 'none') {
          element.style.transform = 'none';
          element.style.left = box.left + 'px';
          element.style.top = box.top + 'px';
        }
        const bar = event.target.closest && event.target.closest('.titlebar');
        if (!element.hasAttribute('data-wt-movable') || !bar || bar.parentElement !== element ||
            event.target.closest('.closeicon')) return;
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

  function addStyleSheet(href, media) {
    const link = newElement('link');
    link.rel = 'stylesheet';
    link.href = href;
    link.media = media || 'all';
    pageHead().appendChild(link);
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
    }
    return d;
  }

  function queueEvent(item) {
    item.sel = selectionField();  // as it is now: the user may go on before the event is sent
    const last = queue[queue.length - 1];
    // A burst of moves or wheel turns is worth one event: the newest.
    const sameMove = item.details && last && last.details && last.sig === item.sig &&
      last.el === item.el && last.details.type === item.details.type &&
      COALESCED.indexOf(item.details.type) >= 0;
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
    request('event', fields.toString(), seq).then(receive).then(function () {
      sending = false;
      pump();
    });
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
    adoptWithin(pageBody());

    listen.call(document, 'input', guard('form values', onFormChange), true);
    listen.call(document, 'change', guard('form values', onFormChange), true);
    listen.call(document, 'beforeinput', guard('input filters', onBeforeInput), true);
    BUBBLING.forEach(function (type) {
      listen.call(document, type, guard(type + ' events', onEvent),
        type === 'wheel' ? { passive: true } : false);
    });
    TARGET_ONLY.forEach(function (type) {
      listen.call(document, type, guard(type + ' events', onEvent), true);
    });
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
