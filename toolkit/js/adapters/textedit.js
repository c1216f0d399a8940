// Rich-text editors: a <textarea> that TinyMCE (a required script) turns into its editor,
// set up from data-wt-config (the JSON object init() gets). The editor's content is the
// form value: each edit marks the text area changed, so the next event carries it, read
// from the editor as the event is sent; leaving the editor after an edit is a change.
// A new data-wt-config sets the editor up again; an element that leaves takes its editor.
const { defineAdapter, PLAIN, guard, report, markChanged, afterScripts, wired } = kit;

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
    const edited = function () { if (editors.get(element) === entry) markChanged(element); };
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
  set: function (element, prop, value) {
    PLAIN.set(element, prop, value);
    const editor = readyEditor(element);
    if (editor && prop === 'value') {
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
    afterScripts(function () { startEditor(element); });
    new MutationObserver(guard('rich-text editor', function () {
      afterScripts(function () { startEditor(element); });
    })).observe(element, { attributes: true, attributeFilter: ['data-wt-config'] });
  },
  forget: function (element) {
    wired.delete(element);
    stopEditor(element);
  },
});
