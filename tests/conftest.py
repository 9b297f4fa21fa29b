import os
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
BUILD = pathlib.Path(os.environ.get("VELMOR_BUILD_DIR", ROOT / "build"))
os.environ.setdefault("VELMOR_BUILD_DIR", str(BUILD))

# The stand-in's test kit and the test-only helper modules.
sys.path.insert(0, str(ROOT / "standin" / "kit"))
sys.path.insert(0, str(BUILD / "tests" / "python"))


def pytest_configure(config):
    config.addinivalue_line(
        "markers", "first_use: checks what the process does the first time it meets something "
        "it then remembers (a lookup, a cache entry); the leak hunt (tests/refleaks.py) runs "
        "it once instead of repeating it")
