// The kit: all that the adapter files (adapters/*.js) get of the core. Each of them runs in a
// scope of its own, called with this object as `kit`, and takes what it uses by name:
//   const { defineAdapter, listen, guard } = kit;
// An adapter that needs more of the core gets it through a helper added here, on purpose;
// the build fails when an adapter file takes a name the kit does not give.

/** Elements whose adapter has set up their listeners already (an element taken in again,
 *  renamed or moved, keeps them). */
const wired = new WeakSet();

const kit = Object.freeze({
  // Adapters (core/elements.js): define one, fall back on the plain one's hooks.
  defineAdapter, PLAIN,
  // The page, reached through the prototypes, which its content cannot shadow.
  listen, unlisten, queryAll, activeElement, pageBody, newElement,
  // The toolkit's elements: the id of one, the element of an id (on the page, or wherever).
  idOf, elementOf, adoptedElement, wired,
  // Failures: each logged once; what a guarded handler throws goes no further.
  report, guard,
  // What goes to the server (core/events.js, core/requests.js).
  isEnded, emitSignal, emitFrom, emitLatest, markChanged, fieldOf, requestChanges, postUpload,
  navigate, int,
  // Required scripts (core/answers.js).
  afterScripts,
});
