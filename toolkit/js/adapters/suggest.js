// Suggestion popups: data-wt-suggest holds the rules ({hb, he: highlight tags; ls: list
// separator; ws: whitespace; sep: word separators; re: word-start expression; app: text
// appended; min: characters before showing; server: filter by prefix on the server; def:
// row highlighted on opening; auto: highlight the first match; all: the icon shows every
// row; edits: [[edit id, trigger bits]]), the rows are its children with their value in
// data-wt-value. The page filters and highlights as the user types in an attached edit; a
// choice goes into the edit (its new text is its form value) and is sent as 'select' with
// the row and the edit's id. The highlighted row is the popup's own form value.
const { defineAdapter, listen, guard, queryAll, idOf, elementOf, fieldOf, markChanged,
  emitSignal, wired } = kit;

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
  const id = idOf(popup);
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
  return Array.prototype.filter.call(queryAll(SUGGEST), function (p) {
    return idOf(p) && suggestRulesOf(p).edits.some(function (e) {
      return e[0] === editId && (e[1] & bits);
    });
  });
}

/** The attached edit an event's target belongs to: [popup, edit id], or null. */
function suggestEditOf(target, bits) {
  for (let el = target, depth = 0; el && depth < 3; el = el.parentElement, depth++) {
    const id = idOf(el);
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
  markChanged(popup);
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
      emitSignal(idOf(popup), 'filter', prefix);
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
  if (idOf(input) && fieldOf(input)) markChanged(input);
  suggestSetCurrent(popup, state, index);
  suggestHide(popup);
  input.focus();
  emitSignal(idOf(popup), 'select', index, state.edit);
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
  if (popup && idOf(popup)) {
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
  queryAll(SUGGEST).forEach(function (p) {
    if (idOf(p) && suggestState(p).shown && !p.contains(target)) suggestHide(p);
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
  queryAll(SUGGEST).forEach(function (p) {
    const state = idOf(p) ? suggestState(p) : null;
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
