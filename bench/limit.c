/* velmor_bench_limit: the limit of each benchmarked call, a minimal
 * hand-written CPython extension calling the same trivial native function
 * as velmor's member (native.h).
 *
 * Each call does what any binding must and nothing more: check and convert
 * its arguments, call the function, build the result. Methods are
 * METH_FASTCALL (static ones METH_STATIC too), properties getsets, the
 * static property a descriptor on the class, constructors the types'
 * vectorcalls; the records live inside the objects, the enumeration results
 * come from the enumeration's own value-to-member map. Only the benchmarked
 * overload of each member exists: with several, telling them apart by the
 * argument count costs one comparison, which the checks below already pay.
 *
 * The presentation calls follow the same rule: an interface result whose
 * runtime class was seen before is an object of a static type; one seen for
 * the first time is looked up by the name the native side builds, in a
 * dict of the limit's types; items and enumerators are plain sequence and
 * iterator slots; a by-reference holder is a list whose first item goes in
 * and receives the output; the two-overload call tests its value for the
 * first overload's type before converting it for the second.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <datetime.h>
#include <structmember.h>

#include "native.h"

/* ---- helpers ---- */

static int as_int32(PyObject* o, int32_t* out) {
  /* PyLong_AsLong returns -1 both for the number -1 and for a failure, so the error indicator
     decides between them. A bool passes here too, being a kind of int. */
  long v = PyLong_AsLong(o);
  if (v == -1 && PyErr_Occurred()) return -1;
  /* Where long has 64 bits, 2147483648 still gets this far; without the check the cast would turn
     it into a negative number. On failure *out is left unwritten. */
  if (v < INT32_MIN || v > INT32_MAX) {
    PyErr_SetString(PyExc_OverflowError, "value out of the Int32 range");
    return -1;
  }
  *out = (int32_t)v;
  return 0;
}

/* Returns NULL so that a function with an object result can raise and leave in one statement;
   functions with an int result drop the NULL and return -1 themselves. */
static PyObject* type_error(const char* what) {
  PyErr_SetString(PyExc_TypeError, what);
  return NULL;
}

/* The enumerations, handed over by the driver (use_enums). */
static PyTypeObject* hatch_style_type;
static PyObject* hatch_style_members; /* its _value2member_map_ */
/* All three are strong references replaced by use_enums. Until its first call they are NULL:
   enum_arg then refuses every value and enum_result gives plain ints. */
static PyTypeObject* printer_unit_type;

/* Accepts members of the given class and its subclasses; a plain int with the same value is a
   TypeError. The member itself is converted as an int, without reading its value attribute. */
static int enum_arg(PyObject* o, PyTypeObject* type, int32_t* out) {
  if (!type || !PyObject_TypeCheck(o, type)) {
    type_error("an enumeration member is expected");
    return -1;
  }
  return as_int32(o, out);
}

/* ---- Color, Point ---- */

typedef struct {
  /* The object header has to stay first, since the code casts between PyObject* and this struct.
     The record follows it inline, so a colour costs one allocation. */
  PyObject_HEAD
  BenchColor rec;
} ColorObject;

typedef struct {
  PyObject_HEAD
  BenchPoint rec;
} PointObject;

/* Tentative definitions: the functions below need the addresses of the types, while the
   initialised definitions further down need the functions. */
static PyTypeObject ColorType, PointType;

/* Copies the record, so callers can pass a local variable. PyObject_New doesn't clear the memory,
   which is fine as the record is the one field beyond the header. NULL means the memory error is
   already set. */
static PyObject* new_color(const BenchColor* rec) {
  ColorObject* c = PyObject_New(ColorObject, &ColorType);
  if (c) c->rec = *rec;
  return (PyObject*)c;
}

/* A static method, so its first parameter carries no receiver. The order of the arguments is
   alpha, red, green, blue, and here each is held to the Int32 range, not to that of a byte. */
static PyObject* color_from_argb(PyObject* unused, PyObject* const* args, Py_ssize_t nargs) {
  (void)unused;
  int32_t a, r, g, b;
  /* The count has to be tested before args is indexed, since METH_FASTCALL passes a bare array
     without a terminator. */
  if (nargs != 4) return type_error("from_argb() takes 4 arguments here");
  if (as_int32(args[0], &a) || as_int32(args[1], &r) || as_int32(args[2], &g) || as_int32(args[3], &b))
    return NULL;
  BenchColor out;
  bench_color_from_argb(a, r, g, b, &out);
  return new_color(&out);
}

static PyMethodDef color_methods[] = {
    {"from_argb", (PyCFunction)(void (*)(void))color_from_argb, METH_FASTCALL | METH_STATIC, NULL},
    {NULL, NULL, 0, NULL},
};

