import gc
import sys

import pytest


@pytest.fixture
def unraisable(monkeypatch):
    """Collects what reaches sys.unraisablehook while the test runs."""
    seen = []
    monkeypatch.setattr(sys, "unraisablehook", seen.append)
    yield seen
    # The reports hold tracebacks whose frames refer back to the test's
    # objects; drop them so those objects die with the test.
    seen.clear()


@pytest.fixture(autouse=True)
def _clean_registry():
    """Each test starts and ends with an empty connection registry."""
    import korvel

    korvel._cleanup_all_connections()
    yield
    gc.collect()
    korvel._cleanup_all_connections()
