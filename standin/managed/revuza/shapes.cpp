// The shapes of a slide or a group: the members that change a shape
// collection compute here, in place of the generated rows of the same
// members (which only default), on the class and the interface interop
// classes alike.
//
//   add_* / insert_*        a new shape appended, or inserted at `index`
//                           (0..n; else ArgumentOutOfRangeException), of the
//                           class the declared result is answered as (an
//                           IAutoShape result an AutoShape, an IChart a
//                           Chart, ...; VELMOR_STANDIN_RESULT_TYPE switches
//                           it, `<null>` adds nothing and answers None)
//   add_clone, insert_clone a deep copy of the source shape, moved to the
//                           position (and size) given
//   remove, remove_at,      the shape removed (by identity; one not there:
//   clear                   nothing), the one at an index, all of them
//   index_of, to_array,     as the slide collection's
//   reorder
//
// The shapes are the collection object's stored elements, so length,
// indexing and iteration read them, and a saved presentation carries them.
// A new shape holds what the generated getters read: `x`, `y`, `width`,
// `height` (single precision, as given), `shape_type` (the ShapeType of the
// auto shapes, connectors and picture frames), a chart's `type`,
// `unique_id` (1, 2, ... in its
// collection: int property "next_shape_id"), `name` ("<class> <unique_id>",
// as "AutoShape 1"), the target of a zoom frame (`target_slide`,
// `target_section`: kept handles), an OLE frame's data (`embedded_data`),
//
// The interface interop class's rows are in shapes_interface.cpp, what both
// share in shapes.hpp.
#include "shapes.hpp"

namespace velmor_standin::managed::revuza {
namespace {

constexpr char kShapeCollectionClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ShapeCol_7370CA72";

const MemberRow rows[] = {
    VELMOR_SHAPE_ROWS(kShapeCollectionClass),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
