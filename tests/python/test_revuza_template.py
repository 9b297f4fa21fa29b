"""The presentation module's wrapper template over its first types (the
presentation and slide components, shapes, slides and the slide
collection): construction, binding failures and gates, the overload trial
with interface-owned and base-class overloads, properties and views taken
from interfaces, result wrapping by runtime type, cast helpers and statics,
and item access, against the stand-in's generated members."""
import gc
import os

import pytest

import velmor_standin as kit

from conftest import revuza_handle, run

ASM = "WrpInterop.Velmor.Revuza"
SHAPE = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Shape_AD806D64"
ISHAPE = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IShape_E4915DEF"
ISLIDECOMPONENT = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ISlideCo_432D516C"
IPRESENTATIONCOMPONENT = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IPresent_E2607843"
SLIDE = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Slide_052B1853"
BASESLIDE = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_BaseSlid_08766290"
SLIDES = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_SlideCol_EBE8AC59"
CELLS = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_CellColl_7A03B6CC"
ROW = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Row_B81A6B5F"
COLOR_OPERATIONS = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ColorOpe_AC0AA08F"


@pytest.fixture
def make(revuza, revuza_native, live):
    """make(type_name, as_=None): a wrapper of a new stand-in object of the
    managed type `Velmor.Revuza.<type_name>`, wrapped exactly as `as_` (a
    Python type) or by its runtime type."""
    made = []

    def build(type_name, as_=None, interfaces=()):
        key = f"Velmor.Revuza.{type_name}"
        handle = kit.new_object(key, interfaces=[f"Velmor.Revuza.{i}" for i in interfaces])
        if as_ is not None:
            made.append(revuza_native.fn_conv_clr_clsobj_to_py_clsobj(handle, as_))
        else:
            made.append(revuza_native.fn_write_py_tpo(handle, kit.type_key(key)))
        return made[-1]

    yield build
    made.clear()
    gc.collect()


def logged(cls=None):
    return [(c["class"], c["member"]) for c in kit.managed_calls()
            if c["class"].startswith("WrpNs_") and (cls is None or c["class"] == cls)
            and not c["member"].startswith("btp_")]


class TestConstruction:
    @pytest.mark.parametrize("name", ["IPresentationComponent", "ISlideComponent", "IShape", "Shape", "ISlide",
                                      "Slide", "ISlideCollection", "SlideCollection"])
    def test_no_constructor(self, revuza, name):
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            getattr(revuza, name)()

    def test_interface_and_class_are_unrelated(self, revuza):
        assert revuza.Shape.__mro__ == (revuza.Shape, object)
        assert revuza.Slide.__base__ is revuza.BaseSlide
        assert revuza.IShape in revuza.Shape.__dict__["_implicit_interfaces"]


MESSAGE = ("While initializing the host for the '{cls} (Assembly=WrpInterop.Velmor.Revuza)' type, an error "
           "occurred - Method '{member}' not found (error=-2146233069)")
GATES = """
import velmor.revuza as r
for t in (r.IPresentationComponent, r.ISlideComponent, r.IShape, r.Shape, r.ISlide, r.Slide):
    try:
        t._type_of()
        print(t.__name__, "ok")
    except TypeError as e:
        print(t.__name__, repr(str(e)), repr(str(e.__cause__)) if e.__cause__ is not None else None)
"""


