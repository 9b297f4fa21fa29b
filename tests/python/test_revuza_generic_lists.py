"""The presentation module's closed generic list over IHyperlinkContainer
(the hyperlink queries' result): a managed list behaving as a mutable Python
sequence, through its list and collection hosts, against the stand-in's
list with real items."""
import ctypes
import gc

import pytest

import velmor_standin as kit

REVUZA = "velmor.revuza"
LIST_CLASS = "Velmor.WrpGen.Generic.SiApiCntList_0A61B97E"
COL_CLASS = "Velmor.WrpGen.Generic.SiApiCntCollection_0A61B97E"


@pytest.fixture(scope="module")
def native(revuza_native):
    return revuza_native


@pytest.fixture(scope="module")
def list_type(revuza):
    return revuza._wrpgen._generic._IListWrapper_0A61B97E


@pytest.fixture
def make(native, list_type, live):
    """make(n): a managed list of n containers (auto shapes); make.shape(): one more."""
    made = []

    def shape():
        key = "Velmor.Revuza.AutoShape"
        made.append(native.fn_write_py_tpo(kit.new_object(key), kit.type_key(key)))
        return made[-1]

    def build(count):
        items = native.fn_conv_clr_clsobj_to_py_clsobj(kit.new_generic_array("0A61B97E", 0, module=REVUZA),
                                                       list_type)
        for _ in range(count):
            items.append(shape())
        return items

    build.shape = shape
    yield build
    made.clear()
    gc.collect()


def calls(member):
    return [c["args"].split(", ")[1:] for c in kit.managed_calls() if c["member"] == member
            and c["class"] in (LIST_CLASS, COL_CLASS)]


class TestType:
    def test_shape(self, revuza, list_type):
        interop = revuza._wrpgen._interop
        assert list_type.__mro__ == (list_type, object)
        assert list_type.__module__ + "." + list_type.__qualname__ == \
            "velmor.revuza._wrpgen._generic._IListWrapper_0A61B97E"
        assert list_type.__dict__["_additional_interfaces"] == list_type.__dict__["_implicit_interfaces"] == \
            {interop._IterableWrapper}
        methods = [n for n, v in vars(list_type).items() if callable(v) or isinstance(v, (staticmethod,))]
        assert [n for n in vars(list_type) if not n.startswith("__") and not n.startswith("_velmor")
                and n not in ("_additional_interfaces", "_implicit_interfaces", "length")] == [
            "_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as", "_is_assignable", "get_type",
            "extend", "insert", "pop", "index", "count", "sort", "reverse", "copy", "append", "remove", "clear",
            "contains"]
        assert methods
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            list_type()


class TestReads:
    def test_items_and_slices(self, make):
        items = make(4)
        kit.clear_log()
        assert items[-1] == items[3] and len(items) == items.length == 4
        assert calls("SqGetItem")[0][0] == "3"
        with pytest.raises(IndexError, match="^list index out of range$"):
            items[4]
        with pytest.raises(TypeError, match="^list indices must be integers or slices, not float$"):
            items[1.0]
        assert items[::-1] == list(reversed(items[:])) and items[5:2] == []
        assert type(items[1:]) is list and len(items[1:]) == 3
        assert [type(x).__name__ for x in items] == ["AutoShape"] * 4  # through the list's enumerator
        assert type(iter(items)).__name__ == "_IterWrapper_0A61B97E"

    def test_search(self, make):
        items = make(2)
        first = items[0]
        items.append(None)
        kit.clear_log()
        assert first in items and None in items and items.contains(first) is True and items.count(None) == 1
        assert items.index(None) == 2 and items.index(first, 0) == 0
        assert calls("IndexBy")[1][0:4] == ["1", "0", "0", "0"]
        with pytest.raises(ValueError, match="^value is not in list$"):
            items.index(make.shape())
        with pytest.raises(TypeError, match="^can't build IHyperlinkContainer value from 'int'$"):
            3 in items


