// The page's elements: the toolkit's own, by id, and the adapter of each kind of element.
//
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
function queryAll(selector) { return documentQueryAll.call(document, selector); }
function activeElement() { return activeOf.call(document); }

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

/** The element last taken in under that id, on the page or not (a map may hold it), or
 *  undefined. */
function adoptedElement(id) { return elements.get(id); }

/** The id of one of the toolkit's elements; undefined for any other element. */
function idOf(element) { return ids.get(element); }

// Adapters: what differs between kinds of element (the data-wt-kind a widget renders): how
// its value reads as the form value sent to the server, how a live property the server sends
// is set, which derived event names an event gives, and what is set up when its HTML arrives.
// One object of hooks per kind, as a widget family defines it (adapters/*.js); missing hooks
// are the plain adapter's, which fits <input> and <textarea>.
const PLAIN = Object.freeze({
  value: function (element) { return element.value; },
  set: function (element, prop, value) {
    if (prop === 'value') element.value = value;
    else report('property ' + prop, new Error('unknown property'));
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
