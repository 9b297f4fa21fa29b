/* The trivial native functions of the benchmark (see native.h). */
#include "native.h"

#include <string.h>

enum {
  kSolidBrushColor,
  kPointOffset,
  kColorFromArgb,
  kHatchBrushNew,
  kBrushesRed,
  kHatchBrushStyle,
  kPrinterUnitConvert,
  kStringCollectionNew,
  kFreeInstance,
};

static const char* const kNames[BENCH_FUNCTION_COUNT + 1] = {
    "solid_brush_color", "point_offset",       "color_from_argb",
    "hatch_brush_new",   "brushes_red",        "hatch_brush_style",
    "printer_unit_convert", "string_collection_new", "free_instance", NULL};

/* Only ever touched with the interpreter lock held. */
static uint64_t counts[BENCH_FUNCTION_COUNT];

/* Constant handles, one per result type, that are not registry handles of
 * the stand-in: one reaching a stand-in member by mistake is recorded there
 * as a bad_handle fault, which the driver checks for. */
#define BENCH_HANDLE(n) ((void*)(uintptr_t)(0xBE4C00000000ull + (n)))
static void* const kHatchBrush = BENCH_HANDLE(0x10);
static void* const kBrush = BENCH_HANDLE(0x20);
static void* const kStringCollection = BENCH_HANDLE(0x30);

void bench_solid_brush_color(void* self, BenchColor* out) {
  (void)self;
  ++counts[kSolidBrushColor];
  out->a = 255, out->r = 0, out->g = 0, out->b = 255, out->state = 0;
}

void bench_point_offset(BenchPoint* self, int32_t dx, int32_t dy) {
  ++counts[kPointOffset];
  self->x += dx;
  self->y += dy;
}

void bench_color_from_argb(int32_t a, int32_t r, int32_t g, int32_t b, BenchColor* out) {
  ++counts[kColorFromArgb];
  out->a = (uint8_t)a, out->r = (uint8_t)r, out->g = (uint8_t)g, out->b = (uint8_t)b;
  out->state = 0;
}

void* bench_hatch_brush_new(int32_t style, const BenchColor* fore, const BenchColor* back) {
  (void)style, (void)fore, (void)back;
  ++counts[kHatchBrushNew];
  return kHatchBrush;
}

void* bench_brushes_red(void) {
  ++counts[kBrushesRed];
  return kBrush;
}

int32_t bench_hatch_brush_style(void* self) {
  (void)self;
  ++counts[kHatchBrushStyle];
  return BENCH_HATCH_STYLE_CROSS;
}

double bench_printer_unit_convert(double value, int32_t from_unit, int32_t to_unit) {
  (void)from_unit, (void)to_unit;
  ++counts[kPrinterUnitConvert];
  return value * 10.0;
}

void* bench_string_collection_new(const BenchVariant* array) {
  (void)array;
  ++counts[kStringCollectionNew];
  return kStringCollection;
}

void bench_free_instance(void* handle) {
  (void)handle;
  ++counts[kFreeInstance];
}

int bench_owns_handle(const void* handle) {
  return handle == kHatchBrush || handle == kBrush || handle == kStringCollection;
}

const uint64_t* bench_counts(void) { return counts; }
const char* const* bench_count_names(void) { return kNames; }
void bench_reset_counts(void) { memset(counts, 0, sizeof counts); }