class TestChanges:
    def test_append_insert_remove_clear(self, make):
        items = make(0)
        kit.clear_log()
        items.append(None)
        assert calls("Add") and items[:] == [None]
        with pytest.raises(TypeError, match="^can't build IHyperlinkContainer value from 'int'$"):
            items.append(3)
        shape = make.shape()
        items.insert(0, shape)
        assert items[0] == shape and len(items) == 2
        items.remove(shape)
        with pytest.raises(ValueError, match="^list.remove\\(x\\): x not in list$"):
            items.remove(shape)
        items.clear()
        assert len(items) == 0

    # None means no index, as for a Python list.
    @pytest.mark.parametrize("args, passed", [((), ["0", "0"]), ((-1,), ["1", "-1"]), ((None,), ["0", "0"])],
                             ids=["none", "minus-one", "None"])
    def test_pop_arguments(self, make, args, passed):
        items = make(0)
        kit.clear_log()
        with pytest.raises(IndexError, match="^pop from empty list$"):
            items.pop(*args)
        assert calls("Pop")[0][:2] == passed

    def test_pop_items_and_errors(self, make):
        items = make(3)
        last, first = items[2], items[0]
        assert items.pop() == last and items.pop(0) == first and len(items) == 1
        with pytest.raises(IndexError, match="^pop index out of range$"):
            items.pop(5)
        with pytest.raises(TypeError, match="^pop\\(\\) takes at most 1 argument \\(2 given\\)$"):
            items.pop(1, 2)
        with pytest.raises(TypeError, match="^argument should be integer or None, not 'str'$"):
            items.pop("0")

    def test_slice_assignment_and_deletion(self, make):
        items = make(4)
        kit.clear_log()
        with pytest.raises(ValueError, match="^attempt to assign sequence of size 3 to extended slice of size 2$"):
            items[0:2] = [None, None, None]
        assert len(items) == 4
        items[0:2] = [None, None]
        assert items[0] is None and items[1] is None and len(items) == 4
        del items[0:4:2]
        del items[2:2]
        assert calls("MpRemoveItems") == [["2", "2", "-2"], ["1", "0", "-1"]]
        assert len(items) == 2
        del items[0]
        assert len(items) == 1
        with pytest.raises(TypeError, match="^must assign iterable to extended slice$"):
            items[0:1] = 5

    def test_operators(self, make):
        items = make(2)
        both = items + (None, None)
        assert type(both) is list and len(both) == 4
        assert items * 0 == [] and items * -3 == [] and type(items.copy()) is list and len(items * 2) == 4
        other = make(2)
        kit.clear_log()
        same = items
        items += other
        assert items is same and len(items) == 4 and len(calls("SqInplaceConcat")) == 1
        items += [None]
        assert len(items) == 5
        with pytest.raises(ValueError, match="^argument must be iterable or sequence$"):
            items += 5
        items *= 2
        assert items is same and len(items) == 10
        items.extend(x for x in [None])
        assert len(items) == 11

    def test_sort_and_reverse(self, make):
        items = make(2)
        kit.clear_log()
        with pytest.raises(ValueError, match="^custom sorting key is not supported$"):
            items.sort(key=len)
        items.sort(key=None, reverse=True)
        assert calls("Sort") == [["1"]]
        first = items[0]
        items.reverse()
        assert items[1] == first


class TestCastsAndGate:
    def test_casts(self, make, list_type):
        items = make(1)
        assert list_type._is_assignable(items) is True and list_type._is_assignable(make.shape()) is False
        cast = list_type._cast_to(items)
        assert cast.status == 1 and type(cast.value) is list_type
        assert (items._cast_from(items).status, items._cast_from(items).value) == (0, None)
        with pytest.raises(TypeError, match="^cannot convert from  'int' to "
                                            "'velmor.revuza._wrpgen._generic._IListWrapper_0A61B97E'$"):
            list_type._reinterpret_obj(1)
        assert type(list_type._type_of()).__name__ == "Type"
        del cast

    def test_gate(self, revuza):
        code = """
import velmor.revuza as r, velmor_standin as kit
try:
    r._wrpgen._generic._IListWrapper_0A61B97E._type_of()
    print("RESULT:none")
except TypeError as error:
    print("RESULT:" + repr([str(error), str(error.__cause__)]))
"""
        for member, own in ((f"{LIST_CLASS}|Pop", True), (f"{COL_CLASS}|Clear", False)):
            done = kit.run_python(code, missing=[f"WrpInterop.Velmor.Revuza|{member}"])
            line = next(l for l in done.stdout.splitlines() if l.startswith("RESULT:"))
            message, cause = eval(line[len("RESULT:"):])
            cls, name = member.split("|")
            text = (f"While initializing the host for the '{cls} (Assembly=WrpInterop.Velmor.Revuza)' type, "
                    f"an error occurred - Method '{name}' not found (error=-2146233069)")
            if own:
                assert message == text and cause == "None"
            else:
                assert message == "one or more refereced type is not initialized" and cause == text
