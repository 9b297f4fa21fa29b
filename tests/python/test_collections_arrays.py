"""The array, array-list and collection base protocol types against managed
objects of the stand-in."""
import ctypes

import pytest

import velmor_standin as kit
from managed_collections import (ARRAY, ARRAY_LIST, VariantArg, args_of, calls,
                                 ilist, interop, product_function, wrap)


def array(*items):
    return wrap("_ArrayWrapper", kit.make_array(*items))


def array_list(*items):
    return wrap("_ArrListWrapper", kit.make_array_list(*items))


def collection_base(*items):
    return wrap("_ColBaseWrapper", kit.make_collection_base(*items))


def read_only_collection_base(*items):
    return wrap("_RoColBaseWrapper", kit.make_read_only_collection_base(*items))


ABC = ("a", "b", "c")


class TestArrayAndArrayListAlike:
    """What arrays and array lists share, compared with a Python list."""

    @pytest.fixture(params=[array, array_list], ids=["array", "array_list"])
    def make(self, request, gravia, live):
        return request.param

    @pytest.mark.parametrize("index", [0, 2, -1, -3])
    def test_items(self, make, index):
        managed, python = make(*ABC), list(ABC)
        assert managed[index] == python[index]
        managed[index] = python[index] = "x"
        assert list(managed) == python

    @pytest.mark.parametrize("index", [3, -4, 2**31, 2**40])
    def test_out_of_range(self, make, index):
        managed = make(*ABC)
        with pytest.raises(IndexError, match="^list index out of range$"):
            managed[index]
        with pytest.raises(IndexError, match="^list index out of range$"):
            managed[index] = 1

    def test_bad_key(self, make):
        with pytest.raises(TypeError, match="^list indices must be integers or slices, not str$"):
            make(*ABC)["0"]

    @pytest.mark.parametrize("key", [slice(None, None, -1), slice(5, 9), slice(0, 2), slice(None, None, 2)],
                             ids=str)
    def test_slices(self, make, key):
        got = make(*ABC)[key]
        assert type(got) is list and got == list(ABC)[key]

    def test_slice_step_zero(self, make):
        with pytest.raises(ValueError, match="^slice step cannot be zero$"):
            make(*ABC)[::0]

    @pytest.mark.parametrize("value, expected", [
        ([1, 2], [1, 2, "c"]), ((1, 2), [1, 2, "c"]), ("xy", ["x", "y", "c"]), (range(2), [0, 1, "c"]),
    ], ids=repr)
    def test_slice_assignment(self, make, value, expected):
        managed = make(*ABC)
        managed[0:2] = value
        assert list(managed) == expected

    @pytest.mark.parametrize("value, error, message", [
        ([1], ValueError, "attempt to assign sequence of size 1 to extended slice of size 2"),
        ([1, 2, 3], ValueError, "attempt to assign sequence of size 3 to extended slice of size 2"),
        ({1, 2}, TypeError, "must assign iterable to extended slice"),
    ], ids=["short", "long", "set"])
    def test_slice_assignment_errors(self, make, value, error, message):
        managed = make(*ABC)
        with pytest.raises(error, match=f"^{message}$"):
            managed[0:2] = value
        assert list(managed) == list(ABC)

    def test_slice_assignment_from_a_managed_list_is_offered_whole(self, make):
        managed, source = make(*ABC), array(1, 2)
        kit.clear_log()
        managed[1:] = source
        assert [member for member, _ in calls() if member != "SqLength"] == ["MpSetItems"]
        assert list(managed) == ["a", 1, 2]

    def test_another_wrapper_of_the_same_object_is_read_before_it_is_written(self, make):
        # Over a Python list the managed side declines the whole assignment;
        # the source is a second wrapper of the same managed object.
        protocol, type_name, interfaces = {
            array: ("_ArrayWrapper", "System.Object[]", kit.ARRAY_INTERFACES),
            array_list: ("_ArrListWrapper", "System.Collections.ArrayList", kit.LIST_INTERFACES),
        }[make]
        python = [1, 2, 3, 4, 5]
        handle = kit.list_over(python, type_name=type_name, interfaces=interfaces)
        second = kit.new_alias(handle)
        target, source = wrap(protocol, handle), wrap(protocol, second)
        target[::-1] = source
        assert python == [5, 4, 3, 2, 1]

    @pytest.mark.parametrize("other", [lambda: ["d"], lambda: ("d",), lambda: range(1), lambda: iter(["d"])],
                             ids=["list", "tuple", "range", "iter"])
    def test_plus(self, make, other):
        managed = make(*ABC)
        result = managed + other()
        assert type(result) is list and len(result) == 4 and result[:3] == list(ABC)
        assert list(managed) == list(ABC)

    def test_plus_a_non_iterable(self, make):
        with pytest.raises(ValueError, match="^argument must be iterable or sequence$"):
            make(*ABC) + 5

    @pytest.mark.parametrize("count", [-1, 0, 1, 2])
    def test_times_and_copy(self, make, count):
        managed = make(*ABC)
        assert managed * count == list(ABC) * count
        copy = managed.copy()
        copy.append("z")
        assert type(copy) is list and list(managed) == list(ABC)

    def test_search(self, make):
        managed = make("a", "b", "a")
        assert (managed.count("a"), "b" in managed, managed.contains("z"), managed.index("a", 1)) == (
            2, True, False, 2)
        with pytest.raises(ValueError, match="^value is not in list$"):
            managed.index("z")

    def test_index_flags(self, make):
        managed = make(*ABC)
        kit.clear_log()
        managed.index("c", 1)
        managed.index("c", 1, 3)
        cls = ARRAY if type(managed).__name__ == "_ArrayWrapper" else ARRAY_LIST
        assert args_of(cls, "IndexBy") == [(1, 1, 0, 0), (1, 1, 1, 3)]

    def test_sort_and_reverse(self, make):
        managed = make(2, 3, 1)
        managed.sort(reverse=True)
        assert list(managed) == [3, 2, 1]
        managed.reverse()
        assert list(managed) == [1, 2, 3]
        with pytest.raises(ValueError, match="^custom sorting key is not supported$"):
            managed.sort(key=str)

    def test_length_and_iteration(self, make):
        managed = make(*ABC)
        assert (len(managed), managed.length, list(iter(managed))) == (3, 3, list(ABC))


