// Media: audio and video elements, and the media players around them.
const { defineAdapter, listen, guard, queryAll, idOf, elementOf, isEnded, emitSignal,
  emitLatest } = kit;

// Media elements (<audio>, <video>): the value is the state "playing volume time duration
// readyState", sent with the next event once one of the element's own events changed it.
const MEDIA_EVENTS = ['play', 'pause', 'ended', 'timeupdate', 'volumechange', 'durationchange'];

function mediaNumber(value) {
  const n = Number(value);
  return Number.isFinite(n) && n >= 0 ? n : 0;
}

defineAdapter('media', {
  value: function (element) {
    return [element.paused || element.ended ? 0 : 1, Math.min(1, mediaNumber(element.volume)),
      mediaNumber(element.currentTime), mediaNumber(element.duration),
      Math.min(4, mediaNumber(element.readyState))].join(' ');
  },
  changes: function (event) { return MEDIA_EVENTS.indexOf(event.type) >= 0; },
});

// Media players: a media element inside the player's element, and controls anywhere on the
// page, named by id in the player's data-wt-player attribute: {s: the sender of its
// signals, e: the signals the server listens to, m: the media element, b: [[button, role]],
// p: {time, volume} progress bars, t: {cur, dur} texts}. The controls act in the page at
// once; the signals the server listens to go to it.
function playerConfig(element) {
  try {
    const config = JSON.parse(element.getAttribute('data-wt-player') || '{}');
    return config && typeof config === 'object' ? config : {};
  } catch (e) {
    return {};
  }
}

function playerMedia(element, config) {
  const media = config.m ? elementOf(String(config.m)) : null;
  return media && element.contains(media) ? media : null;
}

function clockText(seconds) {
  const s = Math.floor(mediaNumber(seconds));
  const two = function (n) { return (n < 10 ? '0' : '') + n; };
  return (s >= 3600 ? Math.floor(s / 3600) + ':' + two(Math.floor(s / 60) % 60)
    : two(Math.floor(s / 60))) + ':' + two(s % 60);
}

function setBar(id, fraction) {
  const bar = id ? elementOf(String(id)) : null;
  const fill = bar && bar.querySelector('.Wt-pgb-bar');
  if (fill) fill.style.width = (Math.max(0, Math.min(1, fraction)) * 100) + '%';
}

function showPlayerState(config, media) {
  const playing = !media.paused && !media.ended;
  (Array.isArray(config.b) ? config.b : []).forEach(function (entry) {
    const button = elementOf(String(entry[0]));
    if (!button) return;
    const role = entry[1];
    let shown = true;
    if (role === 'play' || role === 'videoplay') shown = !playing;
    else if (role === 'pause') shown = playing;
    else if (role === 'mute') shown = !media.muted;
    else if (role === 'unmute') shown = media.muted;
    else if (role === 'repeaton') shown = !media.loop;
    else if (role === 'repeatoff') shown = media.loop;
    button.style.display = shown ? '' : 'none';
  });
  const bars = config.p || {};
  const duration = mediaNumber(media.duration);
  setBar(bars.time, duration > 0 ? mediaNumber(media.currentTime) / duration : 0);
  setBar(bars.volume, media.muted ? 0 : mediaNumber(media.volume));
  const texts = config.t || {};
  const current = texts.cur ? elementOf(String(texts.cur)) : null;
  if (current) current.textContent = clockText(media.currentTime);
  const total = texts.dur ? elementOf(String(texts.dur)) : null;
  if (total) total.textContent = clockText(duration);
}

// The signal each media event gives (only those the server listens to are sent).
const PLAYER_SIGNALS = { play: 'playbackStarted', pause: 'playbackPaused', ended: 'ended',
  timeupdate: 'timeUpdated', volumechange: 'volumeChanged' };

function onPlayerMedia(event) {
  const media = event.target;
  if (isEnded() || !(media instanceof Element) || !idOf(media)) return;
  const player = media.parentElement && media.parentElement.closest('[data-wt-player]');
  if (!player || !idOf(player)) return;
  const config = playerConfig(player);
  if (playerMedia(player, config) !== media) return;
  showPlayerState(config, media);
  const name = PLAYER_SIGNALS[event.type];
  if (!name || !Array.isArray(config.e) || config.e.indexOf(name) < 0 || !config.s) return;
  if (event.type === 'timeupdate')
    emitLatest(String(config.s), name, mediaNumber(media.currentTime));
  else if (event.type === 'volumechange')
    emitSignal(String(config.s), name, mediaNumber(media.muted ? 0 : media.volume));
  else emitSignal(String(config.s), name);
}

function playerControl(event) {
  if (isEnded() || !(event.target instanceof Element)) return;
  const players = queryAll('[data-wt-player]');
  for (let el = event.target; el; el = el.parentElement) {
    const id = idOf(el);
    if (id === undefined) continue;
    for (let i = 0; i < players.length; i++) {
      const config = playerConfig(players[i]);
      const media = playerMedia(players[i], config);
      if (!media) continue;
      const entry = (Array.isArray(config.b) ? config.b : []).find(function (b) {
        return String(b[0]) === id;
      });
      if (entry) return playerButton(entry[1], media);
      const bars = config.p || {};
      if (bars.time === id || bars.volume === id) {
        const box = el.getBoundingClientRect();
        const fraction = box.width > 0 ?
          Math.max(0, Math.min(1, (event.clientX - box.left) / box.width)) : 0;
        if (bars.time === id && mediaNumber(media.duration) > 0)
          media.currentTime = fraction * mediaNumber(media.duration);
        else if (bars.volume === id) {
          media.muted = false;
          media.volume = fraction;
        }
        return;
      }
    }
  }
}

function playerButton(role, media) {
  if (role === 'play' || role === 'videoplay') {
    const p = media.play();
    if (p && p.catch) p.catch(function () {});
  } else if (role === 'pause') media.pause();
  else if (role === 'stop') {
    media.pause();
    media.currentTime = 0;
  } else if (role === 'mute') media.muted = true;
  else if (role === 'unmute') media.muted = false;
  else if (role === 'volumemax') {
    media.muted = false;
    media.volume = 1;
  } else if (role === 'repeaton' || role === 'repeatoff') {
    media.loop = role === 'repeaton';
    showPlayerState(playerConfig(media.parentElement.closest('[data-wt-player]')), media);
  } else if (role === 'fullscreen' && media.requestFullscreen) {
    const p = media.requestFullscreen();
    if (p && p.catch) p.catch(function () {});
  } else if (role === 'restorescreen' && document.fullscreenElement && document.exitFullscreen) {
    document.exitFullscreen();
  }
}

let playersWired = false;
defineAdapter('mediaplayer', {
  adopt: function (element) {
    if (!playersWired) {
      playersWired = true;
      MEDIA_EVENTS.forEach(function (type) {
        listen.call(document, type, guard('media players', onPlayerMedia), true);
      });
      listen.call(document, 'click', guard('media players', playerControl), false);
    }
    // The media element inside is taken in after this one.
    Promise.resolve().then(guard('media players', function () {
      const config = playerConfig(element);
      const media = playerMedia(element, config);
      if (media) showPlayerState(config, media);
    }));
  },
});
