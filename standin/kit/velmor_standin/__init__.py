"""Test kit for the stand-in runtime platform.

Two ways to use it:

* Subprocess tests: ``env()`` builds the environment a product process needs
  to find the stand-in (the same variables and folders the real platform
  uses), ``run_python()`` runs code in such a process, ``read_report()``
  reads the JSON the stand-in writes at exit.
* In-process tests: ``core()`` is the stand-in core library loaded with
  ctypes; the module-level helpers wrap its C interface.

Only the standard library is used, as every interpreter level from 3.6 has
it: the level checks import the kit on 3.6 too.
"""

import contextlib
import ctypes
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

__all__ = [
    "ASSEMBLIES", "EXCHANGE_HOST", "OBJECT_HOST", "LOADER_NAME", "VARIANTS",
    "SI_API_DISPOSABLE", "SI_API_ENUMERATOR", "SI_API_ENUMERABLE", "SI_API_CNT_COLLECTION",
    "SI_API_CNT_LIST", "PROTOCOL_TYPES", "DEFAULT_ENUMERATOR_TYPE",
    "STATUS_OK", "STATUS_NO_DOMAIN", "STATUS_POINTER", "STATUS_INVALID_ARG",
    "STATUS_ASSEMBLY_NOT_FOUND", "STATUS_BAD_IMAGE", "STATUS_MISSING_MEMBER",
    "NOT_LOADED", "NO_CALLBACK",
    "build_dir", "paths", "variant_path", "env", "run_python", "read_report", "make_runtime_root",
    "core", "loader_calls", "managed_calls", "managed_call_count", "clear_log",
    "live_handles", "live_types", "faults", "fault_count", "clear_faults",
    "set_missing", "clear_missing", "set_throw", "clear_throw",
    "set_load_result", "set_init_status", "set_shutdown_status", "state",
    "new_object", "new_alias", "free_handle", "handle_state", "handle_id", "type_key",
    "set_hash", "set_string", "set_equals_key", "set_property", "remove_property",
    "object_info", "raise_managed", "catch_and_clear", "last_catch",
    "registered_callbacks", "registered_callback_address", "write_report",
    "load_loader", "preload_and_start_runtime", "create_delegate",
    "make_enumerable", "make_disposable", "dispose_count", "object_wrapper",
    "LIST_INTERFACES", "ARRAY_INTERFACES", "COLLECTION_BASE_INTERFACES",
    "READ_ONLY_COLLECTION_BASE_INTERFACES",
    "make_list", "make_array", "make_array_list", "make_collection_base",
    "make_read_only_collection_base", "list_over", "sequence_over", "iterable_over",
    "make_stream", "stream_over", "stream_bytes", "storage_count",
    "set_elements", "elements", "is_disposed", "refuse_disposed",
]

# ---- names and status codes -------------------------------------------------

ASSEMBLIES = {
    "gravia": "WrpInterop.Velmor.Gravia",
    "revuza": "WrpInterop.Velmor.Revuza",
}
EXCHANGE_HOST = "Velmor.WrpGen.Interop.ExchangeHost"
OBJECT_HOST = "Velmor.WrpGen.Interop.ObjectHost"
LOADER_NAME = "libvelmor.embed.coreclrwrap.so"

# Protocol interop classes and the managed type each answers for.
SI_API_DISPOSABLE = "Velmor.WrpGen.Interop.SiApiDisposable"
SI_API_ENUMERATOR = "Velmor.WrpGen.Interop.SiApiEnumerator"
SI_API_ENUMERABLE = "Velmor.WrpGen.Interop.SiApiEnumerable"
SI_API_CNT_COLLECTION = "Velmor.WrpGen.Interop.SiApiCntCollection"
SI_API_CNT_LIST = "Velmor.WrpGen.Interop.SiApiCntList"
PROTOCOL_TYPES = {
    SI_API_DISPOSABLE: "System.IDisposable",
    SI_API_ENUMERATOR: "System.Collections.IEnumerator",
    SI_API_ENUMERABLE: "System.Collections.IEnumerable",
    SI_API_CNT_COLLECTION: "System.Collections.ICollection",
    SI_API_CNT_LIST: "System.Collections.IList",
}
DEFAULT_ENUMERATOR_TYPE = "System.Collections.ArrayList+ArrayListEnumeratorSimple"
VARIANTS = ("full", "no_load", "no_initialize", "no_create_delegate",
            "no_shutdown", "no_is_domain_initialized")

STATUS_OK = 0
STATUS_NO_DOMAIN = -2147467259          # 0x80004005
STATUS_POINTER = -2147467261            # 0x80004003
STATUS_INVALID_ARG = -2147024809        # 0x80070057
STATUS_ASSEMBLY_NOT_FOUND = -2147024894  # 0x80070002
STATUS_BAD_IMAGE = -2147024885          # 0x8007000B
STATUS_MISSING_MEMBER = -2146233069     # 0x80131513

# Answers of raise_managed / catch_and_clear that do not come from the product.
NOT_LOADED = -1000
NO_CALLBACK = -1001

_KIT_DIR = Path(__file__).resolve().parent.parent
_REPO = Path(__file__).resolve().parents[3]
_ENV_PREFIXES = ("VELMOR_STANDIN_",)
_ENV_NAMES = ("COREHOST_TRACE",)


