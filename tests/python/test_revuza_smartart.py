"""SmartArt diagrams: a diagram arriving as a SmartArt (a graphical object),
its node tree (nodes, child nodes, all nodes, levels and positions, adding,
removing and moving nodes) kept through a saved presentation, item access
of the read-only node collections, the two remove_node overloads and their
keywords, the settings' kinds, the rows ISmartArt and ISmartArtShape repeat
and a diagram shape arriving as a SmartArtShape."""
import pytest

import velmor_standin as kit

from conftest import reloaded, revuza_handle


@pytest.fixture
def diagram(r):
    p = r.Presentation()
    shapes = p.revuza.add_empty_slide(None).shapes
    yield shapes.add_smart_art(1, 2, 3, 4, r.smartart.SmartArtLayoutType.BASIC_PROCESS)
    del p, shapes


def three_nodes(diagram):
    nodes = diagram.nodes
    return nodes, [nodes.add_node() for _ in range(3)]


def test_a_diagram_is_a_graphical_object(r, diagram):
    sa = r.smartart
    assert type(diagram) is sa.SmartArt and isinstance(diagram, r.GraphicalObject)
    assert not isinstance(diagram, sa.ISmartArt)
    assert type(diagram.as_i_graphical_object) is sa.SmartArt and diagram.as_i_graphical_object == diagram
    assert diagram.x == 1.0 and type(diagram.nodes) is sa.SmartArtNodeCollection
    assert list(diagram.nodes) == [] and len(diagram.all_nodes) == 0
    assert type(diagram.graphical_object_lock) is r.GraphicalObjectLock


@pytest.mark.parametrize("key, expected", [(-1, 2), (-3, 0), (True, 1), (0, 0)])
def test_node_items(r, diagram, key, expected):
    nodes, made = three_nodes(diagram)
    item = nodes[key]
    assert type(item) is r.smartart.SmartArtNode and item == made[expected]
    del nodes, made, item


@pytest.mark.parametrize("key, error, message", [
    (3, IndexError, "^list index out of range$"),
    (-4, IndexError, "^list index out of range$"),
    (2**32, IndexError, "^list index out of range$"),
    ("a", TypeError, "^list indices must be integers or slices, not str$"),
    (1.0, TypeError, "^list indices must be integers or slices, not float$"),
    (slice(None, None, 0), ValueError, "^slice step cannot be zero$"),
])
def test_node_items_out_of_range(r, diagram, key, error, message):
    nodes, made = three_nodes(diagram)
    with pytest.raises(error, match=message):
        nodes[key]
    del nodes, made


def test_node_slices_are_new_lists(r, diagram):
    nodes, made = three_nodes(diagram)
    back = nodes[::-1]
    assert type(back) is list and back == made[::-1]
    assert nodes[5:1] == [] and nodes[10:] == [] and nodes[:] == made
    back.clear()
    assert len(nodes) == 3 and list(nodes) == made and made[1] in nodes
    assert nodes + [1] == made + [1] and nodes * 2 == made * 2 and nodes.copy() == made
    with pytest.raises(TypeError):
        nodes[0] = made[0]
    del nodes, made, back


def test_the_tree_keeps_levels_and_positions(r, diagram):
    nodes, (a, b, c) = three_nodes(diagram)
    assert [(n.level, n.position) for n in nodes] == [(1, 0), (1, 1), (1, 2)]
    first = nodes.add_node_by_position(0)
    assert list(nodes) == [first, a, b, c] and c.position == 3
    child = b.child_nodes.add_node()
    assert (child.level, child.position, len(b.child_nodes)) == (2, 0, 1)
    grandchild = child.child_nodes.add_node()
    assert grandchild.level == 3
    assert list(diagram.all_nodes) == [first, a, b, child, grandchild, c]
    c.position = 0
    assert list(diagram.nodes) == [c, first, a, b] and b.position == 3
    assert b.remove() is True and list(diagram.nodes) == [c, first, a]
    assert b.remove() is False  # no longer in a collection
    with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
        nodes.add_node_by_position(9)
    with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
        a.position = 5
    del nodes, a, b, c, first, child, grandchild


def test_remove_node_overloads_and_keywords(r, diagram):
    nodes, (a, b, c) = three_nodes(diagram)
    with pytest.raises(TypeError) as e:
        nodes.remove_node(True)
    assert e.value.args[0] == ["can't build 'Int32' from 'bool'", "can't build ISmartArtNode value from 'bool'"]
    nodes.remove_node(index=0)
    assert list(nodes) == [b, c] and b.position == 0
    nodes.remove_node(node=c)
    assert list(nodes) == [b]
    nodes.remove_node(c)  # not there: nothing
    iface = r.smartart.ISmartArtNodeCollection._cast_to(nodes).value
    assert type(iface) is r.smartart.ISmartArtNodeCollection
    with pytest.raises(TypeError):
        iface.remove_node(node=b)
    iface.remove_node(node_obj=b)
    iface.add_node()
    iface.remove_node(index=0)
    assert len(nodes) == 0
    with pytest.raises(TypeError) as e:
        nodes.remove_node(2**31)
    assert e.value.args[0][0] == "value too big to convert to 'Int32'"
    with pytest.raises(TypeError, match="^can't build 'Int32' from 'str'$"):
        nodes.add_node_by_position("0")
    del nodes, a, b, c, iface


