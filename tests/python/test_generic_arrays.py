"""The drawing module's generic layer: the module of closed generic types,
the array types over managed arrays with real elements, their enumerators,
casts and argument converters."""
import gc
import sys
import uuid

import pytest

import velmor_standin as kit

INTEROP = "velmor.gravia._wrpgen._interop."
FULL = ["3D48B6B2", "FCB07591", "ADFCB9C9", "2A1D6ECF", "A4A29720", "91E140D8", "0B12C88A",
        "8A028265", "59F49626", "8606C0B8", "37056592", "90ED2467", "B0C6ACAA"]
INPUT_ONLY = ["F25B175D", "A2718E40", "E7C32114", "8D7E2A03", "AC7C9D35", "64F1E5C1", "7758351C",
              "C678D6A4", "D94E3781", "DC6A195F", "CBE911FC"]
WITH_CONVERTER = ["FCB07591", "ADFCB9C9", "2A1D6ECF", "A4A29720", "91E140D8", "8A028265", "37056592"]


@pytest.fixture(scope="module")
def generic(gravia):
    return gravia._wrpgen._generic


def ints(*values):
    array = kit.generic_array("A4A29720", len(values))
    for index, value in enumerate(values):
        array[index] = value
    return array


class TestModule:
    def test_names_in_order(self, generic):
        names = [name for name in vars(generic) if not name.startswith("__")]
        assert names == [f"_ArrayWrapper_{h}" for h in FULL] + [f"_IterWrapper_{h}" for h in FULL]
        assert generic.__name__ == "velmor.gravia._wrpgen._generic"
        assert sys.modules["velmor.gravia._wrpgen._generic"] is generic

    @pytest.mark.parametrize("hash_", FULL)
    def test_marks(self, generic, gravia, hash_):
        interop = gravia._wrpgen._interop
        array, iterator = getattr(generic, f"_ArrayWrapper_{hash_}"), getattr(generic, f"_IterWrapper_{hash_}")
        assert array.__mro__ == (array, interop._ArrayWrapper, object)
        assert iterator.__mro__ == (iterator, object)
        assert array.__name__ == f"_ArrayWrapper_{hash_}"
        assert iterator.__module__ + "." + iterator.__qualname__ == \
            f"velmor.gravia._wrpgen._generic._IterWrapper_{hash_}"
        shapes = {array: {interop._IListWrapper, interop._IColWrapper, interop._IterableWrapper},
                  iterator: {interop._IDisposableWrapper, interop._IterWrapper}}
        for cls, interfaces in shapes.items():
            assert cls.__dict__["_additional_interfaces"] == interfaces
            assert cls.__dict__["_implicit_interfaces"] == interfaces
            assert cls.__dict__["_velmor_clr_host"] is None
            assert cls.__dict__["_velmor_clr_castable_obj"] is None

    def test_array_methods_in_order(self, generic):
        names = [n for n in vars(generic._ArrayWrapper_A4A29720) if not n.startswith("_velmor")
                 and not n.startswith("__") and n not in ("_additional_interfaces", "_implicit_interfaces")]
        assert names[:13] == ["_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as",
                              "_is_assignable", "get_type", "index", "count", "sort", "reverse", "copy",
                              "contains"]
        assert "length" in names

    @pytest.mark.parametrize("name", ["_ArrayWrapper_A4A29720", "_IterWrapper_3D48B6B2"])
    def test_no_constructor(self, generic, name):
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            getattr(generic, name)()

    def test_default_repr(self, generic, live):
        array = ints(1)
        assert repr(array).startswith("<velmor.gravia._wrpgen._generic._ArrayWrapper_A4A29720 object at ")


