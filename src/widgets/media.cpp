// register_media: the HTML5 media elements (WAbstractMedia, WAudio, WVideo), the media
// player with its enumerations of encodings and control ids, the sound object, and the
// wrapper of the player's signals that carry a number.
#include <Wt/WAbstractMedia.h>
#include <Wt/WAudio.h>
#include <Wt/WJavaScript.h>
#include <Wt/WLink.h>
#include <Wt/WMediaPlayer.h>
#include <Wt/WProgressBar.h>
#include <Wt/WSound.h>
#include <Wt/WText.h>
#include <Wt/WVideo.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/unique_ptr.h>

#include "core/casters.h"
#include "core/hand_over.h"
#include "core/properties.h"
#include "core/signal_wrappers.h"
#include "module/registration.h"

namespace korvel {

namespace {

using Wt::WAbstractMedia;
using Wt::WLink;
using Wt::WMediaPlayer;
using Wt::WSound;

// PlayerOption is arithmetic and MediaPreloadMode is not, so only player options can be combined
// with `|` into the int that set_options takes.
void register_media_enums(nb::module_ &m) {
  // is_arithmetic lets Python code write `PlayerOption.Autoplay | PlayerOption.Controls` and get
  // an integer, which set_options then turns back into WFlags.
  nb::enum_<Wt::PlayerOption>(m, "PlayerOption", nb::is_arithmetic())
      .value("Autoplay", Wt::PlayerOption::Autoplay)
      .value("Loop", Wt::PlayerOption::Loop)
      .value("Controls", Wt::PlayerOption::Controls);
  // The value is exposed as "None_" because `None` is a reserved word in Python and cannot be used
  // as an attribute name.
  nb::enum_<Wt::MediaPreloadMode>(m, "MediaPreloadMode")
      .value("None_", Wt::MediaPreloadMode::None)
      .value("Auto", Wt::MediaPreloadMode::Auto)
      .value("Metadata", Wt::MediaPreloadMode::Metadata);
}

// Binds the shared HTML5 media API once on the base class. WAudio and WVideo are later registered
// with WAbstractMedia as their base, so they inherit every method and signal defined here. For
// that reason this function must run before register_audio_and_video.
void register_abstract_media(nb::module_ &m) {
  nb::class_<WAbstractMedia, Wt::WInteractWidget> cls(m, "WAbstractMedia");
  // mime_type and media default to empty strings, so `add_source(link)` alone passes empty hints
  // through to addSource.
  cls.def("add_source", &WAbstractMedia::addSource, nb::arg("source"),
          nb::arg("mime_type") = std::string(), nb::arg("media") = std::string(),
          "Add a source URL (via WLink). `mime_type` is the content-type hint the browser uses "
          "to pick a source; `media` is a CSS media query (e.g. 'screen and (min-width: "
          "600px)').");
  cls.def("clear_sources", &WAbstractMedia::clearSources);
  // The widget arrives as an ObjectHandOver, so the Python object that currently owns the C++
  // widget gives up that ownership rather than being copied.
  cls.def(
      "set_alternative_content",
      [](WAbstractMedia &media, ObjectHandOver<Wt::WWidget> &widget) {
        // The first lambda runs the media element's adoptability check on the widget. The second
        // lambda receives the released unique_ptr and moves it into setAlternativeContent, so the
        // media element becomes the owner.
        hand_over_checked(
            widget, [&](const Wt::WWidget &w) { media.checkAdoptable(&w); },
            [&](std::unique_ptr<Wt::WWidget> w) { media.setAlternativeContent(std::move(w)); });
      },
      nb::arg("widget"),
      "Widget shown to users whose browser can't play any of the configured sources. "
      "Ownership transfers; the wrapper is re-armed as a non-owning alias.");
  // Options arrive as a plain int because a combined PlayerOption value is an integer, not a
  // single enum member.
  cls.def(
      "set_options",
      [](WAbstractMedia &media, int options) {
        // The int goes straight into the WFlags constructor. For example, `Autoplay | Loop` sets
        // both flags, and 0 passes no flags at all.
        media.setOptions(Wt::WFlags<Wt::PlayerOption>(options));
      },
      nb::arg("options"), "Bitwise-OR of PlayerOption values (Autoplay | Loop | Controls).");
  cls.def("set_preload_mode", &WAbstractMedia::setPreloadMode, nb::arg("mode"));
  cls.def("play", &WAbstractMedia::play, "Start playback. No-op if already playing.");
  cls.def("pause", &WAbstractMedia::pause);
  cls.def_prop_ro("playing", &WAbstractMedia::playing,
                  "True iff the media element is currently playing.");
  // The signal is returned by reference and not copied. reference_internal keeps the media widget
  // alive for as long as Python holds the signal object, so connections stay on the widget's real
  // signal.
  cls.def_prop_ro(
      "playback_started",
      [](WAbstractMedia &media) -> Wt::EventSignal<> & { return media.playbackStarted(); },
      nb::rv_policy::reference_internal, "EventSignal[] \u2014 fires when playback begins.");
  // signal_property, from core/properties.h, exposes this signal and the following ones as
  // read-only properties.
  signal_property(cls, "playback_paused", &WAbstractMedia::playbackPaused);
  signal_property(cls, "ended", &WAbstractMedia::ended);
  cls.def_prop_ro(
      "time_updated",
      [](WAbstractMedia &media) -> Wt::EventSignal<> & { return media.timeUpdated(); },
      nb::rv_policy::reference_internal,
      "EventSignal[] \u2014 fires periodically (~4\u00d7/sec by browser convention) during "
      "playback.");
  // This is the last signal on the base class; the player below defines its own signals separately
  // because it does not derive from WAbstractMedia.
  signal_property(cls, "volume_changed", &WAbstractMedia::volumeChanged);
}

// Both classes only add constructors, plus the poster for video. Playback, sources and signals all
// come from the WAbstractMedia binding registered just before.
void register_audio_and_video(nb::module_ &m) {
  nb::class_<Wt::WAudio, WAbstractMedia>(m, "WAudio").def(widget_new<Wt::WAudio>());
  // set_poster applies to WVideo only; WAudio has no poster.
  nb::class_<Wt::WVideo, WAbstractMedia>(m, "WVideo")
      .def(widget_new<Wt::WVideo>())
      .def("set_poster", &Wt::WVideo::setPoster, nb::arg("url"),
           "URL of a thumbnail shown before playback starts (HTML `poster` attribute).");
}

// Registers the enumerations that WMediaPlayer's constructor and methods take as arguments:
// encodings for sources, the media type, and the ids of replaceable buttons, progress bars and
// texts.
void register_player_enums(nb::module_ &m) {
  using Wt::MediaEncoding;
  nb::enum_<MediaEncoding>(m, "MediaEncoding")
      .value("PosterImage", MediaEncoding::PosterImage)
      .value("MP3", MediaEncoding::MP3)
      .value("M4A", MediaEncoding::M4A)
      .value("OGA", MediaEncoding::OGA)
      .value("WAV", MediaEncoding::WAV)
      .value("WEBMA", MediaEncoding::WEBMA)
      .value("FLA", MediaEncoding::FLA)
      .value("M4V", MediaEncoding::M4V)
      .value("OGV", MediaEncoding::OGV)
      .value("WEBMV", MediaEncoding::WEBMV)
      .value("FLV", MediaEncoding::FLV);
  nb::enum_<Wt::MediaType>(m, "MediaType")
      .value("Audio", Wt::MediaType::Audio)
      .value("Video", Wt::MediaType::Video);
  using Wt::MediaPlayerButtonId;
  nb::enum_<MediaPlayerButtonId>(m, "MediaPlayerButtonId")
      .value("VideoPlay", MediaPlayerButtonId::VideoPlay)
      .value("Play", MediaPlayerButtonId::Play)
      .value("Pause", MediaPlayerButtonId::Pause)
      .value("Stop", MediaPlayerButtonId::Stop)
      .value("VolumeMute", MediaPlayerButtonId::VolumeMute)
      .value("VolumeUnmute", MediaPlayerButtonId::VolumeUnmute)
      .value("VolumeMax", MediaPlayerButtonId::VolumeMax)
      .value("FullScreen", MediaPlayerButtonId::FullScreen)
      .value("RestoreScreen", MediaPlayerButtonId::RestoreScreen)
      .value("RepeatOn", MediaPlayerButtonId::RepeatOn)
      .value("RepeatOff", MediaPlayerButtonId::RepeatOff);
  nb::enum_<Wt::MediaPlayerProgressBarId>(m, "MediaPlayerProgressBarId")
      .value("Time", Wt::MediaPlayerProgressBarId::Time)
      .value("Volume", Wt::MediaPlayerProgressBarId::Volume);
  nb::enum_<Wt::MediaPlayerTextId>(m, "MediaPlayerTextId")
      .value("CurrentTime", Wt::MediaPlayerTextId::CurrentTime)
      .value("Duration", Wt::MediaPlayerTextId::Duration)
      .value("Title", Wt::MediaPlayerTextId::Title);
}

// WMediaPlayer derives from WWidget, not WAbstractMedia. It therefore repeats play, pause and the
// signal properties with its own signal types.
void register_media_player(nb::module_ &m) {
  nb::class_<WMediaPlayer, Wt::WWidget> cls(m, "WMediaPlayer");
  // The MediaType given here (Audio or Video) is passed to the WMediaPlayer constructor.
  cls.def(widget_new<WMediaPlayer, Wt::MediaType>(), nb::arg("media_type"),
          "Construct an audio or video player.");
  cls.def("add_source", &WMediaPlayer::addSource, nb::arg("encoding"), nb::arg("link"),
          "Register a source URL for a given encoding. Add the same content under multiple "
          "encodings for cross-browser support.");
  cls.def("get_source", &WMediaPlayer::getSource, nb::arg("encoding"));
  cls.def("clear_sources", &WMediaPlayer::clearSources);
  cls.def("set_title", &WMediaPlayer::setTitle, nb::arg("title"));
  cls.def("set_video_size", &WMediaPlayer::setVideoSize, nb::arg("width"), nb::arg("height"));
  cls.def_prop_ro("video_width", &WMediaPlayer::videoWidth);
  cls.def_prop_ro("video_height", &WMediaPlayer::videoHeight);
  cls.def("play", &WMediaPlayer::play);
  cls.def("pause", &WMediaPlayer::pause);
  cls.def("stop", &WMediaPlayer::stop);
  cls.def("seek", &WMediaPlayer::seek, nb::arg("time"), "Jump to `time` seconds into the media.");
  cls.def("set_playback_rate", &WMediaPlayer::setPlaybackRate, nb::arg("rate"),
          "1.0 = normal; 2.0 = 2\u00d7 speed; 0.5 = half-speed.");
  cls.def("set_volume", &WMediaPlayer::setVolume, nb::arg("volume"), "0.0 (silent) to 1.0 (max).");
  cls.def("mute", &WMediaPlayer::mute, nb::arg("mute"));
  // The button is passed as a plain pointer with no hand-over, so Python keeps ownership and the
  // player only refers to it.
  cls.def("set_button", &WMediaPlayer::setButton, nb::arg("id"), nb::arg("button"),
          "Override the widget used for a control. The button is associated (not owned); "
          "place it in the page yourself.");
  // Like set_button, set_progress_bar and set_text take the widget without a hand-over.
  cls.def("set_progress_bar", &WMediaPlayer::setProgressBar, nb::arg("id"),
          nb::arg("progress_bar"));
  cls.def("set_text", &WMediaPlayer::setText, nb::arg("id"), nb::arg("text"));
  cls.def_prop_ro(
      "playback_started", [](WMediaPlayer &p) -> Wt::JSignal<> & { return p.playbackStarted(); },
      nb::rv_policy::reference_internal, "JSignal0 \u2014 fires when playback starts.");
  signal_property(cls, "playback_paused", &WMediaPlayer::playbackPaused);
  signal_property(cls, "ended", &WMediaPlayer::ended);
  // This signal carries a double, so it resolves to the JDoubleSignal wrapper bound at the start
  // of register_media.
  cls.def_prop_ro(
      "time_updated", [](WMediaPlayer &p) -> Wt::JSignal<double> & { return p.timeUpdated(); },
      nb::rv_policy::reference_internal,
      "JDoubleSignal \u2014 fires periodically with the current playback time in seconds.");
  // Same pattern as time_updated; the payload is the volume as a double.
  cls.def_prop_ro(
      "volume_changed", [](WMediaPlayer &p) -> Wt::JSignal<double> & { return p.volumeChanged(); },
      nb::rv_policy::reference_internal,
      "JDoubleSignal \u2014 fires when volume changes; payload is the new volume "
      "(0.0\u20131.0).");
}

// WSound derives from WObject, so it is not a widget and is never placed in the page, even though
// it is created through widget_new.
void register_sound(nb::module_ &m) {
  nb::class_<WSound, Wt::WObject> cls(m, "WSound");
  cls.def(widget_new<WSound>());
  cls.def("add_source", &WSound::addSource, nb::arg("encoding"), nb::arg("link"));
  cls.def("get_source", &WSound::getSource, nb::arg("encoding"));
  // for_setter names the setter "loops" so both halves of the property appear under one name.
  cls.def_prop_rw("loops", &WSound::loops, &WSound::setLoops,
                  "Number of times to repeat the clip. 0 = infinite.",
                  nb::for_setter(nb::name("loops")));
  cls.def("play", &WSound::play);
  cls.def("stop", &WSound::stop);
}

}  // namespace

// Order matters. JDoubleSignal is bound before any property returns a JSignal<double>, and
// WAbstractMedia is registered before WAudio and WVideo, because nanobind needs a base class
// registered before a class_ can name it.
void register_media(nb::module_ &m) {
  // The wrapper for JSignal<double> is created once here, and the player's time_updated and
  // volume_changed properties both use it.
  bind_signal_wrapper<Wt::JSignal<double>, double>(m, "JDoubleSignal");
  register_media_enums(m);
  register_abstract_media(m);
  register_audio_and_video(m);
  register_player_enums(m);
  register_media_player(m);
  register_sound(m);
}

}  // namespace korvel
