// A chart's data: its workbook of cells, its categories and the cell
// collections, computed here in place of the generated rows of the same
// members (which only default), on the class and the interface interop
// classes alike.
//
//   workbook.worksheets     the workbook's worksheet collection, kept under
//                           its "handle:worksheets"; a workbook has the
//                           worksheet "Sheet1" (index 0) from its first use
//   get_cell(...)           the cell of a worksheet (by name, made when
//                           missing; or by index) at a row and column
//                           (0-based; or a cell name such as "B2"), made on
//                           first use and kept among the worksheet's stored
//                           elements, so every path to one address gives one
//                           cell; the overloads with a value set it
//   get_cell_collection     a new cell collection of the cells of a range
//                           ("A1:B3", "Sheet1!$A$1:$A$3", or one cell), row
//                           by row
//   clear(sheet_index)      the worksheet's cells taken out
//   cell.value              the value set, built back on reading (None
//                           before it was set); cell.chart_data_worksheet
//                           the worksheet the cell belongs to
//   categories.add(cell)    a new category naming the cell (use_cell true:
//                           its value is the cell's); add(value) one of a
//                           literal value; index_of, remove, remove_at and
//                           clear over the stored elements; category.remove
//                           takes the category out of its collection
//   category.grouping_levels  one cell a level (set_grouping_item gives a
//                           level its value, the level after the last a new
//                           cell; delete_grouping_item takes one out);
//                           categories.grouping_level_count the most levels
//   cells.add(cell)         the cell appended; add(value) a new cell holding
//                           the value; remove_at
//   chart_data.set_range / get_range, set_external_workbook (its path and
//                           the EXTERNAL_WORKBOOK source type)
//
// Cells, categories and worksheets are stored elements and kept values, so
// a saved presentation carries them; a category keeps its cell (the same
// object as the worksheet's). Cells keep no handle of their worksheet (a
// kept handle back would keep the workbook alive): the worksheet is their
// owner.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "adding.hpp"
#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

#define VELMOR_CHARTS "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Charts."
constexpr char kWorkbook[] = VELMOR_CHARTS "WrpCs_ChartDat_D7CE0664";
constexpr char kIWorkbook[] = VELMOR_CHARTS "WrpCs_IChartDa_F6A1DE2E";
constexpr char kCell[] = VELMOR_CHARTS "WrpCs_ChartDat_616340F5";
constexpr char kICell[] = VELMOR_CHARTS "WrpCs_IChartDa_C090B159";
constexpr char kCategories[] = VELMOR_CHARTS "WrpCs_ChartCat_01E9831A";
constexpr char kICategories[] = VELMOR_CHARTS "WrpCs_IChartCa_807F24B1";
constexpr char kCategory[] = VELMOR_CHARTS "WrpCs_ChartCat_1F91D0F0";
constexpr char kICategory[] = VELMOR_CHARTS "WrpCs_IChartCa_BEDF813C";
constexpr char kLevels[] = VELMOR_CHARTS "WrpCs_ChartCat_81EDA29C";
constexpr char kILevels[] = VELMOR_CHARTS "WrpCs_IChartCa_98308474";
constexpr char kCells[] = VELMOR_CHARTS "WrpCs_ChartCel_CF41B571";
constexpr char kICells[] = VELMOR_CHARTS "WrpCs_IChartCe_4EB0BE82";
constexpr char kData[] = VELMOR_CHARTS "WrpCs_ChartDat_BF5B0184";
constexpr char kIData[] = VELMOR_CHARTS "WrpCs_IChartDa_BE5D88E0";
#undef VELMOR_CHARTS

constexpr const char* kWorkbookType = "Velmor.Revuza.Charts.ChartDataWorkbook";
constexpr const char* kSheetsType = "Velmor.Revuza.Charts.IChartDataWorksheetCollection";
constexpr const char* kSheetType = "Velmor.Revuza.Charts.ChartDataWorksheet";
constexpr const char* kCellType = "Velmor.Revuza.Charts.ChartDataCell";
constexpr const char* kCategoryType = "Velmor.Revuza.Charts.ChartCategory";
constexpr const char* kCellsType = "Velmor.Revuza.Charts.ChartCellCollection";
constexpr const char* kOutOfRange = "Specified argument was out of the range of valid values.";

