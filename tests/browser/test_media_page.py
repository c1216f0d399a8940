"""Media in a real browser: a small generated WAV plays, the page reports its time to Python,
Python's play and pause reach the page's element, a program's own controls drive a player,
and a sound plays and stops."""

import io
import math
import struct
import wave

import pytest
from playwright.sync_api import expect

from korvel import (MediaEncoding, MediaPlayerButtonId, MediaPlayerTextId, MediaType,
                    PlayerOption, WAudio, WMediaPlayer, WMemoryResource, WPushButton, WSound,
                    WText)
from serving import run_browser_row


def tone_wav(seconds=3.0, rate=8000, hertz=440.0):
    """A mono 16-bit WAV of a sine tone."""
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(
            struct.pack("<h", int(8000 * math.sin(2 * math.pi * hertz * i / rate)))
            for i in range(int(seconds * rate))))
    return out.getvalue()


WAV = tone_wav()


def report_button(app, log, label, what):
    button = app.root.add_widget(WPushButton(label))
    button.clicked.connect(lambda: log.append(what()))


def build_player(app, log, status):
    resource = WMemoryResource("audio/wav", WAV)
    player = app.root.add_widget(WMediaPlayer(MediaType.Audio))
    player.add_source(MediaEncoding.WAV, resource)
    player.set_title("Tone")
    player.playback_started.connect(lambda: log.append("started"))
    player.playback_paused.connect(lambda: log.append("paused"))
    player.time_updated.connect(lambda t: log.append(("time", type(t).__name__, t > 0)))
    player.volume_changed.connect(lambda v: log.append(("volume", v)))
    pause = app.root.add_widget(WPushButton("Pause from Python"))
    pause.clicked.connect(player.pause)


def act_player(page):
    # The player's own bars are named for a screen reader.
    for name in ("Time", "Volume"):
        expect(page.get_by_role("progressbar", name=name, exact=True)).to_have_count(1)
    page.get_by_title("Play", exact=True).click()
    page.wait_for_function(
        "() => { const a = document.querySelector('audio'); return a && a.currentTime > 0.3; }")
    # The page's own pause button shows once playing, the play button hides.
    page.get_by_title("Pause", exact=True).wait_for(state="visible")
    page.get_by_role("button", name="Pause from Python").click()
    page.wait_for_function("() => document.querySelector('audio').paused")
    page.get_by_title("Play", exact=True).wait_for(state="visible")
    # Muting shows the unmute button in the mute button's place, and Python hears volume 0.
    page.get_by_title("Mute", exact=True).click()
    page.get_by_title("Unmute", exact=True).wait_for(state="visible")
    page.evaluate("Wt.idle()")  # the signals have reached Python


def build_audio(app, log, status):
    resource = WMemoryResource("audio/wav", WAV)
    audio = app.root.add_widget(WAudio())
    audio.add_source(resource, "audio/wav")
    audio.set_options(PlayerOption.Controls)
    audio.playback_started.connect(lambda: log.append("started"))
    audio.playback_paused.connect(lambda: log.append("paused"))
    play = app.root.add_widget(WPushButton("Play from Python"))
    play.clicked.connect(audio.play)
    pause = app.root.add_widget(WPushButton("Pause from Python"))
    pause.clicked.connect(audio.pause)
    report_button(app, log, "Report", lambda: ("playing", audio.playing))


def act_audio(page):
    page.get_by_role("button", name="Play from Python").click()
    page.wait_for_function(
        "() => { const a = document.querySelector('audio'); return a && a.currentTime > 0.2; }")
    page.get_by_role("button", name="Report").click()
    page.get_by_role("button", name="Pause from Python").click()
    page.wait_for_function("() => document.querySelector('audio').paused")
    page.get_by_role("button", name="Report").click()
    page.get_by_role("button", name="Report").click()


def build_own_controls(app, log, status):
    # The program's own play button and time text, placed outside the player.
    player = app.root.add_widget(WMediaPlayer(MediaType.Audio))
    player.add_source(MediaEncoding.WAV, WMemoryResource("audio/wav", WAV))
    mine = app.root.add_widget(WPushButton("My play"))
    clock = app.root.add_widget(WText("--"))
    clock.id = "my-clock"
    player.set_button(MediaPlayerButtonId.Play, mine)
    player.set_text(MediaPlayerTextId.CurrentTime, clock)
    player.playback_started.connect(lambda: log.append("started"))


def act_own_controls(page):
    # The player's own play button is hidden in favour of the program's.
    expect(page.locator(".Wt-mediaplayer").get_by_title("Play", exact=True)).to_be_hidden()
    page.get_by_role("button", name="My play").click()
    expect(page.locator("#my-clock")).to_have_text("00:01")
    expect(page.get_by_role("button", name="My play")).to_be_hidden()
    page.evaluate("Wt.idle()")


def build_sound(app, log, status):
    sound = WSound()
    sound.add_source(MediaEncoding.WAV, WMemoryResource("audio/wav", WAV))
    sound.loops = 2
    app.root.add_widget(WPushButton("Ring")).clicked.connect(sound.play)
    app.root.add_widget(WPushButton("Hush")).clicked.connect(sound.stop)
    log.append(sound.loops)


def act_sound(page):
    page.get_by_role("button", name="Ring").click()
    page.wait_for_function(
        "() => { const s = window.WtSounds && Object.values(window.WtSounds)[0];"
        " return s && !s.paused && s.currentTime > 0.2; }")
    page.get_by_role("button", name="Hush").click()
    page.wait_for_function("() => Object.values(window.WtSounds)[0].paused")


def logged(*expected):
    def check(log):
        assert log == list(expected)
    return check


def player_expectation(log):
    assert log[0] == "started"
    assert ("time", "float", True) in log
    assert [e for e in log if e in ("started", "paused")] == ["started", "paused"]
    assert log[-1] == ("volume", 0.0)


def audio_expectation(log):
    assert log[0] == "started"
    assert ("playing", True) in log
    assert log.index(("playing", True)) < log.index("paused")
    assert log[-1] == ("playing", False)


@pytest.mark.parametrize("build, act, check", [
    pytest.param(build_player, act_player, player_expectation, id="player-plays-reports-pauses"),
    pytest.param(build_audio, act_audio, audio_expectation, id="audio-played-paused-by-python"),
    pytest.param(build_own_controls, act_own_controls, logged("started"),
                 id="player-with-the-programs-own-controls"),
    pytest.param(build_sound, act_sound, logged(2), id="sound-rung-and-hushed"),
])
def test_media_in_browser(page, build, act, check):
    check(run_browser_row(page, build, act))
