// Internal paths: links and the history API.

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