# ---- paths ------------------------------------------------------------------

def build_dir() -> Path:
    """The build directory: $VELMOR_BUILD_DIR, else <repo>/build."""
    value = os.environ.get("VELMOR_BUILD_DIR")
    return Path(os.path.abspath(value)) if value else _REPO / "build"


def paths() -> dict:
    """Important paths of the build, as strings (they need not exist yet)."""
    build = build_dir()
    standin = build / "standin"
    assemblies = standin / "assemblies"
    return {
        "repo": str(_REPO),
        "build": str(build),
        "standin": str(standin),
        "core_lib": str(standin / "lib" / "libvelmor_standin_core.so"),
        "runtime_root": str(standin / "runtime"),
        "loader": str(standin / "runtime" / "netcore6.0" / LOADER_NAME),
        "variants_dir": str(standin / "variants"),
        "assemblies_root": str(assemblies),
        "assemblies": {word: str(assemblies / word / f"{name}.dll")
                       for word, name in ASSEMBLIES.items()},
        "product_python": str(build / "python"),
        "standin_python": str(standin / "python"),
        "python_dirs": [str(build / "python"), str(standin / "python")],
        "kit_dir": str(_KIT_DIR),
    }


def variant_path(variant: str) -> str:
    """The loader file of a variant ("full", "no_load", ...)."""
    return os.path.join(paths()["variants_dir"], variant, LOADER_NAME)


# ---- subprocess environment ---------------------------------------------------

def _missing_entry(entry) -> str:
    if isinstance(entry, str):
        return entry
    entry = tuple(entry)
    if len(entry) == 3:
        return "|".join(_escape(x) for x in entry)
    if len(entry) == 4:
        return "|".join(_escape(x) for x in entry[:3]) + f"={int(entry[3])}"
    raise ValueError(f"missing entry needs 3 or 4 fields: {entry!r}")


def _throw_entry(entry) -> str:
    if isinstance(entry, str):
        return entry
    entry = tuple(entry)
    if len(entry) not in (4, 5):
        raise ValueError(f"throw entry needs 4 or 5 fields: {entry!r}")
    asm, cls, member, name = entry[:4]
    message = entry[4] if len(entry) == 5 else None
    text = "|".join(_escape(x) for x in (asm, cls, member))
    text += "=" + ("<null>" if name is None else _escape(name))
    if message is not None:
        # The message is the last field: only ';' and '\' need escaping.
        text += "|" + str(message).replace("\\", "\\\\").replace(";", "\\;")
    return text


def _escape(value) -> str:
    text = str(value)
    for ch in ("\\", ";", "|", "="):
        text = text.replace(ch, "\\" + ch)
    return text


def env(runtime_root=None, assembly_root=None, missing=(), throw=(), load_result=None,
        init_status=None, shutdown_status=None, report=None, trace=False, extra=None,
        base=os.environ) -> dict:
    """An environment for a product subprocess that uses the stand-in.

    runtime_root, assembly_root: None for the build's folders, "" to leave the
             variable unset, else the folder to use.
    missing: entries "asm|cls|member[=status]" or tuples (asm, cls, member[, status]).
    throw:   entries "asm|cls|member=Name|Message" or tuples
             (asm, cls, member, name[, message]); None stands for a null part.
    extra:   variables set last; a value of None removes the variable.
    """
    p = paths()
    out = {k: v for k, v in dict(base).items()
           if not k.startswith(_ENV_PREFIXES) and k not in _ENV_NAMES}
    python_path = p["python_dirs"] + [p["kit_dir"]]
    if base.get("PYTHONPATH"):
        python_path.append(base["PYTHONPATH"])
    out["PYTHONPATH"] = os.pathsep.join(python_path)
    for name, value, default in (
            ("NETCORE_WRAPPER_NETCORE_DIR_velmor", runtime_root, p["runtime_root"]),
            ("NETCORE_WRAPPER_ASSEMBLY_DIR_velmor", assembly_root, p["assemblies_root"])):
        if value is None:
            out[name] = default
        elif str(value) == "":
            out.pop(name, None)
        else:
            out[name] = str(value)
    if missing:
        out["VELMOR_STANDIN_MISSING"] = ";".join(_missing_entry(m) for m in missing)
    if throw:
        out["VELMOR_STANDIN_THROW"] = ";".join(_throw_entry(t) for t in throw)
    if load_result is not None:
        out["VELMOR_STANDIN_LOAD_RESULT"] = str(int(load_result))
    if init_status is not None:
        out["VELMOR_STANDIN_INIT_STATUS"] = str(int(init_status))
    if shutdown_status is not None:
        out["VELMOR_STANDIN_SHUTDOWN_STATUS"] = str(int(shutdown_status))
    if report is not None:
        out["VELMOR_STANDIN_REPORT"] = str(report)
    if trace:
        out["COREHOST_TRACE"] = "1"
    for key, value in (extra or {}).items():
        if value is None:
            out.pop(key, None)
        else:
            out[key] = str(value)
    return out