/* Attribute reads go straight to the embedded record without a getter. Each type code must match
   the width of its field in BenchColor, or neighbouring bytes would be read. */
static PyMemberDef color_members[] = {
    {"a", T_UBYTE, offsetof(ColorObject, rec.a), READONLY, NULL},
    {"r", T_UBYTE, offsetof(ColorObject, rec.r), READONLY, NULL},
    {"g", T_UBYTE, offsetof(ColorObject, rec.g), READONLY, NULL},
    {"b", T_UBYTE, offsetof(ColorObject, rec.b), READONLY, NULL},
    {NULL, 0, 0, 0, NULL},
};

/* Set-up code rather than a measured call, so it can afford the general argument parser, which
   also takes x and y by keyword and raises on values outside the C int range. */
static PyObject* point_new(PyTypeObject* type, PyObject* args, PyObject* kwds) {
  int x, y;
  static char* keywords[] = {"x", "y", NULL};
  if (!PyArg_ParseTupleAndKeywords(args, kwds, "ii", keywords, &x, &y)) return NULL;
  PointObject* p = (PointObject*)type->tp_alloc(type, 0);
  if (p) p->rec.x = x, p->rec.y = y;
  return (PyObject*)p;
}

/* Changes the record inside the object, so every reference to this Point sees the move. Both
   arguments are converted before the native call: a bad dy leaves x as it was. */
static PyObject* point_offset(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
  int32_t dx, dy;
  if (nargs != 2) return type_error("offset() takes 2 arguments here");
  if (as_int32(args[0], &dx) || as_int32(args[1], &dy)) return NULL;
  bench_point_offset(&((PointObject*)self)->rec, dx, dy);
  Py_RETURN_NONE;
}

static PyMethodDef point_methods[] = {
    {"offset", (PyCFunction)(void (*)(void))point_offset, METH_FASTCALL, NULL},
    {NULL, NULL, 0, NULL},
};

/* Read-only for Python; after construction the coordinates change through offset(). */
static PyMemberDef point_members[] = {
    {"x", T_INT, offsetof(PointObject, rec.x), READONLY, NULL},
    {"y", T_INT, offsetof(PointObject, rec.y), READONLY, NULL},
    {NULL, 0, 0, 0, NULL},
};

/* ---- objects holding a handle ---- */

typedef struct {
  /* Common layout of every type that stands for a native instance. The object owns its handle;
     NULL is a valid state and means there is nothing to release. */
  PyObject_HEAD
  void* handle;
} HandleObject;

static PyTypeObject BrushType, SolidBrushType, HatchBrushType, StringCollectionType;

/* Releases the native instance together with its Python object. The NULL test serves objects made
   without a handle, such as SolidBrush and Slide. SolidBrush and HatchBrush inherit this function
   from Brush. */
static void handle_dealloc(PyObject* self) {
  void* handle = ((HandleObject*)self)->handle;
  if (handle) bench_free_instance(handle);
  Py_TYPE(self)->tp_free(self);
}

/* The new object takes over the handle, so a caller must not release it after success. Memory from
   tp_alloc is zeroed. */
static PyObject* new_handle_object(PyTypeObject* type, void* handle) {
  HandleObject* o = (HandleObject*)type->tp_alloc(type, 0);
  if (o) o->handle = handle;
  return (PyObject*)o;
}

/* The dictionary may be NULL or empty when no keywords were given; both are accepted. Returns -1
   with the TypeError set otherwise. */
static int no_keywords(PyObject* kwds) {
  if (kwds && PyDict_GET_SIZE(kwds)) {
    type_error("no keyword arguments here");
    return -1;
  }
  return 0;
}

/* SolidBrush(color): only made by the set-up; the native getter ignores its
 * receiver, so the brush holds no handle. */
static PyObject* solid_brush_new(PyTypeObject* type, PyObject* args, PyObject* kwds) {
  if (no_keywords(kwds)) return NULL;
  /* The size test comes first because PyTuple_GET_ITEM does no bounds check. The colour is checked
     but not stored. */
  if (PyTuple_GET_SIZE(args) != 1 || !PyObject_TypeCheck(PyTuple_GET_ITEM(args, 0), &ColorType))
    return type_error("SolidBrush(color)");
  return new_handle_object(type, NULL);
}

static PyObject* solid_brush_color(PyObject* self, void* closure) {
  (void)closure;
  BenchColor out;
  bench_solid_brush_color(((HandleObject*)self)->handle, &out);
  return new_color(&out);
}