class TestReadAccess:
    @pytest.fixture
    def a(self, gravia, live):
        return ints(10, 20, 30, 20)

    def test_length(self, a):
        assert len(a) == a.length == 4

    @pytest.mark.parametrize("index,value", [(0, 10), (3, 20), (-1, 20), (-4, 10), (True, 20)])
    def test_items(self, a, index, value):
        assert a[index] == value

    @pytest.mark.parametrize("index", [4, -5, 2**31, 2**32, -2**32, 2**63])
    def test_out_of_range(self, a, index):
        with pytest.raises(IndexError):
            a[index]
        with pytest.raises(IndexError):
            a[index] = 1
        assert list(a) == [10, 20, 30, 20]

    @pytest.mark.parametrize("key", [1.0, "0", None])
    def test_bad_key(self, a, key):
        with pytest.raises(TypeError, match=f"^list indices must be integers or slices, not {type(key).__name__}$"):
            a[key]

    @pytest.mark.parametrize("key", [slice(None), slice(None, None, -1), slice(5, 2), slice(1, 3),
                                     slice(None, None, 2), slice(-3, None), slice(-100, 100)], ids=str)
    def test_slices_are_lists(self, a, key):
        got = a[key]
        assert type(got) is list and got == [10, 20, 30, 20][key]

    def test_zero_step(self, a):
        with pytest.raises(ValueError, match="^slice step cannot be zero$"):
            a[::0]

    def test_search(self, a):
        assert a.index(20) == 1 and a.index(20, 2) == 3 and a.index(20, 0, 2) == 1
        with pytest.raises(ValueError, match="^value is not in list$"):
            a.index(99)
        with pytest.raises(ValueError, match="^value is not in list$"):
            a.index(10, 1)
        with pytest.raises(TypeError):
            a.index(10, start=1)
        assert a.count(20) == 2 and a.count(5) == 0
        assert (30 in a, 31 in a) == (True, False)
        assert a.contains(10) is True and a.contains(11) is False

    @pytest.mark.parametrize("operation", [lambda a: "x" in a, lambda a: a.count("x"),
                                           lambda a: a.index("x"), lambda a: a.contains(1.5)])
    def test_search_refuses_what_does_not_convert(self, a, operation):
        with pytest.raises(TypeError, match="^can't build 'Int32' from '(str|float)'$"):
            operation(a)

    def test_color_elements(self, gravia, live):
        colors = kit.generic_array("ADFCB9C9", 2)
        colors[1] = gravia.Color.red
        first, second = colors[1], colors[1]
        assert first is not second and first == second == gravia.Color.red
        with pytest.raises(TypeError, match="^argument should be Color, not 'NoneType'$"):
            None in colors

    def test_object_elements(self, gravia, live):
        families = kit.generic_array("3D48B6B2", 2)
        assert families[0] is None and None in families and families.count(None) == 2

    def test_guid_elements(self, gravia, live):
        guids = kit.generic_array("59F49626", 2)
        value = uuid.uuid4()
        guids[1] = value
        assert guids[1] == value and guids[0] == uuid.UUID(int=0) and guids.index(value) == 1
        with pytest.raises(TypeError, match="^can't build Guid from 'str'$"):
            guids[0] = str(value)

    def test_float_and_bytes_elements(self, gravia, live):
        floats = kit.generic_array("FCB07591", 2)
        floats[0] = 0.1
        assert floats[0] == pytest.approx(0.1) and floats[0] != 0.1 and 0.1 in floats
        blobs = kit.generic_array("8A028265", 2)
        blobs[0] = b"ab"
        blobs[1] = memoryview(b"cd")
        assert blobs[:] == [bytearray(b"ab"), bytearray(b"cd")]
        with pytest.raises(TypeError, match="^can't build byte\\[\\] from 'str'$"):
            blobs[0] = "ab"