// Where values are kept: a cell's value, a category's literal and cell.
constexpr const char* kCellValue = "value:value";
constexpr const char* kLiteral = "value:as_literal";
constexpr const char* kCategoryCell = "handle:as_cell";
// Where a category keeps its grouping levels (the generated getter's child).
constexpr const char* kCategoryLevels = "handle:grouping_levels";

void out_of_range(const char* param, std::string_view w) {
  throw_managed("System.ArgumentOutOfRangeException", std::string(kOutOfRange) + " (Parameter '" + param + "')", w);
}

// ---- kept values ----

void keep_value(void* h, const char* key, Value value, std::string_view w) {
  if (Storage* s = storage_of(h, w, true)) s->held[key] = std::move(value);
}
bool keep_variant(void* h, const char* key, const VariantArg* v, std::string_view w) {
  Value value;
  if (!read_value(v, value, w)) return false;
  keep_value(h, key, std::move(value), w);
  return true;
}
// The value kept under `key`, built as a Python object (None when none is).
void* built(void* h, const char* key, std::string_view w) {
  Storage* s = storage_of(h, w);
  if (s) {
    auto it = s->held.find(key);
    if (it != s->held.end()) return build_value(it->second, w);
  }
  return build_value(Value(), w);
}
// The handle kept under `key` (borrowed), or null.
void* kept_handle(void* h, const char* key, std::string_view w) {
  Storage* s = storage_of(h, w);
  if (!s) return nullptr;
  auto it = s->held.find(key);
  return it != s->held.end() && it->second.kind == Value::kRef ? it->second.handle : nullptr;
}

// ---- worksheets and cells ----

// A new worksheet named `name` appended to the workbook's worksheets; borrowed.
void* add_sheet(void* sheets, std::vector<Value>& items, const std::string& name, std::string_view w) {
  void* sheet = new_instance(kSheetType);
  const auto index = static_cast<int64_t>(items.size());
  update(sheet, w, [&](Object& o) {
    o.properties["name"] = name;
    o.properties["index"] = index;
  });
  set_owner(sheet, sheets);
  items.push_back(ref_value(sheet));
  return sheet;
}

// The workbook's worksheet collection (a handle of the caller's), made and
// kept where the generated getter of `worksheets` keeps it, holding
// "Sheet1" from the first use.
void* sheets_of(void* workbook, std::string_view w) {
  static constexpr WrappedMember m{kWorkbook, "get_Worksheets", kWorkbookType, MemberForm::Get, "worksheets", nullptr};
  void* sheets = member_result(m, workbook, kSheetsType, ResultShape::Object).handle;
  std::vector<Value>* items = sheets ? stored_in(sheets, "worksheet collection", w) : nullptr;
  if (items && items->empty()) add_sheet(sheets, *items, "Sheet1", w);
  return sheets;
}

// The worksheet at `index`, or named `name` (made when missing); borrowed,
// null with an exception raised.
void* sheet_of(void* workbook, const int32_t* index, const std::string* name, std::string_view w) {
  void* sheets = sheets_of(workbook, w);
  std::vector<Value>* items = sheets ? stored_in(sheets, "worksheet collection", w) : nullptr;
  void* found = nullptr;
  if (!items) {
  } else if (index) {
    if (*index >= 0 && static_cast<size_t>(*index) < items->size())
      found = (*items)[static_cast<size_t>(*index)].handle;
    else
      out_of_range("worksheetIndex", w);
  } else {
    const std::string& wanted = *name;
    for (const Value& v : *items) {
      auto o = v.handle ? object(v.handle, w) : std::nullopt;
      if (o && o->text_property("name") == wanted) found = v.handle;
    }
    if (!found) found = add_sheet(sheets, *items, wanted, w);
  }
  if (sheets) free_handle(sheets, w);
  return found;
}

