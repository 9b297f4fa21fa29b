// Chart values and the chart type characterizer: in place of the generated
// rows of the same members (which only default), on the class and the
// interface interop classes alike.
//
//   chart value: data                 the variant as it came, built back on
//                                     reading; before it was set, the value
//                                     of the cell it reads (`as_cell`, the
//                                     first of `as_cells`), else None
//                as_literal_double = d
//                                     kept, and the value's data becomes d
//                                     with `data_source_type` DOUBLE_LITERALS
//                as_literal_string = s
//                                     kept, and the value's data becomes s
//                                     (None: none) with STRING_LITERALS
//                to_double()          the data as a double: a number as it
//                                     is, a text that is a whole number read
//                                     (otherwise System.FormatException);
//                                     with no data, `as_literal_double`
//                to_string()          the data when it is a text, else the
//                                     literal string
//   ChartTypeCharacterizer            the 21 predicates over the chart type's
//                                     family (column, line, pie, bar, area,
//                                     scatter, stock, surface, doughnut,
//                                     bubble, radar) and dimension
//
// What a value keeps sits in its storage (`value:data`) and properties, so a
// saved presentation carries it.
#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "members.hpp"
#include "store.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

#define VELMOR_CHARTS_CLASS(word, suffix) "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Charts.WrpCs_" word "_" suffix

constexpr char kBaseValue[] = VELMOR_CHARTS_CLASS("BaseChar", "D1DAD2B4");
constexpr char kIBaseValue[] = VELMOR_CHARTS_CLASS("IBaseCha", "581F8AC3");
constexpr char kDoubleValue[] = VELMOR_CHARTS_CLASS("DoubleCh", "0105C84A");
constexpr char kIDoubleValue[] = VELMOR_CHARTS_CLASS("IDoubleC", "28C04C7A");
constexpr char kStringValue[] = VELMOR_CHARTS_CLASS("StringCh", "D169F510");
constexpr char kIStringValue[] = VELMOR_CHARTS_CLASS("IStringC", "B8EC8D9A");
constexpr char kStringOrDoubleValue[] = VELMOR_CHARTS_CLASS("StringOr", "E9192EBD");
constexpr char kIStringOrDoubleValue[] = VELMOR_CHARTS_CLASS("IStringO", "D085DD0C");
constexpr char kCharacterizer[] = VELMOR_CHARTS_CLASS("ChartTyp", "0AC75B78");

constexpr char kDataKey[] = "value:data";
constexpr char kSourceKey[] = "data_source_type";
constexpr char kLiteralDouble[] = "as_literal_double";
constexpr char kLiteralString[] = "as_literal_string";
constexpr int64_t kStringLiterals = 1, kDoubleLiterals = 2;  // DataSourceType

// The value of the workbook cell a value reads (`as_cell`, or the first of
// its `as_cells`), null when it reads none or the cell holds none.
const Value* cell_data(Storage* s, std::string_view w) {
  void* cell = nullptr;
  auto one = s->held.find("handle:as_cell");
  auto many = s->held.find("handle:as_cells");
  if (one != s->held.end() && one->second.kind == Value::kRef) {
    cell = one->second.handle;
  } else if (many != s->held.end() && many->second.kind == Value::kRef) {
    Storage* cells = storage_of(many->second.handle, w);
    if (cells && cells->backing == Backing::kStored && !cells->values.empty()) cell = cells->values[0].handle;
  }
  Storage* kept = cell ? storage_of(cell, w) : nullptr;
  auto it = kept ? kept->held.find("value:value") : std::map<std::string, Value>::iterator();
  return kept && it != kept->held.end() ? &it->second : nullptr;
}

// The value's data (null when it has none): what was set, else the value of
// the cell it reads.
const Value* data_of(void* self, std::string_view w) {
  Storage* s = storage_of(self, w);
  if (!s) return nullptr;
  auto it = s->held.find(kDataKey);
  if (it != s->held.end() && it->second.kind != Value::kNone) return &it->second;
  const Value* from_cell = cell_data(s, w);
  return from_cell ? from_cell : it == s->held.end() ? nullptr : &it->second;
}

