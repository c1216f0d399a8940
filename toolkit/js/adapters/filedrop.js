// A file drop area (WFileDropWidget) takes the files dropped on it (or anywhere on the page,
// with data-wt-global), or chosen in the dialog a click opens, and describes them to the
// server as a JSON array: a file {k: key, n: name, p: path, t: type, s: size}, a folder
// {n, p, d: [entries]}. The files wait in the page under their keys until the server asks
// for one (the property upload, "<key> <serial>"), which is then POSTed on its own; an
// empty upload lets go of a request still under way.
const { defineAdapter, listen, guard, report, queryAll, newElement, idOf, isEnded, emitSignal,
  postUpload, requestChanges, wired } = kit;

const MAX_DROPPED = 1000;      // entries described of one drop
// By widget id, not element: an area written anew (moved, or its parent rendered again)
// keeps the files dropped on it.
const dropStates = new Map();
let fileDrag = 0;              // files dragged over the page: enters less leaves

function dropState(element) {
  const id = idOf(element) || '';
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
  const id = idOf(element);
  const list = entries.filter(Boolean);
  if (!id || isEnded() || !list.length) return;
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
  const id = idOf(element);
  if (space < 0 || !id || isEnded()) return;
  const key = value.slice(0, space);
  const file = state.files.get(key);
  state.files.delete(key);
  const body = new FormData();
  if (file) body.append('data', file, file.name);  // else an empty upload, which fails
  const controller = new AbortController();
  state.abort = controller;
  postUpload(id, '&f=' + encodeURIComponent(value.slice(space + 1)), body, controller.signal)
    .then(function () {
      if (state.abort === controller) state.abort = null;
      if (!isEnded()) requestChanges();
    });
}

function globalDropArea() {
  const all = queryAll('[data-wt-kind="filedrop"][data-wt-global="1"]');
  for (let i = 0; i < all.length; ++i)
    if (idOf(all[i]) && dropOn(all[i])) return all[i];
  return null;
}

function onPageFileDrag(event) {
  if (!draggingFiles(event)) return;
  if (event.type === 'dragenter') fileDrag += 1;
  else if (event.type === 'dragleave') fileDrag = Math.max(0, fileDrag - 1);
  else if (event.type === 'drop') fileDrag = 0;
  const on = fileDrag > 0;
  queryAll('[data-wt-kind="filedrop"][data-wt-indicate="1"]')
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
  set: function (element, prop, value) {
    if (prop === 'upload') uploadDropped(element, value);
    else if (prop === 'pick') openPicker(element, value.slice(-1) === 'd');
    else report('property ' + prop, new Error('unknown property'));
  },
});
