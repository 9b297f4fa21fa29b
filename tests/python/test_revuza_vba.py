"""VBA projects: the project's constructors and its bytes read back, the
module and reference collections (their members, item access and
iteration), the factories' instance, projects kept through a saved
presentation, and the gates of the collection classes."""
import re

import pytest

import levels
import velmor_standin as kit

from conftest import reloaded, revuza_handle, run

ASM = "WrpInterop.Velmor.Revuza"
NS = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Vba."
IMODULES = NS + "WrpCs_IVbaModu_898F103F"
IREFERENCE = NS + "WrpCs_IVbaRefe_BEC351F5"
PROJECT_FACTORY = NS + "WrpCs_VbaProje_3503A44A"
REFERENCE_FACTORY = NS + "WrpCs_VbaRefer_734E8F3F"
NO_ARGUMENTS = "function takes at most 0 arguments ({} given)"


def project_with_modules(r, *names):
    project = r.vba.VbaProject()
    for name in names:
        project.modules.add_empty_module(name).source_code = f"Sub {name}()\nEnd Sub"
    return project


def modules_of(project):
    return [(m.name, m.source_code) for m in project.modules]


class TestProject:
    def test_bytes_read_back_give_the_same_modules_and_references(self, r):
        project = project_with_modules(r, "One", "Two")
        project.references.add(r.vba.VbaReferenceOleTypeLib("stdole", "{00020430}"))
        data = project.to_binary()
        assert type(data) is bytearray
        factory = r.vba.VbaProjectFactory()
        for back in (r.vba.VbaProject(data), r.vba.VbaProject(data=bytes(data)), factory.read_vba_project(data),
                     r.vba.VbaProjectFactory.instance.read_vba_project(memoryview(bytes(data)))):
            assert type(back) is r.vba.VbaProject
            assert modules_of(back) == [("One", "Sub One()\nEnd Sub"), ("Two", "Sub Two()\nEnd Sub")]
            assert [(type(x), x.name, x.libid) for x in back.references] == [
                (r.vba.VbaReferenceOleTypeLib, "stdole", "{00020430}")]
        assert modules_of(factory.create_vba_project()) == []
        with pytest.raises(RuntimeError, match="ArgumentException"):
            factory.read_vba_project(b"no project")
        with pytest.raises(RuntimeError, match="ArgumentNullException"):
            r.vba.VbaProject(None)
        del project, data, factory, back

    @pytest.mark.parametrize("args, second", [
        ((1,), "can't build byte[] from 'int'"),
        ((b"a", b"b"), "function takes at most 1 argument (2 given)"),
    ])
    def test_two_messages_when_neither_constructor_fits(self, r, args, second):
        with pytest.raises(TypeError) as caught:
            r.vba.VbaProject(*args)
        assert caught.value.args[0] == [NO_ARGUMENTS.format(len(args)), second]

    def test_byte_arguments_of_the_factory(self, r):
        factory = r.vba.VbaProjectFactory()
        with pytest.raises(TypeError, match=r"^can't build byte\[\] from 'str'$"):
            factory.read_vba_project("text")
        with pytest.raises(TypeError, match="takes at most 0 arguments"):
            r.vba.VbaProjectFactory(1)
        del factory

    def test_a_project_with_two_modules_survives_a_save(self, r):
        p = r.Presentation()
        p.vba_project = project_with_modules(r, "A", "B")
        back = reloaded(r, p).vba_project
        assert type(back) is r.vba.VbaProject and type(back.modules) is r.vba.VbaModuleCollection
        assert modules_of(back) == [("A", "Sub A()\nEnd Sub"), ("B", "Sub B()\nEnd Sub")]
        assert type(back.modules[0]) is r.vba.VbaModule
        p.vba_project = None
        assert p.vba_project is None
        with pytest.raises(TypeError, match="^can't build IVbaProject value from 'int'$"):
            p.vba_project = 1
        del p, back


