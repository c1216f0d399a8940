// The media elements and player: what they render, what an edit sends, the state the page
// reports, and the sound's script.
#include <Wt/WAudio.h>
#include <Wt/WContainerWidget.h>
#include <Wt/WMediaPlayer.h>
#include <Wt/WProgressBar.h>
#include <Wt/WPushButton.h>
#include <Wt/WSound.h>
#include <Wt/WText.h>
#include <Wt/WVideo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace Wt;
using widgettest::changes;
using widgettest::html;
using widgettest::make;

namespace {

// Each row builds a standalone widget and compares its full rendered markup; row.row labels a
// failure.
TEST(Media, Renders) {
  struct Row {
    const char* row;
    std::function<std::unique_ptr<WWidget>()> make;
    std::string html;
  };
  const std::vector<Row> rows = {
      {"audio without sources", [] { return make<WAudio>("a"); },
       "<audio id=\"a\" data-wt data-wt-field=\"a\" preload=\"auto\" "
       "data-wt-kind=\"media\"></audio>"},
      {"sources with and without type and media, escaped",
       [] {
         auto a = make<WAudio>("a");
         a->addSource(WLink("a.mp3"));
         // The double quote in the URL is written as &quot;. type and media appear only on the
         // source that was given them.
         a->addSource(WLink("b\".ogg"), "audio/ogg", "screen and (min-width: 600px)");
         return a;
       },
       "<audio id=\"a\" data-wt data-wt-field=\"a\" preload=\"auto\" data-wt-kind=\"media\">"
       "<source src=\"a.mp3\"><source src=\"b&quot;.ogg\" type=\"audio/ogg\" "
       "media=\"screen and (min-width: 600px)\"></audio>"},
      {"options and preload; bits that are no option are dropped",
       [] {
         auto v = make<WVideo>("v");
         // The mask sets bits beyond the defined options; only the autoplay, loop and controls
         // attributes come out.
         v->setOptions(WFlags<PlayerOption>(0xff));
         // None renders as preload="none"; the other rows show the default "auto".
         v->setPreloadMode(MediaPreloadMode::None);
         v->setPoster("p.png");
         return v;
       },
       "<video id=\"v\" data-wt data-wt-field=\"v\" autoplay=\"\" loop=\"\" controls=\"\" "
       "preload=\"none\" poster=\"p.png\" data-wt-kind=\"media\"></video>"},
      {"alternative content follows the sources",
       [] {
         auto v = make<WVideo>("v");
         v->addSource(WLink("m.webm"), "video/webm");
         // The alternative content is rendered inside the video after all source elements.
         v->setAlternativeContent(make<WText>("t", "no video here"));
         return v;
       },
       "<video id=\"v\" data-wt data-wt-field=\"v\" preload=\"auto\" data-wt-kind=\"media\">"
       "<source src=\"m.webm\" type=\"video/webm\"><span id=\"t\" data-wt>no video "
       "here</span></video>"},
  };
  for (const Row& row : rows) {
    auto widget = row.make();
    EXPECT_EQ(html(*widget), row.html) << row.row;
  }
}

TEST(Media, PlayAndPauseAreSentAsScriptsOfTheElement) {
  WContainerWidget root;
  root.setId("root");
  auto* audio = root.addWidget(make<WAudio>("a"));
  // The first render makes the later changes() report only play, pause and options.
  html(root);
  audio->play();
  audio->pause();
  const std::vector<std::string> sent = changes(root);
  ASSERT_EQ(sent.size(), 2u);
  // The play script is checked only for its prefix and for this.play(); the pause script is
  // compared exactly.
  EXPECT_EQ(sent[0].rfind("RunJavaScript a '", 0), 0u) << sent[0];
  EXPECT_NE(sent[0].find("this.play()"), std::string::npos);
  EXPECT_EQ(sent[1], "RunJavaScript a 'this.pause();'");
  // The same options twice send one change.
  audio->setOptions(PlayerOption::Loop);
  // The second identical setOptions changes nothing, so only one SetAttribute loop is sent.
  audio->setOptions(PlayerOption::Loop);
  EXPECT_EQ(changes(root), std::vector<std::string>{"SetAttribute a loop"});
}

TEST(Media, ASourceChangeOnThePageReloadsTheElement) {
  // The page's element kept playing its old source: a changed source list must load again.
  WContainerWidget root;
  root.setId("root");
  auto* audio = root.addWidget(make<WAudio>("a"));
  audio->addSource(WLink("a.wav"));
  // Rendered with one source. Adding the second afterwards must end the changes with a load script
  // so the element picks up the new list.
  html(root);
  audio->addSource(WLink("b.wav"));
  const std::vector<std::string> sent = changes(root);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), "RunJavaScript a 'this.load();'");
}

