// Shared declarations of the drawing module's native value types: Point,
// PointF, Size, SizeF, Rectangle, RectangleF and Color.
//
// A value object holds the managed value itself (the payload record, in the
// layout the interop classes read and write), never a managed handle. Fields
// are read and written here; everything else is computed by the static
// members of the type's interop class, which receive pointers to copies of
// payload records and fill caller-provided output records.
#pragma once

#include <cstdarg>

#include <string>

#include "py_protocol_hosts.h"
#include "py_wrappers.h"

#include "py_drawing_records.h"

// Python objects: the object header followed by the payload.
template <typename Record>
struct PyShValueObject {
    PyObject_HEAD
    Record value;
};
using PyShPointObject = PyShValueObject<ShlPointObject>;
using PyShPointFObject = PyShValueObject<ShlPointFObject>;
using PyShSizeObject = PyShValueObject<ShlSizeObject>;
using PyShSizeFObject = PyShValueObject<ShlSizeFObject>;
using PyShRectangleObject = PyShValueObject<ShlRectangleObject>;
using PyShRectangleFObject = PyShValueObject<ShlRectangleFObject>;
using PyShColorObject = PyShValueObject<ShlColorObject>;

template <typename Record>
Record& value_of(PyObject* object) {
    return reinterpret_cast<PyShValueObject<Record>*>(object)->value;
}

// ---------------------------------------------------------------------------
// Type objects.

extern PyTypeObject wrpPye_tyds_FFFFFFFF_Point;
extern PyTypeObject wrpPye_tyds_FFFFFFFF_PointF;
extern PyTypeObject wrpPye_tyds_FFFFFFFF_Size;
extern PyTypeObject wrpPye_tyds_FFFFFFFF_SizeF;
extern PyTypeObject wrpPye_tyds_FFFFFFFF_Rectangle;
extern PyTypeObject wrpPye_tyds_FFFFFFFF_RectangleF;
extern PyTypeObject wrpPye_tyds_FFFFFFFF_Color;

// ---------------------------------------------------------------------------
// Conversion functions: the copying converter (entry 0 of "_C_APITV1_"), the
// pointing converter (entry 0 of "_C_APIT_") and the result builder (entry 1
// of both). The converters answer 1, or 0 with TypeError set.
extern "C" {
VELMOR_API int fn_conv_py_point_to_clr_point_v1(PyObject* object, ShlPointObject* record);
VELMOR_API int fn_conv_py_point_to_clr_point_v0(PyObject* object, ShlPointObject** record);
VELMOR_API PyObject* fn_conv_clr_point_to_py_point(const ShlPointObject* record);
VELMOR_API int fn_conv_py_point_f_to_clr_point_f_v1(PyObject* object, ShlPointFObject* record);
VELMOR_API int fn_conv_py_point_f_to_clr_point_f_v0(PyObject* object, ShlPointFObject** record);
VELMOR_API PyObject* fn_conv_clr_point_f_to_py_point_f(const ShlPointFObject* record);
VELMOR_API int fn_conv_py_size_to_clr_size_v1(PyObject* object, ShlSizeObject* record);
VELMOR_API int fn_conv_py_size_to_clr_size_v0(PyObject* object, ShlSizeObject** record);
VELMOR_API PyObject* fn_conv_clr_size_to_py_size(const ShlSizeObject* record);
VELMOR_API int fn_conv_py_size_f_to_clr_size_f_v1(PyObject* object, ShlSizeFObject* record);
VELMOR_API int fn_conv_py_size_f_to_clr_size_f_v0(PyObject* object, ShlSizeFObject** record);
VELMOR_API PyObject* fn_conv_clr_size_f_to_py_size_f(const ShlSizeFObject* record);
VELMOR_API int fn_conv_py_rectangle_to_clr_rectangle_v1(PyObject* object,
                                                        ShlRectangleObject* record);
VELMOR_API int fn_conv_py_rectangle_to_clr_rectangle_v0(PyObject* object,
                                                        ShlRectangleObject** record);
VELMOR_API PyObject* fn_conv_clr_rectangle_to_py_rectangle(const ShlRectangleObject* record);
VELMOR_API int fn_conv_py_rectangle_f_to_clr_rectangle_f_v1(PyObject* object,
                                                            ShlRectangleFObject* record);
VELMOR_API int fn_conv_py_rectangle_f_to_clr_rectangle_f_v0(PyObject* object,
                                                            ShlRectangleFObject** record);
VELMOR_API PyObject* fn_conv_clr_rectangle_f_to_py_rectangle_f(const ShlRectangleFObject* record);
VELMOR_API int fn_conv_py_color_to_clr_color_v1(PyObject* object, ShlColorObject* record);
VELMOR_API int fn_conv_py_color_to_clr_color_v0(PyObject* object, ShlColorObject** record);
VELMOR_API PyObject* fn_conv_clr_color_to_py_color(const ShlColorObject* record);
}

