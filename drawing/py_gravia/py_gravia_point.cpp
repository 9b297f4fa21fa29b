// velmor.gravia.Point and velmor.gravia.PointF.
#include <array>

#include "py_gravia.h"

PyTypeObject wrpPye_tyds_FFFFFFFF_Point;
PyTypeObject wrpPye_tyds_FFFFFFFF_PointF;

namespace {

// ---------------------------------------------------------------------------
// Hosts

class PyHost_cs_A31206A9_Point : public PyHostBase {
public:
    PyHost_cs_A31206A9_Point() : PyHostBase(kClass) {
        bind(kMembers, slots().data(), kMembersCount);
    }
    void (*call_000_Offset)(ShlPointObject* self, int32_t dx, int32_t dy) = nullptr;
    void (*call_001_Offset)(ShlPointObject* self, const ShlPointObject* p) = nullptr;
    void (*call_000_Add)(const ShlPointObject*, const ShlSizeObject*, ShlPointObject*) = nullptr;
    void (*call_000_Subtract)(const ShlPointObject*, const ShlSizeObject*,
                              ShlPointObject*) = nullptr;
    void (*call_000_Ceiling)(const ShlPointFObject*, ShlPointObject*) = nullptr;
    void (*call_000_Truncate)(const ShlPointFObject*, ShlPointObject*) = nullptr;
    void (*call_000_Round)(const ShlPointFObject*, ShlPointObject*) = nullptr;
    int32_t (*get_IsEmpty)(const ShlPointObject*) = nullptr;
    PyShValueCastSlots<ShlPointObject> casts{};

private:
    static constexpr const char* kClass = "WrpNs_System.WrpNs_Drawing.WrpCs_Point_DC6A195F";
    static constexpr const char* kMembers[] = {
        "call_000_Offset",  "call_001_Offset",   "call_000_Add",   "call_000_Subtract",
        "call_000_Ceiling", "call_000_Truncate", "call_000_Round", "get_IsEmpty",
        VELMOR_BTP_MEMBERS_CF};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    std::array<void*, kMembersCount> slots() {
        return {&call_000_Offset,  &call_001_Offset,   &call_000_Add,   &call_000_Subtract,
                &call_000_Ceiling, &call_000_Truncate, &call_000_Round, &get_IsEmpty,
                VELMOR_BTP_SLOTS_CF(casts)};
    }
};

class PyHost_cs_EDE1485C_PointF : public PyHostBase {
public:
    PyHost_cs_EDE1485C_PointF() : PyHostBase(kClass) {
        bind(kMembers, slots().data(), kMembersCount);
    }
    void (*call_000_Add)(const ShlPointFObject*, const ShlSizeObject*, ShlPointFObject*) = nullptr;
    void (*call_001_Add)(const ShlPointFObject*, const ShlSizeFObject*,
                         ShlPointFObject*) = nullptr;
    void (*call_000_Subtract)(const ShlPointFObject*, const ShlSizeObject*,
                              ShlPointFObject*) = nullptr;
    void (*call_001_Subtract)(const ShlPointFObject*, const ShlSizeFObject*,
                              ShlPointFObject*) = nullptr;
    int32_t (*get_IsEmpty)(const ShlPointFObject*) = nullptr;
    PyShValueCastSlots<ShlPointFObject> casts{};

private:
    static constexpr const char* kClass = "WrpNs_System.WrpNs_Drawing.WrpCs_PointF_2A1D6ECF";
    static constexpr const char* kMembers[] = {"call_000_Add",      "call_001_Add",
                                               "call_000_Subtract", "call_001_Subtract",
                                               "get_IsEmpty",       VELMOR_BTP_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    std::array<void*, kMembersCount> slots() {
        return {&call_000_Add,      &call_001_Add, &call_000_Subtract,
                &call_001_Subtract, &get_IsEmpty,  VELMOR_BTP_SLOTS(casts)};
    }
};

using PointHost = PyHost_cs_A31206A9_Point;
using PointFHost = PyHost_cs_EDE1485C_PointF;

}  // namespace

VELMOR_VALUE_GATE(A31206A9_Point, PointHost)
VELMOR_VALUE_GATE(EDE1485C_PointF, PointFHost)

// ---------------------------------------------------------------------------
// Conversions

namespace {

// The type check both converters of a value type make: true, or false with
// TypeError set.
bool is_value_of_type(PyObject* object, PyTypeObject* type, const char* name) {
    if (Py_TYPE(object) == type)
        return true;
    PyErr_Format(PyExc_TypeError, "argument should be %s, not '%.200s'", name,
                 Py_TYPE(object)->tp_name);
    return false;
}

}  // namespace

#define VELMOR_VALUE_CONVERTERS(WORD, RECORD, TYPE, NAME)                                \
    extern "C" int fn_conv_py_##WORD##_to_clr_##WORD##_v1(PyObject* object, RECORD* record) { \
        if (!is_value_of_type(object, &TYPE, NAME))                                      \
            return 0;                                                                    \
        *record = value_of<RECORD>(object);                                              \
        return 1;                                                                        \
    }                                                                                    \
    extern "C" int fn_conv_py_##WORD##_to_clr_##WORD##_v0(PyObject* object, RECORD** record) { \
        if (!is_value_of_type(object, &TYPE, NAME))                                      \
            return 0;                                                                    \
        *record = &value_of<RECORD>(object);                                             \
        return 1;                                                                        \
    }                                                                                    \
    extern "C" PyObject* fn_conv_clr_##WORD##_to_py_##WORD(const RECORD* record) {       \
        /* Exactly the static type, whose object is the header and the payload: */       \
        /* nothing to zero, nothing for the collector. */                                \
        auto* object = PyObject_New(PyShValueObject<RECORD>, &TYPE);                     \
        if (object != nullptr)                                                           \
            object->value = *record;                                                     \
        return reinterpret_cast<PyObject*>(object);                                      \
    }