class TestGates:
    def test_own_host_and_dependants(self):
        """A host that stops binding fails its own type with the binding text
        and every type whose tables call into it with the chained pair; an
        interface's export reports its own host only."""
        text = MESSAGE.format(cls=ISLIDECOMPONENT, member="get_AsIPresentationComponent")
        out = run(GATES, missing=[(ASM, ISLIDECOMPONENT, "get_AsIPresentationComponent")])
        assert out.returncode == 0, out.stderr
        chained = f"'one or more refereced type is not initialized' {text!r}"
        assert out.stdout.splitlines() == [
            "IPresentationComponent ok",
            f"ISlideComponent {text!r} None",
            f"IShape {chained}",
            f"Shape {chained}",
            f"ISlide {chained}",
            f"Slide {chained}",
        ]

    def test_export_of_an_interface_is_its_own_host(self):
        """With IPresentationComponent's host broken, ISlideComponent and
        IShape (which reuse its row) fail; Shape, whose tables call only
        IShape's and ISlideComponent's functions, stays usable."""
        text = MESSAGE.format(cls=IPRESENTATIONCOMPONENT, member="get_Presentation")
        out = run(GATES, missing=[(ASM, IPRESENTATIONCOMPONENT, "get_Presentation")])
        chained = f"'one or more refereced type is not initialized' {text!r}"
        lines = out.stdout.splitlines()
        assert lines[:4] == [f"IPresentationComponent {text!r} None", f"ISlideComponent {chained}",
                             f"IShape {chained}", "Shape ok"], out.stderr

    def test_each_member_bound_once(self):
        """The hosts bind on first use, every member once, in the stated order,
        also when the gates are consulted again."""
        code = f"""
import velmor.revuza as r, velmor_standin as kit
before = len(kit.loader_calls())
for _ in range(3):
    r.Shape._type_of(); r.IShape._type_of()
for c in kit.loader_calls()[before:]:
    if c["fn"] == "coreclr_wrap_create_delegate" and c["class"] in ({SHAPE!r}, {ISHAPE!r}):
        print(c["class"].rsplit("_", 2)[-2], c["member"])
"""
        out = run(code)
        assert out.returncode == 0, out.stderr
        lines = out.stdout.splitlines()
        shape = [line.split()[1] for line in lines if line.startswith("Shape ")]
        ishape = [line.split()[1] for line in lines if line.startswith("IShape ")]
        assert len(shape) == 59 and len(set(shape)) == 59 and shape[:2] == ["call_000_GetThumbnail",
                                                                           "call_001_GetThumbnail"]
        assert len(ishape) == 53 and len(set(ishape)) == 53
        assert ishape[-6:-4] == ["get_AsIHyperlinkContainer", "get_AsISlideComponent"]


class TestTrial:
    def test_overloads_reach_their_members(self, revuza, gravia, make):
        shape = make("Shape", revuza.Shape)
        kit.clear_log()
        assert isinstance(shape.get_thumbnail(), gravia.Bitmap)
        shape.get_thumbnail(revuza.ShapeThumbnailBounds.SHAPE, 2, 3)
        shape.get_thumbnail(bounds=revuza.ShapeThumbnailBounds.SLIDE, scale_x=1.5, scale_y=2)
        assert logged(SHAPE) == [(SHAPE, "call_000_GetThumbnail"), (SHAPE, "call_001_GetThumbnail"),
                                 (SHAPE, "call_001_GetThumbnail")]

    def test_no_form_lists_every_message(self, make, revuza):
        shape = make("Shape", revuza.Shape)
        kit.clear_log()
        with pytest.raises(TypeError) as caught:
            shape.get_thumbnail(1, 2, 3)
        messages = caught.value.args[0]
        assert type(messages) is list and len(messages) == 2
        assert messages[1] == "can't build ShapeThumbnailBounds value from 'int'"
        assert logged(SHAPE) == []

    def test_managed_error_of_the_matched_overload_stands(self, make, revuza):
        shape = make("Shape", revuza.Shape)
        kit.set_throw(ASM, SHAPE, "call_000_WriteAsSvg", "System.IO.IOException", "disk full")
        try:
            kit.clear_log()
            with pytest.raises(RuntimeError, match=r"^Proxy error\(System.IO.IOException\): disk full$"):
                shape.write_as_svg(None)
        finally:
            kit.clear_throw()
        assert logged(SHAPE) == [(SHAPE, "call_000_WriteAsSvg")]

    def test_interface_rows_call_the_interface_host(self, make, revuza):
        shape = make("Shape", revuza.IShape)
        assert type(shape) is revuza.IShape
        kit.clear_log()
        shape.get_thumbnail()
        shape.x = 2
        shape.presentation
        assert logged() == [(ISHAPE, "call_000_GetThumbnail"), (ISHAPE, "set_X"),
                            (IPRESENTATIONCOMPONENT, "get_Presentation")]

    def test_derived_group_tries_the_base_overloads_last(self, make, revuza):
        slide = make("Slide", revuza.Slide)
        kit.clear_log()
        slide.join_portions_with_same_formatting()
        slide.join_portions_with_same_formatting(None)
        slide.join_portions_with_same_formatting(collection=None)
        assert logged() == [(SLIDE, "call_000_JoinPortionsWithSameFormatting"),
                            (BASESLIDE, "call_001_JoinPortionsWithSameFormatting"),
                            (BASESLIDE, "call_001_JoinPortionsWithSameFormatting")]
        with pytest.raises(TypeError) as caught:
            slide.join_portions_with_same_formatting(1)
        messages = caught.value.args[0]
        assert len(messages) == 2 and messages[1] == "can't build IShapeCollection value from 'int'"

    def test_one_signature_keeps_the_parser_error(self, make, revuza):
        slide = make("Slide", revuza.Slide)
        with pytest.raises(TypeError, match="takes no arguments"):
            slide.remove(1)