// ---------------------------------------------------------------------------
// Validity gates (true with TypeError pending when the host is unusable) and
// the exported queries (true with the host's text, nothing raised).
bool wrpPy_uafn_A31206A9_Point_invalidate();
bool wrpPy_uafn_EDE1485C_PointF_invalidate();
bool wrpPy_uafn_9AEB81BC_Size_invalidate();
bool wrpPy_uafn_3C9568BB_SizeF_invalidate();
bool wrpPy_uafn_56D518C3_Rectangle_invalidate();
bool wrpPy_uafn_9003D9E4_RectangleF_invalidate();
bool wrpPy_uafn_52DA2AC5_Color_invalidate();
bool wrpPy_bltp_A31206A9_Point_is_not_valid(std::string& message);
bool wrpPy_bltp_EDE1485C_PointF_is_not_valid(std::string& message);
bool wrpPy_bltp_9AEB81BC_Size_is_not_valid(std::string& message);
bool wrpPy_bltp_3C9568BB_SizeF_is_not_valid(std::string& message);
bool wrpPy_bltp_56D518C3_Rectangle_is_not_valid(std::string& message);
bool wrpPy_bltp_9003D9E4_RectangleF_is_not_valid(std::string& message);
bool wrpPy_bltp_52DA2AC5_Color_is_not_valid(std::string& message);

// Static-member installers (mixed methods, named colours): 0, or -1 with
// ImportError (-1020) set.
int wrpPy_eypi_56D518C3_Rectangle();
int wrpPy_eypi_9003D9E4_RectangleF();
int wrpPy_eypi_52DA2AC5_Color();

// Marks the seven value types, adds them to `root` in the module's order,
// runs their installers and publishes their two capsules each. 0, or -1 with
// ImportError set (the caller releases the module).
int wrpPy_add_native_value_types(PyObject* root);
// Readies the seven types in the module's order (done again by the hook
// above when the builder has not called it). 0, or -1 with ImportError set.
int wrpPy_ready_native_value_types();

// ---------------------------------------------------------------------------
// What every value type shares.

// Per record: its type object, converters, builder and validity gate.
template <typename Record>
struct PyShValueTraits;