void keep_data(void* self, Value value, std::string_view w) {
  if (Storage* s = storage_of(self, w, true)) s->held[kDataKey] = std::move(value);
}

template <const char* C>
struct ChartValue {
  static void SetData(void* self, VariantArg* v) {
    if (!begin(C, "set_Data", self, ArgText().handle(self).variant(v))) return;
    auto w = where(C, "set_Data");
    Value value;
    if (read_value(v, value, w)) keep_data(self, std::move(value), w);
  }
  static void* GetData(void* self) {
    if (!begin(C, "get_Data", self, ArgText().handle(self))) return nullptr;
    auto w = where(C, "get_Data");
    const Value* data = data_of(self, w);
    return build_value(data ? *data : Value(), w);
  }
  static void SetLiteralDouble(void* self, double d) {
    if (!begin(C, "set_AsLiteralDouble", self, ArgText().handle(self).real(d))) return;
    auto w = where(C, "set_AsLiteralDouble");
    update(self, w, [&](Object& o) {
      KDouble::store(o, kLiteralDouble, d);
      o.properties[kSourceKey] = kDoubleLiterals;
    });
    Value value;
    value.kind = Value::kDouble;
    value.d = d;
    keep_data(self, std::move(value), w);
  }
  static void SetLiteralString(void* self, PyStringArg* text) {
    if (!begin(C, "set_AsLiteralString", self, ArgText().handle(self).pystr(text))) return;
    auto w = where(C, "set_AsLiteralString");
    update(self, w, [&](Object& o) {
      KString::store(o, kLiteralString, text);
      o.properties[kSourceKey] = kStringLiterals;
    });
    Value value;
    if (text && text->length >= 0) {
      value.kind = Value::kString;
      value.text = utf8_to_utf16(text_of(text));
    }
    keep_data(self, std::move(value), w);
  }
  static double ToDouble(void* self) {
    const char* member = "call_000_ToDouble";
    if (!begin(C, member, self, ArgText().handle(self))) return 0;
    auto w = where(C, member);
    const Value* data = data_of(self, w);
    if (!data || data->kind == Value::kNone) {
      auto o = object(self, w);
      return KDouble::load(o ? &*o : nullptr, kLiteralDouble);
    }
    switch (data->kind) {
      case Value::kDouble: return data->d;
      case Value::kInt: return data->status == 3 ? static_cast<double>(data->u)
                                                 : static_cast<double>(static_cast<int64_t>(data->u));
      case Value::kBool: return data->u ? 1 : 0;
      case Value::kString: {
        const std::string text = ucs_to_utf8(2, data->text.data(), static_cast<int64_t>(data->text.size()));
        char* end = nullptr;
        errno = 0;
        const double d = text.empty() ? 0 : std::strtod(text.c_str(), &end);
        if (!text.empty() && errno == 0 && end && *end == '\0') return d;
        break;
      }
      default: break;
    }
    throw_managed("System.FormatException", "The input string was not in a correct format.", w);
    return 0;
  }
  static void* ToString(void* self) {
    const char* member = "call_000_ToString";
    if (!begin(C, member, self, ArgText().handle(self))) return nullptr;
    auto w = where(C, member);
    const Value* data = data_of(self, w);
    if (data && data->kind == Value::kString) return build_py_str(data->text, w);
    auto o = object(self, w);
    return build_py_str(utf8_to_utf16(o ? o->text_property(kLiteralString) : std::string()), w);
  }
};

#define VELMOR_DATA_ROWS(C)                                                                         \
  {C, "get_Data", member_fn(&ChartValue<C>::GetData)}, {                                            \
    C, "set_Data", member_fn(&ChartValue<C>::SetData)                                               \
  }
