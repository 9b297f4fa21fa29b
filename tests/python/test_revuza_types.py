"""The classes and interfaces of velmor.revuza and its sub-modules as the
module builders register them: their order in each module, marks, interface
sets, Python bases, type-map keys (a managed object of each registered type
comes back as its wrapper), and a cast through a type's host. The description
is read here with tomllib, independently of the generator."""
import ctypes
import datetime
import enum
import importlib
import pathlib

import pytest

import velmor_standin as kit
from levels import tomllib

DESCRIPTION = pathlib.Path(__file__).resolve().parents[2] / "description" / "revuza"
PRODUCT = tomllib.loads((DESCRIPTION / "product.toml").read_text())["product"]


def read_module(file):
    table = tomllib.loads((DESCRIPTION / file).read_text())
    head = table["module"]
    types = list(table.get("type", []))
    for part in head.get("parts", []):
        types += tomllib.loads((DESCRIPTION / part).read_text()).get("type", [])
    return head, table.get("enum", []), types


MODULES = [read_module(file) for file in PRODUCT["modules"]]
ROOT_HEAD, ROOT_ENUMS, TYPES = MODULES[0]
# Where each described type lives, by its (product-wide) name.
HOME = {t["name"]: head["name"] for head, _, types in MODULES for t in types}
ROWS = [(head, t) for head, _, types in MODULES for t in types]
PROTOCOL = {"_IColWrapper", "_IterableWrapper", "_IDisposableWrapper", "_IterWrapper", "_IListWrapper"}


def type_named(revuza, name):
    if name in PROTOCOL:
        return getattr(revuza._wrpgen._interop, name)
    return getattr(importlib.import_module(HOME[name]), name)


def map_key(head, entry):
    namespace = head["namespace"]
    return f"Velmor.Revuza.{namespace + '.' if namespace else ''}{entry['name']}"


def test_four_hundred_types_follow_the_enumerations_in_registration_order(revuza):
    assert len(TYPES) == ROOT_HEAD["types"] == 400
    names = [n for n in vars(revuza) if not (n.startswith("__") and n.endswith("__"))]
    last_enum = names.index(ROOT_ENUMS[-1]["name"])
    assert names[last_enum + 1:last_enum + 401] == [t["name"] for t in TYPES]
    assert names[last_enum + 401:] == ["_wrpgen", "_ModuleVersionType", "VERSION",
                                       "_BACKWARD_COMPATIBILITY_THRESHOLD"]
    assert sum(t["kind"] in ("class", "static_class") for t in TYPES) == 190
    assert [t["name"] for t in TYPES if t["kind"] == "static_class"] == ["BuildVersionInfo"]
    assert sum(t["kind"] == "interface" for t in TYPES) == 210


def test_the_root_holds_its_sub_modules_enumerations_and_types_in_order_and_nothing_else(revuza):
    names = [n for n in vars(revuza) if not (n.startswith("__") and n.endswith("__"))]
    assert names == (["get_pyinstaller_hook_dirs", "_FieldDescrType", "_MixMethodDescrType"]
                     + ROOT_HEAD["submodules"] + [e["name"] for e in ROOT_ENUMS] + [t["name"] for t in TYPES]
                     + ["_wrpgen", "_ModuleVersionType", "VERSION", "_BACKWARD_COMPATIBILITY_THRESHOLD"])
    for short in ROOT_HEAD["submodules"]:
        assert getattr(revuza, short) is importlib.import_module(f"velmor.revuza.{short}")
    for entry in ROOT_ENUMS:
        enumeration = getattr(revuza, entry["name"])
        assert [(n, m.value) for n, m in enumeration.__members__.items()] == [tuple(m) for m in entry["members"]]
        assert issubclass(enumeration, enum.IntFlag) is (entry.get("base", "IntFlag") == "IntFlag")


@pytest.mark.parametrize("head, enums, types", MODULES[1:], ids=[m[0]["name"] for m in MODULES[1:]])
def test_a_sub_module_holds_its_sub_modules_enumerations_and_types_in_order(revuza, head, enums, types):
    module = importlib.import_module(head["name"])
    names = [n for n in vars(module) if not (n.startswith("__") and n.endswith("__"))]
    assert names == head.get("submodules", []) + [e["name"] for e in enums] + [t["name"] for t in types]
    assert (len(enums), len(types)) == (head["enums"], head["types"])
    for entry in enums:
        enumeration = getattr(module, entry["name"])
        members = enumeration.__members__
        assert [(n, m.value) for n, m in members.items()] == [tuple(m) for m in entry["members"]]
        assert enumeration.__module__ == head["name"]
        # IntFlag unless the enumeration states its own base.
        assert issubclass(enumeration, enum.IntFlag) is (entry.get("base", "IntFlag") == "IntFlag")
        assert issubclass(enumeration, enum.IntEnum) is (entry.get("base") == "IntEnum")


@pytest.mark.parametrize("head, entry", ROWS, ids=[f"{h['short'] or 'root'}.{t['name']}" for h, t in ROWS])
def test_marks_sets_and_base(revuza, head, entry):
    t = type_named(revuza, entry["name"])
    assert t.__name__ == entry["name"] and t.__module__ == head["name"]
    assert t.__dict__["_velmor_clr_host"] is None and t.__dict__["_velmor_clr_castable_obj"] is None
    wanted = {type_named(revuza, n) for n in entry.get("interfaces", [])}
    if wanted:
        assert t.__dict__["_additional_interfaces"] == wanted
        assert t.__dict__["_implicit_interfaces"] == wanted
        assert t.__dict__["_additional_interfaces"] is not t.__dict__["_implicit_interfaces"]
    else:
        assert "_additional_interfaces" not in t.__dict__ and "_implicit_interfaces" not in t.__dict__
    base = entry.get("base")
    assert t.__base__ is (type_named(revuza, base) if base else object)
    if entry["kind"] == "interface":
        assert not any(isinstance(b, type) and b.__module__.startswith("velmor.revuza") and b is not t
                       for b in t.__mro__[1:])


