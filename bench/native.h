/* The trivial native functions behind every benchmarked call.
 *
 * Each one stands for the managed member the product calls for that Python
 * call and has that member's exact signature, so the benchmark's interop
 * assembly (assembly.cpp) can hand it to the product as the member itself.
 * The limit extension (limit.c) and the pybind11 module (pybind.cpp) call
 * the same functions, from the same shared library: in all three the native
 * work is identical, and what differs is the Python side only.
 *
 * Every function counts its calls (bench_counts), so the driver can check
 * that one Python call of each kind reaches exactly the same functions
 * whichever module made it.
 */
#ifndef VELMOR_BENCH_NATIVE_H
#define VELMOR_BENCH_NATIVE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define BENCH_API __attribute__((visibility("default")))

/* The payload records, laid out as the product passes them. */
typedef struct { uint8_t a, r, g, b; int32_t state; } BenchColor; /* state 0: made from components */
typedef struct { int32_t x, y; } BenchPoint;
typedef struct { int32_t kind; uint64_t payload; } BenchVariant; /* kind 2: a Python object */

/* SolidBrush.color (get_Color): fills the colour record. */
BENCH_API void bench_solid_brush_color(void* self, BenchColor* out);
/* Point.offset(dx, dy) (call_000_Offset): moves the point in place. */
BENCH_API void bench_point_offset(BenchPoint* self, int32_t dx, int32_t dy);
/* Color.from_argb(a, r, g, b) (call_001_FromArgb): the record of the four components. */
BENCH_API void bench_color_from_argb(int32_t a, int32_t r, int32_t g, int32_t b, BenchColor* out);
/* HatchBrush(style, fore, back) (ctor_001_HatchBrush): a constant handle. */
BENCH_API void* bench_hatch_brush_new(int32_t style, const BenchColor* fore, const BenchColor* back);
/* Brushes.red (getsa_Red): a constant handle. */
BENCH_API void* bench_brushes_red(void);
/* HatchBrush.hatch_style (get_HatchStyle): an int, HatchStyle.CROSS. */
BENCH_API int32_t bench_hatch_brush_style(void* self);
/* PrinterUnitConvert.convert(value, from, to) (call_000_Convert): value * 10. */
BENCH_API double bench_printer_unit_convert(double value, int32_t from_unit, int32_t to_unit);
/* PrinterSettings.StringCollection(list) (ctor_000_StringCollection): the
 * list arrives as a Python object, untouched; a constant handle. */
BENCH_API void* bench_string_collection_new(const BenchVariant* array);
/* Releases a handle (ExchangeHost.FreeInstance): nothing to do for the
 * constant handles above. */
BENCH_API void bench_free_instance(void* handle);
/* True for the handles the functions above answer. */
BENCH_API int bench_owns_handle(const void* handle);

/* Calls of each function since the last reset, in the order of
 * bench_count_names (null-terminated). */
enum { BENCH_FUNCTION_COUNT = 9 };
BENCH_API const uint64_t* bench_counts(void);
BENCH_API const char* const* bench_count_names(void);
BENCH_API void bench_reset_counts(void);

#define BENCH_HATCH_STYLE_CROSS 4

#ifdef __cplusplus
}
#endif

#endif
