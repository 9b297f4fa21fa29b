"""Leak hunt: a pytest plugin that repeats each in-process test and fails the
ones that keep growing the interpreter's total reference count or the
stand-in's live handles.

    python3-dbg -m pytest -p refleaks [--refleaks-runs=WARMUPS:RUNS]
                                      [--refleaks-shard=K/N] tests

It needs a debug interpreter (sys.gettotalrefcount) running extensions built
for it (./scripts/test.sh --refleaks). A test is repeated when it uses this
process's velmor.gravia (the `gravia` fixture, directly or through other
fixtures); tests that only start interpreters of their own or run the
generator run once, as usual, and so do the tests marked `first_use`, which
check what the process does the first time and cannot be repeated in it.

Each repeated test runs WARMUPS times, then RUNS times more; after the last
warm-up and after each measured run the cycles are collected and the total
reference count and the live handles are read. The warm-ups absorb one-time
growth (interned names, the first binding of a host, caches that fill once);
a test leaks when a count grows by at least one in every measured run, which
catches a single reference per call. Growth in only some of the runs (a
cache that fills in steps, a free list) is not reported.

The runs share every fixture broader than the test: between them only the
test's own fixtures are torn down. Module and session set-up thus count as
warm-up, and what pytest itself adds per run (finalizers of the shared
fixtures, report sections, warnings) is dropped so that the harness does not
grow.

The counts are only exact in a process with no other Python thread: run
shards side by side (--refleaks-shard) rather than pytest-xdist, whose
worker receives the next tests on a thread of its own while one is measured.
"""
import functools
import gc
import sys
import warnings

import pytest
from _pytest.fixtures import FixtureDef
from _pytest.reports import TestReport
from _pytest.runner import CallInfo, runtestprotocol

# The fixture through which a test uses the product in this process.
IN_PROCESS_FIXTURE = "gravia"
DEFAULT_RUNS = "4:6"


def pytest_addoption(parser):
    group = parser.getgroup("refleaks", "leak hunt (needs a debug interpreter)")
    group.addoption("--refleaks-runs", default=DEFAULT_RUNS, metavar="WARMUPS:RUNS",
                    help="warm-up runs and measured runs of each in-process test "
                         f"(default {DEFAULT_RUNS})")
    group.addoption("--refleaks-shard", default=None, metavar="K/N",
                    help="run only the K-th of N interleaved shares of the tests (1 <= K <= N)")


def _pair(option, text, check):
    try:
        first, second = (int(part) for part in text.split(option[1]))
    except ValueError:
        raise pytest.UsageError(f"{option[0]}: expected {option[2]}, got {text!r}")
    message = check(first, second)
    if message:
        raise pytest.UsageError(f"{option[0]}: {message}")
    return first, second


def _runs(text):
    return _pair(("--refleaks-runs", ":", "WARMUPS:RUNS"), text,
                 lambda w, r: "at least 1 warm-up and 2 measured runs" if w < 1 or r < 2 else None)


def _shard(text):
    return _pair(("--refleaks-shard", "/", "K/N"), text,
                 lambda k, n: "K must be between 1 and N" if not 1 <= k <= n else None)


def pytest_configure(config):
    if not hasattr(sys, "gettotalrefcount"):
        raise pytest.UsageError("refleaks: this interpreter does not count references "
                                "(run the tests under a debug interpreter, python3-dbg)")
    if not any(line.startswith("first_use:") for line in config.getini("markers")):
        config.addinivalue_line(
            "markers", "first_use: checks what the process does the first time; run once")
    config.pluginmanager.register(_Hunt(config), "refleaks-hunt")


