"""Imports the drawing module and shows what it started.

With COREHOST_TRACE=1 the runtime host prints its start-up (where it found
the loader library and the assemblies) and, at exit, its shutdown.
"""
import sys

import velmor.gravia as gravia

print(f"velmor.gravia {gravia.VERSION} (compatible back to "
      f"{gravia._BACKWARD_COMPATIBILITY_THRESHOLD})", flush=True)
print(f"version type: {type(gravia.VERSION).__module__}.{type(gravia.VERSION).__qualname__}", flush=True)
print("PyInstaller hook folders:", flush=True)
for folder in gravia.get_pyinstaller_hook_dirs():
    print(f"  {folder}", flush=True)
sys.stdout.flush()
