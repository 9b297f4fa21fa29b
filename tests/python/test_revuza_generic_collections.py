"""The presentation module's collection functions (over IBehaviorProperty,
IChartDataPoint and IImageTransformOperation) and list functions (over
IBehaviorProperty), which the generated collection types name in their
tables. They are called here by their exported names on a wrapper of a
stand-in collection; the wrapper's own type provides the iteration that the
collection functions read the items through."""
import ctypes
import gc

import pytest

import velmor_standin as kit

REVUZA = "velmor.revuza"
COLLECTIONS = {  # HASH: (element interface, a class implementing it)
    "686AC273": ("IBehaviorProperty", "Velmor.Revuza.Animation.BehaviorProperty"),
    "8A02FF04": ("IChartDataPoint", "Velmor.Revuza.Charts.ChartDataPoint"),
    "E74219A4": ("IImageTransformOperation", "Velmor.Revuza.Effects.AlphaBiLevel"),
}
P, SIZE, INT = ctypes.py_object, ctypes.c_ssize_t, ctypes.c_int


@pytest.fixture(scope="module")
def native(revuza):
    return ctypes.PyDLL(revuza.__file__)


def function(native, name, restype, *argtypes):
    f = getattr(native, name)
    f.restype, f.argtypes = restype, list(argtypes)
    return f


class Collection:
    """The functions of one HASH bound to one wrapper."""

    def __init__(self, native, revuza, hash_, form="icol"):
        self.native, self.hash, self.form = native, hash_, form
        wrap = function(native, "fn_conv_clr_clsobj_to_py_clsobj", P, ctypes.c_void_p, P)
        self.self = wrap(kit.new_generic_array(hash_, 0, module=REVUZA),
                         revuza._wrpgen._generic._IListWrapper_0A61B97E)

    def __getattr__(self, op):
        restype, args = {"sq_length": (SIZE, [P]), "sq_contains": (INT, [P, P]), "sq_repeat": (P, [P, SIZE]),
                         "sq_inplace_repeat": (P, [P, SIZE]), "sq_item": (P, [P, SIZE]),
                         "sq_ssitem": (INT, [P, SIZE, P]),
                         "mp_ssubscript": (INT, [P, P, ctypes.c_void_p]),  # None: NULL, a deletion
                         "length": (P, [P, ctypes.c_void_p]), "clear": (P, [P, P]), "copy": (P, [P, P]),
                         "reverse": (P, [P, P]), "sort": (P, [P, P, P])}.get(op, (P, [P, P]))
        f = function(self.native, f"wrpPygn_bltp_{self.hash}_{self.form}_{op}", restype, *args)
        return lambda *a: f(self.self, *a)


@pytest.fixture
def element(native, live):
    made = []
    build = function(native, "fn_write_py_tpo", P, ctypes.c_void_p, ctypes.c_int64)

    def make(key):
        made.append(build(kit.new_object(key), kit.type_key(key)))
        return made[-1]

    yield make
    made.clear()
    gc.collect()


def members(name):
    return [c for c in kit.managed_calls() if c["member"] == name and "Generic.SiApi" in c["class"]]


