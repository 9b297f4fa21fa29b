// What the making members of the chart series and data point collections
// share, on the class and the interface interop classes alike
// (charts_series.cpp: what they do, and the series collections' rows;
// charts_points.cpp and charts_points_interface.cpp: the data point
// collections' rows of the class and of the interface): the overloads, the
// member templates and the row macros VELMOR_SERIES_ROWS(<interop class>)
// and VELMOR_POINTS_ROWS(<interop class>). Each unit keeps its own copy (an
// unnamed namespace) and instantiates the members of its own rows only, so
// that none grows large.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "adding.hpp"
#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

#define VELMOR_CHARTS "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Charts."
constexpr char kSeriesClass[] = VELMOR_CHARTS "WrpCs_ChartSer_12E744C8";
constexpr char kISeries[] = VELMOR_CHARTS "WrpCs_IChartSe_03E7D485";
constexpr char kPointsClass[] = VELMOR_CHARTS "WrpCs_ChartDat_0D89ED31";
constexpr char kIPoints[] = VELMOR_CHARTS "WrpCs_IChartDa_34802EC6";
constexpr char kPointClass[] = VELMOR_CHARTS "WrpCs_ChartDat_E39234FE";
constexpr char kIPoint[] = VELMOR_CHARTS "WrpCs_IChartDa_8A02FF04";
constexpr char kChartClass[] = VELMOR_CHARTS "WrpCs_Chart_BF031123";
constexpr char kLegendClass[] = VELMOR_CHARTS "WrpCs_Legend_1A35C08D";
#undef VELMOR_CHARTS

#define VELMOR_CHARTS_TYPE "Velmor.Revuza.Charts."
constexpr const char* kSeriesType = VELMOR_CHARTS_TYPE "IChartSeries";
constexpr const char* kPointType = VELMOR_CHARTS_TYPE "IChartDataPoint";
constexpr const char* kDoubleValue = VELMOR_CHARTS_TYPE "DoubleChartValue";
constexpr const char* kStringOrDoubleValue = VELMOR_CHARTS_TYPE "StringOrDoubleChartValue";
constexpr const char* kStringValue = VELMOR_CHARTS_TYPE "StringChartValue";
constexpr const char* kCellsType = VELMOR_CHARTS_TYPE "ChartCellCollection";
constexpr const char* kChartType = VELMOR_CHARTS_TYPE "IChart";
constexpr const char* kLabelsType = VELMOR_CHARTS_TYPE "IDataLabelCollection";
constexpr const char* kLabelType = VELMOR_CHARTS_TYPE "IDataLabel";
constexpr const char* kLegendType = VELMOR_CHARTS_TYPE "ILegend";
constexpr const char* kEntriesType = VELMOR_CHARTS_TYPE "ILegendEntryCollection";
constexpr const char* kEntryType = VELMOR_CHARTS_TYPE "ILegendEntryProperties";
#undef VELMOR_CHARTS_TYPE

// DataSourceType: where a chart value's value comes from.
constexpr int32_t kWorksheet = 0, kStringLiterals = 1, kDoubleLiterals = 2;

constexpr StoredNames kSeriesNames{"chart series collection", "series", nullptr, "value", nullptr};
constexpr StoredNames kPointNames{"chart data point collection", "data point", nullptr, "value", nullptr};

using KEnum32 = KEnumOf<int32_t>;

// What one argument of a making member becomes: `key` the property of the
// new element it is kept in ("index": the element's position), or, with a
// `value_type`, the chart value of that type kept as the element's `key`
// child, holding the argument under `cell_key` (a cell or cells), or as its
// literal (a number or a text).
struct Slot {
  const char* key;
  const char* value_type = nullptr;
  const char* cell_key = "as_cell";
  bool one_cell = false;  // the cell kept as a new cell collection holding it
};

// One overload that makes a series or a point: its member, the declared
// type of the element and what becomes of each argument.
struct Making {
  const char* member;
  const char* declared;
  std::initializer_list<Slot> slots;
};

// A new chart value of `slot`'s type kept as `element`'s child, with its
// data source; a borrowed handle, or null.
void* value_child(void* element, const Slot& slot, int32_t source, std::string_view w) {
  void* value = new_instance(slot.value_type);
  Storage* s = storage_of(element, w, true);
  if (!s) {
    free_handle(value, w);
    return nullptr;
  }
  set_owner(value, element);
  s->held[std::string("handle:") + slot.key] = ref_value(value);
  update(value, w, [&](Object& o) { KEnum32::store(o, "data_source_type", source); });
  return value;
}

