"""The wrapper generator: reads the type description and emits the C++ of
the wrapper types and of the stand-in's interop classes.

Stages: load (closed key sets, each file validated on its own), resolve
(cross references, counts, naming rules; every error gathered, then stop),
emit (C++ tables interpreted by the hand-written engine).
"""
