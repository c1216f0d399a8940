#pragma once

#include <Wt/WFlags.h>

namespace Wt {

/// A visual effect of an animation.
///
/// The slide and pop effects are not bits but values 1 to 5 in the low three bits, so at most
/// one of them applies; OR-ing two of them gives another value of that field (SlideInFromLeft |
/// SlideInFromRight is SlideInFromBottom). Fade is a bit of its own (0x100) and combines with
/// any of them.
enum class AnimationEffect {
  SlideInFromLeft = 0x1,    ///< slides in from the left
  SlideInFromRight = 0x2,   ///< slides in from the right
  SlideInFromBottom = 0x3,  ///< slides in from the bottom
  SlideInFromTop = 0x4,     ///< slides in from the top
  Pop = 0x5,                ///< pops up
  Fade = 0x100,             ///< fades in
};

W_DECLARE_OPERATORS_FOR_FLAGS(AnimationEffect)

/// The pace of an animation over its duration (CSS transition timing functions).
enum class TimingFunction {
  Ease,         ///< slow start and end, fast middle
  Linear,       ///< constant pace
  EaseIn,       ///< slow start
  EaseOut,      ///< slow end
  EaseInOut,    ///< slow start and end
  CubicBezier,  ///< a custom cubic bezier curve
};

/// The effects, timing function and duration of an animated show or hide.
class WAnimation {
 public:
  /// Creates an empty animation: no effects, Linear, 250 ms.
  WAnimation();

  /// Creates an animation of one effect.
  WAnimation(AnimationEffect effect, TimingFunction timing = TimingFunction::Linear,
             int durationMs = 250);

  /// Creates an animation of a combination of effects (bits that name no effect are kept).
  WAnimation(WFlags<AnimationEffect> effects, TimingFunction timing = TimingFunction::Linear,
             int durationMs = 250);

  /// Sets the effects.
  void setEffects(WFlags<AnimationEffect> effects);
  /// Returns the effects.
  WFlags<AnimationEffect> effects() const;

  /// Sets the timing function.
  void setTimingFunction(TimingFunction timing);
  /// Returns the timing function.
  TimingFunction timingFunction() const;

  /// Sets the duration in milliseconds.
  void setDuration(int msecs);
  /// Returns the duration in milliseconds.
  int duration() const;

  /// Whether the animation does nothing: no effects, or a duration of 0 or less.
  bool empty() const;

 private:
  WFlags<AnimationEffect> effects_;
  TimingFunction timing_ = TimingFunction::Linear;
  int duration_ = 250;
};

}  // namespace Wt
