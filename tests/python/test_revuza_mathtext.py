"""The math-text object model in use: the fluent element members and their
trial order, blocks and paragraphs as item-only lists (no length, indexes
passed on as they are), constructors, factories and fluent members that make
elements holding their parts, the one-code-unit character and the exact
bool, math portions on the root portion, and a saved and reloaded paragraph."""

import io
import os

import pytest

import velmor_standin as kit

from conftest import reloaded

ASSEMBLY = "WrpInterop.Velmor.Revuza"
CLASSES = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_MathText.WrpCs_"
ELEMENT = CLASSES + "IMathEle_2652F50E"
ELEMENT_BASE = CLASSES + "MathElem_22BE9F3F"
BLOCK = CLASSES + "MathBloc_28D70D14"
TEXT = CLASSES + "Mathemat_B6251509"
FRACTION = CLASSES + "MathFrac_53EDC740"
COLLECTION = CLASSES + "IMathEle_280A24BB"
TAKEN = "string must contain one UTF-16 code unit"


@pytest.fixture
def m(r):
    return r.mathtext


def calls(prefix=("ctor_", "call_", "btp_Sq", "get_", "set_")):
    """(class, member) of the managed calls since the log was cleared."""
    return [(c["class"], c["member"]) for c in kit.managed_calls() if c["member"].startswith(prefix)]


def messages(call):
    with pytest.raises(TypeError) as caught:
        call()
    return caught.value.args[0]


def interface_wrapper(m, element, monkeypatch):
    """An IMathElement wrapper: a fraction's numerator answered as a type the
    module does not register."""
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{FRACTION}|get_Numerator=Velmor.Test.Unregistered")
    view = m.MathFraction(element, element).numerator
    monkeypatch.delenv("VELMOR_STANDIN_RESULT_TYPE")
    assert type(view) is m.IMathElement
    return view


class TestFluentMembers:
    def test_trial_order_and_messages(self, m, monkeypatch):
        x = m.MathematicalText("x")
        view = interface_wrapper(m, x, monkeypatch)
        for target, owner in ((x, ELEMENT_BASE), (view, ELEMENT)):
            assert messages(lambda: target.join(1)) == ["can't build IMathElement value from 'int'",
                                                       "can't build String from 'int'"]
            listed = messages(lambda: target.divide(x, 2))
            assert len(listed) == 4 and listed[2] == "can't build MathFractionTypes value from 'int'"
            kit.clear_log()
            result = target.integral(m.MathIntegralTypes.SIMPLE, "a", "b")
            target.integral(m.MathIntegralTypes.DOUBLE)
            target.join(None)  # None is a null element, never a text
            target.divide("d", m.MathFractionTypes.SKEWED)
            assert type(result) is m.MathNaryOperator
            assert calls() == [(owner, "call_004_Integral"), (owner, "call_002_Integral"),
                               (owner, "call_000_Join"), (owner, "call_003_Divide")]
            assert len(messages(lambda: target.integral(1))) == 5
            listed = messages(lambda: target.to_border_box(*([True] * 7 + [1])))
            assert listed[1] == "can't build bool from 'int'"
        assert messages(lambda: x.accent("ab")) == TAKEN  # one signature: the converter's own error

    def test_fluent_members_make_elements_that_keep_their_parts(self, m):
        a, b = m.MathematicalText("a"), m.MathematicalText("b")
        fraction = a.divide(b, m.MathFractionTypes.LINEAR)
        assert type(fraction) is m.MathFraction
        assert (fraction.numerator, fraction.denominator, fraction.fraction_type) == (a, b, m.MathFractionTypes.LINEAR)
        radical = a.radical("3")
        assert type(radical) is m.MathRadical and radical.base == a and radical.degree.value == "3"
        block = a.join("c")
        assert type(block) is m.MathBlock and [e.value for e in block] == ["a", "c"]
        longer = block.join(b).join_block(m.MathBlock(a))
        assert [e.value for e in longer] == ["a", "c", "b", "a"]
        assert type(a.get_children()).__name__ == "_ArrayWrapper_2652F50E"

    def test_enclose_trials_of_the_two_block_types(self, m, monkeypatch):
        block = m.MathBlock()
        kit.clear_log()
        block.enclose()
        block.enclose("(", ")")
        block.enclose("(", ")", "|")
        assert calls() == [(ELEMENT_BASE, "call_000_Enclose"), (BLOCK, "call_000_Enclose"),
                           (BLOCK, "call_001_Enclose")]
        listed = messages(lambda: block.enclose("ab", ")"))
        assert len(listed) == 3 and listed[0] == TAKEN and listed[2].endswith("(2 given)")
        # The interface tries its three-character form, then the element's two.
        monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{BLOCK}|call_000_JoinBlock=Velmor.Test.Unregistered")
        view = block.join_block(block)
        monkeypatch.delenv("VELMOR_STANDIN_RESULT_TYPE")
        assert type(view) is m.IMathBlock
        kit.clear_log()
        view.enclose("(", ")", "|")
        view.enclose()
        view.enclose("(", ")")
        assert calls() == [(CLASSES + "IMathBlo_6910A274", "call_000_Enclose"), (ELEMENT, "call_000_Enclose"),
                           (ELEMENT, "call_001_Enclose")]
        listed = messages(lambda: view.enclose("ab", ")"))
        assert len(listed) == 3 and listed[0] == listed[2] == TAKEN and listed[1].endswith("(2 given)")
        with pytest.raises(TypeError):
            view[0] = m.MathematicalText("x")  # the interface assigns nothing


