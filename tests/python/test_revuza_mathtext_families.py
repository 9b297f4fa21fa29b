"""The math element families in use: matrices (exact widths, no item access,
rows and columns that change), arrays and delimiters (element or collection
forms, their keywords, characters of one code unit), the trial orders of the
limit, function, border box, grouping character and enclose groups, boxes'
byte, the script classes on their common base, factories that make elements
holding their parts, and a saved and reloaded paragraph of these families."""

import pytest

import velmor_standin as kit

from conftest import reloaded
from test_revuza_mathtext import (CLASSES, ELEMENT_BASE, TAKEN, calls, interface_wrapper, m,  # noqa: F401 (m: a fixture)
                                  messages)

DELIMITER = CLASSES + "MathDeli_7A811DBF"
GROUP_FACTORY = CLASSES + "MathGrou_3B5BCB26"


def texts(m):
    return m.MathematicalText("a"), m.MathematicalText("b")


def parser_error(call):
    """The text of a single signature's TypeError (never a list)."""
    text = messages(call)
    assert isinstance(text, str)
    return text


class TestMatrices:
    def test_widths_and_conversions(self, m):
        matrix = m.MathMatrix(2, 3)
        assert parser_error(lambda: matrix.delete_row(True)) == "can't build 'Int32' from 'bool'"
        with pytest.raises(OverflowError):
            matrix.set_columns_alignment(0, -1, m.MathHorizontalAlignment.LEFT)
        with pytest.raises(OverflowError):
            matrix.insert_row_before(2**31)
        for name in ("min_column_width", "column_gap", "row_gap"):
            setattr(matrix, name, 2**31)
            assert getattr(matrix, name) == 2**31
            setattr(matrix, name, 2**32 - 1)
            assert getattr(matrix, name) == 2**32 - 1
            with pytest.raises(OverflowError):
                setattr(matrix, name, 2**32)
            assert parser_error(lambda: setattr(matrix, name, True)) == "can't build 'UInt32' from 'bool'"
        assert parser_error(lambda: setattr(matrix, "column_gap_rule", 1)) == \
            "can't build MathSpacingRules value from 'int'"
        assert parser_error(lambda: setattr(matrix, "hide_placeholders", 1)) == "can't build bool from 'int'"
        with pytest.raises(AttributeError):
            matrix.row_count = 1
        with pytest.raises(TypeError):
            matrix[0]
        with pytest.raises(TypeError):
            len(matrix)
        assert parser_error(lambda: m.MathMatrix(2)).startswith("function missing required argument")

    def test_rows_columns_and_alignments(self, m):
        H = m.MathHorizontalAlignment
        matrix = m.MathMatrixFactory().create_math_matrix(2, 3)
        assert type(matrix) is m.MathMatrix
        assert (matrix.row_count, matrix.column_count) == (2, 3)
        assert matrix.set_column_alignment(1, val=H.LEFT) is None
        assert matrix.set_columns_alignment(column_index=2, columns_count=1, val=H.RIGHT) is None
        assert [matrix.get_column_alignment(i) for i in range(3)] == [H(0), H.LEFT, H.RIGHT]
        assert type(matrix.get_column_alignment(1)) is H
        assert matrix.insert_column_before(0) is None  # the alignments move with their columns
        assert [matrix.get_column_alignment(i) for i in range(4)] == [H(0), H(0), H.LEFT, H.RIGHT]
        matrix.delete_column(2)
        matrix.insert_row_after(1)
        matrix.delete_row(0)
        assert (matrix.row_count, matrix.column_count) == (2, 3)
        assert [matrix.get_column_alignment(i) for i in range(3)] == [H(0), H(0), H.RIGHT]
        kit.clear_log()
        for call in (lambda: matrix.delete_row(-1), lambda: matrix.insert_column_after(3),
                     lambda: matrix.set_columns_alignment(2, 2, H.LEFT)):
            with pytest.raises(RuntimeError):  # the index reaches the matrix as it is
                call()
        assert [c for c in kit.managed_calls() if c["member"] == "call_000_DeleteRow"][0]["args"].endswith("-1")
        assert (matrix.row_count, matrix.column_count) == (2, 3)
        assert matrix.get_column_alignment(2) == H.RIGHT
        assert type(matrix.as_i_math_element) is m.MathMatrix