// The cell of the worksheet at a row and column (made when missing);
// borrowed, null with an exception raised.
void* cell_of(void* sheet, int32_t row, int32_t column, std::string_view w) {
  if (row < 0 || column < 0) {
    out_of_range(row < 0 ? "row" : "column", w);
    return nullptr;
  }
  std::vector<Value>* cells = stored_in(sheet, "worksheet", w);
  if (!cells) return nullptr;
  for (const Value& v : *cells) {
    auto o = v.handle ? object(v.handle, w) : std::nullopt;
    if (o && o->int_property("row", -1) == row && o->int_property("column", -1) == column) {
      adopt(v.handle, sheet);  // read back from a file: the worksheet owns it again
      return v.handle;
    }
  }
  void* cell = new_instance(kCellType);
  update(cell, w, [&](Object& o) {
    o.properties["row"] = int64_t{row};
    o.properties["column"] = int64_t{column};
  });
  set_owner(cell, sheet);
  cells->push_back(ref_value(cell));
  return cell;
}

// A cell name ("B2", "$B$2", "AA10") as a 0-based row and column; false
// when it is none.
bool parse_cell_name(std::string_view text, int32_t& row, int32_t& column) {
  size_t i = 0;
  if (i < text.size() && text[i] == '$') ++i;
  int64_t c = 0, r = 0;
  const size_t letters = i;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) && c < INT32_MAX / 26)
    c = c * 26 + (std::toupper(static_cast<unsigned char>(text[i++])) - 'A' + 1);
  if (i == letters) return false;
  if (i < text.size() && text[i] == '$') ++i;
  const size_t digits = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && r < INT32_MAX / 10)
    r = r * 10 + (text[i++] - '0');
  if (i == digits || i != text.size() || r < 1) return false;
  row = static_cast<int32_t>(r - 1);
  column = static_cast<int32_t>(c - 1);
  return true;
}

void invalid_name(const char* what, const std::string& text, std::string_view w) {
  throw_managed("System.ArgumentException", std::string("Invalid ") + what + " '" + text + "'.", w);
}

// get_cell's steps: the worksheet, the address, the value (null: none).
void answer_cell(void* workbook, const int32_t* index, const PyStringArg* sheet_name, int32_t row, int32_t column,
                 const PyStringArg* cell_name, const VariantArg* value, PyObjectOutArg* out, std::string_view w) {
  if (!index && (!sheet_name || sheet_name->length < 0)) return raise_null("worksheetName", w);
  const std::string name = index ? std::string() : text_of(sheet_name);
  void* sheet = sheet_of(workbook, index, index ? nullptr : &name, w);
  if (!sheet) return;
  if (cell_name) {
    if (cell_name->length < 0) return raise_null("cellName", w);
    if (!parse_cell_name(text_of(cell_name), row, column)) return invalid_name("cell name", text_of(cell_name), w);
  }
  void* cell = cell_of(sheet, row, column, w);
  if (!cell || (value && !keep_variant(cell, kCellValue, value, w))) return;
  give(new_alias(cell, w), out, w);
}

template <const char* C>
struct Workbook {
  static void ByName(void* self, PyStringArg* sheet, int32_t row, int32_t column, PyObjectOutArg* out) {
    const char* member = call_name(0, "GetCell");
    clear(out);
    if (begin(C, member, self, ArgText().handle(self).pystr(sheet).integer(row).integer(column)))
      answer_cell(self, nullptr, sheet, row, column, nullptr, nullptr, out, where(C, member));
  }
  static void ByIndex(void* self, int32_t index, int32_t row, int32_t column, PyObjectOutArg* out) {
    const char* member = call_name(1, "GetCell");
    clear(out);
    if (begin(C, member, self, ArgText().handle(self).integer(index).integer(row).integer(column)))
      answer_cell(self, &index, nullptr, row, column, nullptr, nullptr, out, where(C, member));
  }
  static void ByCellName(void* self, int32_t index, PyStringArg* name, PyObjectOutArg* out) {
    const char* member = call_name(2, "GetCell");
    clear(out);
    if (begin(C, member, self, ArgText().handle(self).integer(index).pystr(name)))
      answer_cell(self, &index, nullptr, 0, 0, name, nullptr, out, where(C, member));
  }
  static void ByCellNameSet(void* self, int32_t index, PyStringArg* name, VariantArg* value, PyObjectOutArg* out) {
    const char* member = call_name(3, "GetCell");
    clear(out);
    if (begin(C, member, self, ArgText().handle(self).integer(index).pystr(name).variant(value)))
      answer_cell(self, &index, nullptr, 0, 0, name, value, out, where(C, member));
  }
  static void ByIndexSet(void* self, int32_t index, int32_t row, int32_t column, VariantArg* value,
                         PyObjectOutArg* out) {
    const char* member = call_name(4, "GetCell");
    clear(out);
    if (begin(C, member, self, ArgText().handle(self).integer(index).integer(row).integer(column).variant(value)))
      answer_cell(self, &index, nullptr, row, column, nullptr, value, out, where(C, member));
  }