class TestArray:
    @pytest.mark.parametrize("delete", [lambda a: a.__delitem__(0), lambda a: a.__delitem__(slice(0, 1))],
                             ids=["index", "slice"])
    def test_no_removal(self, gravia, live, delete):
        managed = array(*ABC)
        with pytest.raises(ValueError, match="^elements removing not supported$"):
            delete(managed)
        assert len(managed) == 3

    def test_removal_is_refused_before_the_slice_is_read(self, gravia, live):
        managed = array(*ABC)
        with pytest.raises(ValueError, match="^elements removing not supported$"):
            del managed[::0]

    def test_the_key_is_looked_at_before_the_length(self, gravia, live):
        managed = array(*ABC)
        kit.clear_log()
        with pytest.raises(TypeError, match="^list indices must be integers or slices, not str$"):
            managed["0"]
        assert calls(ARRAY, "SqLength") == []
        with pytest.raises(TypeError, match="^list indices must be integers or slices, not str$"):
            managed["0"] = "x"  # assignment reads the length first
        assert len(calls(ARRAY, "SqLength")) == 1

    def test_no_growing_methods(self, gravia, live):
        managed = array(*ABC)
        assert not hasattr(managed, "append") and not hasattr(managed, "pop")
        result = managed
        result += ["d"]  # concatenation: a new list, the array unchanged
        assert type(result) is list and list(managed) == list(ABC)


