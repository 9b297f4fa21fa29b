"""The presentation's periphery: protection (passwords kept out of the
call log, the trace and the saved file), header and footer managers and
the hosts they call, exception classes that are wrapper types, tabs,
slide-show settings with the browsing types, the build information and
blob options."""
import io

import pytest

import velmor_standin as kit

from conftest import revuza_handle, run

BASE_SLIDE_HF = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_BaseSlid_3191B50A"
HANDOUT_HF = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_BaseHand_F7E3E40A"
SECRET = "pr0tect-never-logged"


def saved(r, p):
    buffer = io.BytesIO()
    p.save(buffer, r.export.SaveFormat.PPTX)
    return buffer.getvalue()


class TestProtection:
    def test_state_survives_a_save_without_the_passwords(self, r):
        p = r.Presentation()
        pm = p.protection_manager
        assert type(pm) is r.ProtectionManager
        kit.clear_log()
        pm.encrypt(encryption_password=SECRET)
        pm.set_write_protection(password=SECRET + "-w")
        assert pm.is_encrypted is True and pm.is_write_protected is True
        assert pm.check_write_protection(SECRET + "-w") is True and pm.check_write_protection("x") is False
        logged = kit.managed_calls()
        assert len(logged) >= 4 and not any(SECRET in c["args"] for c in logged)
        data = saved(r, p)
        assert SECRET.encode() not in data
        q = r.Presentation(io.BytesIO(data))
        back = q.protection_manager
        assert back.is_write_protected is True and back.check_write_protection(SECRET + "-w") is True
        assert back.is_encrypted is True
        back.remove_write_protection()
        back.remove_encryption()
        assert back.is_write_protected is False and back.is_encrypted is False
        del p, pm, q, back

    def test_setters_take_exactly_their_kinds(self, r):
        p = r.Presentation()
        pm = p.protection_manager
        for name in ("read_only_recommended", "encrypt_document_properties"):
            with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
                setattr(pm, name, 1)
        with pytest.raises(TypeError, match="^can't build String from 'bytes'$"):
            pm.encrypt(b"x")
        with pytest.raises(AttributeError):
            pm.is_encrypted = True
        with pytest.raises(TypeError, match="takes no arguments"):
            pm.remove_encryption(1)
        del p, pm

    def test_password_not_in_the_trace(self):
        code = f"""
import velmor.revuza as r
pm = r.Presentation().protection_manager
pm.set_write_protection({SECRET!r})
print(pm.check_write_protection({SECRET!r}))
"""
        out = run(code, trace=True)
        assert out.returncode == 0, out.stderr
        assert "True" in out.stdout and SECRET not in out.stdout and SECRET not in out.stderr


class TestHeadersAndFooters:
    def test_a_slide_manager_keeps_its_flags(self, r):
        p = r.Presentation()
        slide = p.revuza.add_empty_slide(None)
        hf = slide.header_footer_manager
        assert type(hf) is r.SlideHeaderFooterManager and type(p.header_footer_manager) is \
            r.PresentationHeaderFooterManager
        hf.set_footer_visibility(True)
        hf.set_footer_text("the foot")
        assert hf.is_footer_visible is True and hf.is_slide_number_visible is False
        with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
            hf.set_slide_number_visibility(1)
        q = r.Presentation(io.BytesIO(saved(r, p)))
        assert q.revuza[0].header_footer_manager.is_footer_visible is True
        del p, slide, hf, q

    def test_footer_members_on_the_base_host_and_header_members_on_the_handout_host(self, r, revuza_object):
        hf = revuza_object("Velmor.Revuza.BaseHandoutNotesSlideHeaderFooterManager")
        kit.clear_log()
        hf.set_footer_visibility(True)
        hf.set_header_visibility(True)
        hf.set_header_text("head")
        assert hf.is_footer_visible is True and hf.is_header_visible is True
        hosts = [(c["class"], c["member"]) for c in kit.managed_calls() if c["member"].startswith("call_")]
        assert hosts == [(BASE_SLIDE_HF, "call_000_SetFooterVisibility"),
                         (HANDOUT_HF, "call_000_SetHeaderVisibility"),
                         (HANDOUT_HF, "call_000_SetHeaderText")]
        del hf


class TestWrapperTypes:
    def test_exception_classes_are_not_python_exceptions(self, r):
        e = r.PptxCorruptFileException()
        assert isinstance(e, r.PptxReadException) and isinstance(e, r.PptxException)
        assert not isinstance(e, BaseException)
        with pytest.raises(TypeError, match="exceptions must derive from BaseException"):
            raise e
        assert type(r.PptxCorruptFileException("message")) is r.PptxCorruptFileException
        del e

    def test_callback_interfaces_cannot_be_implemented_in_python(self, r):
        for name in ("IProgressCallback", "IResourceLoadingCallback", "IResourceLoadingArgs"):
            with pytest.raises(TypeError, match="is not an acceptable base type"):
                type("Mine", (getattr(r, name),), {})

    def test_build_information_is_static(self, r):
        info = r.BuildVersionInfo
        assert isinstance(info.PRODUCT, str) and isinstance(info.PRODUCT_MAJOR, int)
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            info()


class TestTabsSettingsAndOptions:
    def test_tabs_are_made_added_and_removed(self, r, revuza_object):
        tabs = revuza_object("Velmor.Revuza.TabCollection")
        made = tabs.add(12.5, r.TabAlignment.CENTER)
        assert type(made) is r.Tab and (made.position, made.alignment) == (12.5, r.TabAlignment.CENTER)
        other = r.Tab(3.0, r.TabAlignment.LEFT)
        assert tabs.add(other) == 1 and len(tabs) == 2 and tabs[1].position == 3.0
        with pytest.raises(TypeError) as caught:
            tabs.add(1.0, 1)
        assert len(caught.value.args[0]) == 2
        tabs.remove_at(0)
        assert [t.position for t in tabs] == [3.0]
        tabs.clear()
        assert len(tabs) == 0
        del tabs, made, other

    def test_slide_show_settings_take_the_browsing_types(self, r):
        p = r.Presentation()
        settings = p.slide_show_settings
        settings.slide_show_type = r.BrowsedAtKiosk()
        assert type(settings.slide_show_type) is r.RevuzAhowType
        with pytest.raises(TypeError, match="^can't build RevuzAhowType value from 'int'$"):
            settings.slide_show_type = 1
        settings.loop = True
        assert r.Presentation(io.BytesIO(saved(r, p))).slide_show_settings.loop is True
        del p, settings

    def test_blob_options_keep_the_unsigned_range(self, r):
        options = r.BlobManagementOptions()
        options.max_blobs_bytes_in_memory = 2 ** 64 - 1
        assert options.max_blobs_bytes_in_memory == 2 ** 64 - 1
        for bad in (-1, 2 ** 64):
            with pytest.raises(OverflowError):
                options.max_blobs_bytes_in_memory = bad
        with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
            options.is_temporary_files_allowed = 1
        del options