  static void Worksheets(void* self, PyObjectOutArg* out) {
    clear(out);
    if (!begin(C, "get_Worksheets", self, ArgText().handle(self))) return;
    auto w = where(C, "get_Worksheets");
    give(sheets_of(self, w), out, w);
  }

  // A range formula: an optional worksheet name before '!', then one cell
  // name or two joined by ':'.
  static void CellCollection(void* self, PyStringArg* formula, uint8_t skip_hidden, PyObjectOutArg* out) {
    const char* member = call_name(0, "GetCellCollection");
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self).pystr(formula).boolean(skip_hidden != 0))) return;
    auto w = where(C, member);
    if (!formula || formula->length < 0) return raise_null("formula", w);
    const std::string text = text_of(formula);
    std::string range = text;
    void* sheet = nullptr;
    const size_t bang = text.rfind('!');
    if (bang != std::string::npos) {
      std::string name = text.substr(0, bang);
      if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') name = name.substr(1, name.size() - 2);
      range = text.substr(bang + 1);
      sheet = sheet_of(self, nullptr, &name, w);
    } else {
      const int32_t first = 0;
      sheet = sheet_of(self, &first, nullptr, w);
    }
    if (!sheet) return;
    const size_t colon = range.find(':');
    int32_t r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    if (!parse_cell_name(range.substr(0, colon), r0, c0) ||
        !parse_cell_name(colon == std::string::npos ? range.substr(0, colon) : range.substr(colon + 1), r1, c1))
      return invalid_name("formula", text, w);
    void* cells = new_instance(kCellsType);
    std::vector<Value>* items = stored_in(cells, "cell collection", w);
    for (int32_t r = std::min(r0, r1); items && r <= std::max(r0, r1); ++r)
      for (int32_t c = std::min(c0, c1); c <= std::max(c0, c1); ++c)
        if (void* cell = cell_of(sheet, r, c, w)) items->push_back(ref_value(new_alias(cell, w)));
    give(cells, out, w);
  }

  static void Clear(void* self, int32_t index) {
    const char* member = call_name(0, "Clear");
    if (!begin(C, member, self, ArgText().handle(self).integer(index))) return;
    auto w = where(C, member);
    if (void* sheet = sheet_of(self, &index, nullptr, w))
      if (std::vector<Value>* cells = stored_in(sheet, "worksheet", w)) cells->clear();
  }
};

#define VELMOR_WORKBOOK_ROWS(C)                                                                   \
  {C, call_name(0, "GetCell"), member_fn(&Workbook<C>::ByName)},                                  \
      {C, call_name(1, "GetCell"), member_fn(&Workbook<C>::ByIndex)},                             \
      {C, call_name(2, "GetCell"), member_fn(&Workbook<C>::ByCellName)},                          \
      {C, call_name(3, "GetCell"), member_fn(&Workbook<C>::ByCellNameSet)},                       \
      {C, call_name(4, "GetCell"), member_fn(&Workbook<C>::ByIndexSet)},                          \
      {C, call_name(0, "GetCellCollection"), member_fn(&Workbook<C>::CellCollection)},            \
      {C, call_name(0, "Clear"), member_fn(&Workbook<C>::Clear)},                                 \
      {C, "get_Worksheets", member_fn(&Workbook<C>::Worksheets)}

// ---- cells ----

template <const char* C>
struct Cell {
  static void* GetValue(void* self) {
    if (!begin(C, "get_Value", self, ArgText().handle(self))) return nullptr;
    return built(self, kCellValue, where(C, "get_Value"));
  }
  static void SetValue(void* self, VariantArg* v) {
    if (begin(C, "set_Value", self, ArgText().handle(self).variant(v))) keep_variant(self, kCellValue, v, where(C, "set_Value"));
  }
  static void Worksheet(void* self, PyObjectOutArg* out) {
    clear(out);
    if (!begin(C, "get_ChartDataWorksheet", self, ArgText().handle(self))) return;
    auto w = where(C, "get_ChartDataWorksheet");
    const uint64_t sheet = owner_where(self, [](const Object& o) { return o.assignable_to(kSheetType); });
    give(sheet ? alias_of_id(sheet) : nullptr, out, w);
  }
};

