"""Runs an import of velmor.gravia (or velmor.revuza) in a fresh interpreter
and reports back.

Start-up state lives for the whole process (the loader library is never
unloaded, the host singletons live until exit), so every start-up scenario
gets an interpreter of its own.
"""
import json
import textwrap

import velmor_standin as kit

_PROBE = """
import json, sys
import velmor_standin as kit

def chain_of(error):
    chain = []
    while error.__cause__ is not None:
        error = error.__cause__
        chain.append([type(error).__name__, str(error)])
    return chain

def attempt():
    try:
        import %(module)s
        return {"ok": True}
    except ImportError as error:
        return {"ok": False, "error": str(error), "chain": chain_of(error),
                "context_is_cause": error.__context__ is error.__cause__}

result = {}
%(before)s
result.update(attempt())
%(after)s
result["loader"] = kit.loader_calls()
result["modules"] = sorted(m for m in sys.modules if m.startswith("velmor"))
print("RESULT:" + json.dumps(result))
"""


def start(before="", after="", module="velmor.gravia", **env):
    """Imports `module` in a subprocess; returns the probe's report."""
    code = _PROBE % {"before": textwrap.dedent(before), "after": textwrap.dedent(after), "module": module}
    done = kit.run_python(code, **env)
    for line in done.stdout.splitlines():
        if line.startswith("RESULT:"):
            report = json.loads(line[len("RESULT:"):])
            report["stdout"] = done.stdout
            report["stderr"] = done.stderr
            report["returncode"] = done.returncode
            return report
    raise AssertionError(f"no report (exit {done.returncode}):\n{done.stdout}\n{done.stderr}")


def load_error(code, module="velmor.gravia"):
    return f"One or more errors occurred while loading the module '{module}' ({code})"


def calls(report, function):
    return [c for c in report["loader"] if c["fn"] == function]
