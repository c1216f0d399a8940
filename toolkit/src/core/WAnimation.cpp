#include <Wt/WAnimation.h>

namespace Wt {

WAnimation::WAnimation() = default;

WAnimation::WAnimation(AnimationEffect effect, TimingFunction timing, int durationMs)
    : WAnimation(WFlags<AnimationEffect>(effect), timing, durationMs) {}

WAnimation::WAnimation(WFlags<AnimationEffect> effects, TimingFunction timing, int durationMs)
    : effects_(effects), timing_(timing), duration_(durationMs) {}

void WAnimation::setEffects(WFlags<AnimationEffect> effects) { effects_ = effects; }
WFlags<AnimationEffect> WAnimation::effects() const { return effects_; }
void WAnimation::setTimingFunction(TimingFunction timing) { timing_ = timing; }
TimingFunction WAnimation::timingFunction() const { return timing_; }
void WAnimation::setDuration(int msecs) { duration_ = msecs; }
int WAnimation::duration() const { return duration_; }
bool WAnimation::empty() const { return effects_.empty() || duration_ <= 0; }

}  // namespace Wt