def run_python(code: str, *, timeout: float = 60, cwd=None, args=(),
               **env_kwargs) -> subprocess.CompletedProcess:
    """Runs `code` with this interpreter in a fresh process set up by env().

    stdout and stderr come back as str, decoded as UTF-8 with line endings
    left as written (no newline translation: "\\r\\n" stays "\\r\\n").
    """
    proc = subprocess.run([sys.executable, "-c", code, *map(str, args)],
                          env=env(**env_kwargs), cwd=cwd, capture_output=True,
                          timeout=timeout)
    proc.stdout = proc.stdout.decode("utf-8", "replace")
    proc.stderr = proc.stderr.decode("utf-8", "replace")
    return proc


def read_report(path) -> dict:
    """The report a process wrote at exit (VELMOR_STANDIN_REPORT)."""
    with open(path, encoding="ascii") as f:
        return json.load(f)


def make_runtime_root(root, folders=None, symlinks=None) -> str:
    """Builds a runtime root in the folder `root` (created if needed) and
    returns its path as a string.

    folders:  {"netcore6.0": "full", "netcore3.1": None, ...}: a variant name
              (its loader is copied in), a path to a file to copy as the
              loader, or None for an empty folder. Default {"netcore6.0": "full"}.
    symlinks: {"netcore7.0": "netcore6.0", ...}: link name -> target (a name
              inside the root or an absolute path).
    """
    root = Path(root)
    root.mkdir(parents=True, exist_ok=True)
    for name, what in (folders if folders is not None else {"netcore6.0": "full"}).items():
        folder = root / name
        folder.mkdir(parents=True, exist_ok=True)
        if what is None:
            continue
        source = Path(what) if os.sep in str(what) else Path(variant_path(what))
        if not source.is_file():
            raise FileNotFoundError(f"no loader file {source} (is the stand-in built?)")
        shutil.copy2(source, folder / LOADER_NAME)
    for name, target in (symlinks or {}).items():
        (root / name).symlink_to(Path(target), target_is_directory=True)
    return str(root)


# ---- in-process access to the core ------------------------------------------

_core = None

_c = ctypes
_SIGNATURES = {
    # name: (restype, argtypes)
    "standin_set_missing": (None, [_c.c_char_p, _c.c_char_p, _c.c_char_p, _c.c_int32]),
    "standin_clear_missing": (None, []),
    "standin_set_throw": (None, [_c.c_char_p] * 5),
    "standin_clear_throw": (None, []),
    "standin_set_load_result": (None, [_c.c_int32]),
    "standin_set_init_status": (None, [_c.c_int32]),
    "standin_set_shutdown_status": (None, [_c.c_int32]),
    "standin_set_report_path": (None, [_c.c_char_p]),
    "standin_state_json": (_c.c_char_p, []),
    "standin_loader_calls_json": (_c.c_char_p, []),
    "standin_managed_calls_json": (_c.c_char_p, []),
    "standin_managed_call_count": (_c.c_int64, []),
    "standin_clear_log": (None, []),
    "standin_new_object": (_c.c_void_p, [_c.c_char_p]),
    "standin_new_alias": (_c.c_void_p, [_c.c_void_p]),
    "standin_free_handle": (None, [_c.c_void_p]),
    "standin_live_handles": (_c.c_int32, []),
    "standin_handle_state": (_c.c_int32, [_c.c_void_p]),
    "standin_handle_id": (_c.c_int64, [_c.c_void_p]),
    "standin_type_key": (_c.c_int64, [_c.c_char_p]),
    "standin_set_hash": (None, [_c.c_void_p, _c.c_int32]),
    "standin_set_string": (None, [_c.c_void_p, _c.c_char_p]),
    "standin_set_equals_key": (None, [_c.c_void_p, _c.c_char_p]),
    "standin_set_property_int": (None, [_c.c_void_p, _c.c_char_p, _c.c_int64]),
    "standin_set_property_double": (None, [_c.c_void_p, _c.c_char_p, _c.c_double]),
    "standin_set_property_str": (None, [_c.c_void_p, _c.c_char_p, _c.c_char_p]),
    "standin_set_property_bool": (None, [_c.c_void_p, _c.c_char_p, _c.c_int32]),
    "standin_remove_property": (None, [_c.c_void_p, _c.c_char_p]),
    "standin_object_json": (_c.c_char_p, [_c.c_void_p]),
    "standin_live_types_json": (_c.c_char_p, []),
    "standin_faults_json": (_c.c_char_p, []),
    "standin_fault_count": (_c.c_int32, []),
    "standin_clear_faults": (None, []),
    "standin_raise": (_c.c_int32, [_c.c_char_p, _c.c_char_p, _c.c_char_p]),
    "standin_catch_and_clear": (_c.c_int32, [_c.c_char_p, _c.c_char_p, _c.c_int32]),
    "standin_last_catch_json": (_c.c_char_p, []),
    "standin_registered_callbacks_json": (_c.c_char_p, [_c.c_char_p]),
    "standin_write_report": (_c.c_int32, [_c.c_char_p]),
}


def core() -> ctypes.PyDLL:
    """The core library, loaded once, with every function's types set.

    A PyDLL: calls keep the interpreter lock, and a Python error left pending
    by a product callback (raise_managed, catch_and_clear) is raised here.
    """
    global _core
    if _core is None:
        lib = ctypes.PyDLL(paths()["core_lib"])
        for name, (restype, argtypes) in _SIGNATURES.items():
            fn = getattr(lib, name)
            fn.restype = restype
            fn.argtypes = argtypes
        _core = lib
    return _core


