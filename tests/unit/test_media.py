"""The media group's Python surface: enumerations, the element's and player's members, the
hand-over of alternative content, and the errors of wrong arguments."""

import pytest

import _korvel_fixture
from korvel import (EventSignal, JDoubleSignal, JSignal0, MediaEncoding, MediaPlayerButtonId,
                    MediaPlayerProgressBarId, MediaPlayerTextId, MediaPreloadMode, MediaType,
                    PlayerOption, WAbstractMedia, WAudio, WContainerWidget, WLink,
                    WMediaPlayer, WMemoryResource, WProgressBar, WPushButton, WSound, WText,
                    WVideo)


@pytest.mark.parametrize("enum, members", [
    (PlayerOption, {"Autoplay": 1, "Loop": 2, "Controls": 4}),
    (MediaPreloadMode, {"None_": 0, "Auto": 1, "Metadata": 2}),
    (MediaEncoding, {"PosterImage": 0, "MP3": 1, "M4A": 2, "OGA": 3, "WAV": 4, "WEBMA": 5,
                     "FLA": 6, "M4V": 7, "OGV": 8, "WEBMV": 9, "FLV": 10}),
    (MediaType, {"Audio": 0, "Video": 1}),
    (MediaPlayerButtonId, {"VideoPlay": 0, "Play": 1, "Pause": 2, "Stop": 3, "VolumeMute": 4,
                           "VolumeUnmute": 5, "VolumeMax": 6, "FullScreen": 7,
                           "RestoreScreen": 8, "RepeatOn": 9, "RepeatOff": 10}),
    (MediaPlayerProgressBarId, {"Time": 0, "Volume": 1}),
    (MediaPlayerTextId, {"CurrentTime": 0, "Duration": 1, "Title": 2}),
])
def test_enumerations(enum, members):
    assert {m.name: m.value for m in enum} == members


@pytest.mark.parametrize("options, attributes", [
    (PlayerOption.Autoplay | PlayerOption.Controls, ["autoplay", "controls"]),
    (PlayerOption.Loop, ["loop"]),
    (0, []),
    (0x7f, ["autoplay", "loop", "controls"]),  # bits that are no option are dropped
])
def test_set_options_takes_the_bits(options, attributes):
    video = WVideo()
    video.set_options(options)
    html = _korvel_fixture.render_html(video)
    for name in ["autoplay", "loop", "controls"]:
        assert (f' {name}=""' in html) == (name in attributes), html


def test_sources_preload_and_poster():
    audio = WAudio()
    audio.add_source("a.mp3")
    audio.add_source("a.ogg", "audio/ogg")
    audio.add_source(WMemoryResource("audio/wav", b"RIFF"), "audio/wav", "screen")
    audio.set_preload_mode(MediaPreloadMode.Metadata)
    html = _korvel_fixture.render_html(audio)
    assert '<source src="a.mp3">' in html
    assert '<source src="a.ogg" type="audio/ogg">' in html
    assert 'type="audio/wav" media="screen"' in html
    assert 'preload="metadata"' in html
    audio.clear_sources()
    assert "<source" not in _korvel_fixture.render_html(audio)
    video = WVideo()
    video.set_poster("p.png")
    assert 'poster="p.png"' in _korvel_fixture.render_html(video)
    assert audio.playing is False


def test_alternative_content_is_handed_over_and_rearmed():
    video = WVideo()
    text = WText("no video")
    video.set_alternative_content(text)
    text.text = "still usable"
    assert "still usable" in _korvel_fixture.render_html(video)
    with pytest.warns(RuntimeWarning), pytest.raises(TypeError):
        video.set_alternative_content(text)
    with pytest.raises(RuntimeError, match="bad_cast"):
        video.set_alternative_content(WLink("x"))
    with pytest.raises(TypeError):
        video.set_alternative_content(None)