#define VELMOR_VALUE_TRAITS(RECORD, TYPE, WORD, GATE)                                    \
    template <>                                                                          \
    struct PyShValueTraits<RECORD> {                                                     \
        static PyTypeObject* type() { return &TYPE; }                                    \
        static int copy(PyObject* o, void* r) {                                          \
            return fn_conv_py_##WORD##_to_clr_##WORD##_v1(o, static_cast<RECORD*>(r));  \
        }                                                                                \
        static PyObject* build(const RECORD& r) { return fn_conv_clr_##WORD##_to_py_##WORD(&r); } \
        static bool invalidate() { return GATE(); }                                      \
    };
VELMOR_VALUE_TRAITS(ShlPointObject, wrpPye_tyds_FFFFFFFF_Point, point,
                    wrpPy_uafn_A31206A9_Point_invalidate)
VELMOR_VALUE_TRAITS(ShlPointFObject, wrpPye_tyds_FFFFFFFF_PointF, point_f,
                    wrpPy_uafn_EDE1485C_PointF_invalidate)
VELMOR_VALUE_TRAITS(ShlSizeObject, wrpPye_tyds_FFFFFFFF_Size, size,
                    wrpPy_uafn_9AEB81BC_Size_invalidate)
VELMOR_VALUE_TRAITS(ShlSizeFObject, wrpPye_tyds_FFFFFFFF_SizeF, size_f,
                    wrpPy_uafn_3C9568BB_SizeF_invalidate)
VELMOR_VALUE_TRAITS(ShlRectangleObject, wrpPye_tyds_FFFFFFFF_Rectangle, rectangle,
                    wrpPy_uafn_56D518C3_Rectangle_invalidate)
VELMOR_VALUE_TRAITS(ShlRectangleFObject, wrpPye_tyds_FFFFFFFF_RectangleF, rectangle_f,
                    wrpPy_uafn_9003D9E4_RectangleF_invalidate)
VELMOR_VALUE_TRAITS(ShlColorObject, wrpPye_tyds_FFFFFFFF_Color, color,
                    wrpPy_uafn_52DA2AC5_Color_invalidate)
#undef VELMOR_VALUE_TRAITS

// "O&" converters for argument parsing.
template <typename Record>
int fn_value_arg(PyObject* object, void* record) {
    return PyShValueTraits<Record>::copy(object, record);
}
int fn_int32_arg(PyObject* object, void* out);   // fn_conv_py_long_to_clr_int32
int fn_single_arg(PyObject* object, void* out);  // fn_conv_py_float_to_clr_float
// The constructors' integer fields, on every level as the argument parser of
// 3.10 and later takes "i" (into an int32_t) and "b" (into a uint8_t): an
// int or an int subclass counts by its value and any other object by its
// __index__; an object without it (a float, a Decimal, a Fraction) is
// refused, never truncated. That parser's texts, its range checks included.
int fn_int_field_arg(PyObject* object, void* out);
int fn_byte_field_arg(PyObject* object, void* out);
// The floating fields, into a double, as the parser of 3.8 and later takes
// "d": an object with __index__ but no __float__ counts by its index too.
int fn_double_field_arg(PyObject* object, void* out);

// NULL when an error is pending after a managed call, else the value result.
template <typename Record>
PyObject* fn_value_result(const Record& record) {
    if (PyErr_Occurred())
        return nullptr;
    return PyShValueTraits<Record>::build(record);
}
PyObject* fn_none_result();
PyObject* fn_bool_result(uint8_t value);  // the low byte counts

// Raises the gate's TypeError for an operation whose managed member was not
// bound; always NULL. `gate` must report the host as failed.
PyObject* fn_unbound_member(bool (*gate)());

// The overload trial of a method group: each failed parse is kept by the
// engine's trial failures; when every trial failed, TypeError carries the
// list of their texts, as for the generated types.
// One "O&" pair of a parse: the converter and its target.
struct PyShConvPair {
    int (*converter)(PyObject*, void*);
    void* target;
};
inline void fn_conv_pairs(PyShConvPair*) {}
template <typename C, typename T, typename... P>
void fn_conv_pairs(PyShConvPair* table, C converter, T* target, P... rest) {
    *table = {reinterpret_cast<int (*)(PyObject*, void*)>(converter), static_cast<void*>(target)};
    fn_conv_pairs(table + 1, rest...);
}

// The arguments of a call: a vectorcall's array (the keywords' names at its
// end) or a tuple with a dictionary. Positional arguments are read from the
// array; the tuple and the dictionary for the argument parser are made only
// when it is needed (keywords, or an error text).
class PyShArgs {
public:
    PyShArgs(PyObject* const* items, Py_ssize_t count, PyObject* kwnames)
        : items_(items), count_(count), kwnames_(kwnames) {}
    PyShArgs(PyObject* tuple, PyObject* kwargs)
        : items_(&PyTuple_GET_ITEM(tuple, 0)), count_(PyTuple_GET_SIZE(tuple)), tuple_(tuple), dict_(kwargs) {}
    ~PyShArgs();
    PyShArgs(const PyShArgs&) = delete;
    PyShArgs& operator=(const PyShArgs&) = delete;

    Py_ssize_t size() const { return count_; }
    PyObject* item(Py_ssize_t i) const { return items_[i]; }
    bool has_keywords() const;
    // Parses like PyArg_ParseTupleAndKeywords with a format of "O&" pairs,
    // the converters and targets following the keywords; 1, or 0 with the
    // error set. Exactly as many positional arguments as pairs, and no
    // keyword, are converted directly.
    template <typename... P>
    int parse(const char* format, const char* const* keywords, P... pairs) {
        constexpr size_t n = sizeof...(P) / 2;
        PyShConvPair table[n];
        fn_conv_pairs(table, pairs...);
        if (count_ == static_cast<Py_ssize_t>(n) && !has_keywords())
            return convert(table, n);
        return parse_v(format, keywords, pairs...);
    }
    int parse_v(const char* format, const char* const* keywords, ...);
    // Converts the positional arguments with `table` (one pair each): 1, or
    // 0 with the converter's error, what earlier converters hold released.
    int convert(const PyShConvPair* table, size_t n) const;
    // 1 parsed; 0 failed with the error set; -1 (only with `defer`) more
    // positional arguments than a format of "O&" pairs takes, no error set.
    int vparse(const char* format, const char* const* keywords, va_list vargs, bool defer, size_t* arity);

private:
    bool materialize();  // the tuple and the dictionary; false with the error set

    PyObject* const* items_;
    Py_ssize_t count_;
    PyObject* kwnames_ = nullptr;
    PyObject* tuple_ = nullptr;  // borrowed (given) or own (made)
    PyObject* dict_ = nullptr;
    bool own_ = false;
    PyShLockMark mark_{nullptr};  // made with them
};

// A method entry of the fast calling convention over F (METH_FASTCALL |
// METH_KEYWORDS), and one of the tuple convention (the mixed methods' rows).
template <PyObject* (*F)(PyObject*, PyShArgs&)>
PyObject* fn_vector_entry(PyObject* self, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    PyShArgs arguments(args, PyVectorcall_NARGS(nargsf), kwnames);
    return F(self, arguments);
}
template <PyObject* (*F)(PyObject*, PyShArgs&)>
PyObject* fn_varargs_entry(PyObject* self, PyObject* args, PyObject* kwargs) {
    PyShArgs arguments(args, kwargs);
    return F(self, arguments);
}

// The value types' own overload trial, with the generated trial's rule: a
// refusal is kept as one message of the list and the next overload is
// tried; any other error (an interrupt, MemoryError) ends the trial as it is.
class PyShOverloadTrial {
public:
    // True when the arguments parse with `format` (of "O&" pairs) and
    // `keywords`; the converters and targets follow. False without trying
    // once the trial has ended.
    template <typename... P>
    bool attempt(PyShArgs& args, const char* format, const char* const* keywords, P... pairs) {
        constexpr size_t n = sizeof...(P) / 2;
        if (ended_)
            return false;
        if (!args.has_keywords()) {
            if (args.size() > static_cast<Py_ssize_t>(n)) {
                failures_.keep_too_many(n, args.size());  // the parser's text, made only if every attempt fails
                return false;
            }
            if (args.size() == static_cast<Py_ssize_t>(n)) {
                PyShConvPair table[n];
                fn_conv_pairs(table, pairs...);
                if (args.convert(table, n))
                    return true;
                keep_or_end();
                return false;
            }
        }
        return attempt_v(args, format, keywords, pairs...);
    }
    bool attempt_v(PyShArgs& args, const char* format, const char* const* keywords, ...);
    // Raises TypeError with the list of the kept texts, or leaves the error
    // that ended the trial; NULL.
    PyObject* fail() { return ended_ ? nullptr : failures_.raise(); }

private:
    void keep_or_end() {
        if (!failures_.keep_refusal())
            ended_ = true;
    }

    PyShTrialFailures failures_;
    bool ended_ = false;  // an attempt failed with an error that is no refusal (pending)
};

// Constructors take positional arguments only.
bool fn_refuse_keywords(PyObject* kwargs, PyTypeObject* type);

// Field setters: 0, or -1 with the error set (the field keeps its value).
int fn_set_int32_field(PyObject* value, int32_t* field);
int fn_set_double_field(PyObject* value, double* field);

// Host state computed once per type from the type's own host.
template <typename Host>
Host& fn_value_host() {
    static Host host;
    return host;
}

template <typename Host>
bool fn_value_host_is_not_valid(std::string& message) {
    const Host& host = fn_value_host<Host>();
    if (!host.is_not_valid())
        return false;
    message = host.error_msg();
    return true;
}

// ---------------------------------------------------------------------------
// Cast helpers and get_type of the value types.

template <typename Record>
struct PyShValueCastSlots {
    int32_t (*btp_TypeOf)(void** type);
    int32_t (*btp_CastTo)(VariantArg* object, Record* out);
    int32_t (*btp_CastFrom)(const Record* self, void* type, void** object);
    int32_t (*btp_ReInterpretObj)(void* object, Record* out);
    int32_t (*btp_AsUniObj)(const Record* self, void** object);
    int32_t (*btp_CastAs)(void* object, Record* out);
    int32_t (*btp_IsAssignable)(void* object);
    int32_t (*btp_GetType)(const Record* self, void** type);
};

// Shared bodies; `casts` is the type's host slots.
void fn_free_out_handle(void* handle);

template <typename Record>
PyObject* fn_value_type_of(const PyShValueCastSlots<Record>& casts) {
    using T = PyShValueTraits<Record>;
    if (T::invalidate())
        return nullptr;
    if (casts.btp_TypeOf == nullptr)
        return fn_unbound_member(T::invalidate);
    void* type = nullptr;
    const int32_t status = casts.btp_TypeOf(&type);
    return fn_handle_result(status, type, "btp_TypeOf", wrpPyl_convcaps_clr_to_py_C08ECFAB_Type);
}

template <typename Record>
PyObject* fn_value_cast_result(int32_t status, const Record& record) {
    return fn_cast_outcome(status, [&] { return PyShValueTraits<Record>::build(record); }, [] {});
}

template <typename Record>
PyObject* fn_value_cast_to(const PyShValueCastSlots<Record>& casts, PyObject* arg) {
    using T = PyShValueTraits<Record>;
    if (T::invalidate())
        return nullptr;
    VariantArg source;
    if (!fn_cast_source(arg, true, &source))
        return PyShCastOpResult_New(0, nullptr);
    if (casts.btp_CastTo == nullptr)
        return fn_unbound_member(T::invalidate);
    Record out{};
    const int32_t status = casts.btp_CastTo(&source, &out);
    return fn_value_cast_result(status, out);
}

template <typename Record>
PyObject* fn_value_cast_as(const PyShValueCastSlots<Record>& casts, PyObject* arg) {
    using T = PyShValueTraits<Record>;
    if (T::invalidate())
        return nullptr;
    void* handle = nullptr;
    if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(arg, &handle))
        return PyShCastOpResult_New(0, nullptr);
    if (casts.btp_CastAs == nullptr)
        return fn_unbound_member(T::invalidate);
    Record out{};
    const int32_t status = casts.btp_CastAs(handle, &out);
    return fn_value_cast_result(status, out);
}

