// velmor.gravia.Size and velmor.gravia.SizeF.
#include <array>

#include "py_gravia.h"

PyTypeObject wrpPye_tyds_FFFFFFFF_Size;
PyTypeObject wrpPye_tyds_FFFFFFFF_SizeF;

namespace {

class PyHost_cs_9AEB81BC_Size : public PyHostBase {
public:
    PyHost_cs_9AEB81BC_Size() : PyHostBase(kClass) { bind(kMembers, slots().data(), kMembersCount); }
    void (*call_000_Add)(const ShlSizeObject*, const ShlSizeObject*, ShlSizeObject*) = nullptr;
    void (*call_000_Ceiling)(const ShlSizeFObject*, ShlSizeObject*) = nullptr;
    void (*call_000_Subtract)(const ShlSizeObject*, const ShlSizeObject*, ShlSizeObject*) = nullptr;
    void (*call_000_Truncate)(const ShlSizeFObject*, ShlSizeObject*) = nullptr;
    void (*call_000_Round)(const ShlSizeFObject*, ShlSizeObject*) = nullptr;
    int32_t (*get_IsEmpty)(const ShlSizeObject*) = nullptr;
    PyShValueCastSlots<ShlSizeObject> casts{};

private:
    static constexpr const char* kClass = "WrpNs_System.WrpNs_Drawing.WrpCs_Size_CD3898A9";
    static constexpr const char* kMembers[] = {
        "call_000_Add",   "call_000_Ceiling", "call_000_Subtract", "call_000_Truncate",
        "call_000_Round", "get_IsEmpty",      VELMOR_BTP_MEMBERS_CF};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    std::array<void*, kMembersCount> slots() {
        return {&call_000_Add,   &call_000_Ceiling, &call_000_Subtract, &call_000_Truncate,
                &call_000_Round, &get_IsEmpty,      VELMOR_BTP_SLOTS_CF(casts)};
    }
};

class PyHost_cs_3C9568BB_SizeF : public PyHostBase {
public:
    PyHost_cs_3C9568BB_SizeF() : PyHostBase(kClass) {
        bind(kMembers, slots().data(), kMembersCount);
    }
    void (*call_000_Add)(const ShlSizeFObject*, const ShlSizeFObject*, ShlSizeFObject*) = nullptr;
    void (*call_000_Subtract)(const ShlSizeFObject*, const ShlSizeFObject*,
                              ShlSizeFObject*) = nullptr;
    void (*call_000_ToPointF)(const ShlSizeFObject*, ShlPointFObject*) = nullptr;
    void (*call_000_ToSize)(const ShlSizeFObject*, ShlSizeObject*) = nullptr;
    int32_t (*get_IsEmpty)(const ShlSizeFObject*) = nullptr;
    PyShValueCastSlots<ShlSizeFObject> casts{};

private:
    static constexpr const char* kClass = "WrpNs_System.WrpNs_Drawing.WrpCs_SizeF_036F772D";
    static constexpr const char* kMembers[] = {"call_000_Add",      "call_000_Subtract",
                                               "call_000_ToPointF", "call_000_ToSize",
                                               "get_IsEmpty",       VELMOR_BTP_MEMBERS_CF};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    std::array<void*, kMembersCount> slots() {
        return {&call_000_Add,    &call_000_Subtract, &call_000_ToPointF,
                &call_000_ToSize, &get_IsEmpty,       VELMOR_BTP_SLOTS_CF(casts)};
    }
};

using SizeHost = PyHost_cs_9AEB81BC_Size;
using SizeFHost = PyHost_cs_3C9568BB_SizeF;

}  // namespace

VELMOR_VALUE_GATE(9AEB81BC_Size, SizeHost)
VELMOR_VALUE_GATE(3C9568BB_SizeF, SizeFHost)