// A literal is also the chart value's data, kept where the chart values'
// members read it.
void keep_data(void* value, Value data, std::string_view w) {
  if (Storage* s = storage_of(value, w, true)) s->held["value:data"] = std::move(data);
}

template <class K>
void keep_arg(const WrappedMember& m, void* element, const Slot& slot, typename K::arg v, int64_t& index) {
  auto w = where(m.cls, m.member);
  if (slot.value_type == nullptr) {
    if constexpr (std::is_same_v<typename K::arg, int32_t>) {
      if (std::string_view(slot.key) == "index") {
        index = v;
        return;
      }
    }
    if constexpr (!std::is_same_v<typename K::arg, VariantArg*>)
      update(element, w, [&](Object& o) { K::store(o, slot.key, v); });
    return;
  }
  if constexpr (std::is_same_v<typename K::arg, VariantArg*>) {
    void* value = value_child(element, slot, kWorksheet, w);
    if (!value) return;
    void* cell = handle_arg(v);
    if (!slot.one_cell || !cell) return kept_handle_set(m, value, slot.cell_key, cell);
    void* cells = new_instance(kCellsType);
    if (std::vector<Value>* items = stored_in(cells, "cell collection", w)) items->push_back(ref_value(new_alias(cell, w)));
    kept_handle_set(m, value, slot.cell_key, cells);
    free_handle(cells, w);
  } else if constexpr (std::is_same_v<typename K::arg, double>) {
    if (void* value = value_child(element, slot, kDoubleLiterals, w)) {
      update(value, w, [&](Object& o) { K::store(o, "as_literal_double", v); });
      Value data;
      data.kind = Value::kDouble;
      data.d = v;
      keep_data(value, data, w);
    }
  } else if constexpr (std::is_same_v<typename K::arg, PyStringArg*>) {
    if (void* value = value_child(element, slot, kStringLiterals, w)) {
      update(value, w, [&](Object& o) { K::store(o, "as_literal_string", v); });
      if (v && v->length >= 0) keep_data(value, text_value(text_of(v)), w);
    }
  }
}

// ---- labels and legend entries that follow the points and the series ----

// The child the generated getter `get` of `cls` keeps under `key` (made on
// its first read), as a handle of the caller's; null when none is answered.
void* child_of(const char* cls, const char* get, const char* key, void* self, const char* declared) {
  const WrappedMember m{cls, get, declared, MemberForm::Get, key, nullptr};
  const MemberResult r = member_result(m, self, declared, ResultShape::Object);
  return r.kind == kCollectionRef ? r.handle : nullptr;
}

// Makes `target`'s stored elements the child `key` of each of `source`'s
// elements (read through getter `get` of `cls`); `target` is the caller's.
void follow(void* source, const char* what, void* target, const char* cls, const char* get, const char* key,
            const char* declared, std::string_view w) {
  std::vector<Value> children;
  if (std::vector<Value>* items = stored_in(source, what, w)) {
    std::vector<Value> elements = *items;  // reading a child may make storage anew
    for (const Value& v : elements)
      if (v.handle) children.push_back(ref_value(child_of(cls, get, key, v.handle, declared)));
  }
  if (std::vector<Value>* kept = target ? stored_in(target, what, w) : nullptr) *kept = std::move(children);
  if (target) free_handle(target, w);
}

// The labels of the series that owns the point collection `points` become
// its points' labels.
void follow_points(void* points, std::string_view w) {
  void* series = alias_of_id(owner_of(points));
  if (!series) return;
  auto o = object(series, w);
  if (o && o->assignable_to(kSeriesType))
    follow(points, kPointNames.collection,
           child_of(kSeriesClass, "get_Labels", "labels", series, kLabelsType), kPointClass, "get_Label", "label",
           kLabelType, w);
  free_handle(series, w);
}

// The legend entries of the chart that holds the series collection
// `series` become its series' legend entries.
void follow_series(void* series, std::string_view w) {
  const uint64_t id = owner_where(series, [](const Object& o) { return o.assignable_to(kChartType); });
  void* chart = id ? alias_of_id(id) : nullptr;
  if (!chart) return;
  if (void* legend = child_of(kChartClass, "get_Legend", "legend", chart, kLegendType)) {
    follow(series, kSeriesNames.collection, child_of(kLegendClass, "get_Entries", "entries", legend, kEntriesType),
           kSeriesClass, "get_RelatedLegendEntry", "related_legend_entry", kEntryType, w);
    free_handle(legend, w);
  }
  free_handle(chart, w);
}