template <typename Record>
PyObject* fn_value_reinterpret_obj(const PyShValueCastSlots<Record>& casts, PyObject* arg) {
    using T = PyShValueTraits<Record>;
    if (T::invalidate())
        return nullptr;
    void* handle = nullptr;
    if (!fn_reinterpret_source(arg, &handle))
        return nullptr;
    if (casts.btp_ReInterpretObj == nullptr)
        return fn_unbound_member(T::invalidate);
    Record out{};
    const int32_t status = casts.btp_ReInterpretObj(handle, &out);
    if (PyErr_Occurred())
        return nullptr;
    if (status == 0)
        return fn_raise_unexpected_status("btp_ReInterpretObj", status);
    return T::build(out);
}

template <typename Record>
PyObject* fn_value_is_assignable(const PyShValueCastSlots<Record>& casts, PyObject* arg) {
    using T = PyShValueTraits<Record>;
    if (T::invalidate())
        return nullptr;
    void* handle = nullptr;
    if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(arg, &handle))
        Py_RETURN_FALSE;
    if (casts.btp_IsAssignable == nullptr)
        return fn_unbound_member(T::invalidate);
    const int32_t assignable = casts.btp_IsAssignable(handle);
    if (PyErr_Occurred())
        return nullptr;
    return PyBool_FromLong(assignable != 0);
}