def _b(text):
    if text is None:
        return None
    return text.encode("utf-8", "surrogatepass") if isinstance(text, str) else bytes(text)


def _json(raw: bytes):
    return json.loads(raw.decode("ascii"))


def loader_calls() -> list:
    """Loader calls in order: {"seq","fn","loader","result", ...arguments}."""
    return _json(core().standin_loader_calls_json())


def managed_calls() -> list:
    """Managed member calls: {"seq","assembly","class","member","args"}."""
    return _json(core().standin_managed_calls_json())


def managed_call_count() -> int:
    return core().standin_managed_call_count()


def clear_log() -> None:
    core().standin_clear_log()


def live_handles() -> int:
    return core().standin_live_handles()


def live_types() -> dict:
    return _json(core().standin_live_types_json())


def faults() -> list:
    """Recorded faults: {"seq","kind","where","handle","type","raw","detail"}."""
    return _json(core().standin_faults_json())


def fault_count() -> int:
    return core().standin_fault_count()


def clear_faults() -> None:
    core().standin_clear_faults()


def set_missing(assembly, cls, member, status=STATUS_MISSING_MEMBER) -> None:
    core().standin_set_missing(_b(assembly), _b(cls), _b(member), status)


def clear_missing() -> None:
    core().standin_clear_missing()


def set_throw(assembly, cls, member, name, message=None) -> None:
    core().standin_set_throw(_b(assembly), _b(cls), _b(member), _b(name), _b(message))


def clear_throw() -> None:
    core().standin_clear_throw()


def set_load_result(value: int) -> None:
    core().standin_set_load_result(value)


def set_init_status(value: int) -> None:
    core().standin_set_init_status(value)


def set_shutdown_status(value: int) -> None:
    core().standin_set_shutdown_status(value)


def state() -> dict:
    """Configuration and runtime state (see standin_state_json in standin.h)."""
    return _json(core().standin_state_json())


def new_object(_type_name: str, interfaces=(), **properties) -> int:
    """A new object of the runtime type `_type_name` (so named that a
    property may be called `type_name`).

    interfaces: managed type full names the type implements (an iterable of
    str, or one str), kept as the comma-separated "interfaces" property.
    properties: further properties, as set_property takes them.
    """
    handle = core().standin_new_object(_b(_type_name))
    if isinstance(interfaces, str):
        interfaces = (interfaces,)
    interfaces = tuple(interfaces)
    if interfaces:
        set_property(handle, "interfaces", ",".join(interfaces))
    for name, value in properties.items():
        set_property(handle, name, value)
    return handle


def new_alias(handle: int):
    """A further handle to the same object (None, with a fault, when `handle`
    is not live). Each handle must be freed on its own."""
    return core().standin_new_alias(handle)


def free_handle(handle: int) -> None:
    core().standin_free_handle(handle)


def handle_state(handle: int) -> int:
    """1 live, 0 freed, -1 never issued."""
    return core().standin_handle_state(handle)


def handle_id(handle: int) -> int:
    """The registry id behind a handle, as logs show it ("#id")."""
    return core().standin_handle_id(handle)


def type_key(type_name: str) -> int:
    return core().standin_type_key(_b(type_name))


def set_hash(handle: int, value: int) -> None:
    core().standin_set_hash(handle, value)


def set_string(handle: int, text) -> None:
    core().standin_set_string(handle, _b(text))


def set_equals_key(handle: int, key) -> None:
    core().standin_set_equals_key(handle, _b(key))


def set_property(handle: int, name: str, value) -> None:
    """Sets a property from a bool, int, float, str or None."""
    lib = core()
    if isinstance(value, bool):
        lib.standin_set_property_bool(handle, _b(name), int(value))
    elif isinstance(value, int):
        lib.standin_set_property_int(handle, _b(name), value)
    elif isinstance(value, float):
        lib.standin_set_property_double(handle, _b(name), value)
    elif value is None or isinstance(value, str):
        lib.standin_set_property_str(handle, _b(name), _b(value))
    else:
        raise TypeError(f"unsupported property value {value!r}")


def remove_property(handle: int, name: str) -> None:
    core().standin_remove_property(handle, _b(name))


def object_info(handle: int):
    """{"id","type","type_key","string","hash","properties"} or None if not live."""
    return _json(core().standin_object_json(handle))


def raise_managed(assembly: str, name, message=None) -> int:
    """Makes a loaded assembly raise a managed exception now (the Python error
    the product sets surfaces here). 0, NOT_LOADED or NO_CALLBACK."""
    return core().standin_raise(_b(assembly), _b(name), _b(message))


def catch_and_clear(assembly: str, buffer_size: int = 1 << 20):
    """Calls the product's catch-and-clear callback: (status, text or None)."""
    buf = ctypes.create_string_buffer(buffer_size)
    status = core().standin_catch_and_clear(_b(assembly), buf, buffer_size)
    info = last_catch()
    if status != 0 or info is None or info["length"] < 0:
        return status, None
    return status, buf.value.decode("utf-8", "surrogatepass")


