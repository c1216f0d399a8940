// Dates and times: calendars, date edits (an input and the calendar that pops up under it),
// and time edits.
const { defineAdapter, PLAIN, listen, guard, queryAll, activeElement, idOf, isEnded,
  emitSignal, emitFrom, wired } = kit;

// Calendars: a click on a day asks the server to pick it, a double click to activate it,
// the header's buttons to browse (data-wt-cal: months to move). Days the server marked
// disabled ask nothing; the server checks again.
defineAdapter('calendar', {
  adopt: function (element) {
    if (wired.has(element)) return;
    wired.add(element);
    const send = function (what, argument) { emitFrom(element, 'calendar', what, argument); };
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
      if (!input.disabled && !input.readOnly) emitFrom(element, 'popup', what);
    };
    listen.call(input, 'click', guard('date edit', function () { send('open'); }));
    listen.call(input, 'keydown', guard('date edit', function (event) {
      if (event.key === 'Escape') send('close');
    }));
  },
});
listen.call(document, 'mousedown', guard('date edits', function (event) {
  queryAll('[data-wt-kind="dateedit"]').forEach(function (element) {
    const popup = element.querySelector('.Wt-calendar');
    const id = idOf(element);
    if (!id || isEnded() || !popup || popup.style.display === 'none' ||
        element.contains(event.target)) return;
    emitSignal(id, 'popup', 'close');
  });
}));

// Time edits: the arrow keys ask the server to step the field under the cursor; the text
// it sends back keeps the cursor where it was.
defineAdapter('timeedit', {
  set: function (element, prop, value) {
    const focused = element === activeElement();
    const at = element.selectionStart;
    PLAIN.set(element, prop, value);
    if (focused && prop === 'value' && at !== null) element.setSelectionRange(at, at);
  },
  adopt: function (element) {
    if (wired.has(element)) return;
    wired.add(element);
    listen.call(element, 'keydown', guard('time edit keys', function (event) {
      if ((event.key !== 'ArrowUp' && event.key !== 'ArrowDown') || event.altKey ||
          event.ctrlKey || event.metaKey || element.readOnly || element.disabled) return;
      event.preventDefault();
      emitFrom(element, 'step', event.key === 'ArrowUp' ? 1 : -1, element.selectionStart);
    }));
  },
});
