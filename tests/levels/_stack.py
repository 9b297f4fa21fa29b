"""Calls made from a given depth of the stack (the level checks and the
tests of calls near the recursion limit)."""
import sys


def depth():
    """The number of frames on the stack of the caller, its own counted."""
    frame, count = sys._getframe(1), 0
    while frame is not None:
        frame, count = frame.f_back, count + 1
    return count


def at_depth(wanted, call):
    """What call() gives when called from `wanted` frames deep."""
    return at_depth(wanted, call) if depth() < wanted else call()
