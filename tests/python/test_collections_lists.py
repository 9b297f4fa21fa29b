"""The collection and list protocol types (_IColWrapper, _IListWrapper)
against managed lists of the stand-in, compared with Python lists where
that is the contract."""
import datetime
import decimal
import sys
import uuid

import pytest

import velmor_standin as kit
from managed_collections import (BUFFER_VALUES, COLLECTION, LIST, STRIDED_VIEWS,
                                 args_of, calls, handle_of, icol, ilist,
                                 interop, wrap)
from startup import start

ITEMS = (10, "b", 2.5, None, "e")


@pytest.fixture
def pair(gravia, live):
    """A managed list and a Python list with the same items."""
    return ilist(*ITEMS), list(ITEMS)


class TestInteropModule:
    ORDER = ["_IDisposableWrapper", "_IterWrapper", "_IterableWrapper", "_IColWrapper",
             "_IListWrapper", "_RoColBaseWrapper", "_ColBaseWrapper", "_ArrayWrapper",
             "_ArrListWrapper", "_ShlBufferView", "_StreamWrapper"]
    INTERFACES = {
        "_IColWrapper": {"_IterableWrapper"},
        "_IListWrapper": {"_IterableWrapper", "_IColWrapper"},
        "_RoColBaseWrapper": {"_IterableWrapper", "_IColWrapper"},
        "_ColBaseWrapper": {"_IterableWrapper", "_IColWrapper", "_IListWrapper"},
        "_ArrayWrapper": {"_IterableWrapper", "_IColWrapper", "_IListWrapper"},
        "_ArrListWrapper": {"_IterableWrapper", "_IColWrapper", "_IListWrapper"},
        "_StreamWrapper": {"_IDisposableWrapper"},
    }

    def test_types_in_order_with_their_interface_sets(self, gravia):
        module = interop()
        assert [name for name in vars(module) if name.startswith("_") and name[1].isupper()] == self.ORDER
        for name, expected in self.INTERFACES.items():
            t = getattr(module, name)
            for mark in ("_additional_interfaces", "_implicit_interfaces"):
                assert {i.__name__ for i in t.__dict__[mark]} == expected, (name, mark)
            assert t.__dict__["_velmor_clr_host"] is None
            assert t.__dict__["_velmor_clr_castable_obj"] is None
        assert "_velmor_clr_host" not in module._ShlBufferView.__dict__

    @pytest.mark.parametrize("name", ["_IColWrapper", "_IListWrapper"])
    def test_no_constructor(self, gravia, name):
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            getattr(interop(), name)()


class TestItems:
    @pytest.mark.parametrize("index", [0, 2, 4, -1, -5])
    def test_read_assign_delete_like_a_list(self, pair, index):
        managed, python = pair
        assert managed[index] == python[index]
        managed[index] = python[index] = "new"
        assert list(managed) == python
        del managed[index]
        del python[index]
        assert list(managed) == python

    @pytest.mark.parametrize("index", [5, -6, 2**31, -2**31 - 7, 2**40])
    def test_out_of_range(self, pair, index):
        managed, _ = pair
        for operation in (lambda: managed[index], lambda: managed.__setitem__(index, 1),
                          lambda: managed.__delitem__(index)):
            with pytest.raises(IndexError, match="^list index out of range$"):
                operation()
        assert len(managed) == len(ITEMS)

    @pytest.mark.parametrize("key", [1.0, "1", (1,)])
    def test_bad_keys(self, pair, key):
        managed, _ = pair
        message = f"^list indices must be integers or slices, not {type(key).__name__}$"
        for operation in (lambda: managed[key], lambda: managed.__setitem__(key, 1)):
            with pytest.raises(TypeError, match=message):
                operation()

    def test_length_truth_and_the_length_attribute(self, gravia, live):
        empty, full = ilist(), ilist(1, 2)
        assert (len(empty), bool(empty), len(full), full.length) == (0, False, 2, 2)
        with pytest.raises(AttributeError):
            full.length = 5

    def test_an_unconvertible_value_is_refused_before_the_managed_call(self, pair):
        managed, _ = pair
        kit.clear_log()
        with pytest.raises(TypeError, match="^unknown variant type$"):
            managed.append(object())
        assert calls(LIST) == []


