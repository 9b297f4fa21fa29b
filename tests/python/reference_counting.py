"""Whether this process counts references exactly: a debug interpreter
(sys.gettotalrefcount) running extension modules built for it. A module
built for the release interpreter also loads into Debian's debug one, but its
own reference counting goes uncounted there (every release it makes shows as
a reference gained)."""
import os
import sys
import sysconfig

import pytest


def why_not_counted(*modules):
    """None when references are counted exactly for `modules`, else why not."""
    if not hasattr(sys, "gettotalrefcount"):
        return "needs a debug interpreter (python3-dbg; ./scripts/test.sh --refleaks)"
    suffix = sysconfig.get_config_var("EXT_SUFFIX")
    for module in modules:
        if not module.__file__.endswith(suffix):
            return (f"{module.__name__} is not built for this interpreter "
                    f"({os.path.basename(module.__file__)}, not *{suffix})")
    return None


def require_counted(request, *modules):
    """Skips the test unless references are counted exactly; in the leak
    hunt, which is meant to run it, that is a failure instead."""
    reason = why_not_counted(*modules)
    if reason is None:
        return
    if request.config.pluginmanager.has_plugin("refleaks-hunt"):
        pytest.fail(reason)
    pytest.skip(reason)
