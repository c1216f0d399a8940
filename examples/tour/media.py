"""Sound made in Python: a media player of a tune written with the wave module, which Python
follows and steers, and a chime the page plays on its own."""

import io
import math
import wave

from korvel import (MediaEncoding, MediaType, WContainerWidget, WMediaPlayer, WMemoryResource,
                    WPushButton, WSound, WText)


def melody_wav(notes, beat=0.3, rate=8000):
    """A WAV of a little tune: each note (a frequency in Hz, 0 for a rest) a beat long, with
    a soft start and end so the notes do not click."""
    frames = bytearray()
    length = int(beat * rate)
    for hertz in notes:
        for i in range(length):
            envelope = min(1.0, i / 200, (length - i) / 400)
            sample = math.sin(2 * math.pi * hertz * i / rate) if hertz else 0.0
            frames += int(9000 * envelope * sample).to_bytes(2, "little", signed=True)
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))
    return out.getvalue()


# Made once, as the server starts: a short tune for the player and a chime for the sound.
TUNE = melody_wav([392, 440, 494, 523, 494, 440, 392, 0, 330, 392, 440, 392, 330, 294, 262, 0])
CHIME = melody_wav([1046, 1318], beat=0.15)


def build_media(box):
    """A media player of a tune generated in Python (a WAV made with the wave module): its
    controls act in the page at once, while Python hears where it is and can pause it or
    jump; and a sound the page plays on its own, without an element of its own."""
    box.add_widget(WText("<h2>Media</h2>"))
    player = box.add_widget(WMediaPlayer(MediaType.Audio))
    player.add_source(MediaEncoding.WAV, WMemoryResource("audio/wav", TUNE))
    player.set_title("A tune made by Python")
    heard = box.add_widget(WContainerWidget()).add_widget(
        WText("Press play: Python hears where the tune is."))
    player.time_updated.connect(lambda t: setattr(heard, "text", f"Python heard: {t:.1f} s"))
    player.ended.connect(lambda: setattr(heard, "text", "Python heard: the end."))
    line = box.add_widget(WContainerWidget())
    line.add_widget(WPushButton("Pause from Python")).clicked.connect(player.pause)
    line.add_widget(WPushButton("Back to the start")).clicked.connect(lambda: player.seek(0))
    chime = WSound()
    chime.add_source(MediaEncoding.WAV, WMemoryResource("audio/wav", CHIME))
    line.add_widget(WPushButton("Ring the chime")).clicked.connect(chime.play)