// The receiver's boxed value or its managed type (`boxed` picks the member).
template <typename Record>
PyObject* fn_value_handle_of_self(const PyShValueCastSlots<Record>& casts, PyObject* self,
                                  bool boxed) {
    using T = PyShValueTraits<Record>;
    if (boxed && T::invalidate())
        return nullptr;
    auto member = boxed ? casts.btp_AsUniObj : casts.btp_GetType;
    if (member == nullptr)
        return fn_unbound_member(T::invalidate);
    Record copy = value_of<Record>(self);
    void* handle = nullptr;
    const int32_t status = member(&copy, &handle);
    const char* name = boxed ? "btp_AsUniObj" : "btp_GetType";
    if (PyErr_Occurred()) {
        fn_free_out_handle(handle);
        return nullptr;
    }
    if (status == 0 || handle == nullptr) {
        fn_free_out_handle(handle);
        return fn_raise_unexpected_status(name, status);
    }
    return boxed ? wrpPyl_convcaps_clr_to_py_359C4ED8_Object(handle)
                 : wrpPyl_convcaps_clr_to_py_C08ECFAB_Type(handle);
}

template <typename Record>
PyObject* fn_value_cast_from(const PyShValueCastSlots<Record>& casts, PyObject* self,
                             PyObject* arg) {
    using T = PyShValueTraits<Record>;
    void* type = nullptr;
    if (!wrpPyl_trancaps_py_to_clr_C08ECFAB_Type(arg, &type)) {
        PyErr_Format(PyExc_TypeError,
                     "_cast_from() expects a .Net Type argument, got a %.100s object",
                     Py_TYPE(arg)->tp_name);
        return nullptr;
    }
    if (casts.btp_CastFrom == nullptr)
        return fn_unbound_member(T::invalidate);
    Record copy = value_of<Record>(self);
    void* object = nullptr;
    const int32_t status = casts.btp_CastFrom(&copy, type, &object);
    if (PyErr_Occurred()) {
        fn_free_out_handle(object);
        return nullptr;
    }
    if (status == 0) {
        fn_free_out_handle(object);
        return PyShCastOpResult_New(0, nullptr);
    }
    if (object == nullptr)
        return PyShCastOpResult_New(status, nullptr);
    PyObject* value = wrpPyl_convcaps_clr_to_py_359C4ED8_Object(object);
    if (value == nullptr)
        return PyErr_Occurred() ? nullptr : PyShCastOpResult_New(status, nullptr);
    PyObject* cast = PyShCastOpResult_New(status, value);
    Py_DECREF(value);
    return cast;
}