class TestSlices:
    SLICES = [slice(1, 3), slice(None, None, -1), slice(3, 1), slice(None, None, 2),
              slice(-2, None), slice(5, 9), slice(1, 100, 3), slice(-100, 2), slice(4, 0, -2)]

    @pytest.mark.parametrize("key", SLICES, ids=str)
    def test_read(self, pair, key):
        managed, python = pair
        got = managed[key]
        assert type(got) is list and got == python[key]

    @pytest.mark.parametrize("key, error, message", [
        (slice(None, None, 0), ValueError, "slice step cannot be zero"),
        (slice("a", None), TypeError, "slice indices must be integers or None or have an __index__ method"),
    ])
    def test_bad_slices(self, pair, key, error, message):
        managed, _ = pair
        for operation in (lambda: managed[key], lambda: managed.__setitem__(key, [])):
            with pytest.raises(error, match=f"^{message}$"):
                operation()

    @pytest.mark.parametrize("key", SLICES, ids=str)
    @pytest.mark.parametrize("kind", [list, tuple, "range", "managed"])
    def test_assign_of_the_exact_length(self, pair, key, kind):
        managed, python = pair
        count = len(python[key])
        values = list(range(100, 100 + count))
        source = {"range": lambda: range(100, 100 + count),
                  "managed": lambda: ilist(*values)}.get(kind, lambda: kind(values))()
        managed[key] = source
        python[key] = values
        assert list(managed) == python

    @pytest.mark.parametrize("key, size", [(slice(0, 2), 1), (slice(0, 2), 3), (slice(None, None, 2), 2)])
    def test_assign_of_another_length_fails_for_every_step(self, pair, key, size):
        managed, _ = pair
        selected = len(list(ITEMS)[key])
        with pytest.raises(ValueError, match=(f"^attempt to assign sequence of size {size} "
                                              f"to extended slice of size {selected}$")):
            managed[key] = [0] * size
        assert list(managed) == list(ITEMS)

    @pytest.mark.parametrize("value", [iter([1, 2]), {1, 2}, 5])
    def test_assign_of_a_non_sequence(self, pair, value):
        managed, _ = pair
        with pytest.raises(TypeError, match="^must assign iterable to extended slice$"):
            managed[0:2] = value

    def test_assign_of_itself_reads_it_first(self, pair):
        managed, python = pair
        managed[::-1] = managed
        python[::-1] = python
        assert list(managed) == python

    @pytest.mark.parametrize("key", [slice(None, None, -1), slice(None), slice(-1, -6, -1)], ids=str)
    def test_another_wrapper_of_the_same_list_is_read_before_it_is_written(self, gravia, live, key):
        # A managed list over a Python list declines the whole assignment,
        # so the items go one by one; the source is a second wrapper of the
        # same managed list, as every property read gives one.
        python = [1, 2, 3, 4, 5]
        handle = kit.list_over(python)
        second = kit.new_alias(handle)
        target, source = wrap("_IListWrapper", handle), wrap("_IListWrapper", second)
        assert target is not source and target == source
        kit.clear_log()
        target[key] = source
        expected = [1, 2, 3, 4, 5]
        expected[key] = expected
        assert python == expected
        assert [member for member, _ in calls(LIST) if member != "SqLength"] == (
            ["MpSetItems"] + ["SqGetItem"] * 5 + ["SqSetItemNoCheck"] * 5)

    def test_a_managed_source_is_offered_whole(self, pair):
        managed, _ = pair
        source = ilist(7, 8)
        kit.clear_log()
        managed[1:3] = source
        assert [member for member, _ in calls(LIST)] == ["MpSetItems"]
        assert list(managed) == [10, 7, 8, None, "e"]

    @pytest.mark.parametrize("key, expected", [
        (slice(None, None, 2), (4, 3, -2)),
        (slice(1, 3), (2, 2, -1)),
        (slice(None, None, -2), (4, 3, -2)),
        (slice(3, 0, -1), (3, 3, -1)),
        (slice(0, 0), (0, 0, -1)),
    ], ids=str)
    def test_delete_is_one_call_from_the_top(self, pair, key, expected):
        managed, python = pair
        kit.clear_log()
        del managed[key]
        del python[key]
        assert args_of(LIST, "MpRemoveItems") == [expected]
        assert list(managed) == python


