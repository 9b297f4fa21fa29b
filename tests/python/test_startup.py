"""A successful start-up of velmor.gravia and what it hands the runtime."""
import os
import sys

import pytest

import velmor_standin as kit
from startup import calls, start


@pytest.fixture(scope="module")
def report():
    return start(after="""
        import velmor.gravia as g
        result["version"] = [g.VERSION.major, g.VERSION.minor, g.VERSION.patch, g.VERSION.sub, g.VERSION.view]
        t = g._BACKWARD_COMPATIBILITY_THRESHOLD
        result["threshold"] = [t.major, t.minor, t.patch, t.sub, t.view]
        result["file"] = g.__file__
        result["hooks"] = g.get_pyinstaller_hook_dirs()
        result["registered"] = kit.registered_callbacks("WrpInterop.Velmor.Gravia")
        result["managed"] = kit.managed_calls()
    """)


def test_import_succeeds_with_the_version_attributes(report):
    assert report["ok"], report
    assert report["version"] == [23, 11, 0, 0, "23.11.0.0"]
    assert report["threshold"] == [22, 6, 0, 0, "22.6.0.0"]


def test_hook_dirs_are_the_module_folder_and_three_names(report):
    folder = os.path.dirname(report["file"])
    assert report["hooks"] == [os.path.join(folder, "__pyinstaller")] + [
        os.path.join(folder, name, "__pyinstaller") for name in ("gravia", "quenda", "tambrel")
    ]


def test_common_wrapper_modules_are_importable(report):
    assert {"velmor.gravia._wrpgen", "velmor.gravia._wrpgen._interop",
            "velmor.gravia._wrpgen._generic"} <= set(report["modules"])


def test_runtime_is_loaded_and_the_domain_created_as_specified(report):
    paths = kit.paths()
    runtime = os.path.join(paths["runtime_root"], "netcore6.0")
    (load,) = calls(report, "coreclr_wrap_load")
    assert load["path"] == os.path.join(runtime, "libcoreclr.so")
    (init,) = calls(report, "coreclr_wrap_initialize")
    assert init["exe_path"] == os.path.realpath(sys.executable)
    assert init["domain_name"] == "VelmorCLRHostDomain"
    assert init["property_count"] == 5
    assemblies = sorted(os.listdir(paths["assemblies_root"]))
    app_paths = dict(init["properties"])["APP_PATHS"].split(":")
    # Every assembly folder, "gravia" last, then the runtime folder once.
    assert app_paths[-2:] == [os.path.join(paths["assemblies_root"], "gravia"), runtime]
    assert sorted(os.path.basename(p) for p in app_paths[:-1]) == assemblies
    joined = ":".join(app_paths)
    assert init["properties"] == [
        ["TRUSTED_PLATFORM_ASSEMBLIES", ""],
        ["APP_PATHS", joined],
        ["APP_NI_PATHS", joined],
        ["NATIVE_DLL_SEARCH_DIRECTORIES", joined],
        ["AppDomainCompatSwitch", "UseLatestBehaviorWhenTFMNotSpecified"],
    ]


EXCHANGE_BIND_ORDER = [
    "GetTypeName", "SetExceptionCallback", "SetCatchAndClearErrorCallback",
    "SetU16StrBuilderCallback", "SetPyUnraisableStrBuilderCallback", "SetPyStrBuilderCallback",
    "SetPyBytesBuilderCallback", "SetPyObjApiCallbacks", "SetPyStaticCallbacks",
    "SetPyGenericCallbacks", "FreePendingArgs", "FreeInstance", "FreeInstance", "InitServices",
    "BoxStcTarget",
]
OBJECT_BIND_ORDER = [
    "ToStringOfObj", "ToStringOfStc", "GetHashOfObj", "GetHashOfStc", "IsEqualsOfObj",
    "IsEqualsOfStc", "IsTypeOf", "GetTypeName", "GetObjType", "GetStcType", "Dispose",
]


def test_service_hosts_bind_their_members_in_order(report):
    bound = [(c["class"], c["member"]) for c in calls(report, "coreclr_wrap_create_delegate")]
    assert all(c["result"] == 0 for c in calls(report, "coreclr_wrap_create_delegate"))
    assert all(c["assembly"] == "WrpInterop.Velmor.Gravia"
               for c in calls(report, "coreclr_wrap_create_delegate"))
    assert bound == [("Velmor.WrpGen.Interop.ExchangeHost", m) for m in EXCHANGE_BIND_ORDER] + [
        ("Velmor.WrpGen.Interop.ObjectHost", m) for m in OBJECT_BIND_ORDER
    ]