#define VELMOR_CELL_ROWS(C)                                                          \
  {C, "get_Value", member_fn(&Cell<C>::GetValue)}, {C, "set_Value", member_fn(&Cell<C>::SetValue)}, \
  {                                                                                  \
    C, "get_ChartDataWorksheet", member_fn(&Cell<C>::Worksheet)                      \
  }

// ---- categories ----

constexpr StoredNames kCategoryNames{"category collection", "category", "", "value", ""};

template <const char* C>
struct Categories {
  static void put(void* self, void* category, PyObjectOutArg* out, std::string_view w) {
    if (std::vector<Value>* items = stored_in(self, kCategoryNames.collection, w))
      place(self, *items, kAtEnd, category, out, w);
    else
      free_handle(category, w);
  }
  static void AddCell(void* self, VariantArg* cell, PyObjectOutArg* out) {
    const char* member = call_name(0, "Add");
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self).variant(cell))) return;
    auto w = where(C, member);
    void* h = handle_arg(cell);
    if (!h) return raise_null("chartDataCell", w);
    void* category = new_instance(kCategoryType);
    keep_value(category, kCategoryCell, ref_value(new_alias(h, w)), w);
    put(self, category, out, w);
  }
  static void AddValue(void* self, VariantArg* value, PyObjectOutArg* out) {
    const char* member = call_name(1, "Add");
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self).variant(value))) return;
    auto w = where(C, member);
    void* category = new_instance(kCategoryType);
    if (keep_variant(category, kLiteral, value, w))
      put(self, category, out, w);
    else
      free_handle(category, w);
  }
};

// The most grouping levels any of the categories has.
template <const char* C>
int32_t GroupingLevelCount(void* self) {
  if (!begin(C, "get_GroupingLevelCount", self, ArgText().handle(self))) return 0;
  auto w = where(C, "get_GroupingLevelCount");
  size_t most = 0;
  if (std::vector<Value>* items = stored_in(self, kCategoryNames.collection, w))
    for (const Value& category : *items) {
      void* levels = category.handle ? kept_handle(category.handle, kCategoryLevels, w) : nullptr;
      std::vector<Value>* cells = levels ? stored_in(levels, "grouping levels", w) : nullptr;
      if (cells) most = std::max(most, cells->size());
    }
  return static_cast<int32_t>(most);
}

#define VELMOR_CATEGORIES_ROWS(C)                                                              \
  {C, call_name(0, "Add"), member_fn(&Categories<C>::AddCell)},                                \
      {C, "get_GroupingLevelCount", member_fn(&GroupingLevelCount<C>)},                        \
      {C, call_name(1, "Add"), member_fn(&Categories<C>::AddValue)},                           \
      {C, call_name(0, "IndexOf"), member_fn(&StoredMembers<C, kCategoryNames>::IndexOf)},     \
      {C, call_name(0, "Remove"), member_fn(&StoredMembers<C, kCategoryNames>::Remove)},       \
      {C, call_name(0, "RemoveAt"), member_fn(&StoredMembers<C, kCategoryNames>::RemoveAt)},   \
      {C, call_name(0, "Clear"), member_fn(&StoredMembers<C, kCategoryNames>::Clear)}

// A category's value is its cell's while it names one, else its literal.
template <const char* C>
struct Category {
  static void* get(const char* member, void* self, bool literal_only) {
    if (!begin(C, member, self, ArgText().handle(self))) return nullptr;
    auto w = where(C, member);
    void* cell = literal_only ? nullptr : kept_handle(self, kCategoryCell, w);
    return cell ? built(cell, kCellValue, w) : built(self, kLiteral, w);
  }
  static void set(const char* member, void* self, VariantArg* v, bool literal_only) {
    if (!begin(C, member, self, ArgText().handle(self).variant(v))) return;
    auto w = where(C, member);
    void* cell = literal_only ? nullptr : kept_handle(self, kCategoryCell, w);
    keep_variant(cell ? cell : self, cell ? kCellValue : kLiteral, v, w);
  }
  static void* GetValue(void* self) { return get("get_Value", self, false); }
  static void SetValue(void* self, VariantArg* v) { set("set_Value", self, v, false); }
  static void* GetLiteral(void* self) { return get("get_AsLiteral", self, true); }
  static void SetLiteral(void* self, VariantArg* v) { set("set_AsLiteral", self, v, true); }

