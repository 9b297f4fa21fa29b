"""Host trace output, and joining a runtime that someone else started."""
import json
import subprocess
import sys

import pytest

import velmor_standin as kit
from startup import calls, start

STARTUP_LINES = [
    "CLR host tracing enabled",
    "Initializing .NET Core host...",
    "Try get module...",
    "No existed module...",
    "wrap dll loaded",
    ".NET Core host ready.",
    "Creating default AppDomain...",
    "Default AppDomain ready.",
]
SHUTDOWN_LINES = ["Shutdowning .NET Core host...", ".NET Core host is down: 0"]


def trace_lines(report):
    return [line for line in report["stdout"].split("\r\n")]


def test_trace_shows_start_up_and_shutdown(tmp_path):
    report_file = tmp_path / "report.json"
    report = start(trace=True, report=str(report_file))
    assert report["ok"], report
    out = report["stdout"]
    positions = [out.index(line + "\r\n") for line in STARTUP_LINES]
    assert positions == sorted(positions)
    runtime = kit.paths()["runtime_root"] + "/netcore6.0"
    for line in (f"NETCORE_DIR: '{runtime}'", f"Loading: '{runtime}/libvelmor.embed.coreclrwrap.so'",
                 f"Loading2: '{runtime}/libcoreclr.so'", "PRODUCT_ASSEMBLY_DIR: '"):
        assert line in out
    # The shutdown happens at exit, after the probe printed its report.
    tail = out[out.index("RESULT:"):]
    assert "Shutdowning .NET Core host...\r\n.NET Core host is down: 0\r\n" in tail
    final = json.loads(report_file.read_text())
    assert [c["fn"] for c in final["loader_calls"]][-1] == "coreclr_wrap_shutdown"
    assert final["live_handles"] == 0 and final["faults"] == []


@pytest.mark.parametrize("value, enabled", [
    ("1", True), (" 7", True), ("0", False), ("-1", False), ("word", False), ("", False),
])
def test_trace_switch(value, enabled):
    report = start(extra={"COREHOST_TRACE": value})
    assert report["ok"], report
    assert ("CLR host tracing enabled" in report["stdout"]) is enabled
    assert (".NET Core host ready." in report["stdout"]) is enabled


def test_shutdown_status_is_traced():
    report = start(trace=True, shutdown_status=-3)
    assert ".NET Core host is down: -3\r\n" in report["stdout"]


def test_joining_module_neither_loads_nor_shuts_down_the_runtime(tmp_path):
    report_file = tmp_path / "report.json"
    report = start(before="""
        kit.preload_and_start_runtime()
    """, trace=True, report=str(report_file))
    assert report["ok"], report
    out = report["stdout"]
    assert "Using existed module...\r\n" in out
    for absent in ("No existed module...", "Loading2:", "Creating default AppDomain...",
                   "Shutdowning .NET Core host..."):
        assert absent not in out
    # Only the test's own start-up loaded the runtime and created the domain.
    assert len(calls(report, "coreclr_wrap_load")) == 1
    assert len(calls(report, "coreclr_wrap_initialize")) == 1
    assert calls(report, "coreclr_wrap_is_domain_initialized")
    final = json.loads(report_file.read_text())
    assert "coreclr_wrap_shutdown" not in [c["fn"] for c in final["loader_calls"]]


# The program prints without flushing: its line sits in the interpreter's
# stdout buffer until exit, while the host writes through C stdio.
BUFFERED_PROGRAM = """
import velmor.gravia
print("PROGRAM: imported")
"""


def output_through_pipe(tmp_path, env):
    done = subprocess.run([sys.executable, "-c", BUFFERED_PROGRAM], env=env,
                          capture_output=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return done.stdout


def output_through_file(tmp_path, env):
    out = tmp_path / "out.txt"
    with open(out, "wb") as sink:
        done = subprocess.run([sys.executable, "-c", BUFFERED_PROGRAM], env=env, stdout=sink,
                              stderr=subprocess.PIPE, timeout=60)
    assert done.returncode == 0, done.stderr
    return out.read_bytes()


@pytest.mark.parametrize("run", [output_through_pipe, output_through_file], ids=["pipe", "file"])
def test_trace_keeps_its_place_around_buffered_program_output(run, tmp_path):
    # Unbuffered mode would make C stdio unbuffered too and hide the fault.
    env = kit.env(trace=True, extra={"PYTHONUNBUFFERED": None})
    lines = run(tmp_path, env).decode("utf-8").splitlines()
    assert lines.count("PROGRAM: imported") == 1, lines
    program = lines.index("PROGRAM: imported")
    for line in STARTUP_LINES:
        assert lines.index(line) < program, (line, lines)
    # The shutdown runs in a static destructor, after the interpreter has
    # flushed its own stdout at exit.
    assert lines[program + 1:] == SHUTDOWN_LINES, lines