class TestAssignment:
    @pytest.fixture
    def a(self, gravia, live):
        return ints(1, 2, 3, 4)

    def test_item_assignment(self, a):
        a[0] = 9
        a[-1] = 8
        assert list(a) == [9, 2, 3, 8]

    @pytest.mark.parametrize("value", [1.0, "1", None, True])
    def test_item_refused(self, a, value):
        with pytest.raises(TypeError):
            a[0] = value
        assert a[0] == 1

    @pytest.mark.parametrize("key,value,expected", [
        (slice(0, 2), [7, 8], [7, 8, 3, 4]),
        (slice(None, None, 2), (7, 8), [7, 2, 8, 4]),
        (slice(1, 4), range(3), [1, 0, 1, 2]),
        (slice(0, 0), [], [1, 2, 3, 4]),
        (slice(None, None, -1), [5, 6, 7, 8], [8, 7, 6, 5]),
    ], ids=str)
    def test_slice_assignment(self, a, key, value, expected):
        a[key] = value
        assert list(a) == expected

    @pytest.mark.parametrize("key,value,given,size", [
        (slice(0, 2), [9], 1, 2), (slice(0, 1), [9, 9], 2, 1), (slice(None), (), 0, 4)], ids=str)
    def test_slice_size_rule(self, a, key, value, given, size):
        with pytest.raises(ValueError, match=f"^attempt to assign sequence of size {given} "
                                             f"to extended slice of size {size}$"):
            a[key] = value
        assert list(a) == [1, 2, 3, 4]

    def test_slice_needs_a_sized_sequence(self, a):
        with pytest.raises(TypeError, match="^must assign iterable to extended slice$"):
            a[0:3] = (x for x in range(3))

    def test_slice_stops_at_the_first_refused_item(self, a):
        with pytest.raises(TypeError):
            a[0:3] = [7, "x", 9]
        assert list(a) == [7, 2, 3, 4]

    def test_slice_from_itself_and_another_wrapper(self, a):
        a[::-1] = a
        assert list(a) == [4, 3, 2, 1]
        other = kit.generic_array("A4A29720", 2)
        a[1:3] = other  # another managed array of the type: one bulk store
        assert list(a) == [4, 0, 0, 1]

    @pytest.mark.parametrize("delete", [lambda a: a.__delitem__(0), lambda a: a.__delitem__(slice(0, 1)),
                                        lambda a: a.__delitem__(slice(None))])
    def test_no_deletion(self, a, delete):
        with pytest.raises(ValueError, match="^elements removing not supported$"):
            delete(a)
        assert list(a) == [1, 2, 3, 4]

    def test_the_order_of_the_checks(self, a):
        # A slice is read before its deletion is refused; a value is
        # converted before its index is checked; the length is read before
        # the key is looked at.
        with pytest.raises(ValueError, match="^slice step cannot be zero$"):
            del a[::0]
        with pytest.raises(TypeError):
            a[2 ** 40] = "x"
        with pytest.raises(IndexError, match="^list index out of range$"):
            a[2 ** 40] = 1
        kit.clear_log()
        with pytest.raises(TypeError, match="^list indices must be integers or slices, not str$"):
            a["0"]
        assert [c["member"] for c in kit.managed_calls()] == ["SqLength"]
        assert list(a) == [1, 2, 3, 4]

    def test_concatenation(self, a):
        assert a + [5] == a + (5,) == [1, 2, 3, 4, 5]
        assert a + iter([5, 6]) == a + range(5, 7) == [1, 2, 3, 4, 5, 6]
        assert a + a == [1, 2, 3, 4] * 2
        with pytest.raises(ValueError, match="^argument must be iterable or sequence$"):
            a + 5
        b = a
        b += [5]
        assert type(b) is list and len(a) == 4

    def test_repetition_shares_items(self, gravia, live):
        colors = kit.generic_array("ADFCB9C9", 2)
        twice = colors * 2
        assert len(twice) == 4 and twice[0] is twice[2] and twice[1] is twice[3]
        left = 2 * colors
        assert len(left) == 4 and left[1] is left[3]
        assert colors * 0 == colors * -1 == []
        with pytest.raises((MemoryError, OverflowError)):
            colors * (2**62)

    def test_copy_reverse_sort(self, a):
        copied = a.copy()
        copied[0] = 99
        assert type(copied) is list and a[0] == 1
        assert a.reverse() is None and list(a) == [4, 3, 2, 1]
        assert a.sort() is None and list(a) == [1, 2, 3, 4]
        a.sort(reverse=True)
        assert list(a) == [4, 3, 2, 1]
        a.sort(key=None)
        assert list(a) == [1, 2, 3, 4]
        with pytest.raises(ValueError, match="^custom sorting key is not supported$"):
            a.sort(key=len)


class TestEnumerators:
    def test_iteration_stops(self, gravia, live):
        a = ints(3, 1, 2)
        it = iter(a)
        assert type(it).__name__ == "_IterWrapper_A4A29720" and iter(it) is it
        assert list(it) == [3, 1, 2]
        with pytest.raises(StopIteration):
            next(it)
        assert [x for x in a] == [3, 1, 2]

    def test_with(self, gravia, live):
        a = ints(5, 6)
        with iter(a) as it:
            assert next(it) == 5
        with pytest.raises(KeyError):
            with iter(a) as it:
                raise KeyError("not suppressed")

    def test_color_elements_are_new_objects(self, gravia, live):
        colors = kit.generic_array("ADFCB9C9", 1)
        colors[0] = gravia.Color.blue
        assert list(colors) == [gravia.Color.blue]

    def test_helpers(self, generic, gravia, live):
        it_type = generic._IterWrapper_3D48B6B2
        with pytest.raises(TypeError, match="^cannot convert from  'int' to "
                                            "'velmor.gravia._wrpgen._generic._IterWrapper_3D48B6B2'$"):
            it_type._reinterpret_obj(5)
        it = iter(ints(1))
        for result in (it._cast_from(5), it_type._cast_as(None), it_type._cast_as(5)):
            assert (result.status, result.value) == (0, None)
        assert it_type._is_assignable(None) is False


