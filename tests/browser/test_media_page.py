"""Media players in a real browser: a small generated WAV plays, the page reports its time
to Python, and Python's play and pause reach the page's element."""

import io
import math
import struct
import wave

import pytest

from korvel import (MediaEncoding, MediaType, PlayerOption, WAudio, WMediaPlayer,
                    WMemoryResource, WPushButton)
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
    pause = app.root.add_widget(WPushButton("Pause from Python"))
    pause.clicked.connect(player.pause)


def act_player(page):
    page.get_by_title("Play", exact=True).click()
    page.wait_for_function(
        "() => { const a = document.querySelector('audio'); return a && a.currentTime > 0.3; }")
    # The page's own pause button shows once playing, the play button hides.
    page.get_by_title("Pause", exact=True).wait_for(state="visible")
    page.get_by_role("button", name="Pause from Python").click()
    page.wait_for_function("() => document.querySelector('audio').paused")
    page.get_by_title("Play", exact=True).wait_for(state="visible")
    page.evaluate("Wt.idle()")  # the pause signal has reached Python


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


def player_expectation(log):
    assert log[0] == "started"
    assert ("time", "float", True) in log
    assert [e for e in log if e in ("started", "paused")] == ["started", "paused"]


def audio_expectation(log):
    assert log[0] == "started"
    assert ("playing", True) in log
    assert log.index(("playing", True)) < log.index("paused")
    assert log[-1] == ("playing", False)


@pytest.mark.parametrize("build, act, expect", [
    pytest.param(build_player, act_player, player_expectation, id="player-plays-reports-pauses"),
    pytest.param(build_audio, act_audio, audio_expectation, id="audio-played-paused-by-python"),
])
def test_media_in_browser(page, build, act, expect):
    log = run_browser_row(page, build, act)
    expect(log)
