"""The server at work on its own: an HTTP request it makes to itself with Http.Client, and
timers whose timeouts run in the session and whose changes it pushes to the page."""

import datetime
import time

from korvel import Http, WBreak, WPushButton, WText, WTimer

# The address the demo serves itself on, for its HTTP client (set by the demo's main()).
SELF_URL = "http://127.0.0.1:8080"

FORTUNES = ["You will write fewer callbacks.", "A widget tree grows in your future.",
            "The server answers before you finish the sentence."]


def fortune(request, response):
    """The /fortune resource the client asks."""
    response.set_mime_type("text/plain; charset=utf-8")
    response.write(FORTUNES[int(time.time()) % len(FORTUNES)])


def show_fortune(text, error, message):
    if error:
        text.text = f" The request failed: {error}"
    else:
        text.text = f" The server says ({message.status}): {message.body}"


def build_http_client(box):
    """A request the server makes to its own /fortune resource with Http.Client."""
    box.add_widget(WText("<h2>Ask the server</h2>"))
    ask = box.add_widget(WPushButton("Fetch a fortune"))
    answer = box.add_widget(WText(""))
    # Made in the session, so on_done runs inside it and may change widgets. A client lives
    # only as long as its Python object: the button's slot keeps it. Its own slot refers to
    # the text alone, so that no cycle runs through the client.
    client = Http.Client()
    client.set_timeout_seconds(5)
    client.on_done(lambda error, message: show_fortune(answer, error, message))

    def fetch():
        if client.get(SELF_URL + "/fortune"):
            answer.text = " asking..."

    ask.clicked.connect(fetch)


def build_timers(box):
    """A stopwatch and a reminder: WTimers whose timeouts run in this session, their changes
    pushed to the page."""
    box.add_widget(WText("<h2>Timers</h2>"))
    shown = box.add_widget(WText("0.0 s "))
    toggle = box.add_widget(WPushButton("Start"))
    box.add_widget(WBreak())
    remind = box.add_widget(WPushButton("Remind me in 2 seconds"))
    note = box.add_widget(WText(""))

    # The buttons' slots keep the timers alive (they go with the page); the timers' own
    # slots refer only to texts, so nothing keeps a timer once its session has ended.
    watch = WTimer()
    watch.interval = datetime.timedelta(milliseconds=100)
    clock = {"since": 0.0, "before": 0.0}  # when the running stretch began; time before it

    def elapsed():
        return clock["before"] + (time.monotonic() - clock["since"])

    watch.timeout.connect(lambda: setattr(shown, "text", f"{elapsed():.1f} s "))

    def start_or_stop():
        if watch.is_active:
            watch.stop()
            clock["before"] = elapsed()
            toggle.text = "Start"
        else:
            clock["since"] = time.monotonic()
            watch.start()
            toggle.text = "Stop"

    toggle.clicked.connect(start_or_stop)

    reminder = WTimer()
    reminder.single_shot = True
    reminder.interval = 2.0  # a float is a number of seconds
    reminder.timeout.connect(lambda: setattr(note, "text", " Time's up!"))

    def remind_me():
        note.text = " Waiting..."
        reminder.stop()  # a second click starts the two seconds again
        reminder.start()

    remind.clicked.connect(remind_me)