class TestProperties:
    def test_values(self, make, revuza):
        shape = make("Shape", revuza.Shape)
        shape.x = 0.1
        assert shape.x == 0.10000000149011612
        shape.black_white_mode = revuza.BlackWhiteMode.GRAY
        assert shape.black_white_mode is revuza.BlackWhiteMode.GRAY
        shape.name = None
        assert shape.name is None
        assert shape.unique_id == 0 and type(shape.hidden) is bool

    @pytest.mark.parametrize("name, value, error, text", [
        ("black_white_mode", 1, TypeError, "can't build BlackWhiteMode value from 'int'"),
        ("name", 1, TypeError, "can't build String from 'int'"),
        ("hidden", 1, TypeError, "can't build bool from 'int'"),
        ("x", "1", TypeError, "can't build 'Single' from 'str'"),
    ])
    def test_refused(self, make, revuza, name, value, error, text):
        shape = make("Shape", revuza.Shape)
        kit.clear_log()
        with pytest.raises(error) as caught:
            setattr(shape, name, value)
        assert str(caught.value) == text and logged() == []

    def test_delete_and_read_only(self, make, revuza):
        shape = make("Shape", revuza.Shape)
        with pytest.raises(TypeError, match="^cannot delete attribute$"):
            del shape.x
        with pytest.raises(AttributeError):
            shape.unique_id = 5

    def test_interface_results_by_runtime_type(self, make, revuza):
        shape = make("Shape", revuza.Shape)
        first, second = shape.presentation, shape.presentation
        assert type(first) is revuza.Presentation and first == second and first is not second
        key = f"{SHAPE}|get_Presentation"
        os.environ["VELMOR_STANDIN_RESULT_TYPE"] = f"{key}=Velmor.Revuza.Internal.Unwrapped"
        try:
            assert type(shape.presentation) is revuza.IPresentation
            os.environ["VELMOR_STANDIN_RESULT_TYPE"] = f"{key}=<null>"
            assert shape.presentation is None
        finally:
            del os.environ["VELMOR_STANDIN_RESULT_TYPE"]

    def test_views(self, make, revuza):
        shape = make("Shape", revuza.Shape)
        kit.clear_log()
        view = shape.as_i_slide_component
        component = shape.as_i_presentation_component
        assert logged() == [(ISHAPE, "get_AsISlideComponent"), (ISLIDECOMPONENT, "get_AsIPresentationComponent")]
        # The view is the object itself, wrapped by its runtime type.
        assert type(view) is revuza.Shape and view == shape and type(component) is revuza.Shape

    @pytest.mark.parametrize("staged, wrapped", [
        ("<null>", None),
        ("Velmor.Revuza.AutoShape", "AutoShape"),  # registered and implementing the viewed interface
        ("Velmor.Revuza.Presentation", "ISlideComponent"),  # registered, not implementing it
        ("Velmor.Test.Unregistered", "ISlideComponent"),
    ])
    def test_a_view_wraps_what_the_managed_side_answers(self, make, revuza, monkeypatch, staged, wrapped):
        shape = make("Shape", revuza.Shape)
        monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{ISHAPE}|get_AsISlideComponent={staged}")
        view = shape.as_i_slide_component
        if wrapped is None:
            assert view is None
        else:
            assert type(view) is getattr(revuza, wrapped) and view != shape
            assert kit.object_info(revuza_handle(view))["type"] == staged
        del view

    def test_rows_from_interfaces(self, revuza):
        for name in ("slide", "as_i_presentation_component", "presentation"):
            assert name in revuza.IShape.__dict__
        assert "slide" not in revuza.Slide.__dict__ or revuza.Slide.__dict__["slide"] is not None


class TestCasts:
    def test_helpers(self, make, revuza):
        shape = make("Shape", revuza.Shape, interfaces=("IShape",))
        for result in (revuza.Shape._cast_as(1), revuza.IShape._cast_as(None), shape._cast_from(shape)):
            assert result.status == 0 and result.value is None
        with pytest.raises(TypeError, match="^cannot convert from  'velmor.revuza.Shape' to 'velmor.revuza.IShape'$"):
            revuza.IShape._reinterpret_obj(shape)
        cast = revuza.IShape._cast_to(shape)
        assert cast.status == 1 and type(cast.value) is revuza.IShape and cast.value == shape
        assert revuza.IShape._is_assignable(shape) is True and revuza.IShape._is_assignable(1) is False

    def test_statics(self, revuza):
        factory = revuza.PresentationFactory
        first, second = factory.instance, factory.instance
        assert type(first) is factory and first is not second
        with pytest.raises((AttributeError, TypeError)):
            factory.instance = None


