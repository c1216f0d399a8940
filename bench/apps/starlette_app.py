"""The compared resource, written for Starlette on uvicorn (one worker):
`/hello` answers the same short body as korvel_app.py's CallbackResource.
Run with the peers' interpreter (.venv-bench):

    python bench/apps/starlette_app.py PORT
"""

import sys

import uvicorn
from starlette.applications import Starlette
from starlette.responses import Response
from starlette.routing import Route

BODY = b"hello world"


async def hello(request):
    return Response(BODY, media_type="text/plain")


app = Starlette(routes=[Route("/hello", hello)])

if __name__ == "__main__":
    uvicorn.run(app, host="127.0.0.1", port=int(sys.argv[1]), workers=1, log_level="warning",
                access_log=False)
