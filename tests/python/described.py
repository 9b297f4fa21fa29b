"""The type description as the tests see it: the resolved records of the
drawing product, read through the generator's loader.

This is the one place the tests reach the generator; everything else asks
these functions, so a change of the loader's interface is one edit here."""
import functools
import os
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
# Another description's build can be swept too (the build must be made from it).
DESCRIPTION = pathlib.Path(os.environ.get("VELMOR_SWEEP_DESCRIPTION", ROOT / "description" / "gravia"))


@functools.lru_cache(maxsize=None)
def _modules() -> tuple:
    """The resolved modules of the drawing product, in the loader's order."""
    tools = str(ROOT / "tools")
    if tools not in sys.path:
        sys.path.insert(0, tools)
    import wrapgen

    return tuple(wrapgen.describe(DESCRIPTION).modules)


def types() -> list:
    """Every described class, static class, interface, struct and native value
    type, module by module in registration order."""
    return [t for module in _modules() for t in module.types]


def enums() -> list:
    """Every described enumeration, module by module in registration order."""
    return [e for module in _modules() for e in module.enums]


def bound_members(t) -> list:
    """The members the host of `t` binds from its member lists, in binding
    order (constructors, method overloads, property accessors, static
    getters); the cast members left out."""
    casts = set(t.cast_members())
    return [m for m in t.bind_order() if m not in casts]


def stored_key(param) -> str:
    """The property key under which the stand-in's constructor keeps the
    argument of `param` (its keyword, or the Python name of the property it
    initialises)."""
    return param.key or param.keyword


def array_id(kind: str) -> str:
    """The generic instantiation behind an array kind ("PointF[]")."""
    for t in types():
        for m in t.methods:
            for o in m.overloads:
                for ref in [o.result_ref] + [p.kind_ref for p in o.params]:
                    if ref is not None and ref.word == kind:
                        return ref.target.id
        for p in t.props:
            if p.kind == kind:
                return p.kind_ref.target.id
    raise KeyError(kind)