class TestArraysAndDelimiters:
    def test_element_and_collection_forms(self, m):
        a, b = texts(m)
        block = m.MathBlock([a, b])
        array = m.MathArray([a, b])  # a Python iterable takes the enumerable form
        assert list(array.arguments) == [a, b]
        assert list(m.MathArray(block).arguments) == [block]
        assert list(m.MathArray(elements=block).arguments) == [a, b]
        assert messages(lambda: m.MathArray(1)) == ["can't build IMathElement value from 'int'",
                                                     "can't build IEnumerable value from 'int'"]
        for factory in (m.MathArrayFactory(), m.MathDelimiterFactory()):
            make = getattr(factory, "create_math_array", None) or factory.create_math_delimiter
            assert messages(lambda: make([a])) == ["can't build IMathElement value from 'list'",
                                                    "can't build IMathElementCollection value from 'list'"]
            assert list(make(block).arguments) == [block]
        array = m.MathArrayFactory().create_math_array(elements=block)
        assert type(array) is m.MathArray and list(array.arguments) == [a, b]
        delimiter = m.MathDelimiterFactory().create_math_delimiter(math_elements=block)
        assert type(delimiter) is m.MathDelimiter and list(delimiter.arguments) == [a, b]
        assert len(messages(lambda: m.MathDelimiterFactory().create_math_delimiter(elements=block))) == 2
        assert parser_error(lambda: setattr(array, "maximum_distribution", 1)) == "can't build bool from 'int'"
        assert parser_error(lambda: setattr(array, "row_spacing_rule", 1)) == \
            "can't build MathRowSpacingRule value from 'int'"
        array.row_spacing = 2**32 - 1
        assert array.row_spacing == 2**32 - 1

    def test_delimiter_characters_and_enclose(self, m):
        a, _ = texts(m)
        delimiter = m.MathDelimiter(a)
        assert list(delimiter.arguments) == [a]
        listed = messages(lambda: delimiter.enclose("("))
        assert len(listed) == 2 and listed[0].startswith("function missing required argument")
        kit.clear_log()
        delimiter.enclose("(", ")")
        delimiter.enclose()
        assert calls(("ctor_", "call_")) == [(DELIMITER, "call_000_Enclose"), (ELEMENT_BASE, "call_000_Enclose")]
        for value, text in (("", TAKEN), ("()", TAKEN), ("\U0001d400", TAKEN), (40, "can't build Char from 'int'"),
                            (None, "can't build Char from 'NoneType'")):
            assert parser_error(lambda: setattr(delimiter, "beginning_character", value)) == text
        delimiter.separator_character = "|"
        assert delimiter.separator_character == "|"
        assert "separator_character" in parser_error(lambda: delimiter.delimit(separator="|"))
        assert parser_error(lambda: m.MathDelimiter(a, a)).startswith("function takes at most 1 argument")
        assert parser_error(lambda: setattr(delimiter, "delimiter_shape", 0)) == \
            "can't build MathDelimiterShape value from 'int'"


class TestTrialOrders:
    def test_limit_and_function_groups(self, m):
        a, b = texts(m)
        listed = messages(lambda: m.MathLimit(a, b, 1))
        assert listed[0] == "can't build bool from 'int'" and "at most 2 arguments" in listed[1]
        limit = m.MathLimit(a, b, True)
        assert (limit.base, limit.limit, limit.upper_limit) == (a, b, True)
        assert m.MathLimit(base_arg=a, limit=b).limit == b
        made = m.MathLimitFactory().create_math_limit(a, b, upper_limit=False)
        assert type(made) is m.MathLimit and (made.base, made.upper_limit) == (a, False)
        assert messages(lambda: m.MathFunctionFactory().create_math_function(1, b)) == [
            "can't build IMathElement value from 'int'", "can't build String from 'int'"]
        for make in (m.MathFunction, m.MathFunctionFactory().create_math_function):
            named = make(func_name="sin", base_argument=b)
            assert named.name.value == "sin" and named.base == b
            assert make(a, b).name == a
        with pytest.raises(AttributeError):
            named.name = a

    def test_border_box_and_grouping_character_orders(self, m):
        a, _ = texts(m)
        listed = messages(lambda: m.MathBorderBox(a, hide_top=True))
        assert len(listed) == 2 and "hide_bottom" in listed[1]
        box = m.MathBorderBox(a, *([False] * 7 + [True]))
        assert box.strikethrough_top_left_to_bottom_right is True and box.hide_top is False
        made = m.MathBorderBoxFactory().create_math_border_box(a, True, *([False] * 7))
        assert (made.base, made.hide_top, made.hide_bottom) == (a, True, False)
        assert messages(lambda: m.MathBorderBox(a, *([True] * 7 + [1])))[1] == "can't build bool from 'int'"
        P = m.MathTopBotPositions
        listed = messages(lambda: m.MathGroupingCharacter(a, character="x"))
        assert len(listed) == 2 and "position" in listed[1]
        factory = m.MathGroupingCharacterFactory()
        kit.clear_log()
        factory.create_math_grouping_character(a)  # the four-argument form is tried first
        group = factory.create_math_grouping_character(a, "x", P.TOP, vertical_justification=P.BOTTOM)
        assert calls(("ctor_", "call_")) == [(GROUP_FACTORY, "call_001_CreateMathGroupingCharacter"),
                           (GROUP_FACTORY, "call_000_CreateMathGroupingCharacter")]
        assert (group.character, group.position, group.vertical_justification) == ("x", P.TOP, P.BOTTOM)
        assert messages(lambda: factory.create_math_grouping_character(1)) == ["can't build IMathElement value from 'int'"] * 2
        assert parser_error(lambda: setattr(group, "position", 1)) == \
            "can't build MathTopBotPositions value from 'int'"