VELMOR_VALUE_CONVERTERS(point, ShlPointObject, wrpPye_tyds_FFFFFFFF_Point, "Point")
VELMOR_VALUE_CONVERTERS(point_f, ShlPointFObject, wrpPye_tyds_FFFFFFFF_PointF, "PointF")
VELMOR_VALUE_CONVERTERS(size, ShlSizeObject, wrpPye_tyds_FFFFFFFF_Size, "Size")
VELMOR_VALUE_CONVERTERS(size_f, ShlSizeFObject, wrpPye_tyds_FFFFFFFF_SizeF, "SizeF")
VELMOR_VALUE_CONVERTERS(rectangle, ShlRectangleObject, wrpPye_tyds_FFFFFFFF_Rectangle,
                        "Rectangle")
VELMOR_VALUE_CONVERTERS(rectangle_f, ShlRectangleFObject, wrpPye_tyds_FFFFFFFF_RectangleF,
                        "RectangleF")
VELMOR_VALUE_CONVERTERS(color, ShlColorObject, wrpPye_tyds_FFFFFFFF_Color, "Color")
#undef VELMOR_VALUE_CONVERTERS

namespace {

// ---------------------------------------------------------------------------
// Point

bool point_equal(const ShlPointObject& a, const ShlPointObject& b) {
    return a.x == b.x && a.y == b.y;
}

bool point_f_equal(const ShlPointFObject& a, const ShlPointFObject& b) {
    return a.x == b.x && a.y == b.y;
}

// Point(size) or Point(value): both fields from a Size, or one integer.
int point_from_one(ShlPointObject& point, PyObject* arg) {
    if (Py_TYPE(arg) == &wrpPye_tyds_FFFFFFFF_Size) {
        const ShlSizeObject& size = value_of<ShlSizeObject>(arg);
        point = {size.width, size.height};
        return 0;
    }
    if (PyLong_Check(arg)) {
        int32_t value = 0;
        if (fn_set_int32_field(arg, &value) < 0)
            return -1;
        point = {value, value};
        return 0;
    }
    PyErr_Format(PyExc_TypeError, "integer or \"Size\" is required (got type '%s')",
                 Py_TYPE(arg)->tp_name);
    return -1;
}

int wrpPye_tpsb_point_tp_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    return fn_pair_init(self, args, kwargs, &ShlPointObject::x, &ShlPointObject::y,
                        point_from_one, "0, 1 or 2 arguments is required (%i given)");
}

int wrpPye_tpsb_point_f_tp_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    return fn_pair_init<ShlPointFObject, double>(self, args, kwargs, &ShlPointFObject::x,
                                                 &ShlPointFObject::y, nullptr,
                                                 "0 or 2 arguments is required (%i given)");
}