class TestOperators:
    @pytest.mark.parametrize("other", [[1, 2], (1, 2), range(1, 3), "xy", {"k": 1}], ids=repr)
    def test_plus_gives_a_new_list(self, pair, other):
        managed, python = pair
        result = managed + other
        assert type(result) is list and result == python + list(other)
        assert list(managed) == python

    def test_plus_with_an_iterator_and_a_managed_list(self, pair):
        managed, python = pair
        assert managed + (x for x in "ab") == python + ["a", "b"]
        assert managed + ilist(1) == python + [1]

    @pytest.mark.parametrize("wrapper", [ilist, icol])
    def test_plus_a_non_iterable(self, gravia, live, wrapper):
        with pytest.raises(ValueError, match="^argument must be iterable or sequence$"):
            wrapper(1) + 5

    @pytest.mark.parametrize("count", [-1, 0, 1, 3])
    @pytest.mark.parametrize("wrapper", [ilist, icol])
    def test_times(self, gravia, live, wrapper, count):
        managed = wrapper("a", "b")
        result = managed * count
        assert type(result) is list and result == ["a", "b"] * count
        assert count * managed == result

    @pytest.mark.parametrize("wrapper", [ilist, icol])
    def test_times_overflow(self, gravia, live, wrapper):
        with pytest.raises(MemoryError):
            wrapper(1, 2) * (sys.maxsize // 2 + 1)

    def test_copy_is_a_new_list(self, pair):
        managed, python = pair
        copy = managed.copy()
        copy.append("more")
        assert copy[:-1] == python and len(managed) == len(python)

    @pytest.mark.parametrize("make", [lambda: [1, 2], lambda: (1, 2), lambda: range(2),
                                      lambda: (x for x in "ab"), lambda: {"k": 1}],
                             ids=["list", "tuple", "range", "generator", "dict"])
    def test_in_place_plus_and_extend(self, pair, make):
        managed, python = pair
        items = list(make())
        other = make()
        same = managed
        managed += other
        python += items
        assert managed is same and list(managed) == python
        assert managed.extend(items) is None
        assert list(managed) == python + items

    def test_extend_with_nothing_makes_no_managed_call(self, pair):
        managed, _ = pair
        kit.clear_log()
        managed.extend(())
        managed.extend(range(0))
        assert calls(LIST) == []

    def test_extend_with_a_managed_list_is_one_call(self, pair):
        managed, python = pair
        other = ilist("x", "y")
        kit.clear_log()
        managed.extend(other)
        assert [member for member, _ in calls(LIST)] == ["SqInplaceConcat"]
        assert list(managed) == python + ["x", "y"]

    def test_extend_with_a_non_iterable(self, pair):
        managed, _ = pair
        with pytest.raises(ValueError, match="^argument must be iterable or sequence$"):
            managed.extend(5)

    @pytest.mark.parametrize("count", [-1, 0, 2])
    def test_in_place_times(self, pair, count):
        managed, python = pair
        kit.clear_log()
        same = managed
        managed *= count
        python *= count
        assert managed is same and list(managed) == python
        assert args_of(LIST, "SqInplaceRepeat") == [(count,)]

    def test_in_place_times_overflow(self, pair):
        managed, _ = pair
        with pytest.raises(OverflowError):
            managed *= 2**40


class TestMethods:
    @pytest.mark.parametrize("index", [0, 2, -1, -100, 100])
    def test_insert(self, pair, index):
        managed, python = pair
        managed.insert(index, "x")
        python.insert(index, "x")
        assert list(managed) == python

    def test_insert_beyond_32_bits(self, pair):
        managed, _ = pair
        with pytest.raises(IndexError):
            managed.insert(2**40, "x")

    @pytest.mark.parametrize("args", [(), (0,), (-1,), (2,), (-5,)])
    def test_pop(self, pair, args):
        managed, python = pair
        assert managed.pop(*args) == python.pop(*args)
        assert list(managed) == python

    def test_pop_none_pops_the_last_item(self, pair):
        managed, python = pair
        assert managed.pop(None) == python.pop()
        assert list(managed) == python

    @pytest.mark.parametrize("items, args, error, message", [
        ((), (), IndexError, "pop from empty list"),
        ((1,), (5,), IndexError, "pop index out of range"),
        ((1,), (2**40,), IndexError, "pop index out of range"),
        ((1,), (0, 1), TypeError, r"pop\(\) takes at most 1 argument \(2 given\)"),
        ((1,), ("a",), TypeError, "argument should be integer or None, not 'str'"),
    ])
    def test_pop_errors(self, gravia, live, items, args, error, message):
        managed = ilist(*items)
        with pytest.raises(error, match=f"^{message}$"):
            managed.pop(*args)
        assert len(managed) == len(items)

    def test_remove(self, pair):
        managed, python = pair
        managed.remove("e")
        python.remove("e")
        assert list(managed) == python
        with pytest.raises(ValueError, match=r"^list.remove\(x\): x not in list$"):
            managed.remove("absent")

    @pytest.mark.parametrize("args", [("b",), ("e", 2), ("e", -2), ("b", 0, 2), ("e", 0, 100)])
    def test_index(self, pair, args):
        managed, python = pair
        assert managed.index(*args) == python.index(*args)

    @pytest.mark.parametrize("args", [("absent",), ("b", 2), ("e", 0, 3)])
    def test_index_not_found(self, pair, args):
        managed, _ = pair
        with pytest.raises(ValueError, match="^value is not in list$"):
            managed.index(*args)

    @pytest.mark.parametrize("args", [("b", 2**40), ("b", 0, 2**31)])
    def test_index_bounds_beyond_32_bits(self, pair, args):
        managed, _ = pair
        with pytest.raises(IndexError, match="^list index out of range$"):
            managed.index(*args)

    @pytest.mark.parametrize("value", ["b", 10, None, "absent", 10.0])
    @pytest.mark.parametrize("wrapper", [ilist, icol])
    def test_count_and_membership(self, gravia, live, wrapper, value):
        managed = wrapper(*ITEMS, "b")
        # Managed equality: an Int32 10 and a Double 10.0 are different values.
        expected = [x for x in ITEMS + ("b",) if type(x) is type(value) and x == value]
        assert managed.count(value) == len(expected)
        assert (value in managed) == managed.contains(value) == bool(expected)

    def test_clear_and_reverse(self, pair):
        managed, python = pair
        managed.reverse()
        python.reverse()
        assert list(managed) == python
        assert managed.clear() is None and list(managed) == []

    @pytest.mark.parametrize("kwargs", [{}, {"reverse": True}, {"key": None}, {"reverse": 0}])
    def test_sort(self, gravia, live, kwargs):
        managed, python = ilist(3, 1, 2), [3, 1, 2]
        managed.sort(**kwargs)
        python.sort(**kwargs)
        assert list(managed) == python

    def test_sort_with_a_key_and_by_position(self, gravia, live):
        managed = ilist(3, 1, 2)
        kit.clear_log()
        with pytest.raises(ValueError, match="^custom sorting key is not supported$"):
            managed.sort(key=abs)
        managed.sort(None, True)
        assert list(managed) == [3, 2, 1]
        assert args_of(LIST, "Sort") == [(1,)]

    def test_managed_comparison_failure(self, gravia, live):
        with pytest.raises(RuntimeError, match=r"^Proxy error\(System.InvalidOperationException\)"):
            ilist(1, "a").sort()


VALUES = [
    None, True, False, 0, -5, 2**31, -2**63, 2**64 - 1, 1.5, float("inf"), "", "ascii", "é",
    "€uro", "😀", decimal.Decimal("-1.50"), decimal.Decimal("79228162514264337593543950335"),
    datetime.datetime(2024, 2, 29, 13, 14, 15, 123456),
    datetime.datetime(2024, 2, 29, 13, 14, tzinfo=datetime.timezone(datetime.timedelta(hours=2))),
    datetime.timedelta(days=-1, microseconds=7), uuid.UUID("12345678-1234-5678-1234-567812345678"),
    datetime.time(1, 2, 3), (1, "a"), [1, "a", [2.5]],
]


class TestVariantRoundTrip:
    @pytest.mark.parametrize("value", VALUES, ids=repr)
    def test_append_and_read_back(self, gravia, live, value):
        managed = ilist()
        managed.append(value)
        back = managed[-1]
        assert back == value and type(back) is type(value)

    @pytest.mark.parametrize("value, expected", [
        (b"ab", bytearray(b"ab")),
        (bytearray(b"\x00\xff"), bytearray(b"\x00\xff")),
        (bytearray(b"mv"), bytearray(b"mv")),
        (datetime.date(2020, 1, 2), datetime.datetime(2020, 1, 2)),
        (decimal.Decimal("1.5").as_tuple(), decimal.Decimal("1.5")),
    ], ids=repr)
    def test_values_that_come_back_as_the_managed_type(self, gravia, live, value, expected):
        managed = ilist()
        managed.append(value)
        assert managed[-1] == expected and type(managed[-1]) is type(expected)

    @pytest.mark.parametrize("nested", [False, True], ids=["item", "in a list"])
    @pytest.mark.parametrize("value, expected", BUFFER_VALUES.values(), ids=BUFFER_VALUES)
    def test_buffers_come_back_as_byte_arrays(self, gravia, live, value, expected, nested):
        managed = ilist()
        managed.append([value] if nested else value)
        back = managed[-1][0] if nested else managed[-1]
        assert back == expected and type(back) is bytearray

    @pytest.mark.parametrize("nested", [False, True], ids=["item", "in a list"])
    @pytest.mark.parametrize("view", STRIDED_VIEWS.values(), ids=STRIDED_VIEWS)
    def test_strided_views_are_refused(self, gravia, live, view, nested):
        managed = ilist()
        with pytest.raises(BufferError) as raised:
            managed.append([view] if nested else view)
        assert "can't get internal buffer" in str(raised.value)
        assert len(managed) == 0

    def test_a_list_comes_back_as_a_new_list(self, gravia, live):
        inner = [1, 2]
        managed = ilist(inner)
        assert managed[0] == inner and managed[0] is not inner

    def test_managed_objects_come_back_as_protocol_wrappers(self, gravia, live):
        inner = ilist("x")
        outer = ilist()
        outer.append(inner)
        back = outer[0]
        assert type(back) is interop()._IListWrapper and back == inner and back is not inner
        assert list(back) == ["x"]


class TestManagedListOverAPythonList:
    """The managed side reads and changes a Python list through the list
    callbacks; the Python list sees every change."""

    @pytest.fixture
    def over(self, gravia, live):
        python = [1, "b", None]
        return wrap("_IListWrapper", kit.list_over(python)), python

    def test_reads(self, over):
        managed, python = over
        assert (len(managed), managed[0], managed[-1], managed[1:], list(managed)) == (
            3, 1, None, ["b", None], python)
        with pytest.raises(IndexError, match="^list index out of range$"):
            managed[3]

    def test_changes_reach_the_python_list(self, over):
        managed, python = over
        expected = list(python)
        steps = [
            (lambda l: l.append(4), lambda l: l.append(4)),
            (lambda l: l.__setitem__(0, "x"), lambda l: l.__setitem__(0, "x")),
            (lambda l: l.insert(-1, 9), lambda l: l.insert(-1, 9)),
            (lambda l: l.__delitem__(1), lambda l: l.__delitem__(1)),
            (lambda l: l.remove(9), lambda l: l.remove(9)),
            (lambda l: l.pop(0), lambda l: l.pop(0)),
            (lambda l: l.extend([5, 6]), lambda l: l.extend([5, 6])),
            (lambda l: l.__delitem__(slice(None, None, 2)), lambda l: l.__delitem__(slice(None, None, 2))),
        ]
        for on_managed, on_python in steps:
            on_managed(managed)
            on_python(expected)
            assert python == expected
        managed.clear()
        assert python == []

    def test_search(self, over):
        managed, python = over
        assert ("b" in managed, "z" in managed, managed.index("b"), managed.count(None)) == (
            True, False, 1, 1)
        with pytest.raises(ValueError, match="^value is not in list$"):
            managed.index("z")
        with pytest.raises(ValueError, match=r"^list.remove\(x\): x not in list$"):
            managed.remove("z")
        with pytest.raises(IndexError, match="^list index out of range$"):
            del managed[7]
        assert python == [1, "b", None]

    def test_a_search_walks_the_items_of_the_python_list(self, gravia, live):
        # The items are compared one by one, as the list's own search does:
        # an `index` of a list subclass is not asked.
        class Odd(list):
            def index(self, *args):
                return 2**40

        managed = wrap("_IListWrapper", kit.list_over(Odd(["a", 1])))
        assert (managed.index(1), 1 in managed, 2 in managed) == (1, True, False)

    def test_the_managed_list_keeps_its_python_list(self, gravia, live):
        import weakref

        class Tracked(list):
            pass

        python = Tracked([1])
        ref = weakref.ref(python)
        managed = wrap("_IListWrapper", kit.list_over(python))
        del python
        assert ref() is not None and list(managed) == [1]
        del managed
        import gc

        gc.collect()
        kit.storage_count()
        assert ref() is None


class TestManagedObjectsOverPythonSequencesAndIterables:
    @pytest.mark.parametrize("sequence", [(1, "b", None), range(3)], ids=repr)
    def test_sequence_reads(self, gravia, live, sequence):
        managed = wrap("_IListWrapper", kit.sequence_over(sequence))
        expected = list(sequence)
        assert (len(managed), list(managed), managed[-1]) == (len(expected), expected, expected[-1])
        assert expected[1] in managed and managed.index(expected[1]) == 1
        assert managed.count(expected[0]) == 1

    def test_wrappers_a_sequence_makes_on_each_read_live_through_the_managed_call(self, gravia, live):
        class Fresh:
            """Every item read is a new wrapper that nothing else holds."""

            def __len__(self):
                return 3

            def __getitem__(self, index):
                if not 0 <= index < 3:
                    raise IndexError(index)
                return ilist(f"item {index}")

        managed = wrap("_IListWrapper", kit.sequence_over(Fresh()))
        before = kit.live_handles()
        item = managed[1]
        # Only the item read back is left: the wrapper the sequence made went
        # when the managed call returned.
        assert kit.live_handles() == before + 1
        del item
        reads = [
            ("SqGetItem", lambda: [list(managed[1])], [["item 1"]]),
            ("SqGetItemNoCheck", lambda: [list(item) for item in managed[::2]], [["item 0"], ["item 2"]]),
            ("GetEnumerator", lambda: [list(item) for item in managed],
             [["item 0"], ["item 1"], ["item 2"]]),
            ("CountOf", lambda: [managed.count(managed[0])], [0]),
        ]
        for member, read, expected in reads:
            assert read() == expected, member
            assert kit.faults() == [], member

    def test_a_sequence_is_not_changed(self, gravia, live):
        managed = wrap("_IListWrapper", kit.sequence_over((1, 2)))
        with pytest.raises(RuntimeError, match=r"^Proxy error\(System.NotSupportedException\)"):
            managed.append(3)

    def test_comparisons_that_raise(self, gravia, live):
        class Bad:
            def __eq__(self, other):
                raise ArithmeticError("no comparing")

        managed = wrap("_IListWrapper", kit.sequence_over((Bad(),)))
        for search in (lambda: 1 in managed, lambda: managed.index(1)):
            with pytest.raises(ArithmeticError, match="no comparing"):
                search()

    def test_iterables_are_enumerated_afresh(self, gravia, live):
        source = [1, "a", 2.5]
        managed = wrap("_IterableWrapper", kit.iterable_over(source))
        assert list(managed) == source and list(managed) == source
        generator = wrap("_IterableWrapper", kit.iterable_over(x * x for x in range(3)))
        assert list(generator) == [0, 1, 4] and list(generator) == []

    def test_an_iteration_that_fails(self, gravia, live):
        def failing():
            yield 1
            raise KeyError("stop here")

        managed = wrap("_IterableWrapper", kit.iterable_over(failing()))
        with pytest.raises(KeyError, match="stop here"):
            list(managed)

    def test_a_non_iterable(self, gravia, live):
        managed = wrap("_IterableWrapper", kit.iterable_over(5))
        with pytest.raises(TypeError, match="^'int' object is not iterable$"):
            iter(managed)


class TestConverters:
    @pytest.fixture
    def convert(self, gravia):
        from managed_collections import VariantArg, product_function
        import ctypes

        def run(which, value):
            function = product_function(f"wrpPye_conv_py_to_clr_{which}", ctypes.c_int,
                                        ctypes.py_object, ctypes.POINTER(VariantArg))
            record = VariantArg(-1, 0)
            assert function(value, ctypes.byref(record)) == 1
            return record.kind, record.payload

        return run

    @pytest.mark.parametrize("which, value, kind", [
        ("ilist", [1], 2), ("ilist", (1,), 3), ("ilist", "ab", 3), ("icollection", {"k": 1}, 2),
        ("icollection", {1}, 2), ("ilist", None, 0),
    ], ids=repr)
    def test_python_objects(self, convert, which, value, kind):
        got_kind, payload = convert(which, value)
        assert got_kind == kind
        assert payload == (0 if value is None else id(value))

    @pytest.mark.parametrize("which, value", [("ilist", {"k": 1}), ("icollection", 5), ("ilist", iter([]))])
    def test_refusals(self, convert, which, value):
        with pytest.raises(TypeError, match=f"^can't build List value from '{type(value).__name__}'$"):
            convert(which, value)

    def test_managed_objects(self, convert, live):
        managed = ilist(1)
        assert convert("ilist", managed) == (0, handle_of(managed))
        assert convert("icollection", managed) == (0, handle_of(managed))
        collection = icol(1)
        assert convert("ilist", collection)[0] == 0  # assignable, through the managed test


def test_a_collection_host_that_cannot_bind_blocks_lists_but_not_enumerables():
    report = start(after="""
        import velmor_standin as kit
        from velmor.gravia._wrpgen import _interop as interop
        source = kit.object_wrapper(kit.make_list("a"))
        def error(call):
            try:
                call()
                return None
            except TypeError as e:
                return [str(e), str(e.__cause__)]
        result["list"] = error(lambda: interop._IListWrapper._cast_to(source))
        result["collection"] = error(lambda: interop._IColWrapper._cast_to(source))
        result["iterable"] = list(interop._IterableWrapper._cast_to(source).value)
    """, missing=[("WrpInterop.Velmor.Gravia", COLLECTION, "CountOf")])
    assert report["ok"], report
    text = ("While initializing the host for the 'Velmor.WrpGen.Interop.SiApiCntCollection "
            "(Assembly=WrpInterop.Velmor.Gravia)' type, an error occurred - Method 'CountOf' "
            "not found (error=-2146233069)")
    assert report["list"] == ["one or more refereced type is not initialized", text]
    assert report["collection"] == [text, "None"]
    assert report["iterable"] == ["a"]


class TestCallbacksForManagedCode:
    """Entries of the iteration, collection, list and sequence groups, called
    as the managed side calls them (new references are handed over)."""

    @pytest.fixture
    def fn(self, gravia):
        import ctypes
        from managed_collections import product_function

        return lambda name, restype, *argtypes: product_function(name, restype, *argtypes)

    @staticmethod
    def new_reference(obj):
        import ctypes

        ctypes.pythonapi.Py_IncRef(ctypes.py_object(obj))
        return obj

    def test_list_entries(self, fn):
        import ctypes
        from managed_collections import VariantArg

        P, I, V = ctypes.py_object, ctypes.c_int32, ctypes.POINTER(VariantArg)
        items = [1, "b", None]
        record = VariantArg(-1, 0)
        assert fn("fn_clbk_olist_get_item", I, P, I, V)(items, 1, ctypes.byref(record)) == 0
        assert (record.kind, record.payload) == (3, id(items[1]))
        with pytest.raises(IndexError, match="^list index out of range$"):
            fn("fn_clbk_olist_get_item", I, P, I, V)(items, 3, ctypes.byref(record))
        item = object()
        before = sys.getrefcount(item)
        with pytest.raises(IndexError):
            fn("fn_clbk_olist_set_item", I, P, I, P)(items, -1, self.new_reference(item))
        assert sys.getrefcount(item) == before  # consumed on the failure path too
        assert fn("fn_clbk_olist_add", ctypes.c_ssize_t, P, P)(items, self.new_reference("d")) == 4
        assert fn("fn_clbk_olist_index_of", I, P, P)(items, self.new_reference("zz")) == -1
        assert fn("fn_clbk_olist_contains", I, P, P)(items, self.new_reference("zz")) == 0
        assert fn("fn_clbk_olist_index_of", I, P, P)(items, self.new_reference("d")) == 3
        assert fn("fn_clbk_olist_insert", I, P, I, P)(items, -100, self.new_reference(0)) == 0
        assert items == [0, 1, "b", None, "d"]

    def test_fast_lists_are_valid_lists_while_they_are_filled(self, fn):
        import ctypes

        out = ctypes.py_object()
        make = fn("fn_clbk_ucol_create_fast_list", ctypes.c_void_p, ctypes.c_int32,
                  ctypes.POINTER(ctypes.py_object))
        slots = make(2, ctypes.byref(out))
        made = out.value
        ctypes.pythonapi.Py_DecRef(ctypes.py_object(made))  # the out slot's own reference
        assert made == [None, None]
        set_item = fn("fn_clbk_olist_set_fast_item", None, ctypes.c_void_p, ctypes.c_int32,
                      ctypes.py_object)
        set_item(slots, 1, self.new_reference("x"))
        assert made == [None, "x"]

    def test_iteration_and_plain_collection_entries(self, fn):
        import ctypes
        from managed_collections import VariantArg

        P = ctypes.py_object
        step = fn("fn_clbk_iter_next", ctypes.c_int32, P, ctypes.POINTER(P), ctypes.POINTER(VariantArg))
        out, record = P(), VariantArg(-1, 0)
        iterator = iter([7])
        assert step(iterator, ctypes.byref(out), ctypes.byref(record)) == 0 and record.kind == 6
        ctypes.pythonapi.Py_DecRef(out)  # the item came with its reference
        assert step(iterator, ctypes.byref(out), ctypes.byref(record)) == 1
        assert fn("fn_clbk_ucol_sequence_length", ctypes.c_ssize_t, P)(range(4)) == 4
        assert fn("fn_clbk_ucol_object_length", ctypes.c_ssize_t, P)({"a": 1}) == 1
        with pytest.raises(TypeError, match="^'int' object is not iterable$"):
            fn("fn_clbk_ucol_get_enumerator", P, P)(5)
        with pytest.raises(IndexError, match="^pop index out of range$"):
            fn("fn_clbk_ucol_remove_at", ctypes.c_int32, P, ctypes.c_int32)([1], 5)

    def test_a_wrapper_a_sequence_makes_outlives_the_read(self, fn, live):
        import ctypes
        from managed_collections import VariantArg

        class Fresh:
            def __len__(self):
                return 1

            def __getitem__(self, index):
                if index != 0:
                    raise IndexError(index)
                return ilist("x")

        P, I = ctypes.py_object, ctypes.c_int32
        record = VariantArg(-1, 0)
        with kit.managed_call():
            assert fn("fn_clbk_oseq_get_item", I, P, I, ctypes.POINTER(VariantArg))(
                Fresh(), 0, ctypes.byref(record)) == 0
            # The wrapper is held until the managed call that read it returns;
            # a call made meanwhile does not release it.
            assert record.kind == 1 and kit.handle_state(record.payload) == 1
            assert len(ilist()) == 0
            assert kit.handle_state(record.payload) == 1
        assert kit.handle_state(record.payload) == 0

    def test_sequence_entries(self, fn):
        import ctypes

        P, I = ctypes.py_object, ctypes.c_int32
        assert fn("fn_clbk_oseq_index_of", I, P, P)(("a", "b"), self.new_reference("b")) == 1
        assert fn("fn_clbk_oseq_index_of", I, P, P)(("a", "b"), self.new_reference("c")) == -1
        assert fn("fn_clbk_oseq_contains", I, P, P)(range(3), self.new_reference(2)) == 1