static PyGetSetDef solid_brush_getset[] = {
    {"color", solid_brush_color, NULL, NULL, NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

/* Shared by the vectorcall and tp_new, so both ways of construction apply the same checks. args is
   borrowed from the caller. */
static PyObject* hatch_brush_make(PyTypeObject* type, PyObject* const* args, Py_ssize_t nargs) {
  int32_t style;
  if (nargs != 3) return type_error("HatchBrush() takes 3 arguments here");
  /* A TypeError results as well when use_enums has not been called yet, because hatch_style_type
     is still NULL then. */
  if (enum_arg(args[0], hatch_style_type, &style)) return NULL;
  if (!PyObject_TypeCheck(args[1], &ColorType) || !PyObject_TypeCheck(args[2], &ColorType))
    return type_error("colours are expected");
  /* The native function gets pointers into the two Color objects, not copies; the caller's
     references keep them alive during the call. */
  void* h = bench_hatch_brush_new(style, &((ColorObject*)args[1])->rec, &((ColorObject*)args[2])->rec);
  return new_handle_object(type, h);
}

/* An enumeration result from the value-to-member map; a value without a
 * member is the plain int. */
static PyObject* enum_result(PyObject* members, long value) {
  /* The key doubles as the fallback result, so a value without a member needs no second
     allocation. */
  PyObject* key = PyLong_FromLong(value);
  if (!key) return NULL;
  /* The lookup gives a borrowed reference, hence the Py_INCREF before the member is returned.
     Without a map the lookup is skipped and the plain int comes back. */
  PyObject* member = members ? PyDict_GetItemWithError(members, key) : NULL;
  if (member) {
    Py_DECREF(key);
    Py_INCREF(member);
    return member;
  }
  /* NULL from the lookup means either an absent key or an error in the lookup itself; the second
     must not be hidden behind the plain int. */
  if (PyErr_Occurred()) {
    Py_DECREF(key);
    return NULL;
  }
  return key;
}

static PyObject* hatch_brush_style(PyObject* self, void* closure) {
  (void)closure;
  return enum_result(hatch_style_members, bench_hatch_brush_style(((HandleObject*)self)->handle));
}

static PyGetSetDef hatch_brush_getset[] = {
    {"hatch_style", hatch_brush_style, NULL, NULL, NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

static PyObject* string_collection_make(PyTypeObject* type, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 1 || !PyList_Check(args[0])) return type_error("StringCollection(list)");
  /* The list crosses as its bare address with no reference added, so here it is guaranteed to live
     just as long as the call. */
  BenchVariant array = {2, (uint64_t)(uintptr_t)args[0]};
  return new_handle_object(type, bench_string_collection_new(&array));
}

/* The constructors are the types' vectorcalls; tp_new serves the other ways
 * of calling a type. */
static PyObject* hatch_brush_vectorcall(PyObject* type, PyObject* const* args, size_t nargsf,
                                        PyObject* kwnames) {
  /* kwnames holds the names alone; the values would follow the positional ones in args.
     PyVectorcall_NARGS removes the flag bit that callers may set in nargsf, which would otherwise
     spoil the count. */
  if (kwnames && PyTuple_GET_SIZE(kwnames)) return type_error("no keyword arguments here");
  return hatch_brush_make((PyTypeObject*)type, args, PyVectorcall_NARGS(nargsf));
}

static PyObject* hatch_brush_new(PyTypeObject* type, PyObject* args, PyObject* kwds) {
  if (no_keywords(kwds)) return NULL;
  /* The address of the tuple's first item serves as the argument array. With an empty tuple
     nothing is read through it, because hatch_brush_make tests the count first. */
  return hatch_brush_make(type, &PyTuple_GET_ITEM(args, 0), PyTuple_GET_SIZE(args));
}

static PyObject* string_collection_vectorcall(PyObject* type, PyObject* const* args, size_t nargsf,
                                              PyObject* kwnames) {
  if (kwnames && PyTuple_GET_SIZE(kwnames)) return type_error("no keyword arguments here");
  return string_collection_make((PyTypeObject*)type, args, PyVectorcall_NARGS(nargsf));
}

static PyObject* string_collection_new(PyTypeObject* type, PyObject* args, PyObject* kwds) {
  if (no_keywords(kwds)) return NULL;
  return string_collection_make(type, &PyTuple_GET_ITEM(args, 0), PyTuple_GET_SIZE(args));
}

/* ---- Brushes.red: a descriptor on the class calling its getter ---- */

typedef struct {
  /* The getter is a plain C function without a receiver, set once by the module's initialisation. */
  PyObject_HEAD
  PyObject* (*get)(void);
} StaticObject;

/* Python calls this when the attribute is looked up on the class, with obj NULL, or on an
   instance. Ignoring both makes the result the same, and the getter runs again at each access. */
static PyObject* static_descr_get(PyObject* self, PyObject* obj, PyObject* type) {
  (void)obj, (void)type;
  return ((StaticObject*)self)->get();
}

static PyTypeObject StaticType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "velmor_bench_limit._Static",
    .tp_basicsize = sizeof(StaticObject),
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_descr_get = static_descr_get,
};

/* Each read asks the native side for a handle and wraps it in a new object, typed as the base
   Brush without looking up a runtime class. */
static PyObject* brushes_red(void) { return new_handle_object(&BrushType, bench_brushes_red()); }

/* Without tp_new the class can't be instantiated. Its attribute red isn't listed here: the
   module's initialisation puts the descriptor into the type's dictionary. */
static PyTypeObject BrushesType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "velmor_bench_limit.Brushes",
    .tp_basicsize = sizeof(PyObject),
    .tp_flags = Py_TPFLAGS_DEFAULT,
};

/* ---- PrinterUnitConvert.convert ---- */

static PyObject* printer_unit_convert(PyObject* unused, PyObject* const* args, Py_ssize_t nargs) {
  (void)unused;
  int32_t from, to;
  if (nargs != 3) return type_error("convert() takes 3 arguments here");
  /* Ints are accepted too, as PyFloat_AsDouble converts them. As with as_int32, -1.0 is a legal
     value and counts as a failure only with an exception set. */
  double value = PyFloat_AsDouble(args[0]);
  if (value == -1.0 && PyErr_Occurred()) return NULL;
  /* The second check is skipped when the first fails, so one exception is reported. Both units
     must be members of the class given to use_enums. */
  if (enum_arg(args[1], printer_unit_type, &from) || enum_arg(args[2], printer_unit_type, &to)) return NULL;
  return PyFloat_FromDouble(bench_printer_unit_convert(value, from, to));
}

static PyMethodDef printer_unit_convert_methods[] = {
    {"convert", (PyCFunction)(void (*)(void))printer_unit_convert, METH_FASTCALL | METH_STATIC, NULL},
    {NULL, NULL, 0, NULL},
};

static PyTypeObject PrinterUnitConvertType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "velmor_bench_limit.PrinterUnitConvert",
    .tp_basicsize = sizeof(PyObject),
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_methods = printer_unit_convert_methods,
};