const char* const kDxDy[] = {"dx", "dy", nullptr};
const char* const kP[] = {"p", nullptr};
const char* const kPtSz[] = {"pt", "sz", nullptr};
const char* const kValue[] = {"value", nullptr};

// offset(dx, dy) / offset(p): the managed method moves the point; the moved
// value is stored back into the receiver.
PyObject* wrpPy_mgfn_A31206A9_Point_000_offset(PyObject* self, PyShArgs& args) {
    PointHost& host = fn_value_host<PointHost>();
    PyShOverloadTrial trial;
    int32_t dx = 0, dy = 0;
    if (trial.attempt(args, "O&O&", kDxDy, fn_int32_arg, &dx, fn_int32_arg, &dy)) {
        if (host.call_000_Offset == nullptr)
            return fn_unbound_member(wrpPy_uafn_A31206A9_Point_invalidate);
        ShlPointObject copy = value_of<ShlPointObject>(self);
        host.call_000_Offset(&copy, dx, dy);
        return fn_value_store_back(self, copy);
    }
    ShlPointObject p{};
    if (trial.attempt(args, "O&", kP, fn_value_arg<ShlPointObject>, &p)) {
        if (host.call_001_Offset == nullptr)
            return fn_unbound_member(wrpPy_uafn_A31206A9_Point_invalidate);
        ShlPointObject copy = value_of<ShlPointObject>(self);
        host.call_001_Offset(&copy, &p);
        return fn_value_store_back(self, copy);
    }
    return trial.fail();
}

PyObject* wrpPy_mtfn_A31206A9_Point_000_add(PyObject*, PyShArgs& args) {
    return fn_static_binary<ShlPointObject, ShlPointObject, ShlSizeObject>(
        args, kPtSz, fn_value_host<PointHost>().call_000_Add);
}
PyObject* wrpPy_mtfn_A31206A9_Point_000_subtract(PyObject*, PyShArgs& args) {
    return fn_static_binary<ShlPointObject, ShlPointObject, ShlSizeObject>(
        args, kPtSz, fn_value_host<PointHost>().call_000_Subtract);
}
PyObject* wrpPy_mtfn_A31206A9_Point_000_ceiling(PyObject*, PyShArgs& args) {
    return fn_static_unary<ShlPointObject, ShlPointFObject>(
        args, kValue, fn_value_host<PointHost>().call_000_Ceiling);
}
PyObject* wrpPy_mtfn_A31206A9_Point_000_truncate(PyObject*, PyShArgs& args) {
    return fn_static_unary<ShlPointObject, ShlPointFObject>(
        args, kValue, fn_value_host<PointHost>().call_000_Truncate);
}
PyObject* wrpPy_mtfn_A31206A9_Point_000_round(PyObject*, PyShArgs& args) {
    return fn_static_unary<ShlPointObject, ShlPointFObject>(
        args, kValue, fn_value_host<PointHost>().call_000_Round);
}

// One trial of the PointF add/subtract group: (PointF, S) through `member`.
template <typename S, typename Fn>
bool point_f_trial(PyShOverloadTrial& trial, PyShArgs& args, Fn member,
                   PyObject** result) {
    ShlPointFObject pt{};
    S size{};
    if (!trial.attempt(args, "O&O&", kPtSz, fn_value_arg<ShlPointFObject>, &pt,
                       fn_value_arg<S>, &size))
        return false;
    if (member == nullptr) {
        *result = fn_unbound_member(wrpPy_uafn_EDE1485C_PointF_invalidate);
        return true;
    }
    ShlPointFObject out{};
    member(&pt, &size, &out);
    *result = fn_value_result(out);
    return true;
}

// add/subtract of PointF: (PointF, Size), then (PointF, SizeF).
template <bool Add>
PyObject* point_f_group(PyShArgs& args) {
    if (wrpPy_uafn_EDE1485C_PointF_invalidate())
        return nullptr;
    PointFHost& host = fn_value_host<PointFHost>();
    PyShOverloadTrial trial;
    PyObject* result = nullptr;
    if (point_f_trial<ShlSizeObject>(trial, args,
                                     Add ? host.call_000_Add : host.call_000_Subtract, &result))
        return result;
    if (point_f_trial<ShlSizeFObject>(trial, args,
                                      Add ? host.call_001_Add : host.call_001_Subtract, &result))
        return result;
    return trial.fail();
}