// The eight rows that end every value type's method table, as functions of
// one record type and its host. `HasCastFrom`: the host binds btp_CastFrom.
template <typename Record, typename Host, bool HasCastFrom>
struct PyShValueHelpers {
    static const PyShValueCastSlots<Record>& casts() { return fn_value_host<Host>().casts; }
    static PyObject* type_of(PyObject*, PyObject*) { return fn_value_type_of(casts()); }
    static PyObject* cast_to(PyObject*, PyObject* arg) { return fn_value_cast_to(casts(), arg); }
    static PyObject* cast_from(PyObject* self, PyObject* arg) {
        if (!HasCastFrom)
            return PyShCastOpResult_New(0, nullptr);
        return fn_value_cast_from(casts(), self, arg);
    }
    static PyObject* reinterpret_obj(PyObject*, PyObject* arg) {
        return fn_value_reinterpret_obj(casts(), arg);
    }
    static PyObject* as_uni_obj(PyObject* self, PyObject*) {
        return fn_value_handle_of_self(casts(), self, true);
    }
    static PyObject* cast_as(PyObject*, PyObject* arg) { return fn_value_cast_as(casts(), arg); }
    static PyObject* is_assignable(PyObject*, PyObject* arg) {
        return fn_value_is_assignable(casts(), arg);
    }
    static PyObject* get_type(PyObject* self, PyObject*) {
        return fn_value_handle_of_self(casts(), self, false);
    }
};

#define VELMOR_VALUE_HELPER_ROWS(H)                                                      \
    {"_type_of", H::type_of, METH_NOARGS | METH_STATIC, nullptr},                        \
        {"_cast_to", H::cast_to, METH_O | METH_STATIC, nullptr},                         \
        {"_cast_from", H::cast_from, METH_O, nullptr},                                   \
        {"_reinterpret_obj", H::reinterpret_obj, METH_O | METH_STATIC, nullptr},         \
        {"_as_uni_obj", H::as_uni_obj, METH_NOARGS, nullptr},                            \
        {"_cast_as", H::cast_as, METH_O | METH_STATIC, nullptr},                         \
        {"_is_assignable", H::is_assignable, METH_O | METH_STATIC, nullptr},             \
        {"get_type", H::get_type, METH_NOARGS, nullptr}