class TestItems:
    @pytest.fixture
    def slides(self, make, revuza):
        collection = make("SlideCollection", revuza.SlideCollection)
        items = [make("Slide", revuza.Slide) for _ in range(3)]
        kit.set_elements(revuza_handle(collection), [revuza_handle(s) for s in items])
        return collection, items

    def test_reads(self, slides, revuza):
        collection, items = slides
        assert len(collection) == collection.length == 3
        assert collection[-1] == items[2] and type(collection[0]) is revuza.Slide
        assert collection[1:] == items[1:] and collection[::-1] == items[::-1] and collection[3:1] == []
        with pytest.raises(ValueError, match="^slice step cannot be zero$"):
            collection[::0]
        for key, name in ((1.5, "float"), ("1", "str")):
            with pytest.raises(TypeError, match=f"^list indices must be integers or slices, not {name}$"):
                collection[key]
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            collection[2 ** 32]
        assert [m for _, m in logged(SLIDES)] == []
        assert collection + [1] == items + [1] and collection * 2 == items * 2
        assert [type(s) for s in collection] == [revuza.Slide] * 3

    def test_length_read_before_every_subscript(self, slides):
        collection, _ = slides
        kit.clear_log()
        collection[0]
        members = [c["member"] for c in kit.managed_calls()]
        assert members.index("SqLength") < members.index("btp_SqGetItem")

    def test_subscript_keys(self, slides):
        """Every integer key reads the length once, first: plain ints, bools,
        int subclasses and `__index__` objects alike, and keys beyond 32 bits
        or beyond an index raise their IndexError without an item read."""
        collection, items = slides

        class Sub(int):
            pass

        class Index:
            def __init__(self, value):
                self.value = value

            def __index__(self):
                return self.value

        beyond, outside = "^cannot fit '{}' into an index-sized integer$", "^list index out of range$"
        # key, the item or the IndexError's text, whether the managed getter is asked
        cases = [(0, items[0], True), (2, items[2], True), (-1, items[2], True), (-3, items[0], True),
                 (True, items[1], True), (Sub(-2), items[1], True), (Index(1), items[1], True),
                 (Index(-1), items[2], True), (3, outside, True), (-4, outside, True),
                 (2 ** 31, outside, False), (-2 ** 31 - 4, outside, False),
                 (2 ** 63, beyond.format("int"), False), (-2 ** 63 - 1, beyond.format("int"), False),
                 (Index(2 ** 70), beyond.format("Index"), False)]
        for key, expected, asked in cases:
            kit.clear_log()
            if isinstance(expected, str):
                with pytest.raises(IndexError, match=expected):
                    collection[key]
            else:
                assert collection[key] == expected
            members = [c["member"] for c in kit.managed_calls() if c["member"] in ("SqLength", "btp_SqGetItem")]
            assert members == ["SqLength"] + ["btp_SqGetItem"] * asked, key

    def test_shared_item_functions(self, make, revuza):
        """A row reads its cells through the cell collection's item accessors,
        with the row's own handle; it binds no item members of its own."""
        row = make("Row", revuza.Row)
        cells = [make("Cell") for _ in range(2)]
        kit.set_elements(revuza_handle(row), [revuza_handle(c) for c in cells])
        kit.clear_log()
        assert row[1] == cells[1] and row[0:1] == cells[:1]
        items = [(c["class"], c["member"]) for c in kit.managed_calls() if c["member"].startswith("btp_Sq")]
        assert items == [(CELLS, "btp_SqGetItem"), (CELLS, "btp_SqGetItemNoCheck")]
        assert type(row[0]) is revuza.Cell
        binds = {c["member"] for c in kit.loader_calls() if c.get("class") == ROW}
        assert not {"btp_SqGetItem", "btp_SqGetItemNoCheck"} & binds

    def test_layout_two_assignment(self, make, revuza):
        collection = make("ColorOperationCollection", revuza.ColorOperationCollection)
        ops = [make("ColorOperation") for _ in range(3)]
        kit.set_elements(revuza_handle(collection), [revuza_handle(o) for o in ops])
        with pytest.raises(ValueError, match="^attempt to assign sequence of size 1 to extended slice of size 2$"):
            collection[0:2] = [ops[2]]
        with pytest.raises(ValueError, match="^elements removing not supported$"):
            del collection[0]
        with pytest.raises(TypeError, match="^must assign iterable to extended slice$"):
            collection[0:2] = (o for o in ops)
        collection[0:2] = (ops[2], ops[1])
        assert collection[0] == ops[2] and collection[1] == ops[1]
        collection[-1] = ops[0]
        assert collection[2] == ops[0]