TEST(Media, TakesTheStateThePageReports) {
  struct Row {
    const char* report;
    bool playing;
    double volume, time, duration;
    MediaReadyState ready;
  };
  // What each report leaves, starting from "1 0.5 2 10 4" (a report that does not parse, or
  // holds what no element reports, changes nothing).
  const std::vector<Row> rows = {
      {"0 1 3.25 10 4", false, 1, 3.25, 10, MediaReadyState::HaveEnoughData},
      {"1 0 0 0 1", true, 0, 0, 0, MediaReadyState::HaveMetaData},
      {"", true, 0.5, 2, 10, MediaReadyState::HaveEnoughData},
      {"1 0.5 2 10", true, 0.5, 2, 10, MediaReadyState::HaveEnoughData},
      {"1 0.5 2 10 4 5", true, 0.5, 2, 10, MediaReadyState::HaveEnoughData},
      {"0 2 2 10 4", true, 0.5, 2, 10, MediaReadyState::HaveEnoughData},
      {"0 0.5 -1 10 4", true, 0.5, 2, 10, MediaReadyState::HaveEnoughData},
      {"0 0.5 nan 10 4", true, 0.5, 2, 10, MediaReadyState::HaveEnoughData},
      {"0 0.5 2 inf 4", true, 0.5, 2, 10, MediaReadyState::HaveEnoughData},
      {"0 0.5 2 10 7", true, 0.5, 2, 10, MediaReadyState::HaveEnoughData},
      {"x 0.5 2 10 4", true, 0.5, 2, 10, MediaReadyState::HaveEnoughData},
  };
  // Each row starts from a fresh element given the valid baseline report. The rejected rows
  // (empty, four or six fields, volume 2, negative time, nan, inf, ready state 7, non-numeric
  // flag) leave every field at the baseline, even fields that would be valid on their own, so a
  // report is applied whole or not at all.
  for (const Row& row : rows) {
    WAudio audio;
    audio.setFormData("1 0.5 2 10 4");
    audio.setFormData(row.report);
    EXPECT_EQ(audio.playing(), row.playing) << row.report;
    EXPECT_DOUBLE_EQ(audio.volume(), row.volume) << row.report;
    EXPECT_DOUBLE_EQ(audio.currentTime(), row.time) << row.report;
    EXPECT_DOUBLE_EQ(audio.duration(), row.duration) << row.report;
    EXPECT_EQ(audio.readyState(), row.ready) << row.report;
  }
}

TEST(Media, AlternativeContentDestroyedFromOutsideIsForgotten) {
  WVideo video;
  auto text = std::make_unique<WText>("x");
  WText* shown = text.get();
  // The video takes ownership of the text; shown is kept only to delete it from outside below.
  video.setAlternativeContent(std::move(text));
  EXPECT_EQ(video.alternativeContent(), shown);
  delete shown;  // as Python's last reference going would, through its owner's removal
  // After the outside delete, the accessor reads null and the video has no child left.
  EXPECT_EQ(video.alternativeContent(), nullptr);
  EXPECT_TRUE(video.children().empty());
}

TEST(MediaPlayer, SourcesByEncoding) {
  WMediaPlayer player(MediaType::Video);
  player.addSource(MediaEncoding::MP3, WLink("a.mp3"));
  player.addSource(MediaEncoding::MP3, WLink("b.mp3"));  // replaces
  player.addSource(MediaEncoding::OGA, WLink("b.oga"));
  player.addSource(MediaEncoding::PosterImage, WLink("p.png"));
  EXPECT_EQ(player.getSource(MediaEncoding::MP3).url(), "b.mp3");
  EXPECT_TRUE(player.getSource(MediaEncoding::WAV).isNull());
  // Two sources remain: the replaced MP3 and the OGA. PosterImage is not counted as a source and
  // becomes the poster of the underlying video.
  EXPECT_EQ(player.media()->sourceCount(), 2);
  EXPECT_EQ(dynamic_cast<WVideo*>(player.media())->poster(), "p.png");
  // clearSources removes the sources and also resets the poster to empty.
  player.clearSources();
  EXPECT_EQ(player.media()->sourceCount(), 0);
  EXPECT_EQ(dynamic_cast<WVideo*>(player.media())->poster(), "");
}

