"""A first look at korvel: signals connected to Python callables.

Run with `make demo`.
"""

import korvel
from korvel import AnimationEffect, IntSignal, LengthUnit, StringSignal, WAnimation, WLength


def main():
    clicks = IntSignal()
    greeting = StringSignal()

    clicks.connect(lambda: print("clicked (a slot that takes no arguments)"))
    clicks.connect(lambda count: print(f"clicked {count} time(s)"))
    connection = greeting.connect(lambda name: print(f"hello, {name}!"))

    for count in (1, 2):
        clicks.emit(count)
    greeting.emit("Grüße ✓")

    connection.disconnect()
    greeting.emit("nobody hears this")
    print("live connections:", korvel._live_connection_count())

    width = WLength(12.5, LengthUnit.FontEm)
    print(width, "=", width.to_pixels(), "px at a 16px root font")
    fade_in = WAnimation(AnimationEffect.SlideInFromTop | AnimationEffect.Fade)
    print("animation:", fade_in.duration, "ms,", fade_in.timing_function)


if __name__ == "__main__":
    main()
