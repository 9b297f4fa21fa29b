"""The importing module: resolvers with their stream results (the held
Python object back, else the registered runtime type or the stream
wrapper), the PDF import options' switch, and the gates of the interface
that takes its methods from another."""
import io

import pytest

import velmor_standin as kit

from conftest import run

ASM = "WrpInterop.Velmor.Revuza"
NS = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Import."
RESOLVER = NS + "WrpCs_External_5077691F"
IRESOLVER = NS + "WrpCs_IExterna_4973DF85"
IHTML = NS + "WrpCs_IHtmlExt_D6EB29B3"


class TestResolvers:
    @pytest.mark.parametrize("name", ["ExternalResourceResolver", "HtmlExternalResolver"])
    def test_methods_on_both_classes(self, r, name):
        resolver = getattr(r.importing, name)()
        kit.clear_log()
        assert isinstance(resolver.resolve_uri(None, None), str)
        with pytest.raises(TypeError, match="^can't build String from 'int'$"):
            resolver.resolve_uri(1, "x")
        with pytest.raises(TypeError):
            resolver.resolve_uri("x")
        assert [c["args"].split(", ", 1)[1] for c in kit.managed_calls() if c["member"] == "call_000_ResolveUri"] \
            == ["None, None"]
        with pytest.raises(TypeError):
            getattr(r.importing, name)(1)
        del resolver

    def test_get_entity_results(self, r, monkeypatch):
        resolver = r.importing.ExternalResourceResolver()
        stream = resolver.get_entity("file:///a")
        assert type(stream).__name__ == "_StreamWrapper" and stream.read() == b""
        monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{RESOLVER}|call_000_GetEntity=<null>")
        assert resolver.get_entity("x") is None
        monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{RESOLVER}|call_000_GetEntity=Velmor.Revuza.Import.PdfImportOptions")
        assert type(resolver.get_entity("x")) is r.importing.PdfImportOptions  # no implicit-interface test
        del resolver, stream

    def test_a_held_python_object_comes_back_itself(self, r):
        # A stream handed to the managed side earlier (kind 2) is the object returned.
        p = r.Presentation()
        video = p.videos.add_video(io.BytesIO(b"v"), r.LoadingStreamBehavior.KEEP_LOCKED)
        held = video.get_stream()
        assert type(held) is io.BytesIO
        del p, video, held

    def test_the_view_and_the_interface_converter(self, r):
        html = r.importing.HtmlExternalResolver()
        view = html.as_i_external_resource_resolver
        assert type(view) is r.importing.HtmlExternalResolver and view == html
        kit.clear_log()
        image = r.SvgImage("<svg/>", html, "base")  # its interface set answers, not the managed side
        assert not any(c["member"] == "btp_IsAssignable" for c in kit.managed_calls())
        kit.clear_log()
        with pytest.raises(TypeError) as caught:
            r.SvgImage("<svg/>", r.importing.PdfImportOptions(), "base")
        assert "can't build IExternalResourceResolver value from 'velmor.revuza.importing.PdfImportOptions'" \
            in caught.value.args[0]
        assert any(c["member"] == "btp_IsAssignable" and c["class"] == IRESOLVER for c in kit.managed_calls())
        del html, view, image, caught


def test_detect_tables_takes_a_bool_only(r):
    options = r.importing.PdfImportOptions()
    for value in (True, False):
        options.detect_tables = value
        assert options.detect_tables is value
    kit.clear_log()
    with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
        options.detect_tables = 1
    with pytest.raises(TypeError, match="^cannot delete attribute$"):
        del options.detect_tables
    assert kit.managed_calls() == []
    with pytest.raises(TypeError):
        r.importing.PdfImportOptions(detect_tables=True)
    with pytest.raises(TypeError, match="^type has no available constructor$"):
        r.importing.IExternalResourceResolver()
    del options


def test_module_and_interface_sets(r):
    names = {n for n in vars(r.importing) if not n.startswith("__")}
    assert names == {"ExternalResourceResolver", "HtmlExternalResolver", "IExternalResourceResolver",
                     "IHtmlExternalResolver", "PdfImportOptions"}
    for n in ("IExternalResourceResolver", "PdfImportOptions"):
        assert "_additional_interfaces" not in vars(getattr(r.importing, n))
    assert vars(r.importing.HtmlExternalResolver)["_implicit_interfaces"] == {
        r.importing.IHtmlExternalResolver, r.importing.IExternalResourceResolver}


@pytest.mark.parametrize("missing, chained", [(IRESOLVER, "IHtmlExternalResolver"), (IHTML, "HtmlExternalResolver")])
def test_gates_follow_the_rows(missing, chained):
    code = f"""
import velmor.revuza as r
print(type(r.importing.ExternalResourceResolver()).__name__)
try:
    getattr(r.importing, {chained!r})._type_of()
except TypeError as e:
    print(e); print(e.__cause__ is not None)
"""
    out = run(code, missing=[(ASM, missing, "btp_IsAssignable")])
    assert out.returncode == 0, out.stderr
    lines = out.stdout.splitlines()
    assert lines[0] == "ExternalResourceResolver"
    assert lines[1:] == ["one or more refereced type is not initialized", "True"]
