// Tables as grids: a new table (shapes.cpp makes it for add_table and
// insert_table) gets its rows and columns here, where the generated getters
// read them:
//
//   table    `rows`, `columns`     a RowCollection and a ColumnCollection,
//                                  kept under "handle:rows" / "handle:columns"
//            `width`, `height`     the sums of the column widths / row heights
//   row      its cells             the row's stored elements; `height`
//   column   its cells             the column's stored elements; `width`
//   cell                           `first_row_index`, `first_column_index`,
//                                  `offset_x`, `offset_y`, `width`, `height`,
//                                  `col_span` and `row_span` 1
//
// The cell of row r and column c is one object: the row's element c and the
// column's element r are handles of it, so the two are equal and what one
// changes the other shows. Cells keep no handle of their row, column or
// table (a kept handle back would keep the whole grid alive).
#include <cstdint>
#include <string>
#include <vector>

#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

constexpr const char* kDoubleArrayId = "1BA766B5";  // Double[]

// The numbers of a Double[] argument (a Python list read back item by item,
// or a managed array); false with an exception raised or a fault recorded.
bool numbers_of(const VariantArg* arg, const char* param, std::vector<double>& out, std::string_view w) {
  Value items;
  if (!elements_of_array(arg, kDoubleArrayId, param, items, w)) return false;
  for (const Value& v : items.items)
    out.push_back(v.kind == Value::kInt ? static_cast<double>(static_cast<int64_t>(v.u)) : v.d);
  return true;
}

// A new object of `type` kept by `owner` under `key`; a handle the caller owns.
void* keep_new(void* owner, const char* key, const char* type, std::string_view w) {
  void* made = new_instance(type);
  if (Storage* s = storage_of(owner, w, true)) s->held[key] = ref_value(new_alias(made, w));
  return made;
}

std::vector<Value>* elements_of(void* h, std::string_view w) { return stored_in(h, "table part", w); }

}  // namespace

bool build_table(void* table, const VariantArg* widths, const VariantArg* heights, std::string_view w) {
  std::vector<double> column_widths, row_heights;
  if (!numbers_of(widths, "columnWidths", column_widths, w) || !numbers_of(heights, "rowHeights", row_heights, w))
    return false;
  void* rows = keep_new(table, "handle:rows", "Velmor.Revuza.RowCollection", w);
  void* columns = keep_new(table, "handle:columns", "Velmor.Revuza.ColumnCollection", w);
  std::vector<void*> column_handles;
  double x = 0;
  for (double width : column_widths) {
    void* column = new_instance("Velmor.Revuza.Column");
    update(column, w, [&](Object& o) { o.properties["width"] = width; });
    column_handles.push_back(column);
    if (auto* list = elements_of(columns, w)) list->push_back(ref_value(new_alias(column, w)));
    x += width;
  }
  double y = 0;
  for (size_t r = 0; r < row_heights.size(); ++r) {
    void* row = new_instance("Velmor.Revuza.Row");
    update(row, w, [&](Object& o) { o.properties["height"] = row_heights[r]; });
    double offset_x = 0;
    for (size_t c = 0; c < column_widths.size(); ++c) {
      void* cell = new_instance("Velmor.Revuza.Cell");
      update(cell, w, [&](Object& o) {
        o.properties["first_row_index"] = static_cast<int64_t>(r);
        o.properties["first_column_index"] = static_cast<int64_t>(c);
        o.properties["offset_x"] = offset_x;
        o.properties["offset_y"] = y;
        o.properties["width"] = column_widths[c];
        o.properties["height"] = row_heights[r];
        o.properties["col_span"] = int64_t{1};
        o.properties["row_span"] = int64_t{1};
      });
      if (auto* list = elements_of(row, w)) list->push_back(ref_value(new_alias(cell, w)));
      if (auto* list = elements_of(column_handles[c], w)) list->push_back(ref_value(new_alias(cell, w)));
      free_handle(cell, w);
      offset_x += column_widths[c];
    }
    if (auto* list = elements_of(rows, w)) list->push_back(ref_value(new_alias(row, w)));
    free_handle(row, w);
    y += row_heights[r];
  }
  for (void* column : column_handles) free_handle(column, w);
  free_handle(rows, w);
  free_handle(columns, w);
  update(table, w, [&](Object& o) {
    o.properties["width"] = x;
    o.properties["height"] = y;
  });
  return true;
}

}  // namespace velmor_standin::managed::revuza
