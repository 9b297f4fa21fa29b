"""The stand-in answers as a presentation library does: one managed object
per entity (every path to it gives an equal wrapper with the same hash),
objects that refer to each other freed with their last wrapper, empty
collections that enumerate as nothing, disposal that reaches what a
presentation owns, and collections that grow in linear time."""
import gc
import time

import pytest

import velmor_standin as kit


def built(r):
    """A presentation with two slides, each with a shape; answers them."""
    p = r.Presentation()
    slides = [p.revuza.add_empty_slide(None) for _ in range(2)]
    shapes = [s.shapes.add_auto_shape(r.ShapeType.RECTANGLE, 10, 20, 30, 40) for s in slides]
    return p, slides, shapes


class TestOneObjectPerEntity:
    @pytest.mark.parametrize("paths", [
        lambda r, p, s, sh: (sh.slide, s),
        lambda r, p, s, sh: (s.presentation, p),
        lambda r, p, s, sh: (sh.presentation, p),
        lambda r, p, s, sh: (p.revuza[0], s),
        lambda r, p, s, sh: (list(p.revuza)[0], s),
        lambda r, p, s, sh: (s.shapes[0], sh),
        lambda r, p, s, sh: (list(s.shapes)[0].slide, s),
        lambda r, p, s, sh: (r.PresentationFactory.instance, r.PresentationFactory.instance),
    ])
    def test_every_path_gives_an_equal_wrapper_that_hashes_alike(self, r, paths):
        p, slides, shapes = built(r)
        a, b = paths(r, p, slides[0], shapes[0])
        assert a == b and hash(a) == hash(b)
        assert len({a, b}) == 1
        del p, slides, shapes, a, b

    def test_distinct_entities_stay_distinct(self, r):
        p, slides, shapes = built(r)
        assert slides[0] != slides[1] and shapes[0].slide != shapes[1].slide
        assert shapes[1].slide == slides[1]
        assert r.Presentation() != p
        del p, slides, shapes

    def test_a_table_cell_finds_its_table(self, r):
        p = r.Presentation()
        table = p.revuza.add_empty_slide(None).shapes.add_table(1, 2, [10.0, 20.0], [5.0])
        assert table.rows[0][1].table == table
        assert table.slide == p.revuza[0] and table.presentation == p
        del p, table

    def test_objects_referring_to_each_other_are_freed_with_the_last_wrapper(self, revuza, standin):
        r = revuza
        gc.collect()
        before = kit.live_handles()
        p, slides, shapes = built(r)
        assert shapes[0].slide.presentation == p and slides[1].presentation.revuza[1] == slides[1]
        del p, slides, shapes
        gc.collect()
        assert kit.live_handles() == before
        # Wrappers of every level kept in one another's company, freed in
        # any order.
        p, slides, shapes = built(r)
        kept = [shapes[1], p.revuza[1].presentation, shapes[0].slide, shapes[1].slide.shapes]
        del p, slides, shapes
        assert kept[0].slide == kept[2].presentation.revuza[1] == kept[3][0].slide
        del kept[1], kept[0]
        gc.collect()
        del kept
        gc.collect()
        assert kit.live_handles() == before
        assert kit.faults() == []


class TestEnumeration:
    @pytest.mark.parametrize("collection", [
        lambda p, r: p.revuza,
        lambda p, r: p.revuza.add_empty_slide(None).shapes,
        lambda p, r: p.sections,
        lambda p, r: p.masters[0].layout_revuza[0].shapes,
        lambda p, r: p.images,
        lambda p, r: p.revuza.add_empty_slide(None).shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4).text_frame.paragraphs,
    ])
    def test_an_empty_collection_enumerates_as_nothing(self, r, collection):
        p = r.Presentation()
        c = collection(p, r)
        assert list(c) == []
        assert not hasattr(c, "__len__") or len(c) == 0
        del p, c

    def test_after_disposal_every_member_of_an_owned_collection_refuses(self, r):
        with r.Presentation() as p:
            slides = p.revuza
            slide = slides.add_empty_slide(None)
        for member in (list, len, lambda s: s[0], lambda s: s.add_empty_slide(None)):
            with pytest.raises(RuntimeError, match=r"System\.ObjectDisposedException.*disposed object"):
                member(slides)
        with pytest.raises(RuntimeError, match="ObjectDisposedException"):
            list(slide.shapes)
        del p, slides, slide