@pytest.mark.parametrize("hash_", list(COLLECTIONS))
class TestCollectionFunctions:
    def test_membership_and_changes(self, native, revuza, element, hash_):
        interface, key = COLLECTIONS[hash_]
        c = Collection(native, revuza, hash_)
        x = element(key)
        assert c.sq_length() == 0 and c.length(None) == 0
        c.append(x)
        c.append(None)
        assert c.sq_length() == 2 and c.contains(x) is True and c.sq_contains(x) == 1 and c.count(None) == 1
        kit.clear_log()
        assert c.contains(None) is True
        assert members("SqContains")[0]["args"].endswith("ref:None")  # a null handle
        with pytest.raises(TypeError, match=f"^can't build {interface} value from 'int'$"):
            c.contains(5)
        c.remove(None)
        with pytest.raises(ValueError, match="^list.remove\\(x\\): x not in list$"):
            c.remove(None)
        with pytest.raises(TypeError, match=f"^can't build {interface} value from 'int'$"):
            c.extend([x, 5])
        assert c.sq_length() == 2  # x was added before the refusal
        c.clear(None)
        assert c.sq_length() == 0
        del c

    def test_copies_and_operators_read_the_collection_once(self, native, revuza, element, hash_):
        c = Collection(native, revuza, hash_)
        a, b = element(COLLECTIONS[hash_][1]), element(COLLECTIONS[hash_][1])
        c.extend((a, b))
        kit.clear_log()
        twice = c.sq_repeat(2)
        assert len(twice) == 4 and twice[0] == twice[2] == a and twice[1] == b
        assert len(members("GetEnumerator")) == 1
        kit.clear_log()
        assert c.sq_repeat(0) == [] and c.sq_repeat(-1) == [] and members("GetEnumerator") == []
        assert len(c.copy(None)) == 2 and len(c.sq_concat([None])) == 3 and len(c.sq_concat(iter([None]))) == 3
        with pytest.raises(ValueError, match="^argument must be iterable or sequence$"):
            c.sq_concat(5)
        other = Collection(native, revuza, hash_)
        other.append(a)
        kit.clear_log()
        assert c.sq_inplace_concat(other.self) is c.self and c.sq_length() == 3
        assert len(members("SqInplaceConcat")) == 1
        assert c.sq_inplace_repeat(3) is c.self and c.sq_length() == 9
        assert members("SqInplaceRepeat")[0]["args"].endswith(", 3")
        del twice, c, other


class TestListFunctions:
    def test_items_slices_and_changes(self, native, revuza, element):
        key = COLLECTIONS["686AC273"][1]
        items = Collection(native, revuza, "686AC273", "ilist")
        col = Collection(native, revuza, "686AC273")
        col.self = items.self
        a, b, c = element(key), element(key), element(key)
        items.extend([a, b, c])
        assert col.sq_length() == 3
        assert items.mp_subscript(-1) == c and items.sq_item(0) == a
        assert items.mp_subscript(slice(None, None, -1)) == [c, b, a] and items.mp_subscript(slice(5, 2)) == []
        with pytest.raises(IndexError, match="^list index out of range$"):
            items.sq_item(3)
        items.insert((0, None))
        assert items.sq_item(0) is None and items.index((a,)) == 1
        assert items.pop(()) == c and items.pop((0,)) is None
        with pytest.raises(IndexError, match="^pop index out of range$"):
            items.pop((7,))
        kit.clear_log()
        items.mp_ssubscript(slice(0, 2), None)
        assert [m["args"].split(", ")[1:] for m in members("MpRemoveItems")] == [["1", "2", "-1"]]
        assert col.sq_length() == 0
        with pytest.raises(ValueError, match="^custom sorting key is not supported$"):
            items.sort((), {"key": len})
        assert len(items.sq_concat((None,))) == 1 and items.sq_repeat(3) == [] and items.copy(None) == []
        assert items.sq_inplace_concat([a]) is items.self and col.sq_length() == 1
        with pytest.raises(TypeError, match="^can't build IBehaviorProperty value from 'int'$"):
            items.sq_ssitem(0, 5)
        del items, col


@pytest.mark.parametrize("delta", [1, -1], ids=["one-more", "one-fewer"])
def test_an_iteration_that_does_not_match_the_length_is_refused(native, revuza, element, delta):
    c = Collection(native, revuza, "8A02FF04")
    c.append(element(COLLECTIONS["8A02FF04"][1]))
    c.append(None)
    kit.set_property(ctypes.c_void_p.from_address(id(c.self) + 16).value, "iteration_delta", delta)
    for operation in (lambda: c.sq_repeat(1), lambda: c.copy(None), lambda: c.sq_concat([])):
        with pytest.raises(ValueError, match="^argument must be iterable or sequence$"):
            operation()
    del c