/* ---- the presentation calls ---- */

static PyTypeObject SlideType, ShapeCollectionType, ShapeType, LayoutSlideType, EnumeratorType,
    ParagraphFormatType, DocumentPropertiesType;

/* Holds the references that keep the types alive; slide_layout_slide works with borrowed ones. */
static PyObject* runtime_types; /* {managed name: type} of the first read */
static PyTypeObject* text_alignment_type;
static PyObject* text_alignment_members;
/* Strong references set by use_presentation_enums. The nullable bool has a map but no type
   variable because it is returned and never taken as an argument. */
static PyObject* nullable_bool_members;

/* Describes the str in place instead of copying it: length counts code points and width is the
   bytes of each, 1, 2 or 4. "abc" gives length 3 and width 1. The data pointer is valid only while
   the str lives, so the result must not outlive the call. */
static int string_arg(PyObject* o, BenchString* out) {
  if (!PyUnicode_Check(o)) {
    type_error("a str is expected");
    return -1;
  }
  out->length = (int32_t)PyUnicode_GET_LENGTH(o);
  out->width = (int32_t)PyUnicode_KIND(o);
  out->data = PyUnicode_DATA(o);
  return 0;
}

/* Also the tp_new of ParagraphFormat and DocumentProperties. These objects hold no handle, so
   their native calls receive NULL as the receiver; positional arguments are ignored. */
static PyObject* slide_new(PyTypeObject* type, PyObject* args, PyObject* kwds) {
  (void)args;
  if (no_keywords(kwds)) return NULL;
  return new_handle_object(type, NULL);
}

static PyObject* slide_shapes(PyObject* self, void* closure) {
  (void)closure;
  /* Starting from a NULL handle lets "nothing returned" show up as None. */
  BenchObjectOut out = {NULL, 0};
  bench_slide_shapes(((HandleObject*)self)->handle, &out);
  if (!out.handle) Py_RETURN_NONE;
  return new_handle_object(&ShapeCollectionType, out.handle);
}

/* The callback that bench_type_name receives. It copies the 16-bit units into a new str and
   returns that reference as void*; NULL means a Python exception is set. */
static void* build_name(const uint16_t* units, int32_t count) {
  return PyUnicode_FromKindAndData(PyUnicode_2BYTE_KIND, units, count);
}

