"""The build statistics' compiler launcher (scripts/compile-stats): one log
line per successful step with its wall time, its CPU time (that of the
processes it waited for, not of the launcher) and its peak memory, named
after the step's output; a failed step logs nothing and keeps its status."""
import pathlib
import subprocess
import sys

import pytest

LAUNCHER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "compile-stats"

# A child that spends about 0.3 s of CPU time in a busy loop and holds about
# 64 MiB, then ends with the given status.
BUSY = ("import sys, time\n"
        "block = bytearray(64 << 20)\n"
        "end = time.process_time() + 0.3\n"
        "while time.process_time() < end: pass\n"
        "sys.exit(int(sys.argv[1]))\n")


def run(tmp_path, status, output_args):
    log = tmp_path / "steps.log"
    command = [sys.executable, "-c", BUSY, str(status), *output_args]
    done = subprocess.run([sys.executable, "-S", str(LAUNCHER), str(log), *command])
    return done.returncode, log.read_text().splitlines() if log.exists() else []


@pytest.mark.parametrize("output_args, output", [
    (["-o", "unit.cpp.o"], "unit.cpp.o"),
    (["-ounit.cpp.o"], "unit.cpp.o"),
    ([], "?"),
])
def test_a_successful_step_logs_its_cpu_time_and_peak(tmp_path, output_args, output):
    status, lines = run(tmp_path, 0, output_args)
    assert status == 0
    assert len(lines) == 1
    wall, cpu, kilobytes, name = lines[0].split(" ", 3)
    assert name == output
    # The child's own CPU time, not the launcher's (which only waits).
    assert 0.3 <= float(cpu) < 0.3 + 2.0
    assert float(wall) >= 0.3
    assert int(kilobytes) >= 64 * 1024


@pytest.mark.parametrize("status", [1, 3])
def test_a_failed_step_logs_nothing_and_keeps_its_status(tmp_path, status):
    assert run(tmp_path, status, ["-o", "unit.cpp.o"]) == (status, [])