namespace {

bool size_equal(const ShlSizeObject& a, const ShlSizeObject& b) {
    return a.width == b.width && a.height == b.height;
}

bool size_f_equal(const ShlSizeFObject& a, const ShlSizeFObject& b) {
    return a.width == b.width && a.height == b.height;
}

constexpr const char* kCountMessage = "0, 1 or 2 arguments is required (%i given)";

// Size(point): the fields of a Point.
int size_from_one(ShlSizeObject& size, PyObject* arg) {
    if (Py_TYPE(arg) != &wrpPye_tyds_FFFFFFFF_Point) {
        PyErr_Format(PyExc_TypeError, "\"Point\" is required (got type '%s')",
                     Py_TYPE(arg)->tp_name);
        return -1;
    }
    const ShlPointObject& point = value_of<ShlPointObject>(arg);
    size = {point.x, point.y};
    return 0;
}

// SizeF(size) or SizeF(point): a copy of a SizeF, or the fields of a PointF.
int size_f_from_one(ShlSizeFObject& size, PyObject* arg) {
    if (Py_TYPE(arg) == &wrpPye_tyds_FFFFFFFF_SizeF) {
        size = value_of<ShlSizeFObject>(arg);
        return 0;
    }
    if (Py_TYPE(arg) == &wrpPye_tyds_FFFFFFFF_PointF) {
        const ShlPointFObject& point = value_of<ShlPointFObject>(arg);
        size = {point.x, point.y};
        return 0;
    }
    PyErr_Format(PyExc_TypeError, "\"SizeF\" or \"PointF\" is required (got type '%s')",
                 Py_TYPE(arg)->tp_name);
    return -1;
}

int wrpPye_tpsb_size_tp_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    return fn_pair_init(self, args, kwargs, &ShlSizeObject::width, &ShlSizeObject::height,
                        size_from_one, kCountMessage);
}

int wrpPye_tpsb_size_f_tp_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    return fn_pair_init(self, args, kwargs, &ShlSizeFObject::width, &ShlSizeFObject::height,
                        size_f_from_one, kCountMessage);
}

const char* const kSz1Sz2[] = {"sz1", "sz2", nullptr};
const char* const kValue[] = {"value", nullptr};

#define VELMOR_SIZE_BINARY(NAME, HASH, RECORD, HOST, MEMBER)                             \
    PyObject* NAME(PyObject*, PyShArgs& args) {                        \
        return fn_static_binary<RECORD, RECORD, RECORD>(args, kSz1Sz2,           \
                                                        fn_value_host<HOST>().MEMBER);   \
    }
#define VELMOR_SIZE_ROUNDING(NAME, MEMBER)                                               \
    PyObject* NAME(PyObject*, PyShArgs& args) {                        \
        return fn_static_unary<ShlSizeObject, ShlSizeFObject>(                           \
            args, kValue, fn_value_host<SizeHost>().MEMBER);                     \
    }

VELMOR_SIZE_BINARY(wrpPy_mtfn_9AEB81BC_Size_000_add, 9AEB81BC, ShlSizeObject, SizeHost,
                   call_000_Add)
VELMOR_SIZE_BINARY(wrpPy_mtfn_9AEB81BC_Size_000_subtract, 9AEB81BC, ShlSizeObject, SizeHost,
                   call_000_Subtract)
VELMOR_SIZE_ROUNDING(wrpPy_mtfn_9AEB81BC_Size_000_ceiling, call_000_Ceiling)
VELMOR_SIZE_ROUNDING(wrpPy_mtfn_9AEB81BC_Size_000_truncate, call_000_Truncate)
VELMOR_SIZE_ROUNDING(wrpPy_mtfn_9AEB81BC_Size_000_round, call_000_Round)
VELMOR_SIZE_BINARY(wrpPy_mtfn_3C9568BB_SizeF_000_add, 3C9568BB, ShlSizeFObject, SizeFHost,
                   call_000_Add)
VELMOR_SIZE_BINARY(wrpPy_mtfn_3C9568BB_SizeF_000_subtract, 3C9568BB, ShlSizeFObject, SizeFHost,
                   call_000_Subtract)
#undef VELMOR_SIZE_BINARY
#undef VELMOR_SIZE_ROUNDING

// to_point_f / to_size: a new value from a copy of the receiver.
template <typename Out, typename Fn>
PyObject* size_f_to(PyObject* self, Fn member) {
    if (member == nullptr)
        return fn_unbound_member(wrpPy_uafn_3C9568BB_SizeF_invalidate);
    ShlSizeFObject copy = value_of<ShlSizeFObject>(self);
    Out out{};
    member(&copy, &out);
    return fn_value_result(out);
}

PyObject* wrpPy_mtfn_3C9568BB_SizeF_000_to_point_f(PyObject* self, PyObject*) {
    return size_f_to<ShlPointFObject>(self, fn_value_host<SizeFHost>().call_000_ToPointF);
}
PyObject* wrpPy_mtfn_3C9568BB_SizeF_000_to_size(PyObject* self, PyObject*) {
    return size_f_to<ShlSizeObject>(self, fn_value_host<SizeFHost>().call_000_ToSize);
}