// What follows a change of a point collection (`point`: true) or a series
// collection.
void followed(void* self, bool point, std::string_view w) {
  if (point)
    follow_points(self, w);
  else
    follow_series(self, w);
}

// The stored collection members that remove, followed by what follows them.
template <const char* C, const StoredNames& N, bool Point>
struct Following {
  using S = StoredMembers<C, N>;
  static void Remove(void* self, VariantArg* item) {
    S::Remove(self, item);
    followed(self, Point, where(C, call_name(0, "Remove")));
  }
  static void RemoveAt(void* self, int32_t index) {
    S::RemoveAt(self, index);
    followed(self, Point, where(C, call_name(0, "RemoveAt")));
  }
  static void Clear(void* self) {
    S::Clear(self);
    followed(self, Point, where(C, call_name(0, "Clear")));
  }
};

// The new element's position among `count` elements: the `index` argument,
// else the end.
size_t position_of(int64_t index, size_t count) { return index == kAtEnd ? count : static_cast<size_t>(index); }

// The members that make a series or a point: the element (of the class
// its declared result is answered as; `<null>` makes nothing) holding its
// arguments is put into the collection's stored elements and answered. A
// series keeps its position as its `order`, a point as its `index`.
template <const char* C, const Making& M, class... A>
struct MakeMember {
  static void fn(void* self, typename A::arg... a, PyObjectOutArg* out) {
    const WrappedMember m{C, M.member, M.declared, MemberForm::Instance, "", nullptr};
    clear(out);
    if (enter(C, M.member, members::args_text<A...>(m, self, a...)) || !check_self(self, where(C, M.member))) return;
    auto w = where(C, M.member);
    std::vector<Value>* items = stored_in(self, "chart collection", w);
    if (!items) return;
    const std::optional<std::string> type = result_type(C, M.member, M.declared);
    if (!type) return;
    void* element = new_instance(*type);
    int64_t index = kAtEnd;
    [[maybe_unused]] auto slot = M.slots.begin();
    (keep_arg<A>(m, element, *slot++, a, index), ...);
    if ((items = stored_in(self, "chart collection", w)) == nullptr || !insertable(*items, index, w)) {
      free_handle(element, w);
      return;
    }
    const int64_t at = static_cast<int64_t>(position_of(index, items->size()));
    const char* position = std::string_view(M.declared) == kPointType ? "index" : "order";
    update(element, w, [&](Object& o) { o.properties[position] = at; });
    place(self, *items, index, element, out, w);
    followed(self, std::string_view(M.declared) == kPointType, w);
  }
};

// get_or_create_data_point_by_idx: the point whose `index` is the
// argument, else a new one with that index, appended.
template <const char* C>
void GetOrCreatePoint(void* self, uint32_t wanted, PyObjectOutArg* out) {
  const char* member = "call_000_GetOrCreateDataPointByIdx";
  clear(out);
  if (!begin(C, member, self, ArgText().handle(self).integer(wanted).pointer(out))) return;
  auto w = where(C, member);
  std::vector<Value>* items = stored_in(self, kPointNames.collection, w);
  if (!items) return;
  for (const Value& v : *items) {
    auto o = v.handle ? object(v.handle, w) : std::nullopt;
    if (o && o->int_property_if("index") == static_cast<int64_t>(wanted)) return give(new_alias(v.handle, w), out, w);
  }
  const std::optional<std::string> type = result_type(C, member, kPointType);
  if (!type) return;
  void* point = new_instance(*type);
  update(point, w, [&](Object& o) { o.properties["index"] = static_cast<int64_t>(wanted); });
  if ((items = stored_in(self, kPointNames.collection, w)) == nullptr) {
    free_handle(point, w);
    return;
  }
  place(self, *items, kAtEnd, point, out, w);
  follow_points(self, w);
}

// point.remove(): the point taken out of the collection it belongs to
// (nothing when it is in none).
template <const char* C>
void RemovePoint(void* self) {
  const char* member = "call_000_Remove";
  if (!begin(C, member, self, ArgText().handle(self))) return;
  auto w = where(C, member);
  void* owner = alias_of_id(owner_of(self));
  if (!owner) return;
  if (std::vector<Value>* items = stored_in(owner, kPointNames.collection, w)) {
    const int64_t i = index_in(*items, self);
    if (i >= 0) items->erase(items->begin() + i);
  }
  follow_points(owner, w);
  free_handle(owner, w);
}

