// velmor_bench_pybind: the benchmarked calls bound as pybind11 binds them,
// over the same native functions (native.h). Overloads are declared in
// velmor's order, so pybind11 tries as many as velmor's trial does; records
// are classes held by value, handles belong to the objects holding them.
// Overloads that the benchmark never reaches compute their answer inline.
#include <pybind11/pybind11.h>

#include "native.h"

namespace py = pybind11;

namespace {

// CROSS takes its value from the native constant, so the number bench_hatch_brush_style returns
// casts straight to a bound member.
enum class HatchStyle : int32_t { HORIZONTAL = 0, VERTICAL = 1, CROSS = BENCH_HATCH_STYLE_CROSS };
enum class PrinterUnit : int32_t {
  DISPLAY = 0,
  THOUSANDTHS_OF_AN_INCH = 1,
  HUNDREDTHS_OF_A_MILLIMETER = 2,
  TENTHS_OF_A_MILLIMETER = 3,
};

// Owns one native handle and releases it once. A move empties its source and copying is deleted,
// because two owners of one handle would release it twice and put the free_instance count out.
struct Handle {
  void* h;
  explicit Handle(void* handle) : h(handle) {}
  Handle(Handle&& o) noexcept : h(o.h) { o.h = nullptr; }
  Handle(const Handle&) = delete;
  ~Handle() {
    // Null means a moved-from object or a SolidBrush, and neither may add to the free_instance
    // count.
    if (h) bench_free_instance(h);
  }
};
// Declares no destructor or copy of its own, so it keeps an implicit move constructor; pybind11
// needs that to take over the Brush which Brushes.red returns by value.
struct Brush : Handle {
  using Handle::Handle;
};
struct SolidBrush : Brush {
  using Brush::Brush;
};
struct HatchBrush : Brush {
  using Brush::Brush;
};
struct StringCollection : Handle {
  using Handle::Handle;
};
// Empty types that only carry static members; they are bound without a constructor, so Python
// cannot create one.
struct Brushes {};
struct PrinterUnitConvert {};

// Narrows as bench_color_from_argb does, keeping the low eight bits, but touches no counter. An
// overload that used it on a benchmarked path would go missing from the counts.
BenchColor components(int32_t a, int32_t r, int32_t g, int32_t b) {
  return BenchColor{static_cast<uint8_t>(a), static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                    static_cast<uint8_t>(b), 0};
}

}  // namespace

// The order of registration matters: a base class must be bound before the classes derived from
// it, so Brush comes ahead of SolidBrush and HatchBrush, or the import fails.
PYBIND11_MODULE(velmor_bench_pybind, m) {
  py::enum_<HatchStyle>(m, "HatchStyle")
      .value("HORIZONTAL", HatchStyle::HORIZONTAL)
      .value("VERTICAL", HatchStyle::VERTICAL)
      .value("CROSS", HatchStyle::CROSS);
  py::enum_<PrinterUnit>(m, "PrinterUnit")
      .value("DISPLAY", PrinterUnit::DISPLAY)
      .value("THOUSANDTHS_OF_AN_INCH", PrinterUnit::THOUSANDTHS_OF_AN_INCH)
      .value("HUNDREDTHS_OF_A_MILLIMETER", PrinterUnit::HUNDREDTHS_OF_A_MILLIMETER)
      .value("TENTHS_OF_A_MILLIMETER", PrinterUnit::TENTHS_OF_A_MILLIMETER);

  py::class_<BenchColor>(m, "Color")
      .def_readonly("a", &BenchColor::a)
      .def_readonly("r", &BenchColor::r)
      .def_readonly("g", &BenchColor::g)
      .def_readonly("b", &BenchColor::b)
      .def_static("from_argb", [](int32_t argb) {
        // Unsigned, so that the shifts bring in zeros: -16776961 is 0xFF0000FF and gives a 255, r
        // 0, g 0, b 255. The argument itself must fit int32_t, so the same colour written as
        // 4278190335 does not match this overload.
        auto u = static_cast<uint32_t>(argb);
        return components(u >> 24, (u >> 16) & 255, (u >> 8) & 255, u & 255);
      })
      .def_static("from_argb", [](int32_t a, int32_t r, int32_t g, int32_t b) {
        // Left uninitialised because the native function writes all five fields.
        BenchColor out;
        bench_color_from_argb(a, r, g, b, &out);
        return out;
      })
      .def_static("from_argb", [](int32_t a, const BenchColor& base) {
        // The alpha of the base colour is dropped and the new one takes its place.
        return components(a, base.r, base.g, base.b);
      })
      .def_static("from_argb", [](int32_t r, int32_t g, int32_t b) { return components(255, r, g, b); });

  py::class_<BenchPoint>(m, "Point")
      .def(py::init([](int32_t x, int32_t y) { return BenchPoint{x, y}; }))
      .def_readonly("x", &BenchPoint::x)
      .def_readonly("y", &BenchPoint::y)
      .def("offset", [](BenchPoint& p, int32_t dx, int32_t dy) { bench_point_offset(&p, dx, dy); })
      .def("offset", [](BenchPoint& p, const BenchPoint& by) {
        // The argument may be the point itself: each coordinate is read before it is written, so
        // (3, 4) offset by itself becomes (6, 8).
        p.x += by.x;
        p.y += by.y;
      });

  // Bound without a constructor: Python gets a plain Brush from Brushes.red, or one of the derived
  // classes.
  py::class_<Brush>(m, "Brush");
  // The native getter ignores its receiver: the brush holds no handle.
  py::class_<SolidBrush, Brush>(m, "SolidBrush")
      .def(py::init([](const BenchColor&) { return new SolidBrush(nullptr); }))
      .def_property_readonly("color", [](const SolidBrush& s) {
        BenchColor out;
        bench_solid_brush_color(s.h, &out);
        return out;
      });
  py::class_<HatchBrush, Brush>(m, "HatchBrush")
      .def(py::init([](HatchStyle style, const BenchColor& fore) {
        // The foreground also stands in for the missing background, so both overloads reach the
        // same native function with two valid pointers.
        return new HatchBrush(bench_hatch_brush_new(static_cast<int32_t>(style), &fore, &fore));
      }))
      .def(py::init([](HatchStyle style, const BenchColor& fore, const BenchColor& back) {
        return new HatchBrush(bench_hatch_brush_new(static_cast<int32_t>(style), &fore, &back));
      }))
      .def_property_readonly("hatch_style", [](const HatchBrush& b) {
        return static_cast<HatchStyle>(bench_hatch_brush_style(b.h));
      });
  py::class_<Brushes>(m, "Brushes").def_property_readonly_static("red", [](py::object) {
    // Every read makes a new Brush around the same constant handle, so it counts one brushes_red
    // now and one free_instance when that object dies.
    return Brush(bench_brushes_red());
  });

  py::class_<PrinterUnitConvert>(m, "PrinterUnitConvert")
      .def_static("convert", [](double value, PrinterUnit from, PrinterUnit to) {
        return bench_printer_unit_convert(value, static_cast<int32_t>(from), static_cast<int32_t>(to));
      })
      .def_static("convert", [](int32_t value, PrinterUnit, PrinterUnit) { return value * 10; });

  // The list goes to the native side as it is, as velmor hands it over.
  py::class_<StringCollection>(m, "StringCollection").def(py::init([](py::list items) {
    // The pointer is borrowed: items holds the reference until the lambda returns, and the record
    // itself is on the stack, so neither may be kept by the native side.
    BenchVariant array{2, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(items.ptr()))};
    return new StringCollection(bench_string_collection_new(&array));
  }));
}
