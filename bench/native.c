/* The trivial native functions of the benchmark (see native.h). */
#include "native.h"

#include <string.h>

/* Slots of counts, in the same order as kNames: the slot with value n counts the function named
   kNames[n]. Each native function adds one to its own slot before it does anything else. The
   values run from 0 to 21, so the last entry fills the last of the 22 places; an entry added or
   moved here needs the same change in kNames, and a new one also needs a higher
   BENCH_FUNCTION_COUNT. */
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
  kSlideShapes,
  kSlideLayoutSlide,
  kTypeName,
  kShapesItem,
  kShapesCount,
  kShapesEnumerator,
  kEnumeratorMoveNext,
  kParagraphAlignment,
  kParagraphSetAlignment,
  kParagraphRightToLeft,
  kDocumentCreatedTime,
  kDocumentGetCustomBool,
  kDocumentSetCustomInt,
};

/* One place longer than counts, so that the closing NULL lets a reader walk the names without
   knowing their number. */
static const char* const kNames[BENCH_FUNCTION_COUNT + 1] = {
    "solid_brush_color", "point_offset",       "color_from_argb",
    "hatch_brush_new",   "brushes_red",        "hatch_brush_style",
    "printer_unit_convert", "string_collection_new", "free_instance",
    "slide_shapes", "slide_layout_slide", "type_name", "shapes_item", "shapes_count",
    "shapes_enumerator", "enumerator_move_next", "paragraph_alignment",
    "paragraph_set_alignment", "paragraph_right_to_left", "document_created_time",
    "document_get_custom_bool", "document_set_custom_int", NULL};

/* Only ever touched with the interpreter lock held. */
static uint64_t counts[BENCH_FUNCTION_COUNT];

/* Constant handles, one per result type, that are not registry handles of
 * the stand-in: one reaching a stand-in member by mistake is recorded there
 * as a bad_handle fault, which the driver checks for. */
#define BENCH_HANDLE(n) ((void*)(uintptr_t)(BENCH_HANDLE_BASE + (n)))
/* The offsets are the multiples of 0x10 that bench_is_handle accepts. It tests offset - 0x10 <
   0x70: 0x70 gives 0x60 and passes, 0x80 gives 0x70 and fails, and 0 wraps round to a huge value
   and fails. An eighth handle needs BENCH_HANDLE_COUNT raised too. */
static void* const kHatchBrush = BENCH_HANDLE(0x10);
static void* const kBrush = BENCH_HANDLE(0x20);
static void* const kStringCollection = BENCH_HANDLE(0x30);
static void* const kShapeCollection = BENCH_HANDLE(0x40);
static void* const kShape = BENCH_HANDLE(0x50);
static void* const kEnumerator = BENCH_HANDLE(0x60);
static void* const kLayoutSlide = BENCH_HANDLE(0x70);

/* The runtime type names GetTypeName answers for them. */
static const char* type_name_of(const void* handle) {
  /* Handles are compared as plain values and must not be dereferenced, since no object lies behind
     them. */
  if (handle == kShapeCollection) return "Velmor.Revuza.ShapeCollection";
  if (handle == kShape) return "Velmor.Revuza.AutoShape";
  if (handle == kLayoutSlide) return "Velmor.Revuza.LayoutSlide";
  if (handle == kEnumerator) return "System.Collections.Generic.IEnumerator`1[Velmor.Revuza.IShape]";
  /* The two brush handles, the string collection and null end here, and bench_type_name then
     answers NULL without calling its builder. */
  return NULL;
}

/* Grows by one with each layout slide read and is left alone by bench_reset_counts: a key that
   came back would find its class already known. */
static int64_t next_first_read_key = BENCH_KEY_FIRST_READ;
/* Shared by all iterations, because they all get the same handle: a new one rewinds any other
   still running, so they must run one after another. */
static int32_t enumerator_position;

void bench_solid_brush_color(void* self, BenchColor* out) {
  (void)self;
  ++counts[kSolidBrushColor];
  out->a = 255, out->r = 0, out->g = 0, out->b = 255, out->state = 0;
}

void bench_point_offset(BenchPoint* self, int32_t dx, int32_t dy) {
  ++counts[kPointOffset];
  /* The sums are signed, so the caller must keep them within int32_t. */
  self->x += dx;
  self->y += dy;
}

void bench_color_from_argb(int32_t a, int32_t r, int32_t g, int32_t b, BenchColor* out) {
  ++counts[kColorFromArgb];
  /* The casts keep the low eight bits: 256 becomes 0 and -1 becomes 255. */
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
  /* The units play no part: 2.5 gives 25.0 for any pair of them. */
  return value * 10.0;
}