class _Hunt:
    def __init__(self, config):
        self.warmups, self.runs = _runs(config.getoption("refleaks_runs"))
        shard = config.getoption("refleaks_shard")
        self.shard = _shard(shard) if shard else None
        self.repeated = 0
        self.leaks = []

    def pytest_report_header(self):
        share = f", share {self.shard[0]} of {self.shard[1]}" if self.shard else ""
        return (f"refleaks: in-process tests {self.warmups} warm-up and {self.runs} "
                f"measured runs{share}")

    @pytest.hookimpl(trylast=True)
    def pytest_collection_modifyitems(self, config, items):
        if self.shard is None:
            return
        k, n = self.shard
        kept = [item for index, item in enumerate(items) if index % n == k - 1]
        others = [item for index, item in enumerate(items) if index % n != k - 1]
        if others:
            config.hook.pytest_deselected(items=others)
        items[:] = kept

    @pytest.hookimpl(tryfirst=True)
    def pytest_runtest_protocol(self, item, nextitem):
        if IN_PROCESS_FIXTURE not in getattr(item, "fixturenames", ()):
            return None
        if item.get_closest_marker("first_use") is not None:
            return None
        self.repeated += 1
        item.ihook.pytest_runtest_logstart(nodeid=item.nodeid, location=item.location)
        # What lives before the test is left out of the collections that
        # precede each count: they only look through what the runs made,
        # which keeps them fast (the whole heap takes a debug interpreter a
        # tenth of a second). Garbage left by earlier tests waits until the
        # test is over.
        gc.freeze()
        try:
            reports = self._repeat(item, nextitem)
        finally:
            gc.unfreeze()
        for report in reports:
            item.ihook.pytest_runtest_logreport(report=report)
        item.ihook.pytest_runtest_logfinish(nodeid=item.nodeid, location=item.location)
        return True

    def _repeat(self, item, nextitem):
        total = self.warmups + self.runs
        # Preallocated, so that storing a count leaves the number of
        # references alone: index 0 is read after the last warm-up.
        refs = [0] * (self.runs + 1)
        handles = [0] * (self.runs + 1)
        same_scope = _SameScope(item)
        properties = list(item.user_properties)
        finalizers = None
        # The last run's reports and warnings stay referenced while the next
        # one is measured: every count includes one set of them.
        reports = caught = None
        for run in range(total):
            with warnings.catch_warnings(record=True) as caught:
                reports = runtestprotocol(item, nextitem=same_scope, log=False)
            if not all(report.passed for report in reports):
                if run > 0:
                    note = f"failed in run {run + 1} of {total} (the earlier runs passed)"
                    for report in reports:
                        report.sections.append(("refleaks", note))
                return self._finish(item, nextitem, reports, caught)
            if run < total - 1:
                # The capture and logging plugins add sections to the item
                # in every phase; only the last run's are reported.
                item._report_sections.clear()
                item.user_properties[:] = properties
            if finalizers is None:
                finalizers = _FixtureFinalizers(item)
            else:
                finalizers.drop_repeated()
            if run >= self.warmups - 1:
                index = run - (self.warmups - 1)
                refs[index], handles[index] = _measure()
        ref_growth = [refs[i + 1] - refs[i] for i in range(self.runs)]
        handle_growth = [handles[i + 1] - handles[i] for i in range(self.runs)]
        leaked = [f"{what} grew in every measured run"
                  for what, growth in (("the total reference count", ref_growth),
                                       ("the stand-in's live handles", handle_growth))
                  if all(delta >= 1 for delta in growth)]
        if leaked:
            self.leaks.append(item.nodeid)
            text = (f"leak: {' and '.join(leaked)} (growth per run after {self.warmups} "
                    f"warm-up runs: references {ref_growth}, handles {handle_growth})")
            call = next((r for r in reports if r.when == "call"), reports[-1])
            call.outcome = "failed"
            call.longrepr = text
        return self._finish(item, nextitem, reports, caught)

    @staticmethod
    def _finish(item, nextitem, reports, caught):
        """Tears down what the next test does not share, as the last test of a
        scope would have (a failure there becomes the teardown's report), and
        passes on the warnings of the last run."""
        call = CallInfo.from_call(lambda: item.session._setupstate.teardown_exact(nextitem),
                                  when="teardown")
        if call.excinfo is not None:
            failed = TestReport.from_item_and_call(item, call)
            reports = [r for r in reports if r.when != "teardown"] + [failed]
        for message in caught or ():
            warnings.warn_explicit(message.message, message.category, message.filename,
                                   message.lineno, source=message.source)
        return reports

    def pytest_terminal_summary(self, terminalreporter):
        if self.repeated or self.leaks:
            terminalreporter.write_sep("=", "refleaks")
            terminalreporter.write_line(f"{self.repeated} tests repeated, {len(self.leaks)} leaking")
            for nodeid in self.leaks:
                terminalreporter.write_line(f"leaking: {nodeid}")


class _SameScope:
    """Stands for a next test that shares every scope of `item` but the test
    itself: the teardown after a run ends only the test's own fixtures."""

    def __init__(self, item):
        self._chain = item.listchain()[:-1]

    def listchain(self):
        return self._chain


class _FixtureFinalizers:
    """Every use of a fixture broader than the test adds a finalizer that
    finishes it, to the scope's node and to each fixture it depends on, and
    they stay until the scope ends. Taken after the first run, this drops
    what later runs add for a fixture that an entry already finishes."""

    def __init__(self, item):
        lists = [entry[0] for entry in item.session._setupstate.stack.values()]
        for definitions in item._fixtureinfo.name2fixturedefs.values():
            lists.extend(definition._finalizers for definition in definitions)
        self._lists = [(finalizers, len(finalizers)) for finalizers in lists]

    def drop_repeated(self):
        for finalizers, kept in self._lists:
            finished = {id(f) for f in map(_finished_fixture, finalizers[:kept]) if f is not None}
            index = kept
            while index < len(finalizers):
                fixture = _finished_fixture(finalizers[index])
                if fixture is None:
                    index += 1
                elif id(fixture) in finished:
                    del finalizers[index]
                else:
                    finished.add(id(fixture))
                    index += 1


def _finished_fixture(finalizer):
    """The fixture definition whose finish `finalizer` calls, for the two
    forms pytest registers (a partial of the method, a lambda over it)."""
    if isinstance(finalizer, functools.partial):
        target = getattr(finalizer.func, "__self__", None)
        return target if isinstance(target, FixtureDef) else None
    for cell in getattr(finalizer, "__closure__", None) or ():
        try:
            value = cell.cell_contents
        except ValueError:
            continue
        if isinstance(value, FixtureDef):
            return value
    return None


def _live_handles():
    kit = sys.modules.get("velmor_standin")
    return kit.live_handles() if kit is not None else 0


def _measure():
    """(total references, live handles). Cycles freed by the run go first; the
    handles are read before the references, so that what the first reading
    sets up in the kit is not counted as the next run's; the type attribute
    cache holds references to names, so it is emptied for every count."""
    gc.collect()
    gc.collect()
    handles = _live_handles()
    sys._clear_type_cache()
    return sys.gettotalrefcount(), handles
