// Start: the adapter files define their adapters; then the page is taken in, the listeners
// are set, and the boot object's actions are applied.

function start() {
  const bootElement = pageHead().querySelector('script#wt-boot');
  if (!bootElement) return;
  const boot = JSON.parse(bootElement.textContent);
  sid = boot.sid;
  tok = boot.tok;
  entry = boot.entry || '/';
  currentPath = boot.path || '/';
  documentQueryAll.call(document, 'script[src]').forEach(function (s) {
    required.add(s.getAttribute('src'));
  });
  const loadingStyle = newElement('style');
  loadingStyle.textContent = 'html:not([data-wt-busy]) [data-wt-loading]{display:none !important}';
  pageHead().appendChild(loadingStyle);
  adoptWithin(pageBody());

  listen.call(document, 'input', guard('form values', onFormChange), true);
  listen.call(document, 'change', guard('form values', onFormChange), true);
  listen.call(document, 'beforeinput', guard('input filters', onBeforeInput), true);
  BUBBLING.forEach(function (type) {
    listen.call(document, type, guard(type + ' events', onEvent),
      PASSIVE.indexOf(type) >= 0 ? { passive: true } : false);
  });
  TARGET_ONLY.forEach(function (type) {
    listen.call(document, type, guard(type + ' events', onEvent),
      PASSIVE.indexOf(type) >= 0 ? { capture: true, passive: true } : true);
  });
  listen.call(document, 'dragstart', guard('drags', onDragStart), true);
  listen.call(document, 'dragenter', guard('drags', onDragEnterOrOver), true);
  listen.call(document, 'dragover', guard('drags', onDragEnterOrOver), true);
  listen.call(document, 'dragleave', guard('drags', onDragLeave), true);
  listen.call(document, 'drop', guard('drops', onDrop), true);
  listen.call(document, 'dragend', guard('drags', onDragEnd), true);
  listen.call(document, 'mousedown', guard('drags', function (event) {
    mouseDown = { x: event.screenX, y: event.screenY };
  }), true);
  listen.call(document, 'click', guard('links', onClick), false);
  window.addEventListener('popstate', guard('history', onPopState));

  if (boot.ws === true && typeof WebSocket === 'function') openSocket();
  if (socket) setTimeout(guard('confirming the session', confirmSession), CONFIRM_WAIT);
  else confirmSession();
  const interval = Math.max(200, boot.keepAlive || 200000);
  keepAliveTimer = setInterval(guard('keep-alive', function () { keepAlive(interval); }), interval);
  lastRequest = Date.now();

  chain = chain.then(function () { return applyAnswer(boot, true); })
    .catch(function (e) { report('starting', e); });
}

// The join passes the adapter files, in their order, as adapterFiles.
adapterFiles.forEach(function (file) { file(kit); });
try {
  start();
} catch (e) {
  report('starting', e);
}