PyObject* wrpPy_mgfn_EDE1485C_PointF_000_add(PyObject*, PyShArgs& args) {
    return point_f_group<true>(args);
}
PyObject* wrpPy_mgfn_EDE1485C_PointF_000_subtract(PyObject*, PyShArgs& args) {
    return point_f_group<false>(args);
}

using PointHelpers = PyShValueHelpers<ShlPointObject, PointHost, true>;
using PointFHelpers = PyShValueHelpers<ShlPointFObject, PointFHost, false>;

PyMethodDef wrpPye_tymd_Point[] = {
    {"empty", fn_value_empty<ShlPointObject>, METH_NOARGS | METH_STATIC, nullptr},
    {"offset", VELMOR_KW(wrpPy_mgfn_A31206A9_Point_000_offset), VELMOR_INSTANCE_KW,
     nullptr},
    {"add", VELMOR_KW(wrpPy_mtfn_A31206A9_Point_000_add), VELMOR_STATIC_KW, nullptr},
    {"subtract", VELMOR_KW(wrpPy_mtfn_A31206A9_Point_000_subtract), VELMOR_STATIC_KW, nullptr},
    {"ceiling", VELMOR_KW(wrpPy_mtfn_A31206A9_Point_000_ceiling), VELMOR_STATIC_KW, nullptr},
    {"truncate", VELMOR_KW(wrpPy_mtfn_A31206A9_Point_000_truncate), VELMOR_STATIC_KW, nullptr},
    {"round", VELMOR_KW(wrpPy_mtfn_A31206A9_Point_000_round), VELMOR_STATIC_KW, nullptr},
    VELMOR_VALUE_HELPER_ROWS(PointHelpers),
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef wrpPye_tymd_PointF[] = {
    {"empty", fn_value_empty<ShlPointFObject>, METH_NOARGS | METH_STATIC, nullptr},
    {"add", VELMOR_KW(wrpPy_mgfn_EDE1485C_PointF_000_add), VELMOR_STATIC_KW, nullptr},
    {"subtract", VELMOR_KW(wrpPy_mgfn_EDE1485C_PointF_000_subtract), VELMOR_STATIC_KW, nullptr},
    VELMOR_VALUE_HELPER_ROWS(PointFHelpers),
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef wrpPye_typd_Point[] = {
    {PySh_TEXT("x"), fn_int32_getter<ShlPointObject, &ShlPointObject::x>,
     fn_int32_setter<ShlPointObject, &ShlPointObject::x>, nullptr, nullptr},
    {PySh_TEXT("y"), fn_int32_getter<ShlPointObject, &ShlPointObject::y>,
     fn_int32_setter<ShlPointObject, &ShlPointObject::y>, nullptr, nullptr},
    {PySh_TEXT("is_empty"), fn_is_empty_getter<ShlPointObject, PointHost>, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyGetSetDef wrpPye_typd_PointF[] = {
    {PySh_TEXT("x"), fn_double_getter<ShlPointFObject, &ShlPointFObject::x>,
     fn_double_setter<ShlPointFObject, &ShlPointFObject::x>, nullptr, nullptr},
    {PySh_TEXT("y"), fn_double_getter<ShlPointFObject, &ShlPointFObject::y>,
     fn_double_setter<ShlPointFObject, &ShlPointFObject::y>, nullptr, nullptr},
    {PySh_TEXT("is_empty"), fn_is_empty_getter<ShlPointFObject, PointFHost>, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

VELMOR_STARTUP
void wrpPy_fill_point_types() {
    fn_init_value_type(wrpPye_tyds_FFFFFFFF_Point, "velmor.gravia.Point", sizeof(PyShPointObject),
                       fn_value_tp_new<ShlPointObject>, wrpPye_tpsb_point_tp_init,
                       fn_value_richcompare<ShlPointObject, point_equal>, wrpPye_tymd_Point,
                       wrpPye_typd_Point);
    fn_init_value_type(wrpPye_tyds_FFFFFFFF_PointF, "velmor.gravia.PointF",
                       sizeof(PyShPointFObject), fn_value_tp_new<ShlPointFObject>,
                       wrpPye_tpsb_point_f_tp_init,
                       fn_value_richcompare<ShlPointFObject, point_f_equal>, wrpPye_tymd_PointF,
                       wrpPye_typd_PointF);
}