class TestBoxesAccentsAndBars:
    def test_box_byte_and_flags(self, m):
        a, _ = texts(m)
        box = m.MathBox(a)
        assert box.base == a
        box.explicit_break = 255
        assert box.explicit_break == 255
        with pytest.raises(OverflowError) as caught:
            box.explicit_break = 256
        assert str(caught.value) == "value too big to convert to 'Byte'"
        with pytest.raises(OverflowError):
            box.explicit_break = -1
        assert parser_error(lambda: setattr(box, "explicit_break", True)) == "can't build 'Byte' from 'bool'"
        assert parser_error(lambda: setattr(box, "no_break", 1)) == "can't build bool from 'int'"
        with pytest.raises(TypeError, match="cannot delete attribute"):
            del box.explicit_break
        assert box.explicit_break == 255
        assert isinstance(parser_error(lambda: m.MathBox()), str)
        assert parser_error(lambda: m.MathBoxFactory().create_math_box(1)) == \
            "can't build IMathElement value from 'int'"

    def test_accents_and_bars(self, m):
        a, _ = texts(m)
        accent = m.MathAccent(a, accent_character="^")
        assert (accent.base, accent.character) == (a, "^")
        listed = messages(lambda: m.MathAccent(a, character="^"))
        assert len(listed) == 2 and "accent_character" in listed[1]
        assert messages(lambda: m.MathAccent(a, "ab"))[1] == TAKEN
        made = m.MathAccentFactory().create_math_accent(a, "~")
        assert type(made) is m.MathAccent and made.character == "~"
        P = m.MathTopBotPositions
        bar = m.MathBar(a, P.BOTTOM)
        assert bar.position == P.BOTTOM
        assert messages(lambda: m.MathBar(a, 1))[1] == "can't build MathTopBotPositions value from 'int'"
        made = m.MathBarFactory().create_math_bar(element=a, position=P.TOP)
        assert (made.base, made.position) == (a, P.TOP)


class TestScripts:
    def test_keywords_bases_and_parts(self, m):
        a, b = texts(m)
        assert isinstance(parser_error(lambda: m.MathSubscriptElement(base_arg=a, subscript=b)), str)
        assert isinstance(parser_error(lambda: m.MathSuperscriptElement(a)), str)
        sub = m.MathSubscriptElement(base_arg=a, sub_script=b)
        sup = m.MathSuperscriptElement(a, super_script=b)
        left = m.MathLeftSubSuperscriptElement(a, b, a)
        right = m.MathRightSubSuperscriptElement(base_arg=a, sub_script=b, super_script=a)
        for element in (sub, sup, left, right):
            assert isinstance(element, m.BaseScript) and isinstance(element, m.MathElementBase)
            assert element.base == a
        assert (sub.subscript, sup.superscript) == (b, b)
        assert (left.subscript, left.superscript, right.subscript, right.superscript) == (b, a, b, a)
        assert not hasattr(sub, "superscript") and not hasattr(sup, "subscript")
        with pytest.raises(AttributeError):
            left.align_scripts
        assert not hasattr(m, "MathLeftSubSuperscriptElementFactory")
        right.align_scripts = True
        assert right.align_scripts is True
        assert parser_error(lambda: setattr(right, "align_scripts", 1)) == "can't build bool from 'int'"
        with pytest.raises(AttributeError):
            sub.base = b
        for factory, method, cls, keywords in (
                (m.MathSubscriptElementFactory, "create_math_subscript_element", m.MathSubscriptElement,
                 {"base_arg": a, "sub_script": b}),
                (m.MathSuperscriptElementFactory, "create_math_superscript_element", m.MathSuperscriptElement,
                 {"base_arg": a, "super_script": b}),
                (m.MathRightSubSuperscriptElementFactory, "create_math_right_sub_superscript_element",
                 m.MathRightSubSuperscriptElement, {"base_arg": a, "sub_script": b, "super_script": b})):
            made = getattr(factory(), method)(**keywords)
            assert type(made) is cls and made.base == a
            assert isinstance(parser_error(lambda: getattr(factory(), method)(a)), str)


