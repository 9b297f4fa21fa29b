"""Recording what reaches sys.unraisablehook in a test."""
import types


def recorder(seen):
    """A hook that appends a copy of each report it is given to `seen`.

    The report the interpreter hands the hook is not tracked by the cycle
    collector, and its traceback leads back to the frame that set the hook:
    kept as it is, the report, the frame and all they hold would never be
    freed."""
    def hook(report):
        seen.append(types.SimpleNamespace(
            exc_type=report.exc_type, exc_value=report.exc_value,
            exc_traceback=report.exc_traceback, err_msg=report.err_msg, object=report.object))

    return hook