class TestBlocksAndParagraphs:
    def test_block_constructors_and_factory(self, m):
        a, b = m.MathematicalText("a"), m.MathematicalText("bc")
        empty = m.MathBlock()
        assert empty.count == 0 and list(empty) == []
        assert [e.value for e in m.MathBlock(math_elements=(e for e in (a, b)))] == ["a", "bc"]
        assert [e.value for e in m.MathBlock([a, b])] == ["a", "bc"]
        assert [e.value for e in m.MathBlock(math_elements=m.MathBlock(b))] == ["bc"]
        assert m.MathBlock(a)[0] == a
        listed = messages(lambda: m.MathBlock(1))
        assert len(listed) == 3 and listed[1:] == ["can't build IMathElement value from 'int'",
                                                   "can't build IEnumerable value from 'int'"]
        with pytest.raises(RuntimeError, match="can't build IMathElement value from 'int'"):
            m.MathBlock([a, 1])  # the managed reading of the list fails, no trial list
        factory = m.MathBlockFactory()
        listed = messages(lambda: factory.create_math_block([a]))
        assert len(listed) == 3 and listed[2] == "can't build IMathElementCollection value from 'list'"
        kit.clear_log()
        block = m.MathBlock([a, b])
        assert type(factory.create_math_block(block)[0]) is m.MathBlock  # a block is an element first
        assert [e.value for e in factory.create_math_block(math_elements=block)] == ["a", "bc"]
        assert calls("call_") == [(CLASSES + "MathBloc_C40380C5", "call_001_CreateMathBlock"),
                                  (CLASSES + "MathBloc_C40380C5", "call_002_CreateMathBlock")]

    @pytest.mark.parametrize("kind", ["block", "paragraph"])
    def test_item_access_without_a_length(self, m, kind):
        item = m.MathematicalText("a") if kind == "block" else m.MathBlock()
        other = m.MathematicalText("b") if kind == "block" else m.MathBlock(m.MathematicalText("b"))
        items = m.MathBlock(item) if kind == "block" else m.MathParagraph(item)
        with pytest.raises(TypeError):
            len(items)
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            items[-1]  # no length: passed on as it is
        assert [c["args"].split(", ")[1] for c in kit.managed_calls() if c["member"] == "btp_SqGetItem"] == ["-1"]
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            items[2 ** 32]
        assert calls() == []
        with pytest.raises(ValueError, match="^elements removing not supported$"):
            del items[0]
        wanted = "IMathElement" if kind == "block" else "IMathBlock"
        with pytest.raises(TypeError, match=f"^can't build {wanted} value from 'int'$"):
            items[0] = 1
        items[0] = other
        assert items[0] == other and items.count == 1
        items.insert(0, item)
        assert list(items) == [item, other] and items.index_of(other) == 1 and items.contains(item)
        assert items.remove(item) is True and items.remove(item) is False
        with pytest.raises(OverflowError):
            items.insert(2 ** 31, item)
        items.clear()
        assert items.count == 0
        if kind == "block":
            kit.clear_log()
            items.copy_to([item], 0)
            items.copy_to((item,), 0)
            assert [c["args"].split(", ")[1] for c in kit.managed_calls() if c["member"] == "call_000_CopyTo"] == [
                "py", "seq"]

    def test_paragraphs(self, m):
        block = m.MathBlock(m.MathematicalText("a"))
        paragraph = m.MathParagraphFactory().create_math_paragraph(block)
        assert type(paragraph) is m.MathParagraph and paragraph.count == 1
        iterator = iter(paragraph)
        assert type(iterator).__name__ == "_IterWrapper_6910A274" and next(iterator) == block
        listed = messages(lambda: m.MathParagraph(m.MathematicalText("x")))
        assert listed[1] == "can't build IMathBlock value from 'velmor.revuza.mathtext.MathematicalText'"
        paragraph.justification = m.MathJustification.CENTERED
        assert paragraph.justification is m.MathJustification.CENTERED
        with pytest.raises(TypeError, match="^can't build MathJustification value from 'int'$"):
            paragraph.justification = 3
        with pytest.raises(TypeError, match="^cannot delete attribute$"):
            del paragraph.justification
        assert type(paragraph.to_latex()) is str
        paragraph.write_as_math_ml(io.BytesIO())
        with pytest.raises(TypeError, match="^can't build Stream from 'int'$"):
            paragraph.write_as_math_ml(1)
        with pytest.raises(TypeError, match="Int32"):
            paragraph.insert(block, 0)


