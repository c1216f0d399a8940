"""korvel_app.py as one process of examples/deploy/deploy.sh: takes the server options the
script passes (--http-port and --threads; the rest is korvel_app.py's own) and runs
korvel_app.py on that port."""

import argparse
import runpy
import sys
from pathlib import Path

parser = argparse.ArgumentParser()
parser.add_argument("--http-port", required=True)
parser.add_argument("--threads", default="2")
args, _ = parser.parse_known_args()
app = Path(__file__).resolve().parent / "korvel_app.py"
sys.argv = [str(app), args.http_port, "--threads", args.threads]
runpy.run_path(str(app), run_name="__main__")
