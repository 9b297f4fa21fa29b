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
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <structmember.h>

#include "native.h"

/* ---- helpers ---- */

static int as_int32(PyObject* o, int32_t* out) {
  long v = PyLong_AsLong(o);
  if (v == -1 && PyErr_Occurred()) return -1;
  if (v < INT32_MIN || v > INT32_MAX) {
    PyErr_SetString(PyExc_OverflowError, "value out of the Int32 range");
    return -1;
  }
  *out = (int32_t)v;
  return 0;
}

static PyObject* type_error(const char* what) {
  PyErr_SetString(PyExc_TypeError, what);
  return NULL;
}

/* The enumerations, handed over by the driver (use_enums). */
static PyTypeObject* hatch_style_type;
static PyObject* hatch_style_members; /* its _value2member_map_ */
static PyTypeObject* printer_unit_type;

static int enum_arg(PyObject* o, PyTypeObject* type, int32_t* out) {
  if (!type || !PyObject_TypeCheck(o, type)) {
    type_error("an enumeration member is expected");
    return -1;
  }
  return as_int32(o, out);
}

/* ---- Color, Point ---- */

typedef struct {
  PyObject_HEAD
  BenchColor rec;
} ColorObject;

typedef struct {
  PyObject_HEAD
  BenchPoint rec;
} PointObject;

static PyTypeObject ColorType, PointType;

static PyObject* new_color(const BenchColor* rec) {
  ColorObject* c = PyObject_New(ColorObject, &ColorType);
  if (c) c->rec = *rec;
  return (PyObject*)c;
}

static PyObject* color_from_argb(PyObject* unused, PyObject* const* args, Py_ssize_t nargs) {
  (void)unused;
  int32_t a, r, g, b;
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

static PyMemberDef color_members[] = {
    {"a", T_UBYTE, offsetof(ColorObject, rec.a), READONLY, NULL},
    {"r", T_UBYTE, offsetof(ColorObject, rec.r), READONLY, NULL},
    {"g", T_UBYTE, offsetof(ColorObject, rec.g), READONLY, NULL},
    {"b", T_UBYTE, offsetof(ColorObject, rec.b), READONLY, NULL},
    {NULL, 0, 0, 0, NULL},
};

static PyObject* point_new(PyTypeObject* type, PyObject* args, PyObject* kwds) {
  int x, y;
  static char* keywords[] = {"x", "y", NULL};
  if (!PyArg_ParseTupleAndKeywords(args, kwds, "ii", keywords, &x, &y)) return NULL;
  PointObject* p = (PointObject*)type->tp_alloc(type, 0);
  if (p) p->rec.x = x, p->rec.y = y;
  return (PyObject*)p;
}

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

static PyMemberDef point_members[] = {
    {"x", T_INT, offsetof(PointObject, rec.x), READONLY, NULL},
    {"y", T_INT, offsetof(PointObject, rec.y), READONLY, NULL},
    {NULL, 0, 0, 0, NULL},
};

/* ---- objects holding a handle ---- */

typedef struct {
  PyObject_HEAD
  void* handle;
} HandleObject;

static PyTypeObject BrushType, SolidBrushType, HatchBrushType, StringCollectionType;

static void handle_dealloc(PyObject* self) {
  void* handle = ((HandleObject*)self)->handle;
  if (handle) bench_free_instance(handle);
  Py_TYPE(self)->tp_free(self);
}

static PyObject* new_handle_object(PyTypeObject* type, void* handle) {
  HandleObject* o = (HandleObject*)type->tp_alloc(type, 0);
  if (o) o->handle = handle;
  return (PyObject*)o;
}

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

static PyObject* hatch_brush_make(PyTypeObject* type, PyObject* const* args, Py_ssize_t nargs) {
  int32_t style;
  if (nargs != 3) return type_error("HatchBrush() takes 3 arguments here");
  if (enum_arg(args[0], hatch_style_type, &style)) return NULL;
  if (!PyObject_TypeCheck(args[1], &ColorType) || !PyObject_TypeCheck(args[2], &ColorType))
    return type_error("colours are expected");
  void* h = bench_hatch_brush_new(style, &((ColorObject*)args[1])->rec, &((ColorObject*)args[2])->rec);
  return new_handle_object(type, h);
}

static PyObject* hatch_brush_style(PyObject* self, void* closure) {
  (void)closure;
  int32_t value = bench_hatch_brush_style(((HandleObject*)self)->handle);
  PyObject* key = PyLong_FromLong(value);
  if (!key) return NULL;
  PyObject* member = hatch_style_members ? PyDict_GetItemWithError(hatch_style_members, key) : NULL;
  if (member) {
    Py_DECREF(key);
    Py_INCREF(member);
    return member;
  }
  if (PyErr_Occurred()) {
    Py_DECREF(key);
    return NULL;
  }
  return key; /* a value without a member: the plain int */
}

static PyGetSetDef hatch_brush_getset[] = {
    {"hatch_style", hatch_brush_style, NULL, NULL, NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

static PyObject* string_collection_make(PyTypeObject* type, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 1 || !PyList_Check(args[0])) return type_error("StringCollection(list)");
  BenchVariant array = {2, (uint64_t)(uintptr_t)args[0]};
  return new_handle_object(type, bench_string_collection_new(&array));
}

/* The constructors are the types' vectorcalls; tp_new serves the other ways
 * of calling a type. */
static PyObject* hatch_brush_vectorcall(PyObject* type, PyObject* const* args, size_t nargsf,
                                        PyObject* kwnames) {
  if (kwnames && PyTuple_GET_SIZE(kwnames)) return type_error("no keyword arguments here");
  return hatch_brush_make((PyTypeObject*)type, args, PyVectorcall_NARGS(nargsf));
}

static PyObject* hatch_brush_new(PyTypeObject* type, PyObject* args, PyObject* kwds) {
  if (no_keywords(kwds)) return NULL;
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
  PyObject_HEAD
  PyObject* (*get)(void);
} StaticObject;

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

static PyObject* brushes_red(void) { return new_handle_object(&BrushType, bench_brushes_red()); }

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
  double value = PyFloat_AsDouble(args[0]);
  if (value == -1.0 && PyErr_Occurred()) return NULL;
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

static PyTypeObject HatchBrushType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "velmor_bench_limit.HatchBrush",
    .tp_basicsize = sizeof(HandleObject),
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_new = hatch_brush_new,
    .tp_vectorcall = hatch_brush_vectorcall,
    .tp_getset = hatch_brush_getset,
};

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
  if (!PyDict_Check(members)) {
    Py_DECREF(members);
    return type_error("an IntEnum class is expected");
  }
  Py_XSETREF(hatch_style_members, members);
  Py_INCREF(args[0]);
  Py_XSETREF(hatch_style_type, (PyTypeObject*)args[0]);
  Py_INCREF(args[1]);
  Py_XSETREF(printer_unit_type, (PyTypeObject*)args[1]);
  Py_RETURN_NONE;
}