static PyObject* slide_layout_slide(PyObject* self, void* closure) {
  (void)closure;
  BenchObjectOut out = {NULL, 0};
  bench_slide_layout_slide(((HandleObject*)self)->handle, &out);
  if (!out.handle) Py_RETURN_NONE;
  /* The name is built as a new str on every read and dropped right after the lookup. The type
     found is borrowed from runtime_types. */
  PyObject* name = (PyObject*)bench_type_name(out.handle, build_name);
  PyObject* type = name ? PyDict_GetItemWithError(runtime_types, name) : NULL;
  Py_XDECREF(name);
  /* Three cases meet here: the name could not be built, the lookup failed, or the class is
     unknown. No object owns the handle yet, so it is released by hand, and the TypeError is set
     only if no exception is pending. */
  if (!type) {
    bench_free_instance(out.handle);
    if (!PyErr_Occurred()) type_error("unknown runtime class");
    return NULL;
  }
  return new_handle_object((PyTypeObject*)type, out.handle);
}

static PyGetSetDef slide_getset[] = {
    {"shapes", slide_shapes, NULL, NULL, NULL},
    {"layout_slide", slide_layout_slide, NULL, NULL, NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

/* Serves len() and negative indices: Python adds this length to a negative index before calling
   shapes_item, so with 5 shapes s[-1] arrives as 4 and s[-9] as -4. */
static Py_ssize_t shapes_length(PyObject* self) {
  return bench_shapes_count(((HandleObject*)self)->handle);
}

static PyObject* shapes_item(PyObject* self, Py_ssize_t index) {
  /* Without this check the cast would wrap large indices: 4294967296 would become 0 and return the
     first shape. */
  if (index < INT32_MIN || index > INT32_MAX) {
    PyErr_SetString(PyExc_IndexError, "list index out of range");
    return NULL;
  }
  BenchObjectOut out = {NULL, 0};
  /* Any status but 0 is reported as a bad index, including for an index that is still negative
     after Python's adjustment. */
  if (bench_shapes_item(((HandleObject*)self)->handle, (int32_t)index, &out) != 0) {
    PyErr_SetString(PyExc_IndexError, "list index out of range");
    return NULL;
  }
  if (!out.handle) Py_RETURN_NONE;
  return new_handle_object(&ShapeType, out.handle);
}

/* Without this slot Python would iterate by calling shapes_item with 0, 1, 2 and so on until an
   IndexError; with it, a loop goes through the native enumerator. */
static PyObject* shapes_iter(PyObject* self) {
  BenchObjectOut out = {NULL, 0};
  if (bench_shapes_enumerator(((HandleObject*)self)->handle, &out) != 0)
    return type_error("no enumerator");
  return new_handle_object(&EnumeratorType, out.handle);
}

static PyObject* enumerator_next(PyObject* self) {
  BenchObjectOut out = {NULL, 0};
  /* Status and handle are separate answers: a nonzero status ends the loop, while status 0 with a
     NULL handle is an element that is None, and the loop goes on. */
  int32_t status = bench_enumerator_move_next(((HandleObject*)self)->handle, &out);
  if (status != 0) return NULL; /* the end: StopIteration */
  if (!out.handle) Py_RETURN_NONE;
  return new_handle_object(&ShapeType, out.handle);
}

static PySequenceMethods shapes_sequence = {
    .sq_length = shapes_length,
    .sq_item = shapes_item,
};

static PyObject* paragraph_alignment(PyObject* self, void* closure) {
  (void)closure;
  return enum_result(text_alignment_members, bench_paragraph_alignment(((HandleObject*)self)->handle));
}

/* Python uses the same slot for deletion, with value NULL, so that case has to be caught before
   enum_arg looks at the object. */
static int paragraph_set_alignment(PyObject* self, PyObject* value, void* closure) {
  (void)closure;
  int32_t v;
  if (!value) {
    type_error("cannot delete the alignment");
    return -1;
  }
  /* Only a member of the enumeration is accepted. A plain int, which the getter returns for a
     value without a member, can't be assigned back. */
  if (enum_arg(value, text_alignment_type, &v)) return -1;
  bench_paragraph_set_alignment(((HandleObject*)self)->handle, v);
  return 0;
}

static PyObject* paragraph_right_to_left(PyObject* self, void* closure) {
  (void)closure;
  return enum_result(nullable_bool_members, bench_paragraph_right_to_left(((HandleObject*)self)->handle));
}

static PyGetSetDef paragraph_getset[] = {
    {"alignment", paragraph_alignment, paragraph_set_alignment, NULL, NULL},
    {"right_to_left", paragraph_right_to_left, NULL, NULL, NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

/* Ticks (kind 0) to a naive datetime, the civil calendar from day 0 = 0001-01-01. */
static PyObject* datetime_of_ticks(int64_t ticks) {
  /* A tick is 100 nanoseconds, so a day has 864000000000 of them. days counts whole days and rest
     is the time of day. */
  int64_t days = ticks / 864000000000LL, rest = ticks % 864000000000LL;
  int64_t z = days + 306 + 365; /* days since 0000-03-01 */
  /* 146097 is the number of days in 400 Gregorian years, after which the calendar repeats; doe is
     the day within that cycle, 0 to 146096. */
  int64_t era = z / 146097, doe = z - era * 146097;
  /* Years here begin in March, which puts the leap day last. The corrections keep that day in its
     own year: for doe 1460, (1460 - 1) / 365 is 3, where plain division would give 4. */
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  /* doy is the day within the March-based year and mp its month, with 0 for March. Continuing with
     doe 1460: doy is 1460 - 1095 = 365 and mp is 1827 / 153 = 11. */
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
  /* The term subtracted is the number of days before month mp. For doy 365 and mp 11 it is 337,
     giving day 29, and 11 - 9 gives month 2: the 29th of February. */
  int day = (int)(doy - (153 * mp + 2) / 5 + 1), month = (int)(mp < 10 ? mp + 3 : mp - 9);
  int year = (int)(yoe + era * 400 + (month <= 2));
  /* Python's datetime stops at microseconds, so the last tick digit is cut off: a rest of 12345678
     becomes 1234567, that is 1 second and 234567 microseconds. */
  int64_t us = rest / 10;
  return PyDateTime_FromDateAndTime(year, month, day, (int)(us / 3600000000LL), (int)(us / 60000000 % 60),
                                    (int)(us / 1000000 % 60), (int)(us % 1000000));
}

static PyObject* document_created_time(PyObject* self, void* closure) {
  (void)closure;
  BenchDateTime out = {0, 0};
  bench_document_created_time(((HandleObject*)self)->handle, &out);
  /* The mask clears the top two bits, which hold the kind in a .NET DateTime, and leaves 62 bits
     of ticks. The value is therefore never negative, as the divisions in datetime_of_ticks
     require. */
  return datetime_of_ticks(out.value & 0x3FFFFFFFFFFFFFFFLL);
}

static PyGetSetDef document_getset[] = {
    {"created_time", document_created_time, NULL, NULL, NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

static PyObject* document_get_custom(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
  BenchString name;
  if (nargs != 2) return type_error("get_custom_property_value() takes 2 arguments here");
  if (string_arg(args[0], &name)) return NULL;
  PyObject* holder = args[1];
  /* The size test protects PyList_GET_ITEM, which does no bounds check. Items after the first are
     neither read nor changed. */
  if (!PyList_Check(holder) || PyList_GET_SIZE(holder) < 1) return type_error("a list holder is expected");
  PyObject* item = PyList_GET_ITEM(holder, 0);
  if (!PyBool_Check(item)) return type_error("a bool is expected");
  uint8_t out = 0;
  bench_document_get_custom_bool(((HandleObject*)self)->handle, &name, item == Py_True, &out);
  PyObject* result = PyBool_FromLong(out);
  /* PyList_SetItem takes over the reference to result and drops the old item, so neither is
     released here. The caller sees the output in its own list; the method returns None. */
  if (PyList_SetItem(holder, 0, result) < 0) return NULL;
  Py_RETURN_NONE;
}

static PyObject* document_set_custom(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
  BenchString name;
  int32_t value;
  if (nargs != 2) return type_error("set_custom_property_value() takes 2 arguments here");
  if (string_arg(args[0], &name)) return NULL;
  /* The bool test must precede as_int32: bool is a subclass of int, so True would otherwise be
     passed on as 1. This path makes no native call. */
  if (PyBool_Check(args[1])) Py_RETURN_NONE; /* the first overload, never benchmarked */
  if (as_int32(args[1], &value)) return NULL;
  bench_document_set_custom_int(((HandleObject*)self)->handle, &name, value);
  Py_RETURN_NONE;
}

static PyMethodDef document_methods[] = {
    {"get_custom_property_value", (PyCFunction)(void (*)(void))document_get_custom, METH_FASTCALL, NULL},
    {"set_custom_property_value", (PyCFunction)(void (*)(void))document_set_custom, METH_FASTCALL, NULL},
    {NULL, NULL, 0, NULL},
};

/* Defines a handle-owning type; the trailing arguments are further slots. The name must be a
   string literal, as it is joined to the module prefix at compile time. */
#define HANDLE_TYPE(var, name, ...)                                                        \
  static PyTypeObject var = {PyVarObject_HEAD_INIT(NULL, 0).tp_name = "velmor_bench_limit." name, \
                             .tp_basicsize = sizeof(HandleObject), .tp_flags = Py_TPFLAGS_DEFAULT, \
                             .tp_dealloc = handle_dealloc, __VA_ARGS__};

/* Types given tp_new can be created from Python. The others, ShapeCollection, AutoShape,
   LayoutSlide and ShapeEnumerator, come only from the native calls above. */
HANDLE_TYPE(SlideType, "Slide", .tp_new = slide_new, .tp_getset = slide_getset)
HANDLE_TYPE(ShapeCollectionType, "ShapeCollection", .tp_as_sequence = &shapes_sequence,
            .tp_iter = shapes_iter)
HANDLE_TYPE(ShapeType, "AutoShape")
HANDLE_TYPE(LayoutSlideType, "LayoutSlide")
HANDLE_TYPE(EnumeratorType, "ShapeEnumerator", .tp_iter = PyObject_SelfIter, .tp_iternext = enumerator_next)
HANDLE_TYPE(ParagraphFormatType, "ParagraphFormat", .tp_new = slide_new, .tp_getset = paragraph_getset)
HANDLE_TYPE(DocumentPropertiesType, "DocumentProperties", .tp_new = slide_new,
            .tp_getset = document_getset, .tp_methods = document_methods)

/* ---- the types ---- */

static PyTypeObject ColorType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "velmor_bench_limit.Color",
    .tp_basicsize = sizeof(ColorObject),
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_methods = color_methods,
    .tp_members = color_members,
};

static PyTypeObject PointType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "velmor_bench_limit.Point",
    .tp_basicsize = sizeof(PointObject),
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_new = point_new,
    .tp_methods = point_methods,
    .tp_members = point_members,
};

/* PyType_Ready copies tp_dealloc from here into SolidBrush and HatchBrush, which name none of
   their own; this is how their handles get released. */
static PyTypeObject BrushType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "velmor_bench_limit.Brush",
    .tp_basicsize = sizeof(HandleObject),
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    .tp_dealloc = handle_dealloc,
};

static PyTypeObject SolidBrushType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "velmor_bench_limit.SolidBrush",
    .tp_basicsize = sizeof(HandleObject),
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_new = solid_brush_new,
    .tp_getset = solid_brush_getset,
};

/* Calling the class goes to tp_vectorcall and avoids building an argument tuple;
   HatchBrush.__new__ still goes through tp_new. The two must keep accepting the same arguments. */
static PyTypeObject HatchBrushType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "velmor_bench_limit.HatchBrush",
    .tp_basicsize = sizeof(HandleObject),
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_new = hatch_brush_new,
    .tp_vectorcall = hatch_brush_vectorcall,
    .tp_getset = hatch_brush_getset,
};

/* Not derived from Brush, so it has to name handle_dealloc itself. */
static PyTypeObject StringCollectionType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "velmor_bench_limit.StringCollection",
    .tp_basicsize = sizeof(HandleObject),
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_new = string_collection_new,
    .tp_vectorcall = string_collection_vectorcall,
    .tp_dealloc = handle_dealloc,
};