def last_catch():
    """What the last catch_and_clear saw: {"status","length","width","text",
    "utf8_bytes","released"} (None before the first)."""
    return _json(core().standin_last_catch_json())


def registered_callbacks(assembly: str):
    """Set...Callback members called on the assembly, in order of first call:
    [{"member","count","null","address"}] (null and address describe the last
    value registered), or None when the assembly is not loaded."""
    return _json(core().standin_registered_callbacks_json(_b(assembly)))


def registered_callback_address(assembly: str, member: str):
    """The address last registered through `member` (e.g.
    "SetCatchAndClearErrorCallback"), or None if it was never called."""
    for entry in registered_callbacks(assembly) or ():
        if entry["member"] == member:
            return entry["address"] or None
    return None


def replaced_members(assembly: str) -> set:
    """(interop class, member) of the members whose rows the assembly's
    hand-written code replaces (they compute rather than default)."""
    lib = _hooks(assembly)
    lib.standin_assembly_replaced_json.restype = _c.c_char_p
    lib.standin_assembly_replaced_json.argtypes = []
    return {tuple(entry.split("|", 1)) for entry in json.loads(lib.standin_assembly_replaced_json().decode())}


def write_report(path=None) -> bool:
    return core().standin_write_report(_b(str(path)) if path is not None else None) == 0


# ---- the runtime in this process --------------------------------------------

_loader_types = {
    "coreclr_wrap_load": (_c.c_int32, [_c.c_char_p]),
    "coreclr_wrap_initialize": (_c.c_int32, [_c.c_char_p, _c.c_char_p, _c.c_int32,
                                             _c.POINTER(_c.c_char_p), _c.POINTER(_c.c_char_p)]),
    "coreclr_wrap_create_delegate": (_c.c_int32, [_c.c_char_p, _c.c_char_p, _c.c_char_p,
                                                  _c.POINTER(_c.c_void_p)]),
    "coreclr_wrap_is_domain_initialized": (_c.c_int32, []),
    "coreclr_wrap_shutdown": (_c.c_int32, []),
}


def load_loader(path=None, mode=None) -> ctypes.CDLL:
    """Loads a loader library (default: the full one) with RTLD_GLOBAL and sets
    the types of the entry points it has."""
    lib = ctypes.CDLL(str(path or paths()["loader"]),
                      mode=ctypes.RTLD_GLOBAL if mode is None else mode)
    for name, (restype, argtypes) in _loader_types.items():
        if hasattr(lib, name):
            fn = getattr(lib, name)
            fn.restype = restype
            fn.argtypes = argtypes
    return lib


def preload_and_start_runtime(loader=None, app_paths=None, exe_path=None,
                              domain_name="velmor-standin", properties=None) -> ctypes.CDLL:
    """Loads the loader in this process and creates the domain, so that a
    product imported afterwards joins this runtime.

    app_paths: folders for APP_PATHS (default: every sub-folder of the
    assemblies root). properties: further (key, value) pairs.
    """
    lib = load_loader(loader)
    runtime = Path(loader).parent if loader else Path(paths()["runtime_root"]) / "netcore6.0"
    status = lib.coreclr_wrap_load(_b(str(runtime / "libcoreclr.so")))
    if status == 0:
        raise RuntimeError("coreclr_wrap_load failed")
    if app_paths is None:
        root = Path(paths()["assemblies_root"])
        app_paths = sorted(str(d) for d in root.iterdir() if d.is_dir()) if root.is_dir() else []
    pairs = [("APP_PATHS", ":".join(str(p) for p in app_paths))] + list(properties or ())
    keys = (_c.c_char_p * len(pairs))(*[_b(k) for k, _ in pairs])
    values = (_c.c_char_p * len(pairs))(*[_b(v) for _, v in pairs])
    status = lib.coreclr_wrap_initialize(_b(exe_path or sys.executable), _b(domain_name),
                                         len(pairs), keys, values)
    if status != 0:
        raise RuntimeError(f"coreclr_wrap_initialize answered {status}")
    return lib


def create_delegate(lib: ctypes.CDLL, assembly: str, cls: str, member: str):
    """(status, function address or None) through a loaded loader library."""
    slot = _c.c_void_p(None)
    status = lib.coreclr_wrap_create_delegate(_b(assembly), _b(cls), _b(member),
                                              _c.byref(slot))
    return status, slot.value


# ---- ready-made objects ------------------------------------------------------

def make_enumerable(items, enumerator_type=None, fail_at=None, null_enumerator=False,
                    interfaces=("System.Collections.IEnumerable",),
                    type_name="System.Collections.ArrayList") -> int:
    """An enumerable object whose GetEnumerator walks `items` (a list of str).

    enumerator_type: runtime type of its enumerators (default
    DEFAULT_ENUMERATOR_TYPE); fail_at: the position at which MoveNext raises
    InvalidOperationException; null_enumerator: GetEnumerator answers null.
    """
    items = list(items)
    if not all(isinstance(item, str) for item in items):
        raise TypeError("items must be str")
    props = {"items": json.dumps(items)}
    if enumerator_type is not None:
        props["enumerator_type"] = enumerator_type
    if fail_at is not None:
        props["fail_at"] = int(fail_at)
    if null_enumerator:
        props["null_enumerator"] = True
    return new_object(type_name, interfaces=interfaces, **props)


