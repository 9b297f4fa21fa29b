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

/* Those handles are constants: BENCH_HANDLE_BASE + 0x10 * n for n from 1 to
 * BENCH_HANDLE_COUNT, beyond any address a registry handle of the stand-in
 * can have. The interop assembly tells them from the stand-in's with this
 * test inline, as a runtime that owns its handles would, at no cost of its
 * own. */
#define BENCH_HANDLE_BASE 0xBE4C00000000ull
#define BENCH_HANDLE_COUNT 7
static inline int bench_is_handle(const void* handle) {
  const uint64_t offset = (uint64_t)(uintptr_t)handle - BENCH_HANDLE_BASE;
  return (offset & 0xF) == 0 && offset - 0x10 < 0x10 * BENCH_HANDLE_COUNT;
}

/* The presentation members. Handles come with the type key of their runtime
 * class, as the managed side writes them in an object out-record. */
typedef struct { void* handle; int64_t type_key; } BenchObjectOut;
typedef struct { int32_t length; int32_t width; const void* data; } BenchString;
typedef struct { int64_t value; int64_t offset; } BenchDateTime;
/* Builds a string of UTF-16 units (the product's string builder). */
typedef void* (*BenchStringBuilder)(const uint16_t* units, int32_t count);

/* Slide.shapes (get_Shapes): the shape collection, always one type key. */
BENCH_API void bench_slide_shapes(void* self, BenchObjectOut* out);
/* Slide.layout_slide (get_LayoutSlide): a layout slide under a type key
 * never written before, so its runtime class is looked up by name each time. */
BENCH_API void bench_slide_layout_slide(void* self, BenchObjectOut* out);
/* ExchangeHost.GetTypeName for the handles above, built through `build`. */
BENCH_API void* bench_type_name(void* handle, BenchStringBuilder build);
/* ShapeCollection[index] (btp_SqGetItem): status 0, a shape. */
BENCH_API int32_t bench_shapes_item(void* self, int32_t index, BenchObjectOut* out);
/* len(ShapeCollection) (the collection protocol's get_Count): BENCH_SHAPE_COUNT. */
BENCH_API int32_t bench_shapes_count(void* self);
/* iter(ShapeCollection) (GetEnumerator of the generic enumerable): status 0,
 * an enumerator over BENCH_SHAPE_COUNT shapes. */
BENCH_API int32_t bench_shapes_enumerator(void* self, BenchObjectOut* out);
/* The enumerator's MoveNext: status 0 and the next shape, 1 at the end. */
BENCH_API int32_t bench_enumerator_move_next(void* self, BenchObjectOut* out);
/* ParagraphFormat.alignment (get_Alignment, set_Alignment): TextAlignment. */
BENCH_API int32_t bench_paragraph_alignment(void* self);
BENCH_API void bench_paragraph_set_alignment(void* self, int32_t value);
/* ParagraphFormat.right_to_left (get_RightToLeft): NullableBool.TRUE. */
BENCH_API int8_t bench_paragraph_right_to_left(void* self);
/* DocumentProperties.created_time (get_CreatedTime): BENCH_CREATED_TICKS, kind 0. */
BENCH_API void bench_document_created_time(void* self, BenchDateTime* out);
/* DocumentProperties.get_custom_property_value(name, [bool]) (call_000_...):
 * writes the negation of the value that came in. */
BENCH_API void bench_document_get_custom_bool(void* self, const BenchString* name, uint8_t value,
                                              uint8_t* out);
/* DocumentProperties.set_custom_property_value(name, int) (call_001_...). */
BENCH_API void bench_document_set_custom_int(void* self, const BenchString* name, int32_t value);

/* Calls of each function since the last reset, in the order of
 * bench_count_names (null-terminated). */
enum { BENCH_FUNCTION_COUNT = 22 };
BENCH_API const uint64_t* bench_counts(void);
BENCH_API const char* const* bench_count_names(void);
BENCH_API void bench_reset_counts(void);

#define BENCH_HATCH_STYLE_CROSS 4
#define BENCH_SHAPE_COUNT 1000
#define BENCH_TEXT_ALIGNMENT_CENTER 1
/* 2024-03-05 06:07:08.000009 */
#define BENCH_CREATED_TICKS 638452156280000090LL
/* The type keys of the runtime classes (the first read's keys start above). */
#define BENCH_KEY_SHAPE_COLLECTION 0x5C01
#define BENCH_KEY_SHAPE 0x5C02
#define BENCH_KEY_ENUMERATOR 0x5C03
#define BENCH_KEY_FIRST_READ 0x100000000LL

#ifdef __cplusplus
}
#endif

#endif