@pytest.fixture(scope="module")
def write_object(revuza):
    build = ctypes.PyDLL(revuza.__file__).fn_write_py_tpo
    build.restype, build.argtypes = ctypes.py_object, [ctypes.c_void_p, ctypes.c_int64]
    return build


def test_a_managed_object_of_each_registered_type_comes_back_as_its_wrapper(revuza, write_object, live):
    wrong = []
    for head, entry in ROWS:
        key = map_key(head, entry)
        made = write_object(kit.new_object(key), kit.type_key(key))
        if type(made) is not type_named(revuza, entry["name"]):
            wrong.append((key, type(made)))
        del made
    assert wrong == []


def test_an_unknown_runtime_type_frees_the_handle(revuza, write_object, live):
    key = "Velmor.Revuza.NoSuchType"
    with pytest.raises(TypeError, match="^unknown wrapper type$"):
        write_object(kit.new_object(key), kit.type_key(key))


def test_derived_types_are_python_subclasses_of_their_bases(revuza):
    assert issubclass(revuza.AutoShape, revuza.GeometryShape)
    assert issubclass(revuza.GeometryShape, revuza.Shape)
    assert issubclass(revuza.AudioFrame, revuza.PictureFrame)


@pytest.mark.parametrize("name", ["IThemeable", "IOverrideThemeable", "IMasterThemeable",
                                  "IChartParagraphFormat", "IChartTextBlockFormat"])
def test_foreign_interfaces_of_root_types_live_in_their_sub_modules(revuza, name):
    assert name not in vars(revuza)
    assert type_named(revuza, name).__module__ != "velmor.revuza"


def test_a_class_has_no_constructor_yet_and_an_interface_none(revuza):
    for name in ("Shape", "IShape"):
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            getattr(revuza, name)()


def test_a_cast_goes_through_the_types_own_host(revuza, live):
    shape = kit.object_wrapper(kit.new_object("Velmor.Revuza.AutoShape"))
    kit.clear_log()
    cast = revuza.AutoShape._cast_to(shape)
    assert cast.status == 1 and type(cast.value) is revuza.AutoShape
    assert [c["member"] for c in kit.managed_calls()
            if c["class"] == "WrpNs_Velmor.WrpNs_Revuza.WrpCs_AutoShap_FA06C462"] == ["btp_CastTo"]
    del cast, shape


INSTALLED = {
    "BuildVersionInfo": ["ASSEMBLY_VERSION", "FILE_VERSION", "PRODUCT", "PRODUCT_MAJOR", "PRODUCT_MINOR",
                         "RELEASE_DATE"],
    "FieldType": ["slide_number", "footer", "header", "date_time"] + [f"date_time{i}" for i in range(1, 14)],
    "FormatFactory": ["instance"],
    "Hyperlink": ["no_action", "media", "next_slide", "previous_slide", "first_slide", "last_slide",
                  "last_vieved_slide", "end_show"],
    "InterruptionToken": ["none"],
    "PresentationFactory": ["instance"],
}


def test_six_classes_get_their_static_members_installed(revuza):
    installed = {t["name"]: [s[0] for s in t["statics"]] for t in TYPES if "statics" in t}
    assert installed == INSTALLED
    for name, members in INSTALLED.items():
        t = getattr(revuza, name)
        for member in members:
            assert type(t.__dict__[member]) is revuza._FieldDescrType, (name, member)


SUB_MODULE_INSTALLERS = [(h, t) for h, t in ROWS if h["short"] and "statics" in t]


@pytest.mark.parametrize("head, entry", SUB_MODULE_INSTALLERS,
                         ids=[t["name"] for _, t in SUB_MODULE_INSTALLERS])
def test_sub_module_builders_install_static_members_too(revuza, live, head, entry):
    t = type_named(revuza, entry["name"])
    for member, managed in entry["statics"]:
        assert type(t.__dict__[member]) is revuza._FieldDescrType, member
    member, managed = entry["statics"][-1]
    kit.clear_log()
    value = getattr(t, member)
    assert type(value) is t
    assert [c["member"] for c in kit.managed_calls() if c["member"].startswith("getsa_")] == [f"getsa_{managed}"]
    del value


def test_the_sub_modules_install_four_classes_statics():
    assert [t["name"] for _, t in SUB_MODULE_INSTALLERS] == [
        "BehaviorProperty", "SVGOptions", "VbaProjectFactory", "VbaReferenceFactory"]


@pytest.mark.parametrize("name, member, getter", [
    ("PresentationFactory", "instance", "getsa_Instance"),
    ("FieldType", "date_time13", "getsa_DateTime13"),
    ("Hyperlink", "last_vieved_slide", "getsa_LastVievedSlide"),
    ("InterruptionToken", "none", "getsa_None"),
])
def test_a_static_member_is_an_object_of_its_class_from_the_static_getter(revuza, live, name, member, getter):
    t = getattr(revuza, name)
    kit.clear_log()
    value = getattr(t, member)
    assert type(value) is t
    assert [c["member"] for c in kit.managed_calls() if c["member"].startswith("getsa_")] == [getter]
    del value


def test_build_version_information_kinds(revuza, live):
    info = revuza.BuildVersionInfo
    assert type(info.PRODUCT_MAJOR) is int and type(info.PRODUCT_MINOR) is int
    assert type(info.RELEASE_DATE) is datetime.datetime