def test_settings_take_exactly_their_kinds(r, diagram):
    sa = r.smartart
    node = diagram.nodes.add_node()
    kit.clear_log()
    cases = [
        (diagram, "layout", 3, "^can't build SmartArtLayoutType value from 'int'$", TypeError),
        (diagram, "quick_style", sa.SmartArtColorType.DARK_FILL,
         "^can't build SmartArtQuickStyleType value from 'SmartArtColorType'$", TypeError),
        (diagram, "is_reversed", 1, "^can't build bool from 'int'$", TypeError),
        (node, "is_assistant", 1, "^can't build bool from 'int'$", TypeError),
        (node, "position", 2**31, None, OverflowError),
        (node, "position", "1", "^can't build 'Int32' from 'str'$", TypeError),
        (node, "organization_chart_layout", 1, "^can't build OrganizationChartLayoutType value from 'int'$",
         TypeError),
    ]
    for target, name, value, message, error in cases:
        with pytest.raises(error, match=message):
            setattr(target, name, value)
    assert kit.managed_calls() == []
    diagram.layout = sa.SmartArtLayoutType.ALTERNATING_HEXAGONS
    diagram.color_style = sa.SmartArtColorType.DARK_FILL
    node.is_assistant = True
    assert diagram.layout is sa.SmartArtLayoutType.ALTERNATING_HEXAGONS and node.is_assistant is True
    del node, cases, target


def test_a_node_tree_survives_a_save(r):
    sa = r.smartart
    p = r.Presentation()
    diagram = p.revuza.add_empty_slide(None).shapes.add_smart_art(1, 2, 3, 4, sa.SmartArtLayoutType.HIERARCHY)
    diagram.color_style = sa.SmartArtColorType.COLORFUL_ACCENT_COLORS
    top = diagram.nodes.add_node()
    top.is_assistant = True
    top.child_nodes.add_node()
    top.child_nodes.add_node().organization_chart_layout = sa.OrganizationChartLayoutType.LEFT_HANGING
    diagram.nodes.add_node()
    back = reloaded(r, p).revuza[0].shapes[0]
    assert type(back) is sa.SmartArt and back.color_style is sa.SmartArtColorType.COLORFUL_ACCENT_COLORS
    assert [(n.level, n.position) for n in back.all_nodes] == [(1, 0), (2, 0), (2, 1), (1, 1)]
    first = back.nodes[0]
    assert first.is_assistant is True and len(first.child_nodes) == 2
    assert first.child_nodes[1].organization_chart_layout is sa.OrganizationChartLayoutType.LEFT_HANGING
    assert first.child_nodes[0].remove() is True and len(back.nodes[0].child_nodes) == 1
    del p, diagram, top, back, first


def test_rows_the_interfaces_repeat(r):
    sa = r.smartart

    def props(t):
        return [n for n, v in vars(t).items() if type(v).__name__ == "getset_descriptor"]
    iface = props(sa.ISmartArt)
    assert len(iface) == 44 and iface[:10] == ["all_nodes", "nodes", "layout", "quick_style", "color_style",
                                               "is_reversed", "as_i_graphical_object", "shape_lock",
                                               "graphical_object_lock", "as_i_shape"]
    assert iface.count("shape_lock") == 1
    shape = props(sa.ISmartArtShape)
    assert len(shape) == 41 and shape[:6] == ["text_frame", "as_i_geometry_shape", "shape_style", "shape_type",
                                              "adjustments", "as_i_shape"]
    assert shape.index("shape_lock") == shape.index("is_decorative") + 1
    assert props(sa.SmartArtShape)[:2] == ["shape_type", "text_frame"]
    for name in ("ISmartArt", "SmartArt", "ISmartArtNode", "SmartArtNode", "SmartArtShapeCollection"):
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            getattr(sa, name)()
    assert "_implicit_interfaces" not in vars(sa.ISmartArtNode)
    assert len({n for n in vars(sa) if not n.startswith("__")}) == 14


def test_node_shapes_are_smart_art_shapes(r, diagram, revuza_object):
    sa = r.smartart
    node = diagram.nodes.add_node()
    shapes = node.shapes
    assert type(shapes) is sa.SmartArtShapeCollection and list(shapes) == [] and len(shapes) == 0
    made = revuza_object("Velmor.Revuza.SmartArt.SmartArtShape")
    kit.set_elements(revuza_handle(shapes), [revuza_handle(made)])
    shape = shapes[0]
    assert shape == made
    assert type(shape) is sa.SmartArtShape and isinstance(shape, r.GeometryShape)
    shape.shape_type = r.ShapeType.ELLIPSE
    assert shape.shape_type is r.ShapeType.ELLIPSE and list(shapes) == [shape]
    with pytest.raises(TypeError, match="^can't build ShapeType value from 'int'$"):
        shape.shape_type = 1
    assert type(shape.as_i_geometry_shape) is sa.SmartArtShape
    del node, shapes, shape, made