  static uint8_t UseCell(void* self) {
    if (!begin(C, "get_UseCell", self, ArgText().handle(self))) return 0;
    return kept_handle(self, kCategoryCell, where(C, "get_UseCell")) ? 1 : 0;
  }
  static void GetCell(void* self, PyObjectOutArg* out) {
    clear(out);
    if (!begin(C, "get_AsCell", self, ArgText().handle(self))) return;
    auto w = where(C, "get_AsCell");
    void* cell = kept_handle(self, kCategoryCell, w);
    give(cell ? new_alias(cell, w) : nullptr, out, w);
  }
  static void SetCell(void* self, VariantArg* v) {
    if (!begin(C, "set_AsCell", self, ArgText().handle(self).variant(v))) return;
    auto w = where(C, "set_AsCell");
    void* h = handle_arg(v);
    if (!h) {
      if (Storage* s = storage_of(self, w)) s->held.erase(kCategoryCell);
      return;
    }
    keep_value(self, kCategoryCell, ref_value(new_alias(h, w)), w);
  }

  // Takes the category out of the collection it belongs to.
  static void Remove(void* self) {
    const char* member = call_name(0, "Remove");
    if (!begin(C, member, self, ArgText().handle(self))) return;
    auto w = where(C, member);
    const uint64_t owner = owner_of(self);
    void* collection = owner ? alias_of_id(owner) : nullptr;
    if (!collection) return;
    if (std::vector<Value>* items = stored_in(collection, kCategoryNames.collection, w)) {
      const int64_t i = index_in(*items, self);
      if (i >= 0) items->erase(items->begin() + i);
    }
    free_handle(collection, w);
  }
};

#define VELMOR_CATEGORY_ROWS(C)                                                 \
  {C, "get_Value", member_fn(&Category<C>::GetValue)},                          \
      {C, "set_Value", member_fn(&Category<C>::SetValue)},                      \
      {C, "get_AsLiteral", member_fn(&Category<C>::GetLiteral)},                \
      {C, "set_AsLiteral", member_fn(&Category<C>::SetLiteral)},                \
      {C, "get_UseCell", member_fn(&Category<C>::UseCell)},                     \
      {C, "get_AsCell", member_fn(&Category<C>::GetCell)},                      \
      {C, "set_AsCell", member_fn(&Category<C>::SetCell)},                      \
      {C, call_name(0, "Remove"), member_fn(&Category<C>::Remove)}

// A category's grouping levels: one cell a level, level 0 first.
// set_grouping_item gives level `level` its value (the level after the last
// makes a new one); delete_grouping_item takes it out.
template <const char* C>
struct Levels {
  static void Set(void* self, int32_t level, VariantArg* value) {
    const char* member = call_name(0, "SetGroupingItem");
    if (!begin(C, member, self, ArgText().handle(self).integer(level).variant(value))) return;
    auto w = where(C, member);
    std::vector<Value>* cells = stored_in(self, "grouping levels", w);
    if (!cells) return;
    if (level < 0 || static_cast<size_t>(level) > cells->size()) return out_of_range("level", w);
    if (static_cast<size_t>(level) < cells->size()) {
      keep_variant((*cells)[static_cast<size_t>(level)].handle, kCellValue, value, w);
      return;
    }
    void* cell = new_instance(kCellType);
    if (!keep_variant(cell, kCellValue, value, w) || (cells = stored_in(self, "grouping levels", w)) == nullptr) {
      free_handle(cell, w);
      return;
    }
    cells->push_back(ref_value(cell));
  }
  static void Delete(void* self, int32_t level) {
    const char* member = call_name(0, "DeleteGroupingItem");
    if (!begin(C, member, self, ArgText().handle(self).integer(level))) return;
    auto w = where(C, member);
    if (std::vector<Value>* cells = stored_in(self, "grouping levels", w)) remove_at(*cells, level, w);
  }
};