class TestLayouts:
    """The item access of the other layouts: by item slot only (3), with item
    assignment (4), over the element's generic collection (5) or list (6),
    and without items (7)."""

    @pytest.fixture
    def filled(self, make):
        def build(collection_type, count=3, element="Paragraph", interfaces=()):
            collection = make(collection_type.__name__, collection_type)
            items = [make(element, interfaces=interfaces) for _ in range(count)]
            kit.set_elements(revuza_handle(collection), [revuza_handle(i) for i in items])
            return collection, items
        return build

    def test_item_slot_only(self, filled, revuza):
        paragraphs, items = filled(revuza.ParagraphCollection)
        assert paragraphs[2] == items[2] and type(paragraphs[0]) is revuza.Paragraph
        # No length: a negative index reaches the managed side, which refuses it.
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            paragraphs[-1]
        assert [c["args"].split(", ")[1] for c in kit.managed_calls() if c["member"] == "btp_SqGetItem"] == ["-1"]
        with pytest.raises(TypeError):
            paragraphs[0:1]
        with pytest.raises(TypeError):
            len(paragraphs)
        assert [p == i for p, i in zip(paragraphs, items)] == [True] * 3
        assert "length" not in dir(paragraphs)  # no collection protocol

    def test_item_assignment_only(self, filled, make, revuza):
        portions, items = filled(revuza.PortionCollection, element="Portion")
        replacement = make("Portion")
        portions[1] = replacement
        assert portions[1] == replacement
        with pytest.raises(ValueError, match="^elements removing not supported$"):
            del portions[0]
        with pytest.raises(IndexError, match="^list index out of range$"):
            portions[-1] = replacement
        with pytest.raises(TypeError, match="^can't build IPortion value from 'int'$"):
            portions[0] = 1

    def test_generic_collection(self, filled, revuza):
        operations, items = filled(revuza.effects.ImageTransformOperationCollection,
                                   interfaces=("Effects.IImageTransformOperation",))
        assert len(operations) == operations.length == 3
        # Not a registered implementer of the element interface: the interface itself.
        assert type(operations[0]) is revuza.effects.IImageTransformOperation and operations[-1] == items[2]
        assert operations[1:] == items[1:]
        for name in ("append", "remove", "clear", "extend", "contains", "count", "copy"):
            assert callable(getattr(operations, name))
        kept = operations
        operations += [items[0]]
        assert operations is kept and len(operations) == 4

    def test_generic_list(self, filled, revuza):
        properties, items = filled(revuza.animation.BehaviorPropertyCollection)
        kit.clear_log()
        assert len(properties) == 3 and properties[-1] == items[2]
        classes = {c["class"] for c in kit.managed_calls()}
        assert "Velmor.WrpGen.Generic.SiApiCntList_686AC273" in classes
        for name in ("insert", "pop", "index", "sort", "reverse", "append"):
            assert callable(getattr(properties, name))

    def test_no_items(self, filled, revuza):
        tags, _ = filled(revuza.TagCollection, count=2)
        assert len(tags) == tags.length == 2 and callable(tags.copy)
        with pytest.raises(TypeError, match="is not subscriptable"):
            tags[0]


@pytest.mark.parametrize("member, read", [
    ("get_CustomData", lambda shape: shape.custom_data),
    ("get_RawFrame", lambda shape: shape.raw_frame),
])
def test_a_failed_interface_read_after_good_ones_raises_and_makes_nothing(make, revuza, member, read):
    # The wrapper type of the result is remembered by the good reads; a
    # failed read still gives the managed error and no object (the fixture
    # counts handles), and the next read works.
    shape = make("Shape", revuza.Shape)
    wrapped = type(read(shape))
    kit.set_throw(ASM, SHAPE, member, "System.InvalidOperationException", "not now")
    try:
        for _ in range(2):
            with pytest.raises(RuntimeError, match=r"^Proxy error\(System.InvalidOperationException\): not now$"):
                read(shape)
    finally:
        kit.clear_throw()
    assert type(read(shape)) is wrapped