/* ---- module functions for the driver ---- */

/* use_enums(hatch_style, printer_unit): the IntEnum classes the calls take
 * and return. */
static PyObject* use_enums(PyObject* module, PyObject* const* args, Py_ssize_t nargs) {
  (void)module;
  if (nargs != 2 || !PyType_Check(args[0]) || !PyType_Check(args[1]))
    return type_error("use_enums(hatch_style, printer_unit)");
  PyObject* members = PyObject_GetAttrString(args[0], "_value2member_map_");
  if (!members) return NULL;
  /* enum_result reads the map with PyDict calls, which need a real dict. */
  if (!PyDict_Check(members)) {
    Py_DECREF(members);
    return type_error("an IntEnum class is expected");
  }
  /* Nothing is replaced until all checks have passed, so a failed call keeps the earlier
     enumerations. The reference to members moves into the variable, whereas the classes are
     borrowed from args and need a Py_INCREF first. */
  Py_XSETREF(hatch_style_members, members);
  Py_INCREF(args[0]);
  Py_XSETREF(hatch_style_type, (PyTypeObject*)args[0]);
  Py_INCREF(args[1]);
  Py_XSETREF(printer_unit_type, (PyTypeObject*)args[1]);
  Py_RETURN_NONE;
}

/* use_presentation_enums(text_alignment, nullable_bool): the IntFlag
 * classes the presentation calls take and return. */