void* bench_string_collection_new(const BenchVariant* array) {
  (void)array;
  ++counts[kStringCollectionNew];
  return kStringCollection;
}

void bench_free_instance(void* handle) {
  (void)handle;
  /* The constants own no memory, so one handle may be released many times, once for each object
     that held it. */
  ++counts[kFreeInstance];
}

void bench_slide_shapes(void* self, BenchObjectOut* out) {
  (void)self;
  ++counts[kSlideShapes];
  out->handle = kShapeCollection, out->type_key = BENCH_KEY_SHAPE_COLLECTION;
}

void bench_slide_layout_slide(void* self, BenchObjectOut* out) {
  (void)self;
  ++counts[kSlideLayoutSlide];
  /* The handle stays the same while the key moves on: the first call writes 0x100000000, the
     second 0x100000001. */
  out->handle = kLayoutSlide, out->type_key = next_first_read_key++;
}

void* bench_type_name(void* handle, BenchStringBuilder build) {
  ++counts[kTypeName];
  const char* name = type_name_of(handle);
  if (!name || !build) return NULL;
  uint16_t units[96];
  int32_t n = 0;
  /* Going through unsigned char keeps a byte above 127 from being sign-extended. The names are
     ASCII, so one character is one UTF-16 unit; the longest, the enumerator's, takes 62 of the 96,
     and anything past 96 would be cut. */
  for (; name[n] && n < 96; ++n) units[n] = (uint16_t)(unsigned char)name[n];
  /* The units live in this stack frame, so the builder must be done with them when it returns. */
  return build(units, n);
}

int32_t bench_shapes_item(void* self, int32_t index, BenchObjectOut* out) {
  (void)self, (void)index;
  ++counts[kShapesItem];
  /* The index is not checked: 5 and 5000 both give this shape with status 0, so a caller has to
     take its bounds from bench_shapes_count. */
  out->handle = kShape, out->type_key = BENCH_KEY_SHAPE;
  return 0;
}

int32_t bench_shapes_count(void* self) {
  (void)self;
  ++counts[kShapesCount];
  return BENCH_SHAPE_COUNT;
}

int32_t bench_shapes_enumerator(void* self, BenchObjectOut* out) {
  (void)self;
  ++counts[kShapesEnumerator];
  enumerator_position = 0;
  out->handle = kEnumerator, out->type_key = BENCH_KEY_ENUMERATOR;
  return 0;
}

int32_t bench_enumerator_move_next(void* self, BenchObjectOut* out) {
  (void)self;
  ++counts[kEnumeratorMoveNext];
  /* The position stays at the end, so further calls keep answering 1 until bench_shapes_enumerator
     rewinds it. A full loop counts 1001 calls: 1000 shapes and the end. */
  if (enumerator_position >= BENCH_SHAPE_COUNT) {
    out->handle = NULL, out->type_key = 0;
    return 1;
  }
  ++enumerator_position;
  out->handle = kShape, out->type_key = BENCH_KEY_SHAPE;
  return 0;
}

int32_t bench_paragraph_alignment(void* self) {
  (void)self;
  ++counts[kParagraphAlignment];
  return BENCH_TEXT_ALIGNMENT_CENTER;
}

void bench_paragraph_set_alignment(void* self, int32_t value) {
  (void)self, (void)value;
  ++counts[kParagraphSetAlignment];
}

int8_t bench_paragraph_right_to_left(void* self) {
  (void)self;
  ++counts[kParagraphRightToLeft];
  return 1;
}

void bench_document_created_time(void* self, BenchDateTime* out) {
  (void)self;
  ++counts[kDocumentCreatedTime];
  out->value = BENCH_CREATED_TICKS, out->offset = 0;
}

void bench_document_get_custom_bool(void* self, const BenchString* name, uint8_t value, uint8_t* out) {
  (void)self, (void)name;
  ++counts[kDocumentGetCustomBool];
  *out = !value;
}

void bench_document_set_custom_int(void* self, const BenchString* name, int32_t value) {
  (void)self, (void)name, (void)value;
  ++counts[kDocumentSetCustomInt];
}

int bench_owns_handle(const void* handle) {
  return bench_is_handle(handle);
}

/* This is the live array, not a snapshot: a caller comparing before and after must copy the values
   first. */
const uint64_t* bench_counts(void) { return counts; }
const char* const* bench_count_names(void) { return kNames; }
/* Clears the counters alone; the layout slide key and the enumerator position carry on. */
void bench_reset_counts(void) { memset(counts, 0, sizeof counts); }
