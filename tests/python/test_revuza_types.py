"""The classes and interfaces of velmor.revuza as the root builder registers
them: their order in the module, marks, interface sets, Python bases, the
foreign interfaces of theme and charts, and a cast through a type's host.
The description is read here with tomllib, independently of the generator."""
import datetime
import pathlib
import tomllib

import pytest

import velmor_standin as kit

DESCRIPTION = pathlib.Path(__file__).resolve().parents[2] / "description" / "revuza"
ROOT = tomllib.loads((DESCRIPTION / "root.toml").read_text())
TYPES = [t for part in ROOT["module"]["parts"]
         for t in tomllib.loads((DESCRIPTION / part).read_text())["type"]]
FOREIGN = {"theme": ["IThemeable", "IOverrideThemeable", "IMasterThemeable"],
           "charts": ["IChartParagraphFormat", "IChartTextBlockFormat"]}
PROTOCOL = {"_IColWrapper", "_IterableWrapper", "_IDisposableWrapper"}


def type_named(revuza, name):
    if name in PROTOCOL:
        return getattr(revuza._wrpgen._interop, name)
    for module, names in FOREIGN.items():
        if name in names:
            return getattr(getattr(revuza, module), name)
    return getattr(revuza, name)


def test_four_hundred_types_follow_the_enumerations_in_registration_order(revuza):
    assert len(TYPES) == ROOT["module"]["types"] == 400
    names = [n for n in vars(revuza) if not (n.startswith("__") and n.endswith("__"))]
    last_enum = names.index(ROOT["enum"][-1]["name"])
    assert names[last_enum + 1:last_enum + 401] == [t["name"] for t in TYPES]
    assert names[last_enum + 401:] == ["_wrpgen", "_ModuleVersionType", "VERSION",
                                       "_BACKWARD_COMPATIBILITY_THRESHOLD"]
    assert sum(t["kind"] == "class" for t in TYPES) == 190
    assert sum(t["kind"] == "interface" for t in TYPES) == 210


@pytest.mark.parametrize("entry", TYPES, ids=[t["name"] for t in TYPES])
def test_marks_sets_and_base(revuza, entry):
    t = getattr(revuza, entry["name"])
    assert t.__name__ == entry["name"] and t.__module__ == "velmor.revuza"
    assert t.__dict__["_velmor_clr_host"] is None and t.__dict__["_velmor_clr_castable_obj"] is None
    wanted = {type_named(revuza, n) for n in entry.get("interfaces", [])}
    if wanted:
        assert t.__dict__["_additional_interfaces"] == wanted
        assert t.__dict__["_implicit_interfaces"] == wanted
    else:
        assert "_additional_interfaces" not in t.__dict__ and "_implicit_interfaces" not in t.__dict__
    base = entry.get("base")
    assert t.__base__ is (getattr(revuza, base) if base else object)
    if entry["kind"] == "interface":
        assert not any(isinstance(b, type) and b.__module__ == "velmor.revuza" and b is not t for b in t.__mro__[1:])


def test_derived_types_are_python_subclasses_of_their_bases(revuza):
    assert issubclass(revuza.AutoShape, revuza.GeometryShape)
    assert issubclass(revuza.GeometryShape, revuza.Shape)
    assert issubclass(revuza.AudioFrame, revuza.PictureFrame)


@pytest.mark.parametrize("module, name", [(m, n) for m, names in FOREIGN.items() for n in names])
def test_foreign_interfaces_live_in_their_sub_modules(revuza, module, name):
    t = getattr(getattr(revuza, module), name)
    assert t.__module__ == f"velmor.revuza.{module}"
    assert name not in vars(revuza)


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
