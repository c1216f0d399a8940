// The socket (WebSocket): one event at a time is on it (as over HTTP); its answer carries its
// seq. Every other frame with a number is a push. A socket that closes with an event
// unanswered hands it to HTTP with the same seq: the server answers a repeated seq with the
// answer it gave.

function openSocket() {
  const scheme = window.location.protocol === 'https:' ? 'wss' : 'ws';
  try {
    socket = new WebSocket(scheme + '://' + window.location.host + entry + '?request=ws');
  } catch (e) {
    report('opening the socket', e);
    socket = null;
    return;
  }
  socket.onopen = guard('the socket', function () {
    socketOpen = true;
    sendFrame(baseFields().toString());  // a keep-alive: the server now pushes here
  });
  socket.onmessage = guard('the socket', function (message) {
    const answer = JSON.parse(message.data);
    if (answer.session === 'ended') {
      showEnded(SESSION_ENDED);
      return;
    }
    if (onSocket && answer.seq === onSocket.seq) {
      const pending = onSocket;
      onSocket = null;
      if (typeof answer.error === 'string')
        report('event', new Error('the server refused it (' + answer.error + ')'));
      pending.resolve(typeof answer.n === 'number' ? answer : null);
      return;
    }
    receive(answer);
  });
  socket.onclose = guard('the socket', socketLost);
}

/** Sends one frame on the socket; it counts as a request, as a POST would. */
function sendFrame(body) {
  lastRequest = Date.now();
  confirmed = true;
  socket.send(body);
}

function sendOnSocket(body, eventSeq) {
  return new Promise(function (resolve) {
    onSocket = { seq: eventSeq, body: body, resolve: resolve };
    sendFrame(body);
  });
}

// From now on the page talks HTTP: what the socket left unanswered, and the long poll.
function socketLost() {
  socket = null;
  socketOpen = false;
  const pending = onSocket;
  onSocket = null;
  if (pending) {
    if (ended) pending.resolve(null);
    else send('event', pending.body, 0).then(pending.resolve);
  }
  if (!ended) {
    confirmSession();
    poll();
  }
}