// The btp members at the end of a bind list, and their slots.
#define VELMOR_BTP_MEMBERS "btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj", "btp_AsUniObj", \
                           "btp_CastAs", "btp_IsAssignable", "btp_GetType"
#define VELMOR_BTP_MEMBERS_CF "btp_TypeOf", "btp_CastTo", "btp_CastFrom", "btp_ReInterpretObj", \
                              "btp_AsUniObj", "btp_CastAs", "btp_IsAssignable", "btp_GetType"
#define VELMOR_BTP_SLOTS(c) &c.btp_TypeOf, &c.btp_CastTo, &c.btp_ReInterpretObj, \
                            &c.btp_AsUniObj, &c.btp_CastAs, &c.btp_IsAssignable, &c.btp_GetType
#define VELMOR_BTP_SLOTS_CF(c) &c.btp_TypeOf, &c.btp_CastTo, &c.btp_CastFrom,            \
                               &c.btp_ReInterpretObj, &c.btp_AsUniObj, &c.btp_CastAs,   \
                               &c.btp_IsAssignable, &c.btp_GetType

// Defines a type's validity query and gate over its host.
#define VELMOR_VALUE_GATE(HASH_NAME, HOST)                                               \
    bool wrpPy_bltp_##HASH_NAME##_is_not_valid(std::string& message) {                   \
        return fn_value_host_is_not_valid<HOST>(message);                                \
    }                                                                                    \
    bool wrpPy_uafn_##HASH_NAME##_invalidate() {                                         \
        static const PyHostState state =                                                 \
            fn_compute_host_state(wrpPy_bltp_##HASH_NAME##_is_not_valid, nullptr, 0);    \
        return fn_raise_host_state(state);                                               \
    }

// The common creation protocol: gate, then a zero-filled object.
template <typename Record>
PyObject* fn_value_tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    if (PyShValueTraits<Record>::invalidate())
        return nullptr;
    return PyType_GenericNew(type, args, kwargs);
}

// A new zero-filled object without the gate.
template <typename Record>
PyObject* fn_value_empty(PyObject*, PyObject*) {
    return PyType_GenericAlloc(PyShValueTraits<Record>::type(), 0);
}

// `==` and `!=` through `equal`; NotImplemented otherwise.
template <typename Record, bool (*Equal)(const Record&, const Record&)>
PyObject* fn_value_richcompare(PyObject* self, PyObject* other, int op) {
    if (Py_TYPE(other) != PyShValueTraits<Record>::type() || (op != Py_EQ && op != Py_NE))
        Py_RETURN_NOTIMPLEMENTED;
    const bool equal = Equal(value_of<Record>(self), value_of<Record>(other));
    return PyBool_FromLong((op == Py_EQ) == equal);
}

// A changed copy of the receiver is stored back after the managed call;
// NULL when the call left an error.
template <typename Record>
PyObject* fn_value_store_back(PyObject* self, const Record& copy) {
    if (PyErr_Occurred())
        return nullptr;
    value_of<Record>(self) = copy;
    Py_RETURN_NONE;
}

// The fields of a constructor from its positional arguments, one each in
// order (the caller has checked the count): integer fields through
// fn_int_field_arg, floating ones through fn_double_field_arg. 1, or 0 with
// the error of the first that failed.
inline int fn_field_arg(PyObject* object, int32_t* field) {
    return fn_int_field_arg(object, field);
}
inline int fn_field_arg(PyObject* object, double* field) {
    return fn_double_field_arg(object, field);
}
template <typename... Field>
int fn_parse_fields(PyObject* args, Field*... fields) {
    Py_ssize_t i = 0;
    return (fn_field_arg(PyTuple_GET_ITEM(args, i++), fields) && ...);
}