TEST(MediaPlayer, ControlsAreNamedByIdAndObserved) {
  WContainerWidget root;
  root.setId("root");
  auto* player = root.addWidget(std::make_unique<WMediaPlayer>(MediaType::Audio));
  player->setId("pl");
  // The id of the player's built-in play button, taken before any replacement.
  const std::string own = player->button(MediaPlayerButtonId::Play)->id();
  std::string page = html(root);
  EXPECT_NE(page.find("data-wt-kind=\"mediaplayer\""), std::string::npos);
  // The markup lists each control as an [id, role] pair inside an attribute, with its quotes
  // escaped as &quot;.
  EXPECT_NE(page.find("[&quot;" + own + "&quot;,&quot;play&quot;]"), std::string::npos) << page;

  auto mine = std::make_unique<WPushButton>("mine");
  mine->setId("mine");
  // The player gets only a raw pointer, while mine keeps ownership.
  player->setButton(MediaPlayerButtonId::Play, mine.get());
  EXPECT_EQ(player->button(MediaPlayerButtonId::Play), mine.get());
  page = html(root);
  EXPECT_NE(page.find("[&quot;mine&quot;,&quot;play&quot;]"), std::string::npos) << page;
  // The player's own play button is hidden while another takes its place.
  EXPECT_TRUE(player->button(MediaPlayerButtonId::Pause)->isVisible());

  mine.reset();  // the player only refers to it: it reads null, never a freed button
  EXPECT_EQ(player->button(MediaPlayerButtonId::Play), nullptr);
  // Setting null brings back the built-in play button with its original id.
  player->setButton(MediaPlayerButtonId::Play, nullptr);
  EXPECT_EQ(player->button(MediaPlayerButtonId::Play)->id(), own);

  auto bar = std::make_unique<WProgressBar>();
  player->setProgressBar(MediaPlayerProgressBarId::Time, bar.get());
  EXPECT_EQ(player->progressBar(MediaPlayerProgressBarId::Time), bar.get());
  auto title = std::make_unique<WText>();
  player->setTitle("Tone");
  // Binding a text widget to the title copies in the title that was set earlier.
  player->setText(MediaPlayerTextId::Title, title.get());
  EXPECT_EQ(title->text().toUTF8(), "Tone");
  // Like buttons, the progress bar is only referred to, so its accessor reads null once the bar is
  // destroyed.
  bar.reset();
  EXPECT_EQ(player->progressBar(MediaPlayerProgressBarId::Time), nullptr);
}

TEST(MediaPlayer, ConnectingASignalListsItForThePage) {
  WMediaPlayer player(MediaType::Audio);
  // A signal with no connection is not listed in the markup.
  EXPECT_EQ(html(player).find("timeUpdated"), std::string::npos);
  player.timeUpdated().connect([](double) {});
  // Once connected, the signal name appears in the escaped "e" list.
  EXPECT_NE(html(player).find("&quot;e&quot;:[&quot;timeUpdated&quot;]"), std::string::npos);
}

TEST(MediaPlayer, RequestsThatAreNoNumbersSendNothing) {
  WContainerWidget root;
  root.setId("root");
  auto* player = root.addWidget(std::make_unique<WMediaPlayer>(MediaType::Audio));
  html(root);
  // A NaN seek, rates of 0 and -1 and a NaN volume are all dropped without sending anything.
  player->seek(std::nan(""));
  player->setPlaybackRate(0);
  player->setPlaybackRate(-1);
  player->setVolume(std::nan(""));
  EXPECT_TRUE(changes(root).empty());
  // Volume 7 goes out clamped to 1, and seek 1.5 goes out unchanged; the two are sent in call
  // order.
  player->setVolume(7);
  player->seek(1.5);
  const std::vector<std::string> sent = changes(root);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[0].find("this.volume=1;"), std::string::npos) << sent[0];
  EXPECT_NE(sent[1].find("this.currentTime=1.5;"), std::string::npos) << sent[1];
}

TEST(Sound, PlayScriptQuotesItsSources) {
  WSound sound(MediaEncoding::WAV, WLink("a'</script>.wav"));
  // A negative loop count is stored as 0, which the script carries as var n=0;.
  sound.setLoops(-3);
  EXPECT_EQ(sound.loops(), 0);
  const std::string js = sound.playScript();
  // The quote and closing script tag from the URL must not appear as they are in the script text.
  EXPECT_EQ(js.find("a'</script>"), std::string::npos) << js;
  // The WAV encoding shows up in the script as the type audio/wav.
  EXPECT_NE(js.find("audio/wav"), std::string::npos);
  EXPECT_NE(js.find("var n=0;"), std::string::npos);
  sound.play();  // no application: nothing to play in, and nothing breaks
}

}  // namespace
