"""The cell error classes: wrapper types of managed exceptions (not Python
exceptions), their constructor trials with the lists of messages, and the
reference they carry."""
import pytest

import velmor_standin as kit

WITH_REFERENCE = ["CellCircularReferenceException", "CellInvalidFormulaException", "CellInvalidReferenceException"]


@pytest.mark.parametrize("name", WITH_REFERENCE)
def test_constructors_keep_what_they_are_given(r, name):
    cls = getattr(r.spreadsheet, name)
    kit.clear_log()
    plain, one, both = cls(), cls(None), cls(message="bad", reference="B7")
    assert [c["member"][:8] for c in kit.managed_calls() if c["member"].startswith("ctor_")] == \
        ["ctor_000", "ctor_001", "ctor_002"]
    assert both.reference == "B7" and isinstance(both, r.PptxEditException)
    with pytest.raises(AttributeError):
        both.reference = "C1"
    del plain, one, both


def test_three_messages_for_an_int(r):
    with pytest.raises(TypeError) as caught:
        r.spreadsheet.CellInvalidReferenceException(1)
    messages = caught.value.args[0]
    assert len(messages) == 3 and messages[1] == "can't build String from 'int'"


def test_unsupported_data_has_two_constructors_and_no_reference(r):
    cls = r.spreadsheet.CellUnsupportedDataException
    with pytest.raises(TypeError) as caught:
        cls("a", "b")
    assert len(caught.value.args[0]) == 2
    assert not hasattr(cls("m"), "reference")


def test_no_interpreter_exception(r):
    error = r.spreadsheet.CellCircularReferenceException("loop", "A1")
    assert not isinstance(error, BaseException)
    with pytest.raises(TypeError, match="exceptions must derive from BaseException"):
        raise error
    del error


def test_module_holds_the_four_classes_without_interface_sets(r):
    names = {n for n in vars(r.spreadsheet) if not n.startswith("__")}
    assert names == set(WITH_REFERENCE) | {"CellUnsupportedDataException"}
    for n in names:
        cls = getattr(r.spreadsheet, n)
        assert "_additional_interfaces" not in vars(cls) and cls.__base__ is r.PptxEditException