def test_callbacks_are_registered_in_order_before_the_services_start(report):
    managed = [c["member"] for c in report["managed"]
               if c["class"] == "Velmor.WrpGen.Interop.ExchangeHost"]
    assert managed == [
        "SetExceptionCallback", "SetCatchAndClearErrorCallback", "SetU16StrBuilderCallback",
        "SetPyStrBuilderCallback", "SetPyUnraisableStrBuilderCallback", "SetPyObjApiCallbacks",
        "SetPyStaticCallbacks", "SetPyGenericCallbacks", "SetPyBytesBuilderCallback",
        "InitServices",
    ]


def _fnv1a(*fields):
    value = 0x811C9DC5
    for field in fields:
        for byte in (field & 0xFFFFFFFF).to_bytes(4, "little"):
            value = ((value ^ byte) * 0x01000193) & 0xFFFFFFFF
    value -= (value & 0x80000000) << 1
    return -2 if value == -1 else value


class TestVersionType:
    def test_type_and_text_forms(self, gravia):
        version_type = gravia._ModuleVersionType
        assert type(gravia.VERSION) is version_type
        assert type(gravia._BACKWARD_COMPATIBILITY_THRESHOLD) is version_type
        assert version_type.__name__ == "_ModuleVersionType"
        assert version_type.__module__ == "velmor.gravia"
        assert str(gravia.VERSION) == "23.11.0.0"
        assert repr(gravia.VERSION) == "<velmor.gravia._ModuleVersionType: 23.11.0.0>"

    def test_hash_is_fnv1a_of_the_four_fields(self, gravia):
        assert hash(gravia.VERSION) == _fnv1a(23, 11, 0, 0)
        assert hash(gravia._BACKWARD_COMPATIBILITY_THRESHOLD) == _fnv1a(22, 6, 0, 0)

    def test_comparisons(self, gravia):
        version, threshold = gravia.VERSION, gravia._BACKWARD_COMPATIBILITY_THRESHOLD
        assert version > threshold and version >= threshold and threshold < version
        assert version == version and not version != version and version <= version
        assert not (version == (23, 11, 0, 0))
        assert version != "23.11.0.0"
        with pytest.raises(TypeError):
            version < (23, 11, 0, 0)

    def test_read_only_and_not_constructible(self, gravia):
        with pytest.raises(AttributeError):
            gravia.VERSION.major = 1
        with pytest.raises(TypeError):
            gravia._ModuleVersionType()
        with pytest.raises(TypeError):
            class Sub(gravia._ModuleVersionType):
                pass

    def test_hook_dirs_take_no_arguments(self, gravia):
        with pytest.raises(TypeError):
            gravia.get_pyinstaller_hook_dirs(1)


def test_field_order_decides_and_sibling_version_objects_do_not_compare():
    # Versions of other values come from a fresh process: the version type
    # has no constructor, so compare the sibling's objects with ours.
    report = start(after="""
        import velmor.gravia as g, velmor.tambrel as t
        result["cross_eq"] = g.VERSION == t.VERSION
        try:
            g.VERSION < t.VERSION
            result["cross_lt"] = "no error"
        except TypeError:
            result["cross_lt"] = "TypeError"
    """, extra={"VELMOR_STANDIN_TAMBREL_VERSION": "23.11.0.0"})
    assert report["ok"], report
    assert report["cross_eq"] is False
    assert report["cross_lt"] == "TypeError"


# (module, collector enabled, objects frozen before the import)
COLLECTOR_CASES = [
    ("velmor.gravia", True, False),
    ("velmor.gravia", False, False),
    ("velmor.gravia", True, True),
    ("velmor.revuza", True, False),
    ("velmor.revuza", False, False),
    ("velmor.revuza", True, True),
]


@pytest.mark.parametrize("module, enabled, frozen", COLLECTOR_CASES)
def test_import_leaves_the_collector_as_it_found_it(module, enabled, frozen):
    # The builders' objects go straight to the oldest generation when the
    # builders paused a running collector; nothing frozen is thawed, and a
    # stopped collector is left alone.
    report = start(before=f"""
        import gc
        {'gc.enable()' if enabled else 'gc.disable()'}
        {'gc.freeze()' if frozen else ''}
        result["frozen_before"] = gc.get_freeze_count()
        """, after=f"""
        import gc, sys
        result["collector"] = gc.isenabled()
        result["frozen_after"] = gc.get_freeze_count()
        made = sys.modules["{module}"].__dict__["_wrpgen"]
        # Which generation holds an object can be asked from 3.8.
        if sys.version_info >= (3, 8):
            result["oldest"] = any(o is made for o in gc.get_objects(generation=2))
        """, module=module)
    assert report["ok"], report
    assert report["collector"] is enabled
    if frozen:
        assert 0 < report["frozen_after"] <= report["frozen_before"]
    else:
        assert report["frozen_after"] == 0
    assert report.get("oldest", enabled and not frozen) is (enabled and not frozen)
