// Form controls that need more than the plain adapter: check boxes and radio buttons, combo
// and selection boxes, spin boxes, sliders, colour pickers, and text fields that select
// their text on focus.
const { defineAdapter, PLAIN, listen, guard, isEnded, emitLatest, wired } = kit;

// Check boxes and radio buttons: a three-state value; change also reports checked or
// unchecked. indeterminate has no HTML attribute: the server writes one for the runtime.
defineAdapter('toggle', {
  value: function (element) {
    return element.indeterminate ? 'indeterminate' : element.checked ? 'true' : 'false';
  },
  set: function (element, prop, value) {
    if (prop === 'checked') element.checked = value !== '';
    else if (prop === 'indeterminate') element.indeterminate = value !== '';
    else PLAIN.set(element, prop, value);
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
  set: function (element, prop, value) {
    if (prop !== 'selected') {
      PLAIN.set(element, prop, value);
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
      if (sender && !isEnded()) emitLatest(sender, 'sliderMoved', element.value);
    }));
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
