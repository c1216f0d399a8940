// Validation in the page (Wt.validator): a form element with a validator is checked as the
// user edits it (not before), with the Wt-valid or Wt-invalid class and the message as its
// tooltip, and the input filter keeps out characters it refuses. The server checks again on
// every event.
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
  // A field is marked once it was edited or validated, not when it appears: only a mark it
  // already shows (the server's, or the page's own before the element was written again) is
  // brought up to date with the new check.
  if (element.classList.contains('Wt-valid') || element.classList.contains('Wt-invalid'))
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