class TestGrowth:
    def test_a_wide_table_and_a_long_presentation_grow_in_linear_time(self, r):
        # Every stored lookup once swept the whole store: 200,000 columns
        # took hours.
        p = r.Presentation()
        start = time.perf_counter()
        table = p.revuza.add_empty_slide(None).shapes.add_table(1, 2, [1.0] * 200_000, [5.0])
        assert len(table.columns) == 200_000
        for _ in range(3000):
            p.revuza.add_empty_slide(None).shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)
        assert time.perf_counter() - start < 30
        del p, table

    @staticmethod
    def nested(m, depth):
        top = m.MathBlock(m.MathematicalText("x"))
        for _ in range(depth):
            top = m.MathBlock(top)
        return top

    @staticmethod
    def added(m, depth):
        top = block = m.MathBlock()
        for _ in range(depth):
            inner = m.MathBlock()
            block.add(inner)
            block = inner
        return top

    @pytest.mark.parametrize("build", ["nested", "added"])
    def test_walking_down_a_deep_tree_takes_linear_time(self, r, build):
        # Each member call asks whether an owner above is disposed: that
        # once walked up to the top every time, 14 s for 10,000 levels.
        top = getattr(self, build)(r.mathtext, 10_000)
        start = time.perf_counter()
        x = top
        for _ in range(10_000):
            x = x[0]
        assert time.perf_counter() - start < 3
        del top, x


class TestReflection:
    def test_reinterpretation_takes_a_wrapper_of_any_module(self, r, gravia):
        p = r.Presentation()
        slide = p.revuza.add_empty_slide(None)
        assert r.Presentation._reinterpret_obj(p) == p
        assert r.Slide._reinterpret_obj(slide) == slide
        assert type(r.BaseSlide._reinterpret_obj(slide)) is r.BaseSlide  # a base class takes it too
        pen = gravia.Pen(gravia.Color.red)
        # The drawing module's object reaches the managed cast, which refuses it.
        with pytest.raises(RuntimeError, match=r"^Proxy error\(System.InvalidCastException\): Unable to cast "
                                               r"object of type 'System.Drawing.Pen' to type "
                                               r"'Velmor.Revuza.Presentation'\.$"):
            r.Presentation._reinterpret_obj(pen)

        class Pretender:
            _velmor_clr_host = None
        with pytest.raises(TypeError, match="expects a .Net Object argument, got a Pretender object"):
            r.Presentation._reinterpret_obj(Pretender())
        del p, slide, pen

    # Every form of helper whose `_reinterpret_obj` asks its managed member,
    # the managed type it casts to, and whether null casts to null (a
    # reference) or has nothing to unbox (an enumeration or a value type).
    REINTERPRETERS = {
        "presentation enumeration": (lambda r, g: r.mathtext.MathFractionTypes,
                                     "Velmor.Revuza.MathText.MathFractionTypes", False),
        "presentation class": (lambda r, g: r.Slide, "Velmor.Revuza.Slide", True),
        "drawing enumeration": (lambda r, g: g.drawing2d.DashStyle, "System.Drawing.Drawing2D.DashStyle", False),
        "drawing class": (lambda r, g: g.Pen, "System.Drawing.Pen", True),
        "drawing struct": (lambda r, g: g.CharacterRange, "System.Drawing.CharacterRange", False),
        "drawing value type": (lambda r, g: g.Point, "System.Drawing.Point", False),
        "array protocol": (lambda r, g: r._wrpgen._interop._ArrayWrapper, "System.Array", True),
        "stream protocol": (lambda r, g: r._wrpgen._interop._StreamWrapper, "System.IO.Stream", True),
        "generic array": (lambda r, g: r._wrpgen._generic._ArrayWrapper_5CF41E59, "Velmor.Revuza.ISlide[]", True),
    }

    @pytest.mark.parametrize("name", REINTERPRETERS)
    def test_reinterpretation_answers_as_a_managed_cast(self, r, gravia, name):
        make, managed, null_is_null = self.REINTERPRETERS[name]
        t = make(r, gravia)
        p = r.Presentation()
        with pytest.raises(RuntimeError) as raised:
            t._reinterpret_obj(p)
        assert str(raised.value) == (f"Proxy error(System.InvalidCastException): Unable to cast object of type "
                                     f"'Velmor.Revuza.Presentation' to type '{managed}'.")
        nothing = r.Slide.__new__(r.Slide)  # a wrapper that holds no object
        if null_is_null:
            assert t._reinterpret_obj(nothing) is None
        else:
            with pytest.raises(RuntimeError, match=r"^Proxy error\(System.NullReferenceException\)"):
                t._reinterpret_obj(nothing)
        assert kit.faults() == []
        del p, nothing, raised