def make_disposable(type_name: str = "Velmor.Test.Resource") -> int:
    """An object implementing System.IDisposable."""
    return new_object(type_name, interfaces=("System.IDisposable",))


def dispose_count(handle: int):
    """How often ObjectHost.Dispose ran on the object (None if not live)."""
    info = object_info(handle)
    return None if info is None else info["properties"].get("dispose_count", 0)


def object_wrapper(handle: int):
    """A velmor.quenda.Object owning `handle` (the sibling stand-in must be on
    sys.path). It frees the handle when it goes away, provided the stand-in
    runtime is loaded globally (preload_and_start_runtime)."""
    import velmor.quenda
    return velmor.quenda._make_object(handle)


# ---- collections and streams with managed storage ------------------------------

LIST_INTERFACES = ("System.Collections.IList", "System.Collections.ICollection",
                   "System.Collections.IEnumerable")
ARRAY_INTERFACES = ("System.Array",) + LIST_INTERFACES
COLLECTION_BASE_INTERFACES = ("System.Collections.CollectionBase",) + LIST_INTERFACES
READ_ONLY_COLLECTION_BASE_INTERFACES = ("System.Collections.ReadOnlyCollectionBase",
                                        "System.Collections.ICollection",
                                        "System.Collections.IEnumerable")


class _VariantArg(_c.Structure):
    _fields_ = [("kind", _c.c_int32), ("payload", _c.c_uint64)]


_hooks_cache = {}


def _hooks(assembly: str = "gravia"):
    """The kit entry points of a loaded interop assembly (ctypes.PyDLL: the
    interpreter lock is kept, a pending Python error is raised)."""
    if assembly not in _hooks_cache:
        path = Path(paths()["assemblies_root"]) / assembly / (ASSEMBLIES[assembly] + ".dll")
        lib = _c.PyDLL(str(path))
        lib.standin_assembly_new_collection.restype = _c.c_void_p
        lib.standin_assembly_new_collection.argtypes = [_c.c_char_p, _c.c_char_p, _c.c_int32,
                                                        _c.c_void_p]
        lib.standin_assembly_store_add.restype = _c.c_int32
        lib.standin_assembly_store_add.argtypes = [_c.c_void_p, _c.POINTER(_VariantArg)]
        lib.standin_assembly_new_stream.restype = _c.c_void_p
        lib.standin_assembly_new_stream.argtypes = [_c.c_char_p, _c.c_char_p, _c.c_int64,
                                                    _c.c_void_p]
        lib.standin_assembly_stream_bytes.restype = _c.py_object
        lib.standin_assembly_stream_bytes.argtypes = [_c.c_void_p]
        lib.standin_assembly_storage_count.restype = _c.c_int32
        lib.standin_assembly_storage_count.argtypes = []
        _hooks_cache[assembly] = lib
    return _hooks_cache[assembly]


def _variant_converter(module: str = "velmor.gravia"):
    """The product's variant converter (the module must be imported)."""
    function = _c.PyDLL(sys.modules[module].__file__).fn_conv_py_variant_to_clr_variant
    function.restype = _c.c_int
    function.argtypes = [_c.py_object, _c.POINTER(_VariantArg)]
    return function


def _new_collection(type_name, interfaces, backing, source, assembly):
    handle = _hooks(assembly).standin_assembly_new_collection(
        _b(type_name), _b(",".join(interfaces)), backing, None if source is None else id(source))
    return handle


def _stored(items, type_name, interfaces, assembly="gravia", module="velmor.gravia") -> int:
    """A collection whose managed elements are `items`, each read the way the
    product hands values over (its variant converter, then the read callbacks)."""
    handle = _new_collection(type_name, interfaces, 0, None, assembly)
    convert = _variant_converter(module)
    for item in items:
        record = _VariantArg(0, 0)
        if not convert(item, _c.byref(record)):
            raise TypeError(f"no managed value for {item!r}")
        _hooks(assembly).standin_assembly_store_add(handle, _c.byref(record))
    return handle


def make_list(*items, type_name="Velmor.Test.ObjectList", interfaces=LIST_INTERFACES) -> int:
    """A managed IList holding `items` (a handle)."""
    return _stored(items, type_name, interfaces)


def make_array(*items, type_name="System.Object[]", interfaces=ARRAY_INTERFACES) -> int:
    """A managed array (fixed length as far as the product is concerned)."""
    return _stored(items, type_name, interfaces)


def make_array_list(*items, type_name="System.Collections.ArrayList",
                    interfaces=LIST_INTERFACES) -> int:
    return _stored(items, type_name, interfaces)


def make_collection_base(*items, type_name="Velmor.Test.ItemCollection",
                         interfaces=COLLECTION_BASE_INTERFACES) -> int:
    return _stored(items, type_name, interfaces)


def make_read_only_collection_base(*items, type_name="Velmor.Test.ReadOnlyItemCollection",
                                   interfaces=READ_ONLY_COLLECTION_BASE_INTERFACES) -> int:
    return _stored(items, type_name, interfaces)


