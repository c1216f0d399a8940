// Operations: what an answer changes in the page, one element at a time (the names come from
// toolkit/src/dom/DomOperations.def), and the animations of show and hide.

// Operations run in order; a script waits for the required scripts still loading, and the
// rest of the list waits with it.
function applyOperations(ops, from) {
  for (let i = from; i < ops.length; i++) {
    const op = ops[i];
    if (op[0] === 'js' && scriptsPending > 0) {
      return scriptsLoaded.then(function () {
        runOperation(op);
        return applyOperations(ops, i + 1);
      });
    }
    // A run of inserts into one element at places that follow each other (the rows of a
    // view's new window) is parsed as one fragment: a parse per row cost three times as
    // much as the whole run at once.
    let end = i + 1;
    if (op[0] === 'insert') {
      while (end < ops.length && ops[end][0] === 'insert' && ops[end][1] === op[1] &&
             ops[end][2] === op[2] + (end - i)) end++;
    }
    if (end > i + 1) {
      let html = '';
      for (let k = i; k < end; k++) html += ops[k][3];
      runOperation(['insert', op[1], op[2], html]);
      i = end - 1;
      continue;
    }
    runOperation(op);
  }
  return Promise.resolve();
}

function runOperation(op) {
  const run = OPERATIONS[op[0]];
  if (!run) {
    report('operation ' + op[0], new Error('unknown operation'));
    return;
  }
  const element = elementOf(op[1]);
  if (!element) return;  // gone already: a later change removed it
  try {
    run(element, op[2], op[3]);
  } catch (e) {
    report('operation ' + op[0], e);
  }
}

function parseHtml(html) {
  const template = newElement('template');
  template.innerHTML = html;  // the server's own rendering: escaped and filtered there
  adoptWithin(template.content);
  return template.content;
}

function setAttribute(element, name, value) {
  if (name === 'id') {
    forget(element);
    element.id = value;
    adopt(element);
    return;
  }
  element.setAttribute(name, value);
}

function removeAttribute(element, name) {
  element.removeAttribute(name);
}

function setProperty(element, name, value) {
  adapterOf(element).set(element, name, value);
}

function listenerTokens(element) {
  return (element.getAttribute('data-wt-ev') || '').split(' ').filter(Boolean);
}

function focusTarget(element) {
  if (element.matches('input, select, textarea, button, a[href], [tabindex]')) return element;
  return element.querySelector('input, select, textarea, button, a[href], [tabindex]') || element;
}

const OPERATIONS = {
  text: function (element, text) {
    forgetWithin(element, false);
    element.textContent = text;
  },
  html: function (element, markup) {
    forgetWithin(element, false);
    element.innerHTML = markup;  // content only: no element of the toolkit's in it
  },
  attr: setAttribute,
  rmattr: removeAttribute,
  prop: setProperty,
  class: function (element, name) { element.classList.add(name); },
  rmclass: function (element, name) { element.classList.remove(name); },
  style: function (element, property, value) {
    if (value) element.style.setProperty(property, value);
    else element.style.removeProperty(property);
  },
  show: function (element, animation) { show(element, parseAnimation(animation)); },
  hide: function (element, animation) { hide(element, parseAnimation(animation)); },
  insert: function (element, index, html) {
    element.insertBefore(parseHtml(html), element.children[index] || null);
  },
  remove: function (element) {
    forgetWithin(element, true);
    element.remove();
  },
  replace: function (element, html) {
    forgetWithin(element, true);
    element.replaceWith(parseHtml(html));
  },
  listen: function (element, name, signal) {
    if (BUBBLING.indexOf(name) < 0 && TARGET_ONLY.indexOf(name) < 0 && DERIVED.indexOf(name) < 0)
      report('listen', new Error('unknown event ' + name));
    const tokens = listenerTokens(element);
    const token = name + ':' + signal;
    if (tokens.indexOf(token) < 0) tokens.push(token);
    element.setAttribute('data-wt-ev', tokens.join(' '));
  },
  unlisten: function (element, name, signal) {
    const token = name + ':' + signal;
    const tokens = listenerTokens(element).filter(function (t) { return t !== token; });
    if (tokens.length) element.setAttribute('data-wt-ev', tokens.join(' '));
    else element.removeAttribute('data-wt-ev');
  },
  focus: function (element) { focusTarget(element).focus(); },
  blur: function (element) {
    const active = activeOf.call(document);
    if (active && element.contains(active)) active.blur();
  },
  js: function (element, script) { runScript(script, element, 'a widget script'); },
};

// Animations

/** "effects timing ms" (WAnimation) as an object, or null for no animation. */
function parseAnimation(text) {
  if (!text) return null;
  const parts = text.split(' ');
  const effects = parseInt(parts[0], 10);
  const duration = parseInt(parts[parts.length - 1], 10);
  if (!(effects > 0) || !(duration > 0)) return null;
  return { effects: effects, timing: parts.slice(1, -1).join(' ') || 'linear', duration: duration };
}

// The style of an element out of sight, for each effect: slides (1 to 4), pop (5), fade.
function awayStyle(animation) {
  const away = {};
  switch (animation.effects & 0xff) {
    case 1: away.transform = 'translateX(-100%)'; break;
    case 2: away.transform = 'translateX(100%)'; break;
    case 3: away.transform = 'translateY(100%)'; break;
    case 4: away.transform = 'translateY(-100%)'; break;
    case 5: away.transform = 'scale(0)'; break;
    default: break;
  }
  if (animation.effects & 0x100) away.opacity = '0';
  return away;
}

const running = new WeakMap();  // element -> function that ends its animation now

function show(element, animation) {
  finishAnimation(element);
  element.style.removeProperty('display');
  if (animation) animate(element, animation, true, null);
}

function hide(element, animation) {
  finishAnimation(element);
  if (!animation) {
    element.style.display = 'none';
    return;
  }
  animate(element, animation, false, function () { element.style.display = 'none'; });
}

function finishAnimation(element) {
  const finish = running.get(element);
  if (finish) finish();
}

function animate(element, animation, showing, done) {
  const away = awayStyle(animation);
  const properties = Object.keys(away);
  if (properties.length === 0 || window.matchMedia('(prefers-reduced-motion: reduce)').matches) {
    if (done) done();
    return;
  }
  const style = element.style;
  const set = function (values) {
    properties.forEach(function (p) {
      if (values[p] === undefined) style.removeProperty(p);
      else style.setProperty(p, values[p]);
    });
  };
  style.transition = 'none';
  set(showing ? away : {});
  void element.offsetWidth;  // starts the transition from the style just set
  style.transition = properties.map(function (p) {
    return p + ' ' + animation.duration + 'ms ' + animation.timing;
  }).join(', ');
  set(showing ? {} : away);

  let timer = null;
  const finish = function () {
    if (running.get(element) !== finish) return;
    running.delete(element);
    clearTimeout(timer);
    element.removeEventListener('transitionend', onEnd);
    style.removeProperty('transition');
    set({});
    if (done) done();
  };
  const onEnd = function (event) { if (event.target === element) finish(); };
  running.set(element, finish);
  element.addEventListener('transitionend', onEnd);
  timer = setTimeout(finish, animation.duration + 50);  // no transitionend when nothing moved
}