def test_signal_properties_are_tied_to_their_owner():
    audio = WAudio()
    for name in ["playback_started", "playback_paused", "ended", "time_updated",
                 "volume_changed"]:
        signal = getattr(audio, name)
        assert isinstance(signal, EventSignal)
        assert getattr(audio, name) is signal
    player = WMediaPlayer(MediaType.Audio)
    for name, kind in [("playback_started", JSignal0), ("playback_paused", JSignal0),
                       ("ended", JSignal0), ("time_updated", JDoubleSignal),
                       ("volume_changed", JDoubleSignal)]:
        signal = getattr(player, name)
        assert isinstance(signal, kind)
        assert getattr(player, name) is signal
    connection = player.time_updated.connect(lambda t: None)
    assert connection.is_connected()
    player.time_updated.disconnect_all_slots()
    assert not connection.is_connected()


def test_player_members():
    player = WMediaPlayer(1)
    assert (player.video_width, player.video_height) == (480, 270)
    player.set_video_size(640, 360)
    assert (player.video_width, player.video_height) == (640, 360)
    player.add_source(MediaEncoding.MP3, "a.mp3")
    player.add_source(MediaEncoding.MP3, WLink("b.mp3"))
    assert player.get_source(MediaEncoding.MP3).url == "b.mp3"
    assert player.get_source(MediaEncoding.OGA).url == ""
    player.clear_sources()
    assert player.get_source(MediaEncoding.MP3).url == ""
    player.set_title("Tone")
    for call in [player.play, player.pause, player.stop]:
        call()
    player.seek(1.5)
    player.seek(2)
    player.set_playback_rate(0.5)
    player.set_volume(0.25)
    player.mute(True)
    root = WContainerWidget()
    button = root.add_widget(WPushButton("mine"))
    bar = root.add_widget(WProgressBar())
    text = root.add_widget(WText())
    player.set_button(MediaPlayerButtonId.Play, button)
    player.set_progress_bar(MediaPlayerProgressBarId.Time, bar)
    player.set_text(MediaPlayerTextId.Title, text)
    assert text.text == "Tone"
    button.text = "still Python's"  # associated, not handed over


def test_sound():
    sound = WSound()
    assert sound.loops == 1
    sound.loops = 0
    assert sound.loops == 0
    sound.add_source(MediaEncoding.WAV, "t.wav")
    assert sound.get_source(MediaEncoding.WAV).url == "t.wav"
    sound.play()  # outside a session: nothing to play in
    sound.stop()


@pytest.mark.parametrize("call", [
    pytest.param(lambda: WAbstractMedia(), id="abstract media"),
    pytest.param(lambda: JDoubleSignal(), id="signal wrapper"),
    pytest.param(lambda: WMediaPlayer(5), id="media type out of range"),
    pytest.param(lambda: WVideo().set_options(1.0), id="float options"),
    pytest.param(lambda: WVideo().set_options(None), id="None options"),
    pytest.param(lambda: WVideo().set_preload_mode(7), id="preload out of range"),
    pytest.param(lambda: WVideo().set_poster(b"p.png"), id="bytes poster"),
    pytest.param(lambda: WAudio().add_source(None), id="None link"),
    pytest.param(lambda: WMediaPlayer(0).mute(1), id="int for bool"),
    pytest.param(lambda: WMediaPlayer(0).seek("1"), id="str for float"),
    pytest.param(lambda: WMediaPlayer(0).set_button(MediaPlayerButtonId.Play, None),
                 id="None button"),
    pytest.param(lambda: WMediaPlayer(0).set_text(MediaPlayerTextId.Title, WPushButton()),
                 id="button for text"),
    pytest.param(lambda: WMediaPlayer(0).add_source(11, "a"), id="encoding out of range"),
    pytest.param(lambda: WSound().__setattr__("loops", 2**31), id="loops beyond int"),
])
def test_wrong_arguments_raise_type_error(call):
    with pytest.raises(TypeError):
        call()