def list_over(py_list, type_name="Velmor.Test.PyListAdapter", interfaces=LIST_INTERFACES) -> int:
    """A managed IList over a Python list: it reads and changes the list
    through the product's list callbacks and holds a reference to it."""
    return _new_collection(type_name, interfaces, 1, py_list, "gravia")


def sequence_over(sequence, type_name="Velmor.Test.PySequenceAdapter",
                  interfaces=LIST_INTERFACES) -> int:
    """A managed IList over a Python sequence (read through the sequence
    callbacks; changes are refused)."""
    return _new_collection(type_name, interfaces, 2, sequence, "gravia")


def iterable_over(iterable, type_name="Velmor.Test.PyEnumerable",
                  interfaces=("System.Collections.IEnumerable",)) -> int:
    """A managed IEnumerable over a Python iterable: each enumeration asks
    the product for a Python iterator and steps it."""
    return _new_collection(type_name, interfaces, 3, iterable, "gravia")


def make_stream(data=b"", read_chunk=None, can_seek=True, can_read=True, can_write=True,
                close_raises=False, read_answer=None, type_name="System.IO.MemoryStream",
                assembly="gravia") -> int:
    """A managed memory stream over a copy of `data`, in `assembly`'s storage
    (each assembly keeps its own: a stream handed to the presentation
    assembly's members is made with assembly="revuza"). read_chunk: at most
    that many bytes per Read; read_answer: Read answers this count instead."""
    data = bytes(data)
    handle = _hooks(assembly).standin_assembly_new_stream(_b(type_name), data, len(data), None)
    flags = {"read_chunk": read_chunk, "read_answer": read_answer}
    for name, value in flags.items():
        if value is not None:
            set_property(handle, name, int(value))
    for name, on in (("no_seek", not can_seek), ("no_read", not can_read),
                     ("no_write", not can_write), ("close_raises", close_raises)):
        if on:
            set_property(handle, name, True)
    return handle


def stream_over(file, type_name="Velmor.Test.PyFileStream", assembly="gravia") -> int:
    """A managed stream over a Python file object (raw I/O callbacks)."""
    return _hooks(assembly).standin_assembly_new_stream(_b(type_name), None, 0, id(file))


def stream_bytes(handle: int, assembly="gravia") -> bytes:
    """The current bytes of a managed memory stream (through the product's
    bytes builder)."""
    return bytes(_hooks(assembly).standin_assembly_stream_bytes(handle))


def storage_count(assembly="gravia") -> int:
    """Objects whose managed storage is still held in `assembly` (storage of
    objects without a live handle is released first)."""
    return _hooks(assembly).standin_assembly_storage_count()


# ---- elements and disposal of the wrapped types' objects ------------------------

_element_ready = set()


def _element_hooks(assembly: str):
    lib = _hooks(assembly)
    if assembly not in _element_ready:
        lib.standin_assembly_set_elements.restype = _c.c_int32
        lib.standin_assembly_set_elements.argtypes = [_c.c_void_p, _c.POINTER(_c.c_void_p), _c.c_int32]
        lib.standin_assembly_elements_json.restype = _c.c_char_p
        lib.standin_assembly_elements_json.argtypes = [_c.c_void_p]
        lib.standin_assembly_refuse_disposed.restype = _c.c_int32
        lib.standin_assembly_refuse_disposed.argtypes = [_c.c_int32]
        _element_ready.add(assembly)
    return lib


def set_elements(handle: int, handles, assembly: str = "revuza") -> None:
    """Makes aliases of `handles` (None for a null element), in order, the
    stored elements of the object `handle` in `assembly`'s storage: what the
    generated item members (btp_SqGetItem ...), the collection protocol
    members (SqLength, SqContains, CountOf) and the generic enumerables read.
    The aliases are the object's own, freed with it; the given handles stay
    the caller's."""
    handles = list(handles)
    array = (_c.c_void_p * len(handles))(*handles)
    if _element_hooks(assembly).standin_assembly_set_elements(handle, array, len(handles)) != 0:
        raise ValueError("set_elements: a handle is not live (see faults())")


def elements(handle: int, assembly: str = "revuza"):
    """The object's stored elements in `assembly`: object ids (handle_id)
    for managed objects, None for null, strings and numbers as they are;
    [] when it has none yet; None when the object is not live or is backed
    by something else (a Python list, a stream)."""
    raw = _element_hooks(assembly).standin_assembly_elements_json(handle)
    return None if raw is None else _json(raw)


def is_disposed(handle: int):
    """True once ObjectHost (or SiApiDisposable) Dispose ran on the object
    (None when it is not live)."""
    info = object_info(handle)
    return None if info is None else bool(info["properties"].get("disposed", False))


def refuse_disposed(on: bool = True, assembly: str = "gravia") -> bool:
    """Whether `assembly`'s generated members raise ObjectDisposedException
    for a disposed object (the presentation assembly does from the start,
    the drawing assembly does not); answers the previous setting."""
    return bool(_element_hooks(assembly).standin_assembly_refuse_disposed(1 if on else 0))


# ---- generic arrays of the product modules ------------------------------------

_generic_ready = set()


