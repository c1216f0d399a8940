"""korvel: the Wt web toolkit's API for Python.

Everything lives in the extension module ``_korvel``; this package re-exports
it and disconnects every Python slot when the interpreter exits.
"""

import atexit as _atexit

import _korvel
from _korvel import *  # noqa: F401,F403
from _korvel import (  # noqa: F401  (underscored names are not star-exported)
    _cleanup_all_connections,
    _flush_slot_error_repeats,
    _live_connection_count,
    _round_trip_date,
    _round_trip_datetime,
    _round_trip_time,
)

__doc__ = _korvel.__doc__

_atexit.register(_cleanup_all_connections)