static PyObject* use_presentation_enums(PyObject* module, PyObject* const* args, Py_ssize_t nargs) {
  (void)module;
  if (nargs != 2 || !PyType_Check(args[0]) || !PyType_Check(args[1]))
    return type_error("use_presentation_enums(text_alignment, nullable_bool)");
  PyObject* alignment = PyObject_GetAttrString(args[0], "_value2member_map_");
  /* The second map is fetched only if the first was found; otherwise the pending exception would
     be overwritten. On failure the first is released and the stored maps stay as they were. */
  PyObject* nullable = alignment ? PyObject_GetAttrString(args[1], "_value2member_map_") : NULL;
  if (!nullable) {
    Py_XDECREF(alignment);
    return NULL;
  }
  Py_XSETREF(text_alignment_members, alignment);
  Py_XSETREF(nullable_bool_members, nullable);
  Py_INCREF(args[0]);
  Py_XSETREF(text_alignment_type, (PyTypeObject*)args[0]);
  Py_RETURN_NONE;
}

/* native_counts(): {function name: calls} of the shared native functions. */
static PyObject* native_counts(PyObject* module, PyObject* unused) {
  (void)module, (void)unused;
  PyObject* out = PyDict_New();
  const uint64_t* counts = bench_counts();
  const char* const* names = bench_count_names();
  /* The two native arrays run in parallel and a NULL name ends them. An error clears out, which
     also ends the loop and makes the function return NULL with the exception set. */
  for (int i = 0; out && names[i]; ++i) {
    PyObject* n = PyLong_FromUnsignedLongLong(counts[i]);
    if (!n || PyDict_SetItemString(out, names[i], n) < 0) Py_CLEAR(out);
    /* The dictionary holds its own reference to the number, so this one is dropped in every case. */
    Py_XDECREF(n);
  }
  return out;
}