using SizeHelpers = PyShValueHelpers<ShlSizeObject, SizeHost, true>;
using SizeFHelpers = PyShValueHelpers<ShlSizeFObject, SizeFHost, true>;

PyMethodDef wrpPye_tymd_Size[] = {
    {"empty", fn_value_empty<ShlSizeObject>, METH_NOARGS | METH_STATIC, nullptr},
    {"add", VELMOR_KW(wrpPy_mtfn_9AEB81BC_Size_000_add), VELMOR_STATIC_KW, nullptr},
    {"ceiling", VELMOR_KW(wrpPy_mtfn_9AEB81BC_Size_000_ceiling), VELMOR_STATIC_KW, nullptr},
    {"subtract", VELMOR_KW(wrpPy_mtfn_9AEB81BC_Size_000_subtract), VELMOR_STATIC_KW, nullptr},
    {"truncate", VELMOR_KW(wrpPy_mtfn_9AEB81BC_Size_000_truncate), VELMOR_STATIC_KW, nullptr},
    {"round", VELMOR_KW(wrpPy_mtfn_9AEB81BC_Size_000_round), VELMOR_STATIC_KW, nullptr},
    VELMOR_VALUE_HELPER_ROWS(SizeHelpers),
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef wrpPye_tymd_SizeF[] = {
    {"empty", fn_value_empty<ShlSizeFObject>, METH_NOARGS | METH_STATIC, nullptr},
    {"add", VELMOR_KW(wrpPy_mtfn_3C9568BB_SizeF_000_add), VELMOR_STATIC_KW, nullptr},
    {"subtract", VELMOR_KW(wrpPy_mtfn_3C9568BB_SizeF_000_subtract), VELMOR_STATIC_KW, nullptr},
    {"to_point_f", wrpPy_mtfn_3C9568BB_SizeF_000_to_point_f, METH_NOARGS, nullptr},
    {"to_size", wrpPy_mtfn_3C9568BB_SizeF_000_to_size, METH_NOARGS, nullptr},
    VELMOR_VALUE_HELPER_ROWS(SizeFHelpers),
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef wrpPye_typd_Size[] = {
    {PySh_TEXT("width"), fn_int32_getter<ShlSizeObject, &ShlSizeObject::width>,
     fn_int32_setter<ShlSizeObject, &ShlSizeObject::width>, nullptr, nullptr},
    {PySh_TEXT("height"), fn_int32_getter<ShlSizeObject, &ShlSizeObject::height>,
     fn_int32_setter<ShlSizeObject, &ShlSizeObject::height>, nullptr, nullptr},
    {PySh_TEXT("is_empty"), fn_is_empty_getter<ShlSizeObject, SizeHost>, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyGetSetDef wrpPye_typd_SizeF[] = {
    {PySh_TEXT("width"), fn_double_getter<ShlSizeFObject, &ShlSizeFObject::width>,
     fn_double_setter<ShlSizeFObject, &ShlSizeFObject::width>, nullptr, nullptr},
    {PySh_TEXT("height"), fn_double_getter<ShlSizeFObject, &ShlSizeFObject::height>,
     fn_double_setter<ShlSizeFObject, &ShlSizeFObject::height>, nullptr, nullptr},
    {PySh_TEXT("is_empty"), fn_is_empty_getter<ShlSizeFObject, SizeFHost>, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

VELMOR_STARTUP
void wrpPy_fill_size_types() {
    fn_init_value_type(wrpPye_tyds_FFFFFFFF_Size, "velmor.gravia.Size", sizeof(PyShSizeObject),
                       fn_value_tp_new<ShlSizeObject>, wrpPye_tpsb_size_tp_init,
                       fn_value_richcompare<ShlSizeObject, size_equal>, wrpPye_tymd_Size,
                       wrpPye_typd_Size);
    fn_init_value_type(wrpPye_tyds_FFFFFFFF_SizeF, "velmor.gravia.SizeF", sizeof(PyShSizeFObject),
                       fn_value_tp_new<ShlSizeFObject>, wrpPye_tpsb_size_f_tp_init,
                       fn_value_richcompare<ShlSizeFObject, size_f_equal>, wrpPye_tymd_SizeF,
                       wrpPye_typd_SizeF);
}