class TestArrayCasts:
    def test_helpers(self, generic, gravia, live):
        t = generic._ArrayWrapper_ADFCB9C9
        assert t._is_assignable(None) is False
        for result in (t._cast_as(None), t._cast_as(5)):
            assert (result.status, result.value) == (0, None)
        with pytest.raises(TypeError, match="^_reinterpret_obj\\(\\) expects a .Net Object argument, "
                                            "got a int object$"):
            t._reinterpret_obj(42)
        with pytest.raises(TypeError):
            t._type_of(1)
        colors = kit.generic_array("ADFCB9C9", 1)
        assert t._is_assignable(colors) is True
        assert generic._ArrayWrapper_A4A29720._is_assignable(colors) is False
        cast = t._cast_to(colors)
        assert cast.status == 1 and type(cast.value) is t and len(cast.value) == 1
        assert (colors._cast_from(colors).status, colors._cast_from(colors).value) == (0, None)


class TestArgumentConverters:
    @pytest.mark.parametrize("hash_", WITH_CONVERTER + INPUT_ONLY)
    @pytest.mark.parametrize("value,kind", [(None, 0), ([], 2), ([1], 2), ((1,), 3), (range(3), 3),
                                            (b"ab", 3)],
                             ids=["None", "empty-list", "list", "tuple", "range", "bytes"])
    def test_shapes(self, gravia, hash_, value, kind):
        got = kit.generic_argument(hash_, value)
        assert got[0] == kind
        if kind in (2, 3):
            assert got[1] == id(value)

    def test_list_subclass_is_a_list(self, gravia):
        class Items(list):
            pass
        assert kit.generic_argument("A4A29720", Items())[0] == 2

    @pytest.mark.parametrize("hash_", ["A4A29720", "DC6A195F", "CBE911FC"])
    @pytest.mark.parametrize("value", [5, {}, {1, 2}, (x for x in "a"), 1.5],
                             ids=["int", "dict", "set", "generator", "float"])
    def test_refused(self, gravia, hash_, value):
        with pytest.raises(TypeError, match=f"^can't build Array value from '{type(value).__name__}'$"):
            kit.generic_argument(hash_, value)

    def test_item_access_without_length(self, gravia):
        class Items:
            def __getitem__(self, index):
                return 1
        with pytest.raises(TypeError, match="^can't build Array value from 'Items'$"):
            kit.generic_argument("A4A29720", Items())

    def test_str_only_refused_for_strings(self, gravia):
        with pytest.raises(TypeError, match="^can't build Array value from 'str'$"):
            kit.generic_argument("CBE911FC", "abc")
        assert kit.generic_argument("DC6A195F", "abc")[0] == 3

    def test_wrappers(self, gravia, live):
        colors = kit.generic_array("ADFCB9C9", 1)
        handle = kit.generic_argument("ADFCB9C9", colors)
        assert handle[0] == 0 and handle[1] != 0
        with pytest.raises(TypeError, match="^can't build Array value from "
                                            "'velmor.gravia._wrpgen._generic._ArrayWrapper_ADFCB9C9'$"):
            kit.generic_argument("A4A29720", colors)
        # a managed array of the type wrapped by another protocol type
        same = gravia._wrpgen._interop._ArrayWrapper._cast_to(colors).value
        assert kit.generic_argument("ADFCB9C9", same)[0] == 0
        # a managed value (not a reference object) and a drawing value are no arrays
        for value in (gravia.CharacterRange(1, 2), gravia.Point(1, 2)):
            with pytest.raises(TypeError, match="^can't build Array value from 'velmor.gravia.[A-Za-z]+'$"):
                kit.generic_argument("D94E3781", value)
        del same
        gc.collect()