static PyObject* reset_native_counts(PyObject* module, PyObject* unused) {
  (void)module, (void)unused;
  bench_reset_counts();
  Py_RETURN_NONE;
}

static PyMethodDef module_methods[] = {
    {"use_enums", (PyCFunction)(void (*)(void))use_enums, METH_FASTCALL, NULL},
    {"use_presentation_enums", (PyCFunction)(void (*)(void))use_presentation_enums, METH_FASTCALL, NULL},
    {"native_counts", native_counts, METH_NOARGS, NULL},
    {"reset_native_counts", reset_native_counts, METH_NOARGS, NULL},
    {NULL, NULL, 0, NULL},
};

/* The size -1 says that the module keeps its state in C globals, here the enumerations and
   runtime_types, and so doesn't support several interpreters. */
static struct PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "velmor_bench_limit", NULL, -1, module_methods, NULL, NULL, NULL, NULL,
};

PyMODINIT_FUNC PyInit_velmor_bench_limit(void) {
  /* The bases must be set before PyType_Ready, which copies the inherited slots, tp_dealloc among
     them. */
  SolidBrushType.tp_base = &BrushType;
  HatchBrushType.tp_base = &BrushType;
  PyTypeObject* types[] = {&ColorType, &PointType, &BrushType, &SolidBrushType, &HatchBrushType,
                           &StringCollectionType, &StaticType, &BrushesType, &PrinterUnitConvertType,
                           &SlideType, &ShapeCollectionType, &ShapeType, &LayoutSlideType, &EnumeratorType,
                           &ParagraphFormatType, &DocumentPropertiesType};
  /* Fills the table through which PyDateTime_FromDateAndTime is called. The macro gives no result,
     so the pointer is tested to detect a failed import. */
  PyDateTime_IMPORT;
  if (!PyDateTimeAPI) return NULL;
  for (size_t i = 0; i < sizeof types / sizeof *types; ++i)
    if (PyType_Ready(types[i]) < 0) return NULL;

  StaticObject* red = PyObject_New(StaticObject, &StaticType);
  if (!red) return NULL;
  red->get = brushes_red;
  /* A static type refuses attribute assignment, so the descriptor is written directly into
     tp_dict, which exists only after PyType_Ready. The dictionary takes its own reference, hence
     the Py_DECREF whether or not this succeeded. */
  int failed = PyDict_SetItemString(BrushesType.tp_dict, "red", (PyObject*)red);
  Py_DECREF(red);
  if (failed) return NULL;
  /* Tells Python's attribute cache that the dictionary was changed behind its back. */
  PyType_Modified(&BrushesType);

  /* The key must match the name that bench_type_name builds, letter for letter, or layout_slide
     raises "unknown runtime class". A further runtime class needs its own entry here. */
  runtime_types = Py_BuildValue("{sO}", "Velmor.Revuza.LayoutSlide", (PyObject*)&LayoutSlideType);
  if (!runtime_types) return NULL;

  PyObject* m = PyModule_Create(&module_def);
  if (!m) return NULL;
  for (size_t i = 0; i < sizeof types / sizeof *types; ++i) {
    /* The part after the last dot becomes the module attribute: "velmor_bench_limit.Color" gives
       Color. Every tp_name must therefore contain a dot. */
    const char* name = strrchr(types[i]->tp_name, '.') + 1;
    /* PyModule_AddObject takes over a reference, but only on success; on failure it is still ours
       and is returned along with the module. */
    Py_INCREF(types[i]);
    if (PyModule_AddObject(m, name, (PyObject*)types[i]) < 0) {
      Py_DECREF(types[i]);
      Py_DECREF(m);
      return NULL;
    }
  }
  return m;
}