#define VELMOR_DOUBLE_ROWS(C)                                                                       \
  {C, "set_AsLiteralDouble", member_fn(&ChartValue<C>::SetLiteralDouble)}, {                        \
    C, "call_000_ToDouble", member_fn(&ChartValue<C>::ToDouble)                                     \
  }
#define VELMOR_STRING_ROWS(C) {C, "set_AsLiteralString", member_fn(&ChartValue<C>::SetLiteralString)}

// The chart types by family, in the order of the enumeration's values.
enum Family { kColumn, kLine, kPie, kBar, kArea, kScatter, kStock, kSurface, kDoughnut, kBubble, kRadar, kOther };

struct TypeRange {
  int32_t first, last;
  Family family;
};
constexpr TypeRange kFamilies[] = {
    {0, 18, kColumn}, {19, 25, kLine},    {26, 31, kPie},      {32, 46, kBar},    {47, 52, kArea},
    {53, 57, kScatter}, {58, 61, kStock}, {62, 65, kSurface},  {66, 67, kDoughnut}, {68, 69, kBubble},
    {70, 72, kRadar},   {73, 81, kOther},
};

Family family_of(int32_t t) {
  for (const TypeRange& r : kFamilies)
    if (t >= r.first && t <= r.last) return r.family;
  return kOther;
}

// The three-dimensional kinds: the 3-D columns, lines, pies, bars and areas,
// the cylinders, cones and pyramids, and the 3-D surfaces.
bool three_d(int32_t t) {
  switch (t) {
    case 3: case 4: case 5: case 6: case 25: case 27: case 30: case 33: case 36: case 37:
    case 50: case 51: case 52: case 62: case 63:
      return true;
    default:
      return (t >= 7 && t <= 18) || (t >= 38 && t <= 46);
  }
}

bool xy(Family f) { return f == kScatter || f == kBubble; }
bool trend_family(Family f) {
  return f == kColumn || f == kLine || f == kBar || f == kArea || f == kScatter || f == kBubble;
}

template <Family F> bool is_family(int32_t t) { return family_of(t) == F; }
bool is_bar_3d(int32_t t) { return family_of(t) == kBar && three_d(t); }
bool is_2d(int32_t t) { return !three_d(t); }
bool uses_xy(int32_t t) { return xy(family_of(t)); }
bool uses_value(int32_t t) { return !xy(family_of(t)); }
bool has_trend_lines(int32_t t) { return trend_family(family_of(t)) && !three_d(t); }
bool error_bars_y(int32_t t) { return has_trend_lines(t); }

template <const char* Member, bool (*Test)(int32_t)>
uint8_t Predicate(int32_t chart_type) {
  if (enter(kCharacterizer, Member, ArgText().integer(chart_type))) return 0;
  return Test(chart_type) ? 1 : 0;
}

#define VELMOR_PREDICATE_NAME(NAME) constexpr char kCall_##NAME[] = "call_000_" #NAME;
#define VELMOR_PREDICATE_ROW(NAME, TEST) {kCharacterizer, kCall_##NAME, member_fn(&Predicate<kCall_##NAME, TEST>)}

VELMOR_PREDICATE_NAME(IsBar3DChart)
VELMOR_PREDICATE_NAME(Is2DChart)
VELMOR_PREDICATE_NAME(Is3DChart)
VELMOR_PREDICATE_NAME(IsChartTypeColumn)
VELMOR_PREDICATE_NAME(IsChartTypeLine)
VELMOR_PREDICATE_NAME(IsChartTypePie)
VELMOR_PREDICATE_NAME(IsChartTypeBar)
VELMOR_PREDICATE_NAME(IsChartTypeArea)
VELMOR_PREDICATE_NAME(IsChartTypeScatter)
VELMOR_PREDICATE_NAME(IsChartTypeStock)
VELMOR_PREDICATE_NAME(IsChartTypeSurface)
VELMOR_PREDICATE_NAME(IsChartTypeDoughnut)
VELMOR_PREDICATE_NAME(IsChartTypeBubble)
VELMOR_PREDICATE_NAME(IsChartTypeRadar)
VELMOR_PREDICATE_NAME(IsSeriesUsesXValueCoordinate)
VELMOR_PREDICATE_NAME(IsSeriesUsesYValueCoordinate)
VELMOR_PREDICATE_NAME(IsSeriesUsesValueCoordinate)
VELMOR_PREDICATE_NAME(IsSeriesUsesBubbleSizeCoordinate)
VELMOR_PREDICATE_NAME(HasSeriesTrendLines)
VELMOR_PREDICATE_NAME(IsErrorBarsXAllowed)
VELMOR_PREDICATE_NAME(IsErrorBarsYAllowed)