def test_paragraph_of_these_families_survives_save_and_load(r, m):
    p = r.Presentation()
    shape = p.revuza.add_empty_slide(None).shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)
    shape.text_frame.text = "x"
    portion = m.MathPortion()
    a, b, c = (m.MathematicalText(t) for t in "abc")
    matrix = m.MathMatrix(2, 2)
    matrix.insert_column_after(1)
    matrix.set_column_alignment(2, m.MathHorizontalAlignment.RIGHT)
    matrix.row_gap = 2**31 + 5
    delimiter = m.MathDelimiter(m.MathBlock([a, b]))
    delimiter.beginning_character = "["
    right = m.MathRightSubSuperscriptElement(a, b, c)
    right.align_scripts = True
    portion.math_paragraph.add(m.MathBlock([matrix, delimiter, right]))
    shape.text_frame.paragraphs[0].portions[0] = portion
    back = reloaded(r, p).revuza[0].shapes[0].text_frame.paragraphs[0].portions[0]
    (block,) = list(back.math_paragraph)
    matrix, delimiter, right = block
    assert [type(e) for e in (matrix, delimiter, right)] == [m.MathMatrix, m.MathDelimiter,
                                                             m.MathRightSubSuperscriptElement]
    assert (matrix.row_count, matrix.column_count, matrix.row_gap) == (2, 3, 2**31 + 5)
    assert matrix.get_column_alignment(2) == m.MathHorizontalAlignment.RIGHT
    (inner,) = list(delimiter.arguments)
    assert [e.value for e in inner] == ["a", "b"] and delimiter.beginning_character == "["
    assert [right.base.value, right.subscript.value, right.superscript.value] == ["a", "b", "c"]
    assert right.align_scripts is True


def test_gates_reach_the_script_classes_but_not_the_factory_classes():
    # BaseScript's base getter closes the four script classes; a factory
    # interface's create member leaves its factory class usable.
    code = """
import velmor.revuza as r
m = r.mathtext
a = m.MathematicalText("a")
out = {}
for name, make in (("sub", lambda: m.MathSubscriptElement(a, a)),
                   ("right", lambda: m.MathRightSubSuperscriptElement(a, a, a)),
                   ("script", lambda: m.BaseScript._type_of()),
                   ("limit", lambda: m.MathLimit(a, a)),
                   ("factory", lambda: m.MathArrayFactory().create_math_array(a)),
                   ("interface", lambda: m.IMathArrayFactory._type_of())):
    try:
        make()
        out[name] = None
    except TypeError as error:
        out[name] = [str(error), str(error.__cause__) if error.__cause__ else None]
print("RESULT:" + repr(out))
"""
    done = kit.run_python(code, missing=[f"WrpInterop.Velmor.Revuza|{CLASSES}BaseScri_CBE8DE0C|get_Base",
                                         f"WrpInterop.Velmor.Revuza|{CLASSES}IMathArr_2D0B0857|btp_CastTo"])
    line = next(l for l in done.stdout.splitlines() if l.startswith("RESULT:"))
    result = eval(line[len("RESULT:"):])
    for name in ("sub", "right"):
        assert result[name][0] == "one or more refereced type is not initialized"
        assert "Method 'get_Base' not found" in result[name][1]
    assert "Method 'get_Base' not found" in result["script"][0]
    assert "Method 'btp_CastTo' not found" in result["interface"][0]
    assert result["limit"] is None and result["factory"] is None


def test_fluent_members_make_family_elements_holding_their_parts(m, monkeypatch):
    a, b = texts(m)
    block = m.MathBlock([a, b])
    view = interface_wrapper(m, a, monkeypatch)  # the interface's rows
    for target, arguments in ((a, [a]), (view, [view]), (block, [a, b])):  # a block's own to_math_array: its elements
        sub = target.set_subscript("i")
        assert type(sub) is m.MathSubscriptElement and sub.base == target and sub.subscript.value == "i"
        right = target.set_sub_superscript_on_the_right(b, a)
        assert (right.base, right.subscript, right.superscript) == (target, b, a)
        left = target.set_sub_superscript_on_the_left("x", "y")
        assert type(left) is m.MathLeftSubSuperscriptElement and left.superscript.value == "y"
        upper, lower = target.set_upper_limit(b), target.set_lower_limit("0")
        assert (upper.base, upper.limit, upper.upper_limit, lower.upper_limit) == (target, b, True, False)
        assert (target.function(b).name, target.function(b).base) == (target, b)
        assert target.as_argument_of_function("sin").name.value == "sin"
        assert (target.accent("~").character, target.overbar().position, target.underbar().position) == (
            "~", m.MathTopBotPositions.TOP, m.MathTopBotPositions.BOTTOM)
        for made in (target.to_box(), target.to_border_box(), target.group(), target.accent("^"), target.overbar()):
            assert made.base == target
        assert list(target.to_math_array().arguments) == arguments