class TestArrayList:
    @pytest.mark.parametrize("key, expected", [
        (slice(1, 3), (1, 2, -1)), (slice(3, 0, -1), (1, 3, -1)), (slice(None, None, 2), (4, 3, -2)),
        (slice(None, None, -2), (4, 3, -2)), (slice(5, None), (5, 0, -1)), (slice(0, 0, 2), (0, 0, -2)),
    ], ids=str)
    def test_slice_deletion(self, gravia, live, key, expected):
        managed, python = array_list(0, 1, 2, 3, 4), [0, 1, 2, 3, 4]
        kit.clear_log()
        del managed[key]
        del python[key]
        assert args_of(ARRAY_LIST, "MpRemoveItems") == [expected]
        assert list(managed) == python

    def test_item_deletion(self, gravia, live):
        managed = array_list(*ABC)
        del managed[-1]
        assert list(managed) == ["a", "b"]
        with pytest.raises(IndexError, match="^list index out of range$"):
            del managed[10]

    @pytest.mark.parametrize("args", [(), (0,), (-1,), (None,)])
    def test_pop(self, gravia, live, args):
        managed, python = array_list(*ABC), list(ABC)
        assert managed.pop(*args) == python.pop(*[a for a in args if a is not None])
        assert list(managed) == python

    @pytest.mark.parametrize("items, args, error, message", [
        ((), (), IndexError, "pop from empty list"),
        (ABC, (10,), IndexError, "pop index out of range"),
        (ABC, (0, 1), TypeError, r"pop\(\) takes at most 1 argument \(2 given\)"),
    ])
    def test_pop_errors(self, gravia, live, items, args, error, message):
        with pytest.raises(error, match=f"^{message}$"):
            array_list(*items).pop(*args)

    def test_append_insert_remove_clear(self, gravia, live):
        managed, python = array_list(*ABC), list(ABC)
        kit.clear_log()
        for operation in (lambda l: l.append("d"), lambda l: l.insert(-1, "x"), lambda l: l.remove("a")):
            operation(managed)
            operation(python)
        assert list(managed) == python
        assert args_of(ARRAY_LIST, "Insert") == [(-1,)]
        with pytest.raises(ValueError, match=r"^list.remove\(x\): x not in list$"):
            managed.remove("zz")
        managed.clear()
        assert len(managed) == 0

    @pytest.mark.parametrize("make_source, expected_calls", [
        (lambda: [1, 2], ["EnsureCapacity", "Add", "Add"]),
        (lambda: (x for x in (1, 2)), ["Add", "Add"]),
        (lambda: (), ["EnsureCapacity"]),
        (lambda: range(2), ["EnsureCapacity", "Add", "Add"]),
    ], ids=["list", "generator", "empty tuple", "range"])
    def test_extend(self, gravia, live, make_source, expected_calls):
        managed = array_list("a")
        source = make_source()
        kit.clear_log()
        managed.extend(source)
        assert [member for member, _ in calls(ARRAY_LIST)] == expected_calls
        if expected_calls[0] == "EnsureCapacity":
            assert args_of(ARRAY_LIST, "EnsureCapacity") == [(len(expected_calls) - 1,)]
        assert len(managed) == len(expected_calls) - expected_calls.count("EnsureCapacity") + 1

    def test_extend_with_a_managed_list_is_one_call(self, gravia, live):
        managed, other = array_list("a"), array_list("b", "c")
        kit.clear_log()
        managed.extend(other)
        assert [member for member, _ in calls(ARRAY_LIST)] == ["SqInplaceConcat"]
        assert list(managed) == ["a", "b", "c"]

    def test_extend_with_a_non_iterable(self, gravia, live):
        with pytest.raises(ValueError, match="^argument must be iterable or sequence$"):
            array_list().extend(5)

    def test_in_place_operators(self, gravia, live):
        managed = array_list("a")
        same = managed
        managed += ["b"]
        assert managed is same and list(managed) == ["a", "b"]
        kit.clear_log()
        managed *= 2
        assert managed is same and list(managed) == ["a", "b", "a", "b"]
        assert args_of(ARRAY_LIST, "SqInplaceRepeat") == [(2,)]


