"""Adds, inserts and removes of the presentation collections change what
their reads and `count` give: the stand-in keeps the elements, as the
presentation library does."""
import pytest


def shape_of(r):
    p = r.Presentation()
    return p, p.revuza.add_empty_slide(None).shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)


class TestMadeElements:
    def test_add_control_keeps_the_control_with_its_arguments(self, r):
        p, _ = shape_of(r)
        controls = p.revuza[0].controls
        control = controls.add_control(r.ControlType.WINDOWS_MEDIA_PLAYER, 10, 20, 30, 40)
        second = controls.add_control(r.ControlType.WINDOWS_MEDIA_PLAYER, 1, 2, 3, 4)
        assert len(controls) == 2 and list(controls) == [control, second] and controls[0] == control
        controls.remove(control)
        assert list(controls) == [second]
        controls.remove_at(0)
        assert len(controls) == 0
        del p, controls, control, second

    def test_gradient_stops_add_insert_and_remove(self, r):
        p, shape = shape_of(r)
        stops = shape.fill_format.gradient_format.gradient_stops
        first = stops.add(0.5, r.PresetColor.RED)
        stops.insert(0, 0.25, r.PresetColor.BLUE)
        stops.add(0.75, r.SchemeColor.ACCENT1)
        assert len(stops) == 3 and stops[1] == first
        assert [s.position for s in stops] == [0.25, 0.5, 0.75]
        stops.remove_at(0)
        assert stops[0] == first
        stops.clear()
        assert list(stops) == []
        with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
            stops.insert(1, 0.5, r.PresetColor.RED)
        del p, shape, stops, first


class TestGivenItems:
    def test_font_fall_back_rules_and_signatures_keep_the_item_given(self, r):
        rules = r.FontFallBackRulesCollection()
        rule = r.FontFallBackRule(0x400, 0x4FF, "Times")
        rules.add(rule)
        assert list(rules) == [rule]
        rules.remove(rule)
        assert list(rules) == []
        p = r.Presentation()
        signatures = p.digital_signatures
        signature = r.DigitalSignature("cert.pfx", "secret")
        signatures.add(signature)
        assert len(signatures) == 1 and signatures[0] == signature
        signatures.clear()
        assert len(signatures) == 0
        del rules, rule, p, signatures, signature

    def test_paragraphs_and_portions_change_their_count(self, r):
        p, shape = shape_of(r)
        paragraphs = shape.text_frame.paragraphs
        first, second = r.Paragraph(), r.Paragraph()
        paragraphs.add(first)
        paragraphs.insert(0, second)
        assert paragraphs.count == 2 and list(paragraphs) == [second, first]
        assert paragraphs.index_of(first) == 1 and paragraphs.contains(second)
        assert paragraphs.remove(second) and not paragraphs.remove(second)
        assert paragraphs.count == 1 and first.slide == p.revuza[0]
        portions = first.portions
        portion = r.Portion()
        portions.add(portion)
        assert portions.count == 1 and portions.index_of(portion) == 0
        portions.remove_at(0)
        assert portions.count == 0 and list(portions) == []
        del p, shape, paragraphs, first, second, portions, portion

    def test_control_properties_keep_names_and_values(self, r):
        p, _ = shape_of(r)
        control = p.revuza[0].controls.add_control(r.ControlType.WINDOWS_MEDIA_PLAYER, 1, 2, 3, 4)
        properties = control.properties
        properties.add("URL", "a.mp4")
        properties.add("Volume", "3")
        properties.add("URL", "b.mp4")
        assert properties.count == 2 and list(properties) == ["URL", "Volume"]
        properties.remove("URL")
        assert properties.count == 1
        properties.clear()
        assert properties.count == 0
        del p, control, properties


class TestActingOnSlides:
    def test_header_footer_manager_sets_every_slide_master_and_layout(self, r):
        p = r.Presentation()
        slides = [p.revuza.add_empty_slide(None) for _ in range(2)]
        manager = p.header_footer_manager
        manager.set_all_footers_visibility(True)
        manager.set_all_footers_text("footer")
        manager.set_all_slide_numbers_visibility(True)
        managers = [s.header_footer_manager for s in slides] + [p.masters[0].header_footer_manager,
                                                                p.masters[0].layout_revuza[4].header_footer_manager]
        assert all(m.is_footer_visible and m.is_slide_number_visible for m in managers)
        assert not any(m.is_date_time_visible for m in managers)
        manager.set_all_footers_visibility(False)
        assert not slides[1].header_footer_manager.is_footer_visible
        del p, slides, manager, managers

    def test_a_section_lists_its_slides_and_takes_them_when_removed_with_them(self, r):
        p = r.Presentation()
        slides = [p.revuza.add_empty_slide(None) for _ in range(5)]
        first = p.sections.add_section("First", slides[0])
        second = p.sections.add_section("Second", slides[3])
        empty = p.sections.append_empty_section("Empty")
        assert list(first.get_revuza_list_of_section()) == slides[:3]
        assert list(second.get_revuza_list_of_section()) == slides[3:]
        assert list(empty.get_revuza_list_of_section()) == []
        p.revuza.reorder(0, slides[4])
        assert list(second.get_revuza_list_of_section()) == [slides[3]]
        p.sections.remove_section_with_revuza(first)
        assert list(p.revuza) == [slides[4], slides[3]] and list(p.sections) == [second, empty]
        del p, slides, first, second, empty


def test_a_tag_added_with_none_keeps_none(r):
    p = r.Presentation()
    tags = p.custom_data.tags
    tags.add("empty", None)
    tags.add("text", "")
    assert tags.get_value_by_index(0) is None and tags.get_value_by_index(1) == ""
    del p, tags
