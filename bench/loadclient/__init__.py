"""Protocol-level load clients: each session speaks to the server the way its page's
script would (korvel's runtime.js, NiceGUI's socket.io client), without a browser.

`worker.py` is what the suites start, as processes of their own, under the peers'
interpreter (uvloop and python-socketio live there); the korvel client needs nothing
beyond the standard library.
"""
