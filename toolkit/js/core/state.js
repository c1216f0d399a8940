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
// The page loads one script, joined at build time in the order toolkit/js/JoinRuntime.cmake
// lists: the core (core/*.js, in one closure; this file first) and then the adapters of the
// kinds of element (adapters/*.js), each in a scope of its own with only the core's kit
// (core/kit.js).
//
// This file: the public object, the constants and the session's state, and errors.

/** The one public object: what tests and the application's own scripts may use. */
const Wt = Object.freeze({
  version: 1,
  /** Resolves once no event waits to be sent and every answer received has been applied. */
  idle: whenIdle,
  /** Whether the session has ended (quit, time-out, lost connection). */
  isEnded: isEnded,
  /** Emits the server-side signal name of the object sender (an element id, or 'Wt' for
   *  the application) with the given arguments, sent as text. */
  emit: emitSignal,
  /** Defines (or replaces) the adapter of an element kind (see core/elements.js). */
  defineAdapter: defineAdapter,
  /** Validates element as the user types: check is {validate: function(text)} giving
   *  {valid, message}, filter a character class that typed text must match (or '');
   *  a null check stops it. */
  validator: setValidator,
});
window.Wt = Wt;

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
let confirmed = false;         // a request went: the server keeps the session as a visitor's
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

function isEnded() { return ended; }

// Errors: each is logged once, and a failing handler stops no other.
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