// The overloads. A series' name is a StringChartValue; of a point's values
// the X value is a StringOrDoubleChartValue, the others DoubleChartValue.
constexpr Slot kType{"type"};
constexpr Slot kNameCell{"name", kStringValue, "as_cells", true};
constexpr Slot kNameCells{"name", kStringValue, "as_cells"};
constexpr Slot kValue{"value", kDoubleValue};
constexpr Slot kX{"x_value", kStringOrDoubleValue};
constexpr Slot kY{"y_value", kDoubleValue};
constexpr Slot kBubble{"bubble_size", kDoubleValue};
constexpr Slot kSize{"size_value", kDoubleValue};

const Making kAdd0{"call_000_Add", kSeriesType, {kType}};
const Making kAdd1{"call_001_Add", kSeriesType, {kNameCell, kType}};
const Making kAdd2{"call_002_Add", kSeriesType, {kNameCells, kType}};
const Making kAdd3{"call_003_Add", kSeriesType, {kNameCell, kType}};
const Making kInsert{"call_000_Insert", kSeriesType, {{"index"}, kType}};

// The two overloads (a cell, a number) of a single-value family.
#define VELMOR_VALUE_FAMILY(NAME)                                                     \
  const Making k##NAME##0{"call_000_AddDataPointFor" #NAME "Series", kPointType, {kValue}}; \
  const Making k##NAME##1{"call_001_AddDataPointFor" #NAME "Series", kPointType, {kValue}};
VELMOR_VALUE_FAMILY(Stock)
VELMOR_VALUE_FAMILY(Line)
VELMOR_VALUE_FAMILY(Radar)
VELMOR_VALUE_FAMILY(Bar)
VELMOR_VALUE_FAMILY(Area)
VELMOR_VALUE_FAMILY(Pie)
VELMOR_VALUE_FAMILY(Doughnut)
VELMOR_VALUE_FAMILY(Surface)
#undef VELMOR_VALUE_FAMILY

// The cell-only families.
const Making kSunburst{"call_000_AddDataPointForSunburstSeries", kPointType, {kSize}};
const Making kTreemap{"call_000_AddDataPointForTreemapSeries", kPointType, {kSize}};
const Making kBoxAndWhisker{"call_000_AddDataPointForBoxAndWhiskerSeries", kPointType, {kValue}};
const Making kWaterfall{"call_000_AddDataPointForWaterfallSeries", kPointType, {kValue}};
const Making kHistogram{"call_000_AddDataPointForHistogramSeries", kPointType, {kValue}};
const Making kFunnel{"call_000_AddDataPointForFunnelSeries", kPointType, {kValue}};
const Making kMap{"call_000_AddDataPointForMapSeries", kPointType, {kValue}};

// Scatter and bubble: the X value varies fastest over cell, number, text,
// then the Y value over cell, number, then the bubble size.
#define VELMOR_SCATTER(N) const Making kScatter##N{call_name(N, "AddDataPointForScatterSeries"), kPointType, {kX, kY}};
#define VELMOR_BUBBLE(N) \
  const Making kBubble##N{call_name(N, "AddDataPointForBubbleSeries"), kPointType, {kX, kY, kBubble}};
VELMOR_SCATTER(0) VELMOR_SCATTER(1) VELMOR_SCATTER(2) VELMOR_SCATTER(3) VELMOR_SCATTER(4) VELMOR_SCATTER(5)
VELMOR_BUBBLE(0) VELMOR_BUBBLE(1) VELMOR_BUBBLE(2) VELMOR_BUBBLE(3) VELMOR_BUBBLE(4) VELMOR_BUBBLE(5)
VELMOR_BUBBLE(6) VELMOR_BUBBLE(7) VELMOR_BUBBLE(8) VELMOR_BUBBLE(9) VELMOR_BUBBLE(10) VELMOR_BUBBLE(11)
#undef VELMOR_SCATTER
#undef VELMOR_BUBBLE

// The kinds of overload N of scatter and bubble: X cell, number, text; Y
// cell, number; bubble size cell, number.
template <int N>
using XKind = std::conditional_t<N % 3 == 0, KObj, std::conditional_t<N % 3 == 1, KDouble, KString>>;
template <int N>
using YKind = std::conditional_t<(N / 3) % 2 == 0, KObj, KDouble>;
template <int N>
using BubbleKind = std::conditional_t<N / 6 == 0, KObj, KDouble>;