const MemberRow rows[] = {
    VELMOR_DATA_ROWS(kBaseValue),
    VELMOR_DATA_ROWS(kIBaseValue),
    VELMOR_DATA_ROWS(kDoubleValue),
    VELMOR_DATA_ROWS(kStringValue),
    VELMOR_DATA_ROWS(kStringOrDoubleValue),
    VELMOR_DOUBLE_ROWS(kDoubleValue),
    VELMOR_DOUBLE_ROWS(kIDoubleValue),
    VELMOR_DOUBLE_ROWS(kStringOrDoubleValue),
    VELMOR_DOUBLE_ROWS(kIStringOrDoubleValue),
    VELMOR_STRING_ROWS(kStringValue),
    VELMOR_STRING_ROWS(kIStringValue),
    VELMOR_STRING_ROWS(kStringOrDoubleValue),
    VELMOR_STRING_ROWS(kIStringOrDoubleValue),
    {kIStringValue, "call_000_ToString", member_fn(&ChartValue<kIStringValue>::ToString)},
    VELMOR_PREDICATE_ROW(IsBar3DChart, is_bar_3d),
    VELMOR_PREDICATE_ROW(Is2DChart, is_2d),
    VELMOR_PREDICATE_ROW(Is3DChart, three_d),
    VELMOR_PREDICATE_ROW(IsChartTypeColumn, is_family<kColumn>),
    VELMOR_PREDICATE_ROW(IsChartTypeLine, is_family<kLine>),
    VELMOR_PREDICATE_ROW(IsChartTypePie, is_family<kPie>),
    VELMOR_PREDICATE_ROW(IsChartTypeBar, is_family<kBar>),
    VELMOR_PREDICATE_ROW(IsChartTypeArea, is_family<kArea>),
    VELMOR_PREDICATE_ROW(IsChartTypeScatter, is_family<kScatter>),
    VELMOR_PREDICATE_ROW(IsChartTypeStock, is_family<kStock>),
    VELMOR_PREDICATE_ROW(IsChartTypeSurface, is_family<kSurface>),
    VELMOR_PREDICATE_ROW(IsChartTypeDoughnut, is_family<kDoughnut>),
    VELMOR_PREDICATE_ROW(IsChartTypeBubble, is_family<kBubble>),
    VELMOR_PREDICATE_ROW(IsChartTypeRadar, is_family<kRadar>),
    VELMOR_PREDICATE_ROW(IsSeriesUsesXValueCoordinate, uses_xy),
    VELMOR_PREDICATE_ROW(IsSeriesUsesYValueCoordinate, uses_xy),
    VELMOR_PREDICATE_ROW(IsSeriesUsesValueCoordinate, uses_value),
    VELMOR_PREDICATE_ROW(IsSeriesUsesBubbleSizeCoordinate, is_family<kBubble>),
    VELMOR_PREDICATE_ROW(HasSeriesTrendLines, has_trend_lines),
    VELMOR_PREDICATE_ROW(IsErrorBarsXAllowed, uses_xy),
    VELMOR_PREDICATE_ROW(IsErrorBarsYAllowed, error_bars_y),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
