// Wt::WSound: a sound the page plays, with no element of its own in the widget tree.
#pragma once

#include <Wt/WLink.h>
#include <Wt/WMediaPlayer.h>
#include <Wt/WObject.h>

#include <map>
#include <string>

namespace Wt {

/// A sound played by the page of the application that is current when play() is called: an
/// audio object made in the page, outside the widget tree.
class WSound : public WObject {
 public:
  /// Creates a sound without sources.
  WSound();
  /// Creates a sound of one source.
  WSound(MediaEncoding encoding, const WLink& link);
  ~WSound() override;

  /// Sets the source of an encoding (replacing the one it had).
  void addSource(MediaEncoding encoding, const WLink& link);
  /// Returns the source of an encoding (an empty link when there is none).
  WLink getSource(MediaEncoding encoding) const;

  /// Sets how many times the sound plays (0: without end; 1 by default; below 0 is 0).
  void setLoops(int number);
  /// Returns how many times the sound plays.
  int loops() const { return loops_; }

  /// Plays the sound from the start in the current application's page.
  void play();
  /// Stops the sound.
  void stop();

  /// Returns the JavaScript that play() sends (for tests).
  std::string playScript() const;

 private:
  std::map<MediaEncoding, WLink> sources_;
  int loops_ = 1;
};

}  // namespace Wt
