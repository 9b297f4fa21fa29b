"""The wrapper generator: reads the type description of a product and emits
the C++ of its wrapper types and of the stand-in's interop classes.

Stages: load (`load`: closed key sets, each file validated on its own),
resolve (`resolve`: cross references, kinds, counts, naming rules; every
error gathered, then stop), emit (`emit_product`, `emit_standin`: C++ tables
interpreted by the hand-written engine).
"""
from __future__ import annotations

import pathlib

from . import load as _load
from . import resolve as _resolve
from .load import DescriptionError


def describe(directory) -> "model.Product":
    """The loaded and resolved product of `directory`, or DescriptionError
    listing every problem."""
    errors = []
    product = _load.load(pathlib.Path(directory), errors)
    if product is not None and not errors:
        _resolve.resolve(product, errors)
    if errors:
        raise DescriptionError("\n".join(errors))
    return product


from . import model  # noqa: E402
