"""The low-code helpers: static classes whose casts answer nothing, the
overload groups of Convert with their lists of messages, and the shapes of
a presentation collected as Shape wrappers."""
import pytest

import velmor_standin as kit

from conftest import run

ASM = "WrpInterop.Velmor.Revuza"
CONVERT = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_LowCode.WrpCs_Convert_12D9CC60"
STATIC_CLASSES = ["Collect", "Compress", "Convert", "ForEach"]


def calls(prefix="call_"):
    return [c["member"] for c in kit.managed_calls() if c["member"].startswith(prefix)]


class TestStaticClasses:
    @pytest.mark.parametrize("name", STATIC_CLASSES)
    def test_no_instances_and_casts_that_answer_nothing(self, r, name):
        cls = getattr(r.lowcode, name)
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            cls()
        p = r.Presentation()
        kit.clear_log()
        for arg in (None, 1, p):
            for helper in (cls._cast_to, cls._cast_as):
                result = helper(arg)
                assert (result.status, result.value) == (0, None)
            assert cls._is_assignable(arg) is False
        assert calls("btp_") == []
        with pytest.raises(TypeError, match=rf"^cannot convert from  'int' to 'velmor.revuza.lowcode.{name}'$"):
            cls._reinterpret_obj(1)
        assert type(cls._type_of()).__name__ == "Type"
        del p

    def test_for_each_has_only_the_helpers(self, r):
        own = {k for k in vars(r.lowcode.ForEach) if not k.startswith("__")}
        assert own == {"get_type", "_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as",
                       "_is_assignable", "_velmor_clr_host", "_velmor_clr_castable_obj"}


class TestConvert:
    def test_each_trial_reports_its_first_argument(self, r):
        with pytest.raises(TypeError) as caught:
            r.lowcode.Convert.to_pdf(1, 2)
        assert caught.value.args[0] == ["can't build String from 'int'"] * 2 + \
            ["can't build Presentation value from 'int'"] * 2

    @pytest.mark.parametrize("args, kwargs, member", [
        (("in.pptx", "o.pdf"), {}, "call_000_ToPdf"),
        ((None, "o.pdf"), {}, "call_000_ToPdf"),
        ((), {"pres_path": "in.pptx", "out_path": "o.pdf", "options": None}, "call_001_ToPdf"),
        ("pres", {}, "call_002_ToPdf"),
        ((), {"pres": "pres", "out_path": "o.pdf"}, "call_002_ToPdf"),
    ])
    def test_to_pdf_routes_by_kind_and_keyword(self, r, args, kwargs, member):
        p = r.Presentation()
        args = (p, "o.pdf") if args == "pres" else args
        kwargs = {k: (p if v == "pres" else v) for k, v in kwargs.items()}
        kit.clear_log()
        assert r.lowcode.Convert.to_pdf(*args, **kwargs) is None
        assert calls() == [member]
        del p

    def test_to_svg_and_auto_by_extension(self, r):
        p = r.Presentation()
        kit.clear_log()
        r.lowcode.Convert.to_svg("in.pptx")
        r.lowcode.Convert.auto_by_extension("in.pptx", "out.pdf")
        assert calls() == ["call_000_ToSvg", "call_000_AutoByExtension"]
        with pytest.raises(TypeError) as caught:
            r.lowcode.Convert.to_svg(p)
        assert caught.value.args[0] == ["can't build String from 'velmor.revuza.Presentation'",
                                        "function missing required argument 'options' (pos 2)"]
        del p, caught

    def test_compress_takes_a_presentation(self, r):
        p = r.Presentation()
        kit.clear_log()
        for name in ("remove_unused_master_revuza", "remove_unused_layout_revuza", "compress_embedded_fonts"):
            assert getattr(r.lowcode.Compress, name)(p) is None
        with pytest.raises(TypeError, match="^can't build Presentation value from 'int'$"):
            r.lowcode.Compress.compress_embedded_fonts(1)
        assert len(calls()) == 3
        del p


class TestCollect:
    def test_shapes_of_every_slide_as_shape_wrappers(self, r):
        p = r.Presentation()
        for i in range(2):
            shapes = p.revuza.add_empty_slide(None).shapes
            shapes.add_auto_shape(r.ShapeType.RECTANGLE, i, 2, 3, 4)
            shapes.add_connector(r.ShapeType.LINE, i, 2, 3, 4)
        found = list(r.lowcode.Collect.shapes(p))
        assert [type(s) for s in found] == [r.Shape] * 4
        assert found[1] == p.revuza[0].shapes[1] and found[2] == p.revuza[1].shapes[0]
        assert type(r.lowcode.Collect.shapes(r.Presentation())).__name__ == "_IterableWrapper_AD806D64"
        del p, shapes, found

    def test_refusals(self, r):
        with pytest.raises(TypeError, match="^can't build Presentation value from 'int'$"):
            r.lowcode.Collect.shapes(1)
        with pytest.raises(RuntimeError, match=r"ArgumentNullException"):
            r.lowcode.Collect.shapes(None)


def test_a_broken_host_closes_the_class_before_its_arguments():
    code = """
import velmor.revuza as r
for call in (lambda: r.lowcode.Convert.to_pdf(1, 2), r.lowcode.Convert._type_of, r.lowcode.Convert):
    try:
        call()
    except TypeError as e:
        print(e.__cause__ is None, "call_003_ToPdf" in str(e))
print(r.lowcode.Convert._cast_to(None).status, r.lowcode.Convert._is_assignable(1))
"""
    out = run(code, missing=[(ASM, CONVERT, "call_003_ToPdf")])
    assert out.returncode == 0, out.stderr
    assert out.stdout.split("\n")[:4] == ["True True"] * 3 + ["0 False"]