def _generic_hooks(assembly: str = "gravia"):
    lib = _hooks(assembly)
    if assembly not in _generic_ready:
        lib.standin_assembly_new_generic_array.restype = _c.c_void_p
        lib.standin_assembly_new_generic_array.argtypes = [_c.c_char_p, _c.c_int32]
        lib.standin_assembly_generic_array_from.restype = _c.c_void_p
        lib.standin_assembly_generic_array_from.argtypes = [_c.c_char_p, _c.POINTER(_VariantArg)]
        lib.standin_assembly_generic_read_entry.restype = _c.c_int32
        lib.standin_assembly_generic_read_entry.argtypes = [_c.c_int32, _c.py_object, _c.c_int32]
        lib.standin_assembly_generic_readback_json.restype = _c.c_char_p
        lib.standin_assembly_generic_readback_json.argtypes = []
        lib.standin_assembly_generic_readback_clear.restype = None
        lib.standin_assembly_generic_readback_clear.argtypes = []
        lib.standin_assembly_generic_array_json.restype = _c.c_char_p
        lib.standin_assembly_generic_array_json.argtypes = [_c.c_void_p]
        _generic_ready.add(assembly)
    return lib


def _product_function(name, restype, argtypes, module="velmor.gravia"):
    function = getattr(_c.PyDLL(sys.modules[module].__file__), name)
    function.restype = restype
    function.argtypes = argtypes
    return function


@contextlib.contextmanager
def managed_call(module: str = "velmor.gravia"):
    """A managed call of the product's engine, as the product opens one
    around every call into managed code: what its read-back callbacks lend
    the managed side inside the block is kept until the block ends. (A
    product without such frames: nothing is opened.)"""
    library = _c.PyDLL(sys.modules[module].__file__)
    if not hasattr(library, "fn_enter_managed_call"):
        yield
        return
    enter, leave = library.fn_enter_managed_call, library.fn_leave_managed_call
    enter.restype, enter.argtypes = _c.c_void_p, []
    leave.restype, leave.argtypes = None, [_c.c_void_p]
    frame = enter()
    if not frame:
        raise MemoryError
    try:
        yield
    finally:
        leave(frame)


def _assembly_of(module: str) -> str:
    """The stand-in assembly word of a product module ("velmor.revuza": "revuza")."""
    return module.split(".")[1]


def new_generic_array(hash_: str, count: int, module: str = "velmor.gravia") -> int:
    """A managed array of the generic HASH's element type (e.g. "A4A29720",
    Int32) with `count` default elements: null objects, zero values."""
    return _generic_hooks(_assembly_of(module)).standin_assembly_new_generic_array(_b(hash_), count)


def generic_array(hash_: str, count: int, module: str = "velmor.gravia"):
    """A new managed array wrapped by the product's result converter of that
    HASH, as a member returning the array would give it."""
    convert = _product_function(f"wrpPygn_conv_clr_to_py_array_{hash_}", _c.py_object, [_c.c_void_p], module)
    return convert(new_generic_array(hash_, count, module))


def generic_argument(hash_: str, value, module: str = "velmor.gravia") -> tuple:
    """(kind, payload) of `value` through the product's array converter of
    the HASH; the converter's error is raised."""
    convert = _product_function(f"wrpPygn_conv_py_to_clr_array_{hash_}", _c.c_int,
                                [_c.py_object, _c.POINTER(_VariantArg)], module)
    record = _VariantArg(0, 0)
    convert(value, _c.byref(record))
    return record.kind, record.payload


def generic_array_from(hash_: str, value, module: str = "velmor.gravia") -> int:
    """What the managed side makes of `value` passed as an array argument of
    the HASH: the product's converter first, then, for a list or sequence,
    every item read back through the product's read-back table, inside one
    managed call. A new managed array (a handle); a reader's error is
    raised."""
    convert = _product_function(f"wrpPygn_conv_py_to_clr_array_{hash_}", _c.c_int,
                                [_c.py_object, _c.POINTER(_VariantArg)], module)
    record = _VariantArg(0, 0)
    convert(value, _c.byref(record))
    # The whole read is one managed call, as a member taking the array makes it.
    with managed_call(module):
        return _generic_hooks(_assembly_of(module)).standin_assembly_generic_array_from(_b(hash_), _c.byref(record))


def generic_read_entry(entry: int, obj, index: int, module: str = "velmor.gravia") -> int:
    """Calls read-back entry `entry` of the module's table for item `index`
    of `obj` (for an iterator step, `obj` is the iterator and `index` is
    ignored) as the managed side would; its status (the error stays pending
    and is raised for a failure)."""
    return _generic_hooks(_assembly_of(module)).standin_assembly_generic_read_entry(entry, obj, index)


def generic_readback(module: str = "velmor.gravia") -> list:
    """Every read-back call so far: {entry, index, status, value}."""
    return _json(_generic_hooks(_assembly_of(module)).standin_assembly_generic_readback_json())


def clear_generic_readback(module: str = "velmor.gravia") -> None:
    _generic_hooks(_assembly_of(module)).standin_assembly_generic_readback_clear()


def generic_array_values(handle: int, module: str = "velmor.gravia"):
    """The elements of a managed generic array as JSON values (numbers,
    strings, hex text of value records and byte arrays, {"id": n} for
    objects, None, lists), or None."""
    raw = _generic_hooks(_assembly_of(module)).standin_assembly_generic_array_json(handle)
    return None if raw is None else json.loads(raw)