class TestCollections:
    def test_module_collection(self, r):
        project = project_with_modules(r, "a", "b", "c")
        modules = project.modules
        assert len(modules) == modules.length == 3 and modules[-1].name == "c"
        assert [m.name for m in modules[::-1]] == ["c", "b", "a"] and modules[2:1] == []
        for index in (3, -4, 2 ** 40):
            with pytest.raises(IndexError, match="^list index out of range$"):
                modules[index]
        with pytest.raises(TypeError, match="^list indices must be integers or slices, not str$"):
            modules["a"]
        with pytest.raises(ValueError, match="^slice step cannot be zero$"):
            modules[::0]
        with pytest.raises(TypeError):
            modules[0] = None
        added = modules.add_empty_module(None)
        assert added.name is None or added.name == "" and len(modules) == 4
        first = modules[0]
        modules.remove(first)
        modules.remove(None)
        assert [m.name for m in modules][:2] == ["b", "c"] and first not in list(modules)
        with pytest.raises(TypeError, match="^can't build IVbaModule value from 'int'$"):
            modules.remove(1)
        with pytest.raises(AttributeError):
            modules[0].name = "x"
        view = modules.as_i_collection
        assert type(view) is r.vba.VbaModuleCollection and view == modules
        del project, modules, added, first, view

    def test_reference_collection_and_the_type_lib(self, r):
        project = r.vba.VbaProject()
        refs = project.references
        lib = r.vba.VbaReferenceFactory.instance.create_ole_type_lib_reference(name="n", libid="l")
        assert type(lib) is r.vba.VbaReferenceOleTypeLib and (lib.name, lib.libid) == ("n", "l")
        refs.add(lib)
        refs.add(value=r.vba.VbaReferenceOleTypeLib(None, "x"))
        assert len(refs) == 2 and refs[0] == lib and type(refs[1]) is r.vba.VbaReferenceOleTypeLib
        lib.name, lib.libid = "m", "k"
        assert (refs[0].name, refs[0].libid) == ("m", "k")
        assert type(lib.as_i_vba_reference) is r.vba.VbaReferenceOleTypeLib
        with pytest.raises(RuntimeError, match="ArgumentNullException"):
            refs.add(None)
        with pytest.raises(TypeError, match="^can't build IVbaReference value from 'int'$"):
            refs.add(1)
        with pytest.raises(TypeError):
            r.vba.VbaReferenceOleTypeLib("only a name")
        with pytest.raises(TypeError, match="^cannot delete attribute$"):
            del lib.libid
        del project, refs, lib


def test_factory_instances_are_distinct_equal_wrappers(r):
    for cls in (r.vba.VbaProjectFactory, r.vba.VbaReferenceFactory):
        a, b = cls.instance, cls().instance
        assert a is not b and a == b and hash(a) == hash(b) and type(a) is cls
        refusal = levels.type_attribute_refusal(f"{cls.__module__}.{cls.__name__}", "instance")
        with pytest.raises(TypeError, match=f"^{re.escape(refusal)}$"):
            cls.instance = None
        with pytest.raises(AttributeError):
            a.instance = None
        del a, b


@pytest.mark.parametrize("cls, interop", [("VbaProjectFactory", PROJECT_FACTORY),
                                          ("VbaReferenceFactory", REFERENCE_FACTORY)])
def test_a_staged_instance_is_what_the_static_getter_wraps(r, monkeypatch, cls, interop):
    factory = getattr(r.vba, cls)
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{interop}|getsa_Instance=<null>")
    assert factory.instance is None
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{interop}|getsa_Instance=Velmor.Test.Unregistered")
    other = factory.instance
    assert type(other) is factory and kit.object_info(revuza_handle(other))["type"] == "Velmor.Test.Unregistered"
    monkeypatch.delenv("VELMOR_STANDIN_RESULT_TYPE")
    assert factory.instance == factory.instance != other
    del other


def test_module_holds_the_seventeen_types(r):
    names = {n for n in vars(r.vba) if not n.startswith("__")}
    assert len(names) == 17
    for name in ("IVbaModule", "IVbaProject", "IVbaProjectFactory", "IVbaReference", "IVbaReferenceFactory"):
        assert "_implicit_interfaces" not in vars(getattr(r.vba, name))
    assert vars(r.vba.VbaReferenceOleTypeLib)["_implicit_interfaces"] == {
        r.vba.IVbaReferenceOleTypeLib, r.vba.IVbaReference}
    for name in ("IVbaModule", "VbaModule", "VbaModuleCollection"):
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            getattr(r.vba, name)()
    with pytest.raises(TypeError, match="^cannot convert from  'int' to 'velmor.revuza.vba.IVbaProject'$"):
        r.vba.IVbaProject._reinterpret_obj(1)


@pytest.mark.parametrize("missing, broken, whole", [
    (IMODULES, "VbaModuleCollection", "VbaProject"),
    (IREFERENCE, "IVbaReferenceProject", "VbaReferenceOleTypeLib"),
])
def test_gates_follow_the_reused_functions(missing, broken, whole):
    code = f"""
import velmor.revuza as r
print(type(r.vba.{whole}).__name__)
try:
    r.vba.{broken}._type_of()
except TypeError as e:
    print(e); print(e.__cause__ is not None)
"""
    out = run(code, missing=[(ASM, missing, "btp_IsAssignable")])
    assert out.returncode == 0, out.stderr
    assert out.stdout.splitlines()[1:] == ["one or more refereced type is not initialized", "True"]
