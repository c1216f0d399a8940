// Answers: each is applied in the server's order, with what it brings for the whole page
// (the title, style sheets, required scripts, scripts run before and after its operations).

/** Takes an answer of the server; applies it (and those waiting for it) in number order. */
function receive(answer) {
  if (!answer || typeof answer.n !== 'number') return chain;
  if (answer.n > received) received = answer.n;
  if (answer.n > applied && !waiting.has(answer.n)) waiting.set(answer.n, answer);
  drain();
  return chain;
}

function drain() {
  while (waiting.has(applied + 1)) {
    const answer = waiting.get(applied + 1);
    waiting.delete(applied + 1);
    applied += 1;
    chain = chain.then(function () { return applyAnswer(answer, false); })
      .catch(function (e) { report('applying an answer', e); });
  }
  if (waiting.size === 0 && gapTimer) {
    clearTimeout(gapTimer);
    gapTimer = null;
  } else if (waiting.size > 0 && !gapTimer) {
    gapTimer = setTimeout(skipGap, GAP_WAIT);
  }
}

// An answer that never came (its request failed for good) must not stop the ones after it.
function skipGap() {
  gapTimer = null;
  if (waiting.size === 0) return;
  report('answers', new Error('answer ' + (applied + 1) + ' never arrived'));
  applied = Math.min.apply(null, Array.from(waiting.keys())) - 1;
  drain();
}

/** Applies one answer: page-wide changes, the operations, then what runs after them. */
function applyAnswer(answer, initial) {
  if (typeof answer.title === 'string') setTitle.call(document, answer.title);
  if (Array.isArray(answer.theme)) setThemeSheets(answer.theme);
  (answer.css || []).forEach(function (sheet) { addStyleSheet(sheet[0], sheet[1]); });
  (answer.require || []).forEach(function (script) { requireScript(script[0], script[1]); });
  (answer.before || []).forEach(function (js) { runScript(js, null, 'a script'); });
  return applyOperations(answer.ops || [], 0).then(function () {
    return scriptsLoaded;
  }).then(function () {
    (answer.after || []).forEach(function (js) { runScript(js, null, 'a script'); });
    if (typeof answer.ipath === 'string') {
      currentPath = answer.ipath;
      const state = { wtPath: answer.ipath };
      if (initial) history.replaceState(state, '', answer.url);
      else history.pushState(state, '', answer.url);
    }
    if (typeof answer.updates === 'boolean') setUpdates(answer.updates);
    if (answer.quit) showEnded(SESSION_ENDED);
    if (typeof answer.redirect === 'string') window.location.assign(answer.redirect);
  });
}

// Scripts and style sheets

const required = new Set();
let scriptsPending = 0;
let scriptsLoaded = Promise.resolve();

/** Runs run once the scripts required so far have loaded (or failed to). */
function afterScripts(run) { return scriptsLoaded.then(run); }

/** Loads a script after those required before it, unless it (or its symbol) is there. */
function requireScript(url, symbol) {
  if (required.has(url) || (symbol && symbol in window)) return;
  required.add(url);
  scriptsPending += 1;
  scriptsLoaded = scriptsLoaded.then(function () {
    return new Promise(function (resolve) {
      const script = newElement('script');
      script.src = url;
      script.async = false;
      script.onload = resolve;
      script.onerror = function () {
        report('loading ' + url, new Error('the script did not load'));
        resolve();
      };
      pageHead().appendChild(script);
    });
  }).then(function () { scriptsPending -= 1; });
}

function styleSheetLink(href, media) {
  const link = newElement('link');
  link.rel = 'stylesheet';
  link.href = href;
  link.media = media || 'all';
  return link;
}

function addStyleSheet(href, media) {
  pageHead().appendChild(styleSheetLink(href, media));
}

// A new theme: its sheets take the old theme's place, before the application's own sheets,
// which keep overriding them.
function setThemeSheets(sheets) {
  const head = pageHead();
  head.querySelectorAll('link[data-wt-theme]').forEach(function (link) { link.remove(); });
  const before = head.querySelector('link[rel="stylesheet"]');
  sheets.forEach(function (sheet) {
    const link = styleSheetLink(sheet[0], sheet[1]);
    link.setAttribute('data-wt-theme', '');
    head.insertBefore(link, before);
  });
}

/** Runs JavaScript from the server, with this as the element it belongs to (if any). */
function runScript(script, element, what) {
  try {
    new Function(script).call(element);
  } catch (e) {
    report(what, e);
  }
}
