"""The level checks (tests/levels/): programs that must behave the same on
every interpreter level, run here on the suite's level; scripts/test.sh runs
them on 3.6 through tests/check_levels.py."""
import sys
import pathlib

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))

import check_levels  # noqa: E402
import velmor_standin as kit  # noqa: E402


@pytest.mark.parametrize("path", check_levels.checks(), ids=lambda path: path.stem)
def test_level_check(path):
    proc = check_levels.run(sys.executable, kit.build_dir(), path)
    assert proc.returncode == 0, proc.stdout + proc.stderr
