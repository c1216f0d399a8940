"""The compared upload, on Starlette under uvicorn (one worker): POST /upload parses the
multipart form (python-multipart, which spools files past 1 MiB to a temporary file) and
answers the size of each file. Run with the peers' interpreter (.venv-bench):

    python bench/apps/upload_starlette.py PORT
"""

import sys

import uvicorn
from starlette.applications import Starlette
from starlette.responses import PlainTextResponse
from starlette.routing import Route


async def upload(request):
    async with request.form(max_files=100) as form:
        sizes = [str(item.size) for _, item in form.multi_items() if hasattr(item, "size")]
    return PlainTextResponse(" ".join(sizes))


async def ready(request):
    return PlainTextResponse("ready")


app = Starlette(routes=[Route("/upload", upload, methods=["POST"]), Route("/", ready)])

if __name__ == "__main__":
    uvicorn.run(app, host="127.0.0.1", port=int(sys.argv[1]), workers=1, log_level="warning",
                access_log=False)