#define VELMOR_MAKE_ROW(C, M, ...) {C, M.member, member_fn(&MakeMember<C, M, __VA_ARGS__>::fn)}

#define VELMOR_SERIES_ROWS(C)                                                                        \
  VELMOR_MAKE_ROW(C, kAdd0, KEnum32), VELMOR_MAKE_ROW(C, kAdd1, KObj, KEnum32),                      \
      VELMOR_MAKE_ROW(C, kAdd2, KObj, KEnum32), VELMOR_MAKE_ROW(C, kAdd3, KString, KEnum32),         \
      VELMOR_MAKE_ROW(C, kInsert, KInt32, KEnum32),                                                  \
      {C, call_name(0, "IndexOf"), member_fn(&StoredMembers<C, kSeriesNames>::IndexOf)},             \
      {C, call_name(0, "Remove"), member_fn(&Following<C, kSeriesNames, false>::Remove)},            \
      {C, call_name(0, "RemoveAt"), member_fn(&Following<C, kSeriesNames, false>::RemoveAt)},        \
      {C, call_name(0, "Clear"), member_fn(&Following<C, kSeriesNames, false>::Clear)}

#define VELMOR_VALUE_ROWS(C, NAME) VELMOR_MAKE_ROW(C, k##NAME##0, KObj), VELMOR_MAKE_ROW(C, k##NAME##1, KDouble)
#define VELMOR_SCATTER_ROW(C, N) VELMOR_MAKE_ROW(C, kScatter##N, XKind<N>, YKind<N>)
#define VELMOR_BUBBLE_ROW(C, N) VELMOR_MAKE_ROW(C, kBubble##N, XKind<N>, YKind<N>, BubbleKind<N>)

#define VELMOR_POINTS_ROWS(C)                                                                                   \
  VELMOR_VALUE_ROWS(C, Stock), VELMOR_VALUE_ROWS(C, Line), VELMOR_VALUE_ROWS(C, Radar), VELMOR_VALUE_ROWS(C, Bar), \
      VELMOR_VALUE_ROWS(C, Area), VELMOR_VALUE_ROWS(C, Pie), VELMOR_VALUE_ROWS(C, Doughnut),                     \
      VELMOR_VALUE_ROWS(C, Surface), VELMOR_SCATTER_ROW(C, 0), VELMOR_SCATTER_ROW(C, 1),                         \
      VELMOR_SCATTER_ROW(C, 2), VELMOR_SCATTER_ROW(C, 3), VELMOR_SCATTER_ROW(C, 4), VELMOR_SCATTER_ROW(C, 5),    \
      VELMOR_BUBBLE_ROW(C, 0), VELMOR_BUBBLE_ROW(C, 1), VELMOR_BUBBLE_ROW(C, 2), VELMOR_BUBBLE_ROW(C, 3),        \
      VELMOR_BUBBLE_ROW(C, 4), VELMOR_BUBBLE_ROW(C, 5), VELMOR_BUBBLE_ROW(C, 6), VELMOR_BUBBLE_ROW(C, 7),        \
      VELMOR_BUBBLE_ROW(C, 8), VELMOR_BUBBLE_ROW(C, 9), VELMOR_BUBBLE_ROW(C, 10), VELMOR_BUBBLE_ROW(C, 11),      \
      VELMOR_MAKE_ROW(C, kSunburst, KObj), VELMOR_MAKE_ROW(C, kTreemap, KObj),                                   \
      VELMOR_MAKE_ROW(C, kBoxAndWhisker, KObj), VELMOR_MAKE_ROW(C, kWaterfall, KObj),                            \
      VELMOR_MAKE_ROW(C, kHistogram, KObj), VELMOR_MAKE_ROW(C, kFunnel, KObj), VELMOR_MAKE_ROW(C, kMap, KObj),   \
      {C, "call_000_GetOrCreateDataPointByIdx", member_fn(&GetOrCreatePoint<C>)},                               \
      {C, call_name(0, "Remove"), member_fn(&Following<C, kPointNames, true>::Remove)},                          \
      {C, call_name(0, "RemoveAt"), member_fn(&Following<C, kPointNames, true>::RemoveAt)},                      \
      {C, call_name(0, "Clear"), member_fn(&Following<C, kPointNames, true>::Clear)}

}  // namespace
}  // namespace velmor_standin::managed::revuza