class TestElements:
    def test_text_routes_and_characters(self, m):
        kit.clear_log()
        for value in ("x", "xy", None, "\U0001d465"):
            assert m.MathematicalText(value).value == value
        assert calls("ctor_") == [(TEXT, "ctor_001_MathematicalText")] + [(TEXT, "ctor_002_MathematicalText")] * 3
        operator = m.MathNaryOperator("∑", m.MathematicalText("n"))
        assert operator.operator == "∑" and type(operator.base) is m.MathematicalText
        with pytest.raises(TypeError, match=f"^{TAKEN}$"):
            operator.operator = "\U0001d465"
        with pytest.raises(TypeError, match="^can't build Char from 'int'$"):
            operator.operator = 0x2211
        assert operator.operator == "∑"
        listed = messages(lambda: m.MathNaryOperatorFactory().create_math_nary_operator(0x2211, None))
        assert listed == ["can't build Char from 'int'"] * 3
        three = m.MathNaryOperatorFactory().create_math_nary_operator("∏", None, m.MathematicalText("i"))
        assert type(three) is m.MathNaryOperator and three.subscript.value == "i" and three.superscript is None

    def test_fractions_radicals_and_exact_values(self, m):
        a, b = m.MathematicalText("a"), m.MathematicalText("b")
        assert messages(lambda: m.MathFraction(a, b, 2))[0] == "can't build MathFractionTypes value from 'int'"
        fraction = m.MathFraction(numerator=a, denominator=b)
        fraction.fraction_type = m.MathFractionTypes.NO_BAR
        assert fraction.fraction_type is m.MathFractionTypes.NO_BAR
        with pytest.raises(TypeError, match="^can't build MathFractionTypes value from 'int'$"):
            fraction.fraction_type = 4
        made = m.MathFractionFactory().create_math_fraction(a, b)
        assert type(made) is m.MathFraction and (made.numerator, made.denominator) == (a, b)
        radical = m.MathRadicalFactory().create_math_radical(a, None)
        assert type(radical) is m.MathRadical and radical.base == a and radical.degree is None
        with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
            radical.hide_degree = 1
        radical.hide_degree = True
        assert radical.hide_degree is True
        with pytest.raises(TypeError):
            m.MathRadical(a)  # one signature: the parser's own error
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            m.IMathFraction()


class TestMathPortions:
    def test_portion_is_a_root_portion(self, r, m):
        portion = m.MathPortion()
        assert isinstance(portion, r.Portion) and not isinstance(portion, r.IPortion)
        assert portion.math_paragraph.count == 0
        with pytest.raises(TypeError):
            m.MathPortion(1)

    def test_paragraph_survives_save_and_load(self, r, m):
        p = r.Presentation()
        shape = p.revuza.add_empty_slide(None).shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)
        shape.text_frame.text = "x"
        portion = m.MathPortion()
        a, bc = m.MathematicalText("a"), m.MathematicalText("bc")
        portion.math_paragraph.add(m.MathBlock([m.MathFraction(a, bc), bc.radical(a)]))
        shape.text_frame.paragraphs[0].portions[0] = portion  # a math portion where a portion is expected
        back = reloaded(r, p).revuza[0].shapes[0].text_frame.paragraphs[0].portions[0]
        assert type(back) is m.MathPortion
        (block,) = list(back.math_paragraph)
        fraction, radical = block
        assert type(fraction) is m.MathFraction and type(radical) is m.MathRadical
        assert [fraction.numerator.value, fraction.denominator.value] == ["a", "bc"]
        assert [radical.base.value, radical.degree.value] == ["bc", "a"]


def test_a_missing_member_closes_the_types_that_depend_on_it():
    # The element collection's item reader: the block types consult its host,
    # the fraction does not.
    code = """
import velmor.revuza as r
m = r.mathtext
out = {}
for name, make in (("block", m.MathBlock), ("fraction", lambda: m.MathFraction(None, None))):
    try:
        make()
        out[name] = None
    except TypeError as error:
        out[name] = [str(error), str(error.__cause__) if error.__cause__ else None]
print("RESULT:" + repr(out))
"""
    done = kit.run_python(code, missing=[f"{ASSEMBLY}|{COLLECTION}|btp_SqGetItem"])
    line = next(l for l in done.stdout.splitlines() if l.startswith("RESULT:"))
    result = eval(line[len("RESULT:"):])
    assert result["fraction"] is None
    assert result["block"][0] == "one or more refereced type is not initialized"
    assert "Method 'btp_SqGetItem' not found" in result["block"][1]
