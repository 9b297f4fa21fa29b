// The printer unit conversion of WrpNs_System.WrpNs_Drawing.WrpNs_Printing:
// the six Convert members of PrinterUnitConvert compute their result, in
// place of the generated rows (which answer the kinds' defaults).
//
// A PrinterUnit value counts units per inch: Display 100 (hundredths of an
// inch), ThousandthsOfAnInch 1000, HundredthsOfAMillimeter 2540,
// TenthsOfAMillimeter 254. A value converts by to / from; the integer forms
// round the converted value to the nearest integer, halves to even, and
// raise OverflowException when it leaves the 32-bit range. An unknown unit
// raises InvalidEnumArgumentException.
#include "value_types.hpp"
#include "wrapped_types.hpp"

#include <cmath>
#include <optional>

namespace velmor_standin::managed::gravia {
namespace {

constexpr const char* kClass = "WrpNs_System.WrpNs_Drawing.WrpNs_Printing.WrpCs_PrinterU_A0C2CDC5";
constexpr const char* kMarginsType = "System.Drawing.Printing.Margins";

std::optional<double> per_inch(int32_t unit) {
  switch (unit) {
    case 0: return 100.0;   // Display
    case 1: return 1000.0;  // ThousandthsOfAnInch
    case 2: return 2540.0;  // HundredthsOfAMillimeter
    case 3: return 254.0;   // TenthsOfAMillimeter
    default: return std::nullopt;
  }
}

// The factor from `from` to `to` units; empty (exception raised) for an
// unknown unit.
std::optional<double> factor(int32_t from, int32_t to, std::string_view w) {
  auto f = per_inch(from), t = per_inch(to);
  if (!f || !t) {
    const int32_t bad = f ? to : from;
    raise_exception(std::string("System.ComponentModel.InvalidEnumArgumentException"),
                    "The value of argument '" + std::string(f ? "toUnit" : "fromUnit") + "' (" +
                        std::to_string(bad) + ") is invalid for Enum type 'PrinterUnit'.",
                    w);
    return std::nullopt;
  }
  return *t / *f;
}

// One integer converted; false (OverflowException raised) out of range.
bool convert_int(int32_t value, double by, int32_t& out, std::string_view w) {
  const double converted = std::nearbyint(static_cast<double>(value) * by);
  if (!(converted >= -2147483648.0 && converted <= 2147483647.0)) {
    raise_exception(std::string("System.OverflowException"),
                    std::string("Arithmetic operation resulted in an overflow."), w);
    return false;
  }
  out = static_cast<int32_t>(converted);
  return true;
}

double ConvertDouble(double value, int32_t from, int32_t to) {
  if (enter(kClass, "call_000_Convert", ArgText().real(value).integer(from).integer(to))) return 0;
  auto by = factor(from, to, where(kClass, "call_000_Convert"));
  return by ? value * *by : 0;
}

int32_t ConvertInt(int32_t value, int32_t from, int32_t to) {
  if (enter(kClass, "call_001_Convert", ArgText().integer(value).integer(from).integer(to))) return 0;
  auto w = where(kClass, "call_001_Convert");
  auto by = factor(from, to, w);
  int32_t out = 0;
  if (by) convert_int(value, *by, out, w);
  return out;
}

// Converts every field of an integer record into `out`, which is left alone
// on failure.
template <class R>
void ConvertValue(const char* member, const R* value, int32_t from, int32_t to, R* out) {
  if (enter(kClass, member, ArgText().text(record_text(value)).integer(from).integer(to))) return;
  auto w = where(kClass, member);
  if (!value || !out) {
    record_fault(value ? "null_out" : "null_argument", w, "no record");
    return;
  }
  auto by = factor(from, to, w);
  if (!by) return;
  R copy = *value;
  int32_t fields[4] = {};
  int n = 0;
  bool ok = true;
  Fields<R>::each(copy, [&](const char*, int32_t field) {
    if (ok) ok = convert_int(field, *by, fields[n], w);
    ++n;
  });
  if (!ok) return;
  n = 0;
  R result{};
  Fields<R>::each(result, [&](const char*, int32_t& field) { field = fields[n++]; });
  *out = result;
}

void ConvertPoint(const Point* v, int32_t from, int32_t to, Point* out) {
  ConvertValue("call_002_Convert", v, from, to, out);
}
void ConvertSize(const Size* v, int32_t from, int32_t to, Size* out) {
  ConvertValue("call_003_Convert", v, from, to, out);
}
void ConvertRectangle(const Rectangle* v, int32_t from, int32_t to, Rectangle* out) {
  ConvertValue("call_004_Convert", v, from, to, out);
}

// A new Margins object holding the converted sides; a null margins gives a
// null result.
void* ConvertMargins(void* margins, int32_t from, int32_t to) {
  if (enter(kClass, "call_005_Convert", ArgText().handle(margins).integer(from).integer(to)))
    return nullptr;
  auto w = where(kClass, "call_005_Convert");
  auto by = factor(from, to, w);
  if (!by || !margins) return nullptr;
  auto source = object(margins, w);
  if (!source) return nullptr;
  static const char* const kSides[] = {"left", "right", "top", "bottom"};
  int32_t sides[4] = {};
  for (int i = 0; i < 4; ++i) {
    const auto side = static_cast<int32_t>(source->int_property(kSides[i]));
    if (!convert_int(side, *by, sides[i], w)) return nullptr;
  }
  void* h = new_instance(kMarginsType);
  update(h, w, [&](Object& o) {
    for (int i = 0; i < 4; ++i) o.properties[kSides[i]] = static_cast<int64_t>(sides[i]);
  });
  return h;
}

const MemberRow rows[] = {
    {kClass, "call_000_Convert", member_fn(&ConvertDouble)},
    {kClass, "call_001_Convert", member_fn(&ConvertInt)},
    {kClass, "call_002_Convert", member_fn(&ConvertPoint)},
    {kClass, "call_003_Convert", member_fn(&ConvertSize)},
    {kClass, "call_004_Convert", member_fn(&ConvertRectangle)},
    {kClass, "call_005_Convert", member_fn(&ConvertMargins)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::gravia
