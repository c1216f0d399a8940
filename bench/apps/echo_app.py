"""The floor of the clicks benchmark: a bare WebSocket echo on Starlette and uvicorn (one
worker). `/` is a page with a button and a span; its script opens a WebSocket, sends on
every click, and sets the span's text to the reply ("clicked N", counted by the server per
socket). No toolkit, no framework in the page: what is left is the browser's own cost of a
click, a message each way on loopback and a text change. Run with the peers' interpreter
(.venv-bench):

    python bench/apps/echo_app.py PORT
"""

import sys

import uvicorn
from starlette.applications import Starlette
from starlette.responses import HTMLResponse
from starlette.routing import Route, WebSocketRoute

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>echo</title></head>
<body><span id="text">clicked 0</span><button id="button">Change</button>
<script>
const socket = new WebSocket("ws://" + location.host + "/ws");
const text = document.getElementById("text");
socket.onopen = () => { window.echoReady = true; };
socket.onmessage = (message) => { text.textContent = message.data; };
document.getElementById("button").addEventListener("click", () => socket.send("click"));
</script></body></html>
"""


async def page(request):
    return HTMLResponse(PAGE)


async def echo(websocket):
    await websocket.accept()
    count = 0
    while True:
        message = await websocket.receive()
        if message["type"] == "websocket.disconnect":
            return
        count += 1
        await websocket.send_text(f"clicked {count}")


app = Starlette(routes=[Route("/", page), WebSocketRoute("/ws", echo)])

if __name__ == "__main__":
    uvicorn.run(app, host="127.0.0.1", port=int(sys.argv[1]), workers=1, log_level="warning",
                access_log=False)