class TestCollectionBases:
    def test_collection_base_is_a_list(self, gravia, live):
        managed = collection_base(*ABC)
        assert managed[0] == "a"
        managed[0] = "z"
        del managed[1]
        managed.append("d")
        assert (list(managed), managed[1:], len(managed)) == (["z", "c", "d"], ["c", "d"], 3)
        with pytest.raises(IndexError, match="^list index out of range$"):
            managed[7]

    def test_read_only_collection_base_is_a_collection(self, gravia, live):
        managed = read_only_collection_base(*ABC)
        assert (len(managed), "b" in managed, list(managed), managed.count("a"), managed.copy(),
                managed.contains("z")) == (3, True, list(ABC), 1, list(ABC), False)
        with pytest.raises(TypeError, match="object is not subscriptable$"):
            managed[0]

    def test_casts_give_the_own_type(self, gravia, live):
        source = kit.object_wrapper(kit.make_collection_base("a"))
        result = interop()._ColBaseWrapper._cast_to(source)
        assert type(result.value) is interop()._ColBaseWrapper
        assert interop()._RoColBaseWrapper._is_assignable(source) is False
        assert interop()._ColBaseWrapper._is_assignable(source) is True

    def test_reinterpret(self, gravia, live):
        source = kit.object_wrapper(kit.make_array(1))
        assert type(interop()._ArrayWrapper._reinterpret_obj(source)) is interop()._ArrayWrapper
        with pytest.raises(TypeError, match=(r"^_reinterpret_obj\(\) expects a .Net Object argument, "
                                             "got a int object$")):
            interop()._ArrayWrapper._reinterpret_obj(5)
        with pytest.raises(RuntimeError, match=r"^Proxy error\(System.InvalidCastException\)"):
            interop()._ArrListWrapper._reinterpret_obj(source)


class TestConverters:
    @pytest.fixture
    def convert(self, gravia):
        def run(which, value):
            function = product_function(f"wrpPye_conv_py_to_clr_{which}", ctypes.c_int,
                                        ctypes.py_object, ctypes.POINTER(VariantArg))
            record = VariantArg(-1, 0)
            assert function(value, ctypes.byref(record)) == 1
            return record.kind

        return run

    @pytest.mark.parametrize("which", ["array", "arrlist", "colbase", "rocolbase"])
    @pytest.mark.parametrize("value, kind", [([1], 2), ((1,), 3), ("ab", 3), (range(2), 3), (None, 0)],
                             ids=repr)
    def test_python_objects(self, convert, which, value, kind):
        assert convert(which, value) == kind

    @pytest.mark.parametrize("which, managed", [
        ("array", "Array"), ("arrlist", "ArrayList"), ("colbase", "CollectionBase"),
        ("rocolbase", "ReadOnlyCollectionBase"),
    ])
    @pytest.mark.parametrize("value", [{"k": 1}, {1}, 5], ids=["dict", "set", "int"])
    def test_refusals(self, convert, which, managed, value):
        with pytest.raises(TypeError, match=f"^can't build {managed} value from '{type(value).__name__}'$"):
            convert(which, value)

    def test_managed_objects_by_assignability(self, convert, live):
        assert convert("array", kit.object_wrapper(kit.make_array(1))) == 0
        with pytest.raises(TypeError, match="^can't build Array value from 'velmor.quenda.Object'$"):
            convert("array", kit.object_wrapper(kit.make_list(1)))
        assert convert("arrlist", array_list(1)) == 0
        with pytest.raises(TypeError, match="^can't build Array value from 'velmor.gravia._wrpgen._interop._IListWrapper'$"):
            convert("array", ilist(1))
