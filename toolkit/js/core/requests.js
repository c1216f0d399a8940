// Requests: the events sent one at a time, the long poll, the keep-alives, uploads, the
// loading indicator, and the end of the session.

function baseFields() {
  const fields = new URLSearchParams();
  fields.append('sid', sid);
  fields.append('tok', tok);
  if (!cookiesReported && navigator.cookieEnabled) {
    fields.append('ck', '1');
    cookiesReported = true;
  }
  return fields;
}

/** Sends body as a request of kind (over the socket when it is open); resolves with the
 *  answer's JSON or null. */
function request(kind, body, eventSeq) {
  if (socketOpen && kind === 'event') return sendOnSocket(body, eventSeq);
  if (socketOpen && kind === 'keepalive') {
    sendFrame(body);
    return Promise.resolve(null);
  }
  return send(kind, body, 0);
}

/** POSTs body as a request of kind; resolves with the answer's JSON or null. */
function send(kind, body, attempt) {
  lastRequest = Date.now();
  confirmed = true;
  return fetch(entry + '?request=' + kind, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: body,
    credentials: 'same-origin',
    cache: 'no-store',
  }).then(function (response) {
    if (response.ok) return response.json();
    if (response.status === 404 || response.status === 403) {
      showEnded(SESSION_ENDED);
      return null;
    }
    if (response.status >= 500) throw new Error('the server answered ' + response.status);
    report(kind, new Error('the server refused it (' + response.status + ')'));
    return null;
  }).catch(function (e) {
    if (ended) return null;
    if (attempt >= RETRIES) {
      report(kind, e);
      showEnded('The connection to the server was lost. Reload the page to start again.');
      return null;
    }
    return new Promise(function (resolve) {
      setTimeout(function () { resolve(send(kind, body, attempt + 1)); }, 500 * (1 << attempt));
    });
  });
}

/** POSTs an upload (body, a FormData) for the element of that id to
 *  <entry>?request=upload&el=<id><query>, the session and token in headers (which no other
 *  site's form can set); resolves once it is answered, refused or cut off. */
function postUpload(id, query, body, signal) {
  lastRequest = Date.now();
  return fetch(entry + '?request=upload&el=' + encodeURIComponent(id) + query, {
    method: 'POST',
    headers: { 'X-Wt-Session': sid, 'X-Wt-Token': tok },
    body: body,
    credentials: 'same-origin',
    cache: 'no-store',
    signal: signal,
  }).then(function (response) {
    if (response.status === 404 || response.status === 403) showEnded(SESSION_ENDED);
  }, function () {
    // A refused upload's connection may close before its answer is read.
  });
}

function pump() {
  if (sending || ended) return;
  if (queue.length === 0) {
    settle();
    return;
  }
  sending = true;
  const item = queue.shift();
  seq += 1;
  const fields = baseFields();
  fields.append('seq', String(seq));
  fields.append('ack', String(received));
  if (item.path !== undefined) {
    fields.append('path', item.path);
  } else if (item.js !== undefined) {
    fields.append('js', item.js);
    fields.append('el', item.el);
    item.args.forEach(function (a, i) { fields.append('a' + i, a); });
  } else if (item.sig !== undefined) {
    fields.append('sig', item.sig);
    fields.append('el', item.el);
    Object.keys(item.details).forEach(function (k) { fields.append(k, String(item.details[k])); });
  }
  dirty.forEach(function (element) {
    if (element.isConnected && ids.has(element))
      fields.append('f.' + fieldOf(element), formValue(element));
  });
  dirty.clear();
  if (item.sel) fields.append('sel', item.sel);
  loadingStarted();
  request('event', fields.toString(), seq).then(receive).then(function () {
    sending = false;
    if (queue.length === 0) loadingEnded();
    pump();
  });
}

// The loading indicators (elements marked data-wt-loading) show while an event's answer has
// been pending for longer than LOADING_DELAY ms: the page's root element carries
// data-wt-busy then, and a style rule of the runtime hides the indicators otherwise.
const LOADING_DELAY = 200;
let loadingTimer = null;
function loadingStarted() {
  if (loadingTimer !== null) return;
  loadingTimer = setTimeout(guard('loading indicator', function () {
    rootOf.call(document).setAttribute('data-wt-busy', '');
  }), LOADING_DELAY);
}
function loadingEnded() {
  if (loadingTimer !== null) clearTimeout(loadingTimer);
  loadingTimer = null;
  rootOf.call(document).removeAttribute('data-wt-busy');
}

// The focused text field's selection as "start:end:name", in code points (the server's
// characters), or null.
function selectionField() {
  const focused = activeOf.call(document);
  if (!focused || !ids.has(focused) || !focused.hasAttribute('name')) return null;
  let start = null;
  let end = null;
  try {
    start = focused.selectionStart;
    end = focused.selectionEnd;
  } catch (e) {
    return null;  // an input without a selection
  }
  if (typeof start !== 'number' || typeof end !== 'number') return null;
  const value = String(focused.value);
  const before = Array.from(value.slice(0, start)).length;
  const selected = Array.from(value.slice(start, end)).length;
  return before + ':' + (before + selected) + ':' + focused.getAttribute('name');
}

function setUpdates(enabled) {
  updates = enabled;
  poll();
}

function poll() {
  if (polling || !updates || ended || socket) return;  // the socket carries the pushes
  polling = true;
  const fields = baseFields();
  fields.append('ack', String(received));
  send('poll', fields.toString(), 0).then(function (answer) {
    // A refusal (null) is not retried at once: the server would refuse it again.
    return receive(answer).then(function () { return answer; });
  }).then(function (answer) {
    polling = false;
    if (answer) poll();
    else setTimeout(poll, 1000);
  });
}

// The server keeps the session of a page that has sent nothing only briefly (and lets it go
// first when it has too many): a keep-alive tells it the runtime runs, unless a request has
// gone already. With a socket, its first frame does; CONFIRM_WAIT ms after the start, or
// once the socket is lost, a keep-alive goes over HTTP if nothing did.
const CONFIRM_WAIT = 2000;
function confirmSession() {
  if (!confirmed && !ended) request('keepalive', baseFields().toString());
}

function keepAlive(interval) {
  if (ended) return;
  if (!polling && !sending && Date.now() - lastRequest >= interval * 0.9)
    request('keepalive', baseFields().toString());
}

function settle() {
  if (sending || queue.length > 0) return;
  chain.then(function () {
    if (sending || queue.length > 0) return;
    if (afterIdle) {
      const go = afterIdle;
      afterIdle = null;
      go();
    }
    idleWaiters.splice(0).forEach(function (resolve) { resolve(); });
  });
}

function whenIdle() {
  return new Promise(function (resolve) {
    idleWaiters.push(resolve);
    settle();
  });
}

// The ended state

function showEnded(text) {
  if (ended) return;
  ended = true;
  updates = false;
  queue.length = 0;
  if (keepAliveTimer) clearInterval(keepAliveTimer);
  if (socket) socket.close();
  const bar = newElement('div');
  bar.className = 'Wt-ended';
  bar.setAttribute('role', 'alert');
  Object.assign(bar.style, {
    position: 'fixed', left: '0', right: '0', top: '0', zIndex: '2147483647',
    padding: '0.75em 1em', background: '#fff3cd', color: '#664d03',
    borderBottom: '1px solid #ffe69c', font: '14px/1.4 system-ui, sans-serif',
    textAlign: 'center',
  });
  bar.textContent = text;
  pageBody().appendChild(bar);
  idleWaiters.splice(0).forEach(function (resolve) { resolve(); });
}