// The constructor of the two-field types: positional arguments only; none
// keeps the zero value, one goes to `one` (nullptr: refused as a wrong
// count), two are parsed into `first` and `second`; any other count raises
// AttributeError with `count_message` (a "%i" format).
template <typename Record, typename Field>
int fn_pair_init(PyObject* self, PyObject* args, PyObject* kwargs, Field Record::*first,
                 Field Record::*second, int (*one)(Record&, PyObject*),
                 const char* count_message) {
    if (fn_refuse_keywords(kwargs, Py_TYPE(self)))
        return -1;
    const Py_ssize_t count = PyTuple_GET_SIZE(args);
    if (count == 0)
        return 0;
    if (count == 1 && one != nullptr)
        return one(value_of<Record>(self), PyTuple_GET_ITEM(args, 0));
    if (count == 2) {
        Record parsed{};
        if (!fn_parse_fields(args, &(parsed.*first), &(parsed.*second)))
            return -1;
        value_of<Record>(self) = parsed;
        return 0;
    }
    PyErr_Format(PyExc_AttributeError, count_message, static_cast<int>(count));
    return -1;
}

// The shared type-object form.
void fn_init_value_type(PyTypeObject& type, const char* name, Py_ssize_t basic_size,
                        newfunc tp_new, initproc tp_init, richcmpfunc compare,
                        PyMethodDef* methods, PyGetSetDef* properties);

// Field properties.
template <typename Record, int32_t Record::*Field>
PyObject* fn_int32_getter(PyObject* self, void*) {
    return PyLong_FromLong(value_of<Record>(self).*Field);
}
template <typename Record, int32_t Record::*Field>
int fn_int32_setter(PyObject* self, PyObject* value, void*) {
    return fn_set_int32_field(value, &(value_of<Record>(self).*Field));
}
template <typename Record, double Record::*Field>
PyObject* fn_double_getter(PyObject* self, void*) {
    return PyFloat_FromDouble(value_of<Record>(self).*Field);
}
template <typename Record, double Record::*Field>
int fn_double_setter(PyObject* self, PyObject* value, void*) {
    return fn_set_double_field(value, &(value_of<Record>(self).*Field));
}

// The managed is_empty property.
template <typename Record, typename Host>
PyObject* fn_is_empty_getter(PyObject* self, void*) {
    Host& host = fn_value_host<Host>();
    if (host.get_IsEmpty == nullptr)
        return fn_unbound_member(PyShValueTraits<Record>::invalidate);
    Record copy = value_of<Record>(self);
    return fn_bool_result(static_cast<uint8_t>(host.get_IsEmpty(&copy)));
}


// A static member of one signature: (In1, In2) -> Out or (In1) -> Out.
template <typename Out, typename In1, typename In2, typename Fn>
PyObject* fn_static_binary(PyShArgs& args, const char* const* keywords, Fn member) {
    using T = PyShValueTraits<Out>;
    if (T::invalidate())
        return nullptr;
    In1 first{};
    In2 second{};
    if (!args.parse("O&O&", keywords,
                                     fn_value_arg<In1>, &first, fn_value_arg<In2>, &second))
        return nullptr;
    if (member == nullptr)
        return fn_unbound_member(T::invalidate);
    Out out{};
    member(&first, &second, &out);
    return fn_value_result(out);
}

template <typename Out, typename In, typename Fn>
PyObject* fn_static_unary(PyShArgs& args, const char* const* keywords, Fn member) {
    using T = PyShValueTraits<Out>;
    if (T::invalidate())
        return nullptr;
    In value{};
    if (!args.parse("O&", keywords,
                                     fn_value_arg<In>, &value))
        return nullptr;
    if (member == nullptr)
        return fn_unbound_member(T::invalidate);
    Out out{};
    member(&value, &out);
    return fn_value_result(out);
}

#define VELMOR_KW(fn) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&fn_vector_entry<fn>))
#define VELMOR_INSTANCE_KW PySh_METH_FASTCALL_KEYWORDS
#define VELMOR_STATIC_KW (PySh_METH_FASTCALL_KEYWORDS | METH_STATIC)
// The one-row tables of mixed methods take the tuple convention.
#define VELMOR_MIXED(fn) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&fn_varargs_entry<fn>))
#define VELMOR_MIXED_KW (METH_VARARGS | METH_KEYWORDS)


// Fill the type objects of one file (once per process).
void wrpPy_fill_point_types();
void wrpPy_fill_size_types();
void wrpPy_fill_rectangle_types();
void wrpPy_fill_color_type();