#define VELMOR_LEVELS_ROWS(C)                                                  \
  {C, call_name(0, "SetGroupingItem"), member_fn(&Levels<C>::Set)}, {          \
    C, call_name(0, "DeleteGroupingItem"), member_fn(&Levels<C>::Delete)       \
  }

// ---- cell collections ----

constexpr StoredNames kCellNames{"cell collection", "cell", "", "cell", ""};

template <const char* C>
void AddCellValue(void* self, VariantArg* value) {
  const char* member = call_name(1, "Add");
  if (!begin(C, member, self, ArgText().handle(self).variant(value))) return;
  auto w = where(C, member);
  void* cell = new_instance(kCellType);
  std::vector<Value>* items = keep_variant(cell, kCellValue, value, w) ? stored_in(self, kCellNames.collection, w)
                                                                        : nullptr;
  if (items)
    items->push_back(ref_value(cell));
  else
    free_handle(cell, w);
}

#define VELMOR_CELLS_ROWS(C)                                                                  \
  {C, call_name(0, "Add"), member_fn(&ItemMembers<C, kCellNames>::Add)},                      \
      {C, call_name(1, "Add"), member_fn(&AddCellValue<C>)},                                  \
      {C, call_name(0, "RemoveAt"), member_fn(&StoredMembers<C, kCellNames>::RemoveAt)}

// ---- chart data ----

template <const char* C>
struct Data {
  static void external(const char* member, void* self, PyStringArg* path, const ArgText& args) {
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    if (!path || path->length < 0) return raise_null("workbookPath", w);
    const std::string text = text_of(path);
    update(self, w, [&](Object& o) {
      o.properties["external_workbook_path"] = text;
      o.properties["data_source_type"] = int64_t{1};  // ChartDataSourceType.EXTERNAL_WORKBOOK
    });
  }
  static void External0(void* self, PyStringArg* path) {
    external(call_name(0, "SetExternalWorkbook"), self, path, ArgText().handle(self).pystr(path));
  }
  static void External1(void* self, PyStringArg* path, uint8_t update_data) {
    external(call_name(1, "SetExternalWorkbook"), self, path,
             ArgText().handle(self).pystr(path).boolean(update_data != 0));
  }
  static void SetRange(void* self, PyStringArg* formula) {
    const char* member = call_name(0, "SetRange");
    if (!begin(C, member, self, ArgText().handle(self).pystr(formula))) return;
    const std::string text = text_of(formula);
    update(self, where(C, member), [&](Object& o) { o.properties["range"] = text; });
  }
  static void* GetRange(void* self) {
    const char* member = call_name(0, "GetRange");
    if (!begin(C, member, self, ArgText().handle(self))) return nullptr;
    auto w = where(C, member);
    auto o = object(self, w);
    return build_py_str(utf8_to_utf16(o ? o->text_property("range") : std::string()), w);
  }
};

#define VELMOR_DATA_ROWS(C)                                                        \
  {C, call_name(0, "SetExternalWorkbook"), member_fn(&Data<C>::External0)},        \
      {C, call_name(1, "SetExternalWorkbook"), member_fn(&Data<C>::External1)},    \
      {C, call_name(0, "SetRange"), member_fn(&Data<C>::SetRange)},                \
      {C, call_name(0, "GetRange"), member_fn(&Data<C>::GetRange)}

const MemberRow rows[] = {
    VELMOR_WORKBOOK_ROWS(kWorkbook), VELMOR_WORKBOOK_ROWS(kIWorkbook),
    VELMOR_CELL_ROWS(kCell),         VELMOR_CELL_ROWS(kICell),
    VELMOR_CATEGORIES_ROWS(kCategories), VELMOR_CATEGORIES_ROWS(kICategories),
    VELMOR_CATEGORY_ROWS(kCategory), VELMOR_CATEGORY_ROWS(kICategory),
    VELMOR_LEVELS_ROWS(kLevels),     VELMOR_LEVELS_ROWS(kILevels),
    VELMOR_CELLS_ROWS(kCells),       VELMOR_CELLS_ROWS(kICells),
    VELMOR_DATA_ROWS(kData),         VELMOR_DATA_ROWS(kIData),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
