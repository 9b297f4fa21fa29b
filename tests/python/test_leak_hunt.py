"""The leak hunt itself (tests/refleaks.py): run over a small test file under
the debug interpreter, it reports the tests that keep a reference or a handle
per run and only those."""
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

import velmor_standin as kit
import velmor_testprobe
from reference_counting import require_counted

TESTS = Path(__file__).resolve().parents[1]

SAMPLE = '''
import pytest

import velmor_standin as kit
import velmor_testprobe

HELD = object()
STATE = {}


@pytest.fixture(scope="session")
def gravia():
    import velmor.gravia
    return velmor.gravia


def test_keeps_a_reference(gravia):
    velmor_testprobe.leak_one(HELD)


def test_keeps_a_handle(gravia):
    kit.new_object("Velmor.Test.Kept")


def test_clean(gravia):
    assert gravia.Color.from_argb(1, 2, 3, 4).b == 4


def test_grows_the_first_time(gravia):
    STATE.setdefault("cache", [object() for _ in range(10)])


@pytest.mark.first_use
def test_marked_as_first_use(gravia):
    velmor_testprobe.leak_one(HELD)


def test_out_of_process():
    velmor_testprobe.leak_one(HELD)


def test_passes_only_the_first_time(gravia):
    STATE["runs"] = STATE.get("runs", 0) + 1
    assert STATE["runs"] == 1
'''

# test: its outcome and what its report says
EXPECTED = {
    "test_keeps_a_reference": ("FAILED", "the total reference count grew in every measured run "
                                         "(growth per run after 3 warm-up runs: references "
                                         "[1, 1, 1], handles [0, 0, 0])"),
    "test_keeps_a_handle": ("FAILED", "the stand-in's live handles grew in every measured run "
                                      "(growth per run after 3 warm-up runs: references "
                                      "[0, 0, 0], handles [1, 1, 1])"),
    "test_clean": ("PASSED", None),
    "test_grows_the_first_time": ("PASSED", None),
    "test_marked_as_first_use": ("PASSED", None),
    "test_out_of_process": ("PASSED", None),
    "test_passes_only_the_first_time": ("FAILED", "failed in run 2 of 6 (the earlier runs passed)"),
}


@pytest.fixture(scope="module")
def hunt(request, tmp_path_factory):
    require_counted(request, velmor_testprobe)
    folder = tmp_path_factory.mktemp("hunt")
    (folder / "test_sample.py").write_text(SAMPLE)
    python_path = os.pathsep.join([str(TESTS), str(Path(velmor_testprobe.__file__).parent)])
    proc = subprocess.run(
        [sys.executable, "-m", "pytest", "-q", "-rA", "-p", "no:cacheprovider", "-p", "refleaks",
         "--refleaks-runs=3:3", "test_sample.py"],
        cwd=folder, env=kit.env(base={**os.environ, "PYTHONPATH": python_path}),
        capture_output=True, text=True, timeout=300)
    return proc


def test_the_hunt_reports_the_leaking_tests_and_only_those(hunt):
    output = hunt.stdout + hunt.stderr
    outcomes = {name: outcome for outcome, name in
                re.findall(r"^(PASSED|FAILED) test_sample\.py::(\w+)", output, re.M)}
    assert outcomes == {name: outcome for name, (outcome, _) in EXPECTED.items()}, output
    for name, (_, text) in EXPECTED.items():
        if text is not None:
            assert text in output, (name, output)
    assert "5 tests repeated, 2 leaking" in output
    assert hunt.returncode == 1
