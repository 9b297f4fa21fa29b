import ctypes
import gc
import os
import sys

import pytest

import velmor_standin as kit
from managed_collections import check_nothing_left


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
def d2(gravia):
    """velmor.gravia.drawing2d."""
    import velmor.gravia.drawing2d

    return velmor.gravia.drawing2d


@pytest.fixture(scope="session")
def revuza(gravia):
    """Imports velmor.revuza into this test process, next to velmor.gravia
    (whose import set up the environment and sys.path)."""
    import velmor.revuza

    return velmor.revuza


@pytest.fixture(scope="session")
def standin(gravia):
    """The stand-in core, loaded in this process by the product's start-up."""
    return kit.core()


@pytest.fixture(scope="module")
def native(gravia):
    """The product's extension module, for calls to its exported functions."""
    return ctypes.PyDLL(gravia.__file__)


@pytest.fixture(scope="session")
def revuza_native(revuza):
    """velmor.revuza's extension module with its result builders typed: the
    class-result wrapper (a handle and a type) and the runtime-type one (a
    handle and a type key)."""
    library = ctypes.PyDLL(revuza.__file__)
    library.fn_conv_clr_clsobj_to_py_clsobj.restype = ctypes.py_object
    library.fn_conv_clr_clsobj_to_py_clsobj.argtypes = [ctypes.c_void_p, ctypes.py_object]
    library.fn_write_py_tpo.restype = ctypes.py_object
    library.fn_write_py_tpo.argtypes = [ctypes.c_void_p, ctypes.c_int64]
    return library


@pytest.fixture
def r(revuza, live):
    """velmor.revuza for a test that must free every handle it made (the
    tests of the presentation types)."""
    yield revuza
    gc.collect()


@pytest.fixture(scope="session")
def revuza_object(revuza_native):
    """Makes a velmor.revuza wrapper of a new managed object of the type
    named by its map key ("Velmor.Revuza.TabCollection"), as a result of
    that runtime type would arrive."""
    return lambda key: revuza_native.fn_write_py_tpo(kit.new_object(key), kit.type_key(key))


@pytest.fixture
def live(standin, request):
    """Checks that a test frees every handle and managed storage it made."""
    handles, storage = kit.live_handles(), kit.storage_count()
    yield
    # Values of other fixtures stay referenced by the test item until its
    # teardown ends; drop them first.
    for name in request.node.funcargs:
        if name not in ("live", "standin", "gravia", "request"):
            request.node.funcargs[name] = None
    check_nothing_left(handles, storage)


def revuza_handle(wrapper):
    """The managed handle a presentation wrapper holds (its first field)."""
    return ctypes.c_void_p.from_address(id(wrapper) + object.__basicsize__).value


def reloaded(revuza, presentation):
    """The presentation saved to memory (PPTX) and read back."""
    import io
    buffer = io.BytesIO()
    presentation.save(buffer, revuza.export.SaveFormat.PPTX)
    buffer.seek(0)
    return revuza.Presentation(buffer)


def run(code, **env):
    """Runs `code` in a fresh interpreter; returns the completed process."""
    return kit.run_python(code, **env)
