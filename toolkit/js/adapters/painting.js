// Painting: painted widgets that report their size, the canvases they draw on, and the image
// maps of widgets with clickable areas.
const { defineAdapter, listen, guard, report, idOf, elementOf, isEnded, emitSignal, navigate,
  int, wired } = kit;

// Painted widgets sized by their layout or by CSS: the page reports the size the element
// gets, and the server paints the drawing at that size.
const paintedSizes = new WeakMap();  // element -> the size last reported, "w h"
const resizes = typeof ResizeObserver === 'function' ?
  new ResizeObserver(guard('painted size', function (entries) {
    entries.forEach(function (entry) {
      const element = entry.target;
      const id = idOf(element);
      const w = element.clientWidth, h = element.clientHeight;
      if (!id || isEnded() || !element.isConnected || paintedSizes.get(element) === w + ' ' + h)
        return;
      paintedSizes.set(element, w + ' ' + h);
      emitSignal(id, 'resized', w, h);
    });
  })) : null;
defineAdapter('painted', {
  adopt: function (element) {
    if (!resizes || wired.has(element)) return;
    wired.add(element);
    resizes.observe(element);
  },
});

// Canvases a painted widget draws on: data-wt-paint holds the drawing as JSON,
// {images: [url, ...], ops: [[name, arguments...], ...]}; it is replayed from a cleared
// canvas when the element arrives and whenever the server changes the attribute. Only the
// operations below exist (no text of the list is run as script); images are loaded before
// the replay starts, and a later drawing supersedes one still waiting for its images.
const CANVAS_OPS = {
  save: function (c) { c.save(); },
  restore: function (c) { c.restore(); },
  tf: function (c, a) { c.setTransform(a[0], a[1], a[2], a[3], a[4], a[5]); },
  lw: function (c, a) { c.lineWidth = a[0]; },
  lc: function (c, a) { c.lineCap = a[0]; },
  lj: function (c, a) { c.lineJoin = a[0]; },
  dash: function (c, a) { c.setLineDash(a[0]); },
  ss: function (c, a, style) { c.strokeStyle = style(c, a[0]); },
  fs: function (c, a, style) { c.fillStyle = style(c, a[0]); },
  sh: function (c, a) {
    c.shadowOffsetX = a[0]; c.shadowOffsetY = a[1]; c.shadowBlur = a[2]; c.shadowColor = a[3];
  },
  bp: function (c) { c.beginPath(); },
  m: function (c, a) { c.moveTo(a[0], a[1]); },
  l: function (c, a) { c.lineTo(a[0], a[1]); },
  c: function (c, a) { c.bezierCurveTo(a[0], a[1], a[2], a[3], a[4], a[5]); },
  q: function (c, a) { c.quadraticCurveTo(a[0], a[1], a[2], a[3]); },
  e: function (c, a) { c.ellipse(a[0], a[1], a[2], a[3], 0, a[4], a[5], !!a[6]); },
  r: function (c, a) { c.rect(a[0], a[1], a[2], a[3]); },
  z: function (c) { c.closePath(); },
  f: function (c) { c.fill(); },
  s: function (c) { c.stroke(); },
  // A cosmetic stroke: one pixel wide whatever the transform.
  s1: function (c) {
    c.save(); c.setTransform(1, 0, 0, 1, 0, 0); c.lineWidth = 1; c.stroke(); c.restore();
  },
  clip: function (c) { c.clip(); },
  font: function (c, a) { c.font = a[0]; },
  ta: function (c, a) { c.textAlign = a[0]; },
  tb: function (c, a) { c.textBaseline = a[0]; },
  t: function (c, a) { c.fillText(String(a[0]), a[1], a[2]); },
  img: function (c, a, style, images) {
    const image = images[a[0]];
    if (image && image.complete && image.naturalWidth > 0)
      c.drawImage(image, a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
  },
};

// A colour ("rgba(...)") or a gradient: ["linear", x0, y0, x1, y1, stops] or
// ["radial", fx, fy, cx, cy, r, stops], stops a list of [offset, colour].
function canvasStyle(context, value) {
  if (!Array.isArray(value)) return String(value);
  const g = value[0] === 'radial'
    ? context.createRadialGradient(value[1], value[2], 0, value[3], value[4], value[5])
    : context.createLinearGradient(value[1], value[2], value[3], value[4]);
  (value[value.length - 1] || []).forEach(function (stop) {
    g.addColorStop(Math.min(1, Math.max(0, stop[0])), stop[1]);
  });
  return g;
}

const paintedGeneration = new WeakMap();  // canvas -> the number of its latest drawing

function replayCanvas(element) {
  const text = element.getAttribute('data-wt-paint');
  if (text === null) return;
  const generation = (paintedGeneration.get(element) || 0) + 1;
  paintedGeneration.set(element, generation);
  const drawing = JSON.parse(text);
  const images = (drawing.images || []).map(function (url) {
    const image = new Image();
    image.src = String(url);
    return image;
  });
  const loaded = images.map(function (image) {
    return image.decode().catch(function () {
      report('canvas image ' + image.src, new Error('the image did not load'));
    });
  });
  Promise.all(loaded).then(guard('drawing a canvas', function () {
    if (paintedGeneration.get(element) !== generation) return;  // a newer drawing came
    const context = element.getContext('2d');
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.clearRect(0, 0, element.width, element.height);
    context.save();
    (drawing.ops || []).forEach(function (op) {
      const run = CANVAS_OPS[op[0]];
      if (run) run(context, op.slice(1), canvasStyle, images);
      else report('canvas operation ' + op[0], new Error('unknown operation'));
    });
    context.restore();
    element.setAttribute('data-wt-painted', String(generation));
  }));
}

defineAdapter('canvas', {
  adopt: function (element) {
    if (wired.has(element)) return;
    wired.add(element);
    new MutationObserver(guard('canvas drawing', function () { replayCanvas(element); }))
      .observe(element, { attributes: true, attributeFilter: ['data-wt-paint'] });
    replayCanvas(element);
  },
});

// Image maps (<map> of a widget's clickable areas): a click on an area marked data-wt-click
// emits the owner's "area" signal with the area's index, the position in the owner and the
// button and modifiers; an area with no link of its own (data-wt-nolink) does not navigate,
// and one linking to an internal path follows it as the toolkit's anchors do.
defineAdapter('areamap', {
  adopt: function (element) {
    if (wired.has(element)) return;
    wired.add(element);
    listen.call(element, 'click', guard('area click', function (event) {
      const area = event.target.closest && event.target.closest('area[data-wt-area]');
      if (!area || !element.contains(area)) return;
      if (area.hasAttribute('data-wt-nolink')) event.preventDefault();
      const plain = event.button === 0 && !event.metaKey && !event.ctrlKey &&
        !event.shiftKey && !event.altKey;
      if (area.hasAttribute('data-wt-ipath') && plain && !isEnded() &&
          (!area.target || area.target === '_self')) {
        event.preventDefault();
        navigate(area.getAttribute('data-wt-ipath'));
      }
      if (!area.hasAttribute('data-wt-click') || isEnded()) return;
      const ownerId = element.getAttribute('data-wt-owner');
      const owner = elementOf(ownerId);
      const box = owner ? owner.getBoundingClientRect() : { left: 0, top: 0 };
      const mod = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
        (event.metaKey ? 8 : 0);
      emitSignal(ownerId, 'area', int(area.getAttribute('data-wt-area')),
        int(event.clientX - box.left), int(event.clientY - box.top), int(event.button), mod);
    }));
  },
});
