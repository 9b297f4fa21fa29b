import os
import sys

import pytest

import velmor_standin as kit


def _import_in_process():
    """Imports velmor.gravia into this test process, against the stand-in."""
    environment = kit.env()
    for name in ("NETCORE_WRAPPER_NETCORE_DIR_velmor", "NETCORE_WRAPPER_ASSEMBLY_DIR_velmor"):
        os.environ[name] = environment[name]
    for entry in reversed(environment["PYTHONPATH"].split(os.pathsep)):
        if entry not in sys.path:
            sys.path.insert(0, entry)
    import velmor.gravia

    return velmor.gravia


@pytest.fixture(scope="session")
def gravia():
    return _import_in_process()


@pytest.fixture(scope="session")
def standin(gravia):
    """The stand-in core, loaded in this process by the product's start-up."""
    return kit.core()


def run(code, **env):
    """Runs `code` in a fresh interpreter; returns the completed process."""
    return kit.run_python(code, **env)