/* native_counts(): {function name: calls} of the shared native functions. */
static PyObject* native_counts(PyObject* module, PyObject* unused) {
  (void)module, (void)unused;
  PyObject* out = PyDict_New();
  const uint64_t* counts = bench_counts();
  const char* const* names = bench_count_names();
  for (int i = 0; out && names[i]; ++i) {
    PyObject* n = PyLong_FromUnsignedLongLong(counts[i]);
    if (!n || PyDict_SetItemString(out, names[i], n) < 0) Py_CLEAR(out);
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
    {"native_counts", native_counts, METH_NOARGS, NULL},
    {"reset_native_counts", reset_native_counts, METH_NOARGS, NULL},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "velmor_bench_limit", NULL, -1, module_methods, NULL, NULL, NULL, NULL,
};

PyMODINIT_FUNC PyInit_velmor_bench_limit(void) {
  SolidBrushType.tp_base = &BrushType;
  HatchBrushType.tp_base = &BrushType;
  PyTypeObject* types[] = {&ColorType, &PointType, &BrushType, &SolidBrushType, &HatchBrushType,
                           &StringCollectionType, &StaticType, &BrushesType, &PrinterUnitConvertType};
  for (size_t i = 0; i < sizeof types / sizeof *types; ++i)
    if (PyType_Ready(types[i]) < 0) return NULL;

  StaticObject* red = PyObject_New(StaticObject, &StaticType);
  if (!red) return NULL;
  red->get = brushes_red;
  int failed = PyDict_SetItemString(BrushesType.tp_dict, "red", (PyObject*)red);
  Py_DECREF(red);
  if (failed) return NULL;
  PyType_Modified(&BrushesType);

  PyObject* m = PyModule_Create(&module_def);
  if (!m) return NULL;
  for (size_t i = 0; i < sizeof types / sizeof *types; ++i) {
    const char* name = strrchr(types[i]->tp_name, '.') + 1;
    Py_INCREF(types[i]);
    if (PyModule_AddObject(m, name, (PyObject*)types[i]) < 0) {
      Py_DECREF(types[i]);
      Py_DECREF(m);
      return NULL;
    }
  }
  return m;
}
