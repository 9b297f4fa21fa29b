// velmor.gravia.Rectangle and velmor.gravia.RectangleF.
#include <array>
#include <type_traits>

#include "py_gravia.h"

PyTypeObject wrpPye_tyds_FFFFFFFF_Rectangle;
PyTypeObject wrpPye_tyds_FFFFFFFF_RectangleF;

namespace {

// The members both hosts share, over their record and scalar types.
template <typename R, typename P, typename S, typename Scalar>
struct RectangleMembers {
    int32_t (*call_000_Contains)(const R*, Scalar, Scalar) = nullptr;
    int32_t (*call_001_Contains)(const R*, const P*) = nullptr;
    int32_t (*call_002_Contains)(const R*, const R*) = nullptr;
    void (*call_000_Inflate)(R* self, Scalar, Scalar) = nullptr;
    void (*call_001_Inflate)(R* self, const S*) = nullptr;
    void (*call_002_Inflate)(const R*, Scalar, Scalar, R*) = nullptr;
    void (*call_000_Intersect)(R* self, const R*) = nullptr;
    void (*call_001_Intersect)(const R*, const R*, R*) = nullptr;
    void (*call_000_Offset)(R* self, const P*) = nullptr;
    void (*call_001_Offset)(R* self, Scalar, Scalar) = nullptr;
    void (*call_000_FromLTRB)(Scalar, Scalar, Scalar, Scalar, R*) = nullptr;
    void (*call_000_Ceiling)(const ShlRectangleFObject*, ShlRectangleObject*) = nullptr;
    void (*call_000_Truncate)(const ShlRectangleFObject*, ShlRectangleObject*) = nullptr;
    void (*call_000_Round)(const ShlRectangleFObject*, ShlRectangleObject*) = nullptr;
    int32_t (*call_000_IntersectsWith)(const R*, const R*) = nullptr;
    void (*call_000_Union)(const R*, const R*, R*) = nullptr;
    int32_t (*get_IsEmpty)(const R*) = nullptr;
    PyShValueCastSlots<R> casts{};
};

#define VELMOR_RECT_HEAD_MEMBERS                                                           \
    "call_000_Contains", "call_001_Contains", "call_002_Contains", "call_000_Inflate",    \
        "call_001_Inflate", "call_002_Inflate", "call_000_Intersect", "call_001_Intersect", \
        "call_000_Offset", "call_001_Offset", "call_000_FromLTRB"
#define VELMOR_RECT_HEAD_SLOTS                                                            \
    &call_000_Contains, &call_001_Contains, &call_002_Contains, &call_000_Inflate,        \
        &call_001_Inflate, &call_002_Inflate, &call_000_Intersect, &call_001_Intersect,   \
        &call_000_Offset, &call_001_Offset, &call_000_FromLTRB

class PyHost_cs_56D518C3_Rectangle
    : public PyHostBase,
      public RectangleMembers<ShlRectangleObject, ShlPointObject, ShlSizeObject, int32_t> {
public:
    PyHost_cs_56D518C3_Rectangle() : PyHostBase(kClass) {
        bind(kMembers, slots().data(), kMembersCount);
    }

private:
    static constexpr const char* kClass = "WrpNs_System.WrpNs_Drawing.WrpCs_Rectangl_D94E3781";
    static constexpr const char* kMembers[] = {
        VELMOR_RECT_HEAD_MEMBERS, "call_000_Ceiling", "call_000_Truncate", "call_000_Round",
        "call_000_IntersectsWith", "call_000_Union", "get_IsEmpty", VELMOR_BTP_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    std::array<void*, kMembersCount> slots() {
        return {VELMOR_RECT_HEAD_SLOTS, &call_000_Ceiling, &call_000_Truncate, &call_000_Round,
                &call_000_IntersectsWith, &call_000_Union, &get_IsEmpty,
                VELMOR_BTP_SLOTS(casts)};
    }
};

class PyHost_cs_9003D9E4_RectangleF
    : public PyHostBase,
      public RectangleMembers<ShlRectangleFObject, ShlPointFObject, ShlSizeFObject, float> {
public:
    PyHost_cs_9003D9E4_RectangleF() : PyHostBase(kClass) {
        bind(kMembers, slots().data(), kMembersCount);
    }

private:
    static constexpr const char* kClass = "WrpNs_System.WrpNs_Drawing.WrpCs_Rectangl_37056592";
    static constexpr const char* kMembers[] = {VELMOR_RECT_HEAD_MEMBERS, "call_000_IntersectsWith",
                                               "call_000_Union", "get_IsEmpty",
                                               VELMOR_BTP_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    std::array<void*, kMembersCount> slots() {
        return {VELMOR_RECT_HEAD_SLOTS, &call_000_IntersectsWith, &call_000_Union, &get_IsEmpty,
                VELMOR_BTP_SLOTS(casts)};
    }
};

using RectangleHost = PyHost_cs_56D518C3_Rectangle;
using RectangleFHost = PyHost_cs_9003D9E4_RectangleF;

}  // namespace

VELMOR_VALUE_GATE(56D518C3_Rectangle, RectangleHost)
VELMOR_VALUE_GATE(9003D9E4_RectangleF, RectangleFHost)

namespace {

const char* const kXY[] = {"x", "y", nullptr};
const char* const kWidthHeight[] = {"width", "height", nullptr};
const char* const kPt[] = {"pt", nullptr};
const char* const kRect[] = {"rect", nullptr};
const char* const kPos[] = {"pos", nullptr};
const char* const kSize[] = {"size", nullptr};
const char* const kRectXY[] = {"rect", "x", "y", nullptr};
const char* const kAB[] = {"a", "b", nullptr};
const char* const kValue[] = {"value", nullptr};
const char* const kLTRB[] = {"left", "top", "right", "bottom", nullptr};

// What differs between the two rectangle types.
template <typename R>
struct RectangleKind;

template <>
struct RectangleKind<ShlRectangleObject> {
    using P = ShlPointObject;
    using S = ShlSizeObject;
    using Scalar = int32_t;
    using Host = RectangleHost;
    static constexpr int (*scalar)(PyObject*, void*) = fn_int32_arg;
    static constexpr const char* const* inflate_keywords = kWidthHeight;
    static PyTypeObject* point_type() { return &wrpPye_tyds_FFFFFFFF_Point; }
    static PyTypeObject* size_type() { return &wrpPye_tyds_FFFFFFFF_Size; }
    static constexpr const char* kPointName = "Point";
    static constexpr const char* kSizeName = "Size";
    static constexpr const char* kCountMessage = "0, 2 or 4 arguments is required (%i given)";
};

template <>
struct RectangleKind<ShlRectangleFObject> {
    using P = ShlPointFObject;
    using S = ShlSizeFObject;
    using Scalar = float;
    using Host = RectangleFHost;
    static constexpr int (*scalar)(PyObject*, void*) = fn_single_arg;
    static constexpr const char* const* inflate_keywords = kXY;
    static PyTypeObject* point_type() { return &wrpPye_tyds_FFFFFFFF_PointF; }
    static PyTypeObject* size_type() { return &wrpPye_tyds_FFFFFFFF_SizeF; }
    static constexpr const char* kPointName = "PointF";
    static constexpr const char* kSizeName = "SizeF";
    static constexpr const char* kCountMessage =
        "function takes 0 () or 4 (x y width height) arguments (%i given)";
};

template <typename R>
typename RectangleKind<R>::Host& host_of() {
    return fn_value_host<typename RectangleKind<R>::Host>();
}

template <typename R>
bool gate_of() {
    return PyShValueTraits<R>::invalidate();
}

#define VELMOR_NEED(member)                                                               \
    if ((member) == nullptr)                                                              \
    return fn_unbound_member(gate_of<R>)

// ---------------------------------------------------------------------------
// Construction, equality, the location/size views and the edges

template <typename R>
bool fields_equal(const R& a, const R& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
bool rectangle_equal(const ShlRectangleObject& a, const ShlRectangleObject& b) {
    return fields_equal(a, b);
}
bool rectangle_f_equal(const ShlRectangleFObject& a, const ShlRectangleFObject& b) {
    return fields_equal(a, b);
}

// () the empty rectangle, (location, size), or the four fields.
template <typename R>
int rectangle_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    using K = RectangleKind<R>;
    if (fn_refuse_keywords(kwargs, Py_TYPE(self)))
        return -1;
    R& rect = value_of<R>(self);
    const Py_ssize_t count = PyTuple_GET_SIZE(args);
    if (count == 0)
        return 0;
    if (count == 2) {
        PyObject* first = PyTuple_GET_ITEM(args, 0);
        PyObject* second = PyTuple_GET_ITEM(args, 1);
        if (Py_TYPE(first) != K::point_type() || Py_TYPE(second) != K::size_type()) {
            PyErr_Format(PyExc_TypeError, "\"%s\" and \"%s\" is required (got type '%s and %s')",
                         K::kPointName, K::kSizeName, Py_TYPE(first)->tp_name,
                         Py_TYPE(second)->tp_name);
            return -1;
        }
        const typename K::P& p = value_of<typename K::P>(first);
        const typename K::S& s = value_of<typename K::S>(second);
        rect = {p.x, p.y, s.width, s.height};
        return 0;
    }
    if (count == 4) {
        R parsed{};
        if (!fn_parse_fields(args, &parsed.x, &parsed.y, &parsed.width, &parsed.height))
            return -1;
        rect = parsed;
        return 0;
    }
    PyErr_Format(PyExc_AttributeError, K::kCountMessage, static_cast<int>(count));
    return -1;
}

int wrpPye_tpsb_rectangle_tp_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    return rectangle_init<ShlRectangleObject>(self, args, kwargs);
}

int wrpPye_tpsb_rectangle_f_tp_init(PyObject* self, PyObject* args, PyObject* kwargs) {
    return rectangle_init<ShlRectangleFObject>(self, args, kwargs);
}

// location and size: a new point of (x, y) or size of (width, height) on each
// read; the setter copies the fields of a point or a size in.
template <typename R, typename Part, typename Field, Field R::*RFirst, Field R::*RSecond,
          Field Part::*PFirst, Field Part::*PSecond>
struct RectanglePart {
    static PyObject* get(PyObject* self, void*) {
        const R& rect = value_of<R>(self);
        Part part{};
        part.*PFirst = rect.*RFirst;
        part.*PSecond = rect.*RSecond;
        return PyShValueTraits<Part>::build(part);
    }
    static int set(PyObject* self, PyObject* value, void*) {
        if (value == nullptr) {
            PyErr_SetString(PyExc_TypeError, "cannot delete attribute");
            return -1;
        }
        if (Py_TYPE(value) != PyShValueTraits<Part>::type()) {
            PyErr_Format(PyExc_TypeError, "\"%s\" is required (got type '%s')", name(),
                         Py_TYPE(value)->tp_name);
            return -1;
        }
        R& rect = value_of<R>(self);
        const Part& part = value_of<Part>(value);
        rect.*RFirst = part.*PFirst;
        rect.*RSecond = part.*PSecond;
        return 0;
    }
    static const char* name() {
        using K = RectangleKind<R>;
        return std::is_same<Part, typename K::P>::value ? K::kPointName : K::kSizeName;
    }
};

template <typename R, typename Field = decltype(R::x)>
using LocationPart = RectanglePart<R, typename RectangleKind<R>::P, Field, &R::x, &R::y,
                                   &RectangleKind<R>::P::x, &RectangleKind<R>::P::y>;
template <typename R, typename Field = decltype(R::width)>
using SizePart = RectanglePart<R, typename RectangleKind<R>::S, Field, &R::width, &R::height,
                               &RectangleKind<R>::S::width, &RectangleKind<R>::S::height>;

// 32-bit two's complement for Rectangle, doubles for RectangleF.
int32_t edge(int32_t origin, int32_t extent) {
    return static_cast<int32_t>(static_cast<uint32_t>(origin) + static_cast<uint32_t>(extent));
}
double edge(double origin, double extent) {
    return origin + extent;
}
PyObject* number(int32_t value) {
    return PyLong_FromLong(value);
}
PyObject* number(double value) {
    return PyFloat_FromDouble(value);
}

template <typename R>
PyObject* left_getter(PyObject* self, void*) {
    return number(value_of<R>(self).x);
}
template <typename R>
PyObject* top_getter(PyObject* self, void*) {
    return number(value_of<R>(self).y);
}
template <typename R>
PyObject* right_getter(PyObject* self, void*) {
    const R& rect = value_of<R>(self);
    return number(edge(rect.x, rect.width));
}
template <typename R>
PyObject* bottom_getter(PyObject* self, void*) {
    const R& rect = value_of<R>(self);
    return number(edge(rect.y, rect.height));
}

// ---------------------------------------------------------------------------
// Methods

template <typename R>
PyObject* contains(PyObject* self, PyShArgs& args) {
    using K = RectangleKind<R>;
    auto& host = host_of<R>();
    const R copy = value_of<R>(self);
    PyShOverloadTrial trial;
    typename K::Scalar x{}, y{};
    if (trial.attempt(args, "O&O&", kXY, K::scalar, &x, K::scalar, &y)) {
        VELMOR_NEED(host.call_000_Contains);
        return fn_bool_result(static_cast<uint8_t>(host.call_000_Contains(&copy, x, y)));
    }
    typename K::P point{};
    if (trial.attempt(args, "O&", kPt, fn_value_arg<typename K::P>, &point)) {
        VELMOR_NEED(host.call_001_Contains);
        return fn_bool_result(static_cast<uint8_t>(host.call_001_Contains(&copy, &point)));
    }
    R rect{};
    if (trial.attempt(args, "O&", kRect, fn_value_arg<R>, &rect)) {
        VELMOR_NEED(host.call_002_Contains);
        return fn_bool_result(static_cast<uint8_t>(host.call_002_Contains(&copy, &rect)));
    }
    return trial.fail();
}

template <typename R>
PyObject* offset(PyObject* self, PyShArgs& args) {
    using K = RectangleKind<R>;
    auto& host = host_of<R>();
    R copy = value_of<R>(self);
    PyShOverloadTrial trial;
    typename K::P pos{};
    if (trial.attempt(args, "O&", kPos, fn_value_arg<typename K::P>, &pos)) {
        VELMOR_NEED(host.call_000_Offset);
        host.call_000_Offset(&copy, &pos);
        return fn_value_store_back(self, copy);
    }
    typename K::Scalar x{}, y{};
    if (trial.attempt(args, "O&O&", kXY, K::scalar, &x, K::scalar, &y)) {
        VELMOR_NEED(host.call_001_Offset);
        host.call_001_Offset(&copy, x, y);
        return fn_value_store_back(self, copy);
    }
    return trial.fail();
}

template <typename R>
PyObject* inflate_instance(PyObject* self, PyShArgs& args) {
    using K = RectangleKind<R>;
    auto& host = host_of<R>();
    R copy = value_of<R>(self);
    PyShOverloadTrial trial;
    typename K::Scalar x{}, y{};
    if (trial.attempt(args, "O&O&", K::inflate_keywords, K::scalar, &x, K::scalar, &y)) {
        VELMOR_NEED(host.call_000_Inflate);
        host.call_000_Inflate(&copy, x, y);
        return fn_value_store_back(self, copy);
    }
    typename K::S size{};
    if (trial.attempt(args, "O&", kSize, fn_value_arg<typename K::S>, &size)) {
        VELMOR_NEED(host.call_001_Inflate);
        host.call_001_Inflate(&copy, &size);
        return fn_value_store_back(self, copy);
    }
    return trial.fail();
}

template <typename R>
PyObject* inflate_static(PyObject*, PyShArgs& args) {
    using K = RectangleKind<R>;
    if (gate_of<R>())
        return nullptr;
    auto& host = host_of<R>();
    R rect{};
    typename K::Scalar x{}, y{};
    if (!args.parse("O&O&O&", kRectXY,
                                     fn_value_arg<R>, &rect, K::scalar, &x, K::scalar, &y))
        return nullptr;
    VELMOR_NEED(host.call_002_Inflate);
    R out{};
    host.call_002_Inflate(&rect, x, y, &out);
    return fn_value_result(out);
}

template <typename R>
PyObject* intersect_instance(PyObject* self, PyShArgs& args) {
    auto& host = host_of<R>();
    R rect{};
    if (!args.parse("O&", kRect,
                                     fn_value_arg<R>, &rect))
        return nullptr;
    VELMOR_NEED(host.call_000_Intersect);
    R copy = value_of<R>(self);
    host.call_000_Intersect(&copy, &rect);
    return fn_value_store_back(self, copy);
}

template <typename R>
PyObject* intersect_static(PyObject*, PyShArgs& args) {
    return fn_static_binary<R, R, R>(args, kAB, host_of<R>().call_001_Intersect);
}

template <typename R>
PyObject* union_static(PyObject*, PyShArgs& args) {
    return fn_static_binary<R, R, R>(args, kAB, host_of<R>().call_000_Union);
}

template <typename R>
PyObject* intersects_with(PyObject* self, PyShArgs& args) {
    auto& host = host_of<R>();
    R rect{};
    if (!args.parse("O&", kRect,
                                     fn_value_arg<R>, &rect))
        return nullptr;
    VELMOR_NEED(host.call_000_IntersectsWith);
    const R copy = value_of<R>(self);
    return fn_bool_result(static_cast<uint8_t>(host.call_000_IntersectsWith(&copy, &rect)));
}

template <typename R>
PyObject* from_ltrb(PyObject*, PyShArgs& args) {
    using K = RectangleKind<R>;
    if (gate_of<R>())
        return nullptr;
    auto& host = host_of<R>();
    typename K::Scalar l{}, t{}, r{}, b{};
    if (!args.parse("O&O&O&O&", kLTRB,
                                     K::scalar, &l, K::scalar, &t, K::scalar, &r, K::scalar, &b))
        return nullptr;
    VELMOR_NEED(host.call_000_FromLTRB);
    R out{};
    host.call_000_FromLTRB(l, t, r, b, &out);
    return fn_value_result(out);
}

#define VELMOR_RECT_ROUNDING(NAME, MEMBER)                                                \
    PyObject* NAME(PyObject*, PyShArgs& args) {                         \
        return fn_static_unary<ShlRectangleObject, ShlRectangleFObject>(                  \
            args, kValue, fn_value_host<RectangleHost>().MEMBER);                 \
    }
VELMOR_RECT_ROUNDING(wrpPy_mtfn_56D518C3_Rectangle_000_ceiling, call_000_Ceiling)
VELMOR_RECT_ROUNDING(wrpPy_mtfn_56D518C3_Rectangle_000_truncate, call_000_Truncate)
VELMOR_RECT_ROUNDING(wrpPy_mtfn_56D518C3_Rectangle_000_round, call_000_Round)
#undef VELMOR_RECT_ROUNDING

using RectangleHelpers = PyShValueHelpers<ShlRectangleObject, RectangleHost, false>;
using RectangleFHelpers = PyShValueHelpers<ShlRectangleFObject, RectangleFHost, false>;

using Rc = ShlRectangleObject;
using RcF = ShlRectangleFObject;

PyMethodDef wrpPye_tymd_Rectangle[] = {
    {"empty", fn_value_empty<Rc>, METH_NOARGS | METH_STATIC, nullptr},
    {"contains", VELMOR_KW(contains<Rc>), VELMOR_INSTANCE_KW, nullptr},
    {"offset", VELMOR_KW(offset<Rc>), VELMOR_INSTANCE_KW, nullptr},
    {"from_ltrb", VELMOR_KW(from_ltrb<Rc>), VELMOR_STATIC_KW, nullptr},
    {"ceiling", VELMOR_KW(wrpPy_mtfn_56D518C3_Rectangle_000_ceiling), VELMOR_STATIC_KW, nullptr},
    {"truncate", VELMOR_KW(wrpPy_mtfn_56D518C3_Rectangle_000_truncate), VELMOR_STATIC_KW, nullptr},
    {"round", VELMOR_KW(wrpPy_mtfn_56D518C3_Rectangle_000_round), VELMOR_STATIC_KW, nullptr},
    {"intersects_with", VELMOR_KW(intersects_with<Rc>), VELMOR_INSTANCE_KW, nullptr},
    {"union", VELMOR_KW(union_static<Rc>), VELMOR_STATIC_KW, nullptr},
    VELMOR_VALUE_HELPER_ROWS(RectangleHelpers),
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef wrpPye_tymd_RectangleF[] = {
    {"empty", fn_value_empty<RcF>, METH_NOARGS | METH_STATIC, nullptr},
    {"contains", VELMOR_KW(contains<RcF>), VELMOR_INSTANCE_KW, nullptr},
    {"offset", VELMOR_KW(offset<RcF>), VELMOR_INSTANCE_KW, nullptr},
    {"from_ltrb", VELMOR_KW(from_ltrb<RcF>), VELMOR_STATIC_KW, nullptr},
    {"intersects_with", VELMOR_KW(intersects_with<RcF>), VELMOR_INSTANCE_KW, nullptr},
    {"union", VELMOR_KW(union_static<RcF>), VELMOR_STATIC_KW, nullptr},
    VELMOR_VALUE_HELPER_ROWS(RectangleFHelpers),
    {nullptr, nullptr, 0, nullptr},
};

// Mixed methods: one-row definitions of the static and the instance form.
PyMethodDef wrpPy_mxml_56D518C3_Rectangle_001_inflate[] = {
    {"inflate", VELMOR_MIXED(inflate_static<Rc>), VELMOR_MIXED_KW, nullptr}, {}};
PyMethodDef wrpPy_mxml_56D518C3_Rectangle_000_inflate[] = {
    {"inflate", VELMOR_MIXED(inflate_instance<Rc>), VELMOR_MIXED_KW, nullptr}, {}};
PyMethodDef wrpPy_mxml_56D518C3_Rectangle_001_intersect[] = {
    {"intersect", VELMOR_MIXED(intersect_static<Rc>), VELMOR_MIXED_KW, nullptr}, {}};
PyMethodDef wrpPy_mxml_56D518C3_Rectangle_000_intersect[] = {
    {"intersect", VELMOR_MIXED(intersect_instance<Rc>), VELMOR_MIXED_KW, nullptr}, {}};
PyMethodDef wrpPy_mxml_9003D9E4_RectangleF_001_inflate[] = {
    {"inflate", VELMOR_MIXED(inflate_static<RcF>), VELMOR_MIXED_KW, nullptr}, {}};
PyMethodDef wrpPy_mxml_9003D9E4_RectangleF_000_inflate[] = {
    {"inflate", VELMOR_MIXED(inflate_instance<RcF>), VELMOR_MIXED_KW, nullptr}, {}};
PyMethodDef wrpPy_mxml_9003D9E4_RectangleF_001_intersect[] = {
    {"intersect", VELMOR_MIXED(intersect_static<RcF>), VELMOR_MIXED_KW, nullptr}, {}};
PyMethodDef wrpPy_mxml_9003D9E4_RectangleF_000_intersect[] = {
    {"intersect", VELMOR_MIXED(intersect_instance<RcF>), VELMOR_MIXED_KW, nullptr}, {}};

#define VELMOR_RECT_PROPERTIES(R, SETTER, GETTER, FIELD_SETTER)                                      \
    {PySh_TEXT("x"), GETTER<R, &R::x>, FIELD_SETTER<R, &R::x>, nullptr, nullptr},                    \
        {PySh_TEXT("y"), GETTER<R, &R::y>, FIELD_SETTER<R, &R::y>, nullptr, nullptr},                \
        {PySh_TEXT("width"), GETTER<R, &R::width>, FIELD_SETTER<R, &R::width>, nullptr, nullptr},    \
        {PySh_TEXT("height"), GETTER<R, &R::height>, FIELD_SETTER<R, &R::height>, nullptr, nullptr}, \
        {PySh_TEXT("location"), LocationPart<R>::get, LocationPart<R>::set, nullptr, nullptr},       \
        {PySh_TEXT("size"), SizePart<R>::get, SizePart<R>::set, nullptr, nullptr},                   \
        {PySh_TEXT("left"), left_getter<R>, nullptr, nullptr, nullptr},                              \
        {PySh_TEXT("top"), top_getter<R>, nullptr, nullptr, nullptr},                                \
        {PySh_TEXT("right"), right_getter<R>, nullptr, nullptr, nullptr},                            \
        {PySh_TEXT("bottom"), bottom_getter<R>, nullptr, nullptr, nullptr},                          \
        {PySh_TEXT("is_empty"), fn_is_empty_getter<R, RectangleKind<R>::Host>, nullptr, nullptr, nullptr}

PyGetSetDef wrpPye_typd_Rectangle[] = {
    VELMOR_RECT_PROPERTIES(Rc, , fn_int32_getter, fn_int32_setter),
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};
PyGetSetDef wrpPye_typd_RectangleF[] = {
    VELMOR_RECT_PROPERTIES(RcF, , fn_double_getter, fn_double_setter),
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Stores the mixed-method descriptors `inflate` and `intersect`.
VELMOR_STARTUP
int install_mixed(PyTypeObject* type, PyMethodDef* inflate_static_row,
                  PyMethodDef* inflate_instance_row, PyMethodDef* intersect_static_row,
                  PyMethodDef* intersect_instance_row) {
    struct Row {
        const char* name;
        PyMethodDef* class_row;
        PyMethodDef* instance_row;
    };
    const Row rows[] = {{"inflate", inflate_static_row, inflate_instance_row},
                        {"intersect", intersect_static_row, intersect_instance_row}};
    for (const Row& row : rows) {
        PyObject* descriptor = PyShDescr_NewMixedMethod(type, row.class_row, row.instance_row);
        if (descriptor == nullptr || PyDict_SetItemString(type->tp_dict, row.name, descriptor) < 0) {
            Py_XDECREF(descriptor);
            PyShlErr_TypeInitializationInternalError(kErrExtraDescriptors, type->tp_name, row.name);
            return -1;
        }
        Py_DECREF(descriptor);
    }
    PyType_Modified(type);
    return 0;
}

}  // namespace

VELMOR_STARTUP
int wrpPy_eypi_56D518C3_Rectangle() {
    return install_mixed(&wrpPye_tyds_FFFFFFFF_Rectangle, wrpPy_mxml_56D518C3_Rectangle_001_inflate,
                         wrpPy_mxml_56D518C3_Rectangle_000_inflate,
                         wrpPy_mxml_56D518C3_Rectangle_001_intersect,
                         wrpPy_mxml_56D518C3_Rectangle_000_intersect);
}

VELMOR_STARTUP
int wrpPy_eypi_9003D9E4_RectangleF() {
    return install_mixed(
        &wrpPye_tyds_FFFFFFFF_RectangleF, wrpPy_mxml_9003D9E4_RectangleF_001_inflate,
        wrpPy_mxml_9003D9E4_RectangleF_000_inflate, wrpPy_mxml_9003D9E4_RectangleF_001_intersect,
        wrpPy_mxml_9003D9E4_RectangleF_000_intersect);
}

VELMOR_STARTUP
void wrpPy_fill_rectangle_types() {
    fn_init_value_type(wrpPye_tyds_FFFFFFFF_Rectangle, "velmor.gravia.Rectangle",
                       sizeof(PyShRectangleObject), fn_value_tp_new<Rc>,
                       wrpPye_tpsb_rectangle_tp_init, fn_value_richcompare<Rc, rectangle_equal>,
                       wrpPye_tymd_Rectangle, wrpPye_typd_Rectangle);
    fn_init_value_type(wrpPye_tyds_FFFFFFFF_RectangleF, "velmor.gravia.RectangleF",
                       sizeof(PyShRectangleFObject), fn_value_tp_new<RcF>,
                       wrpPye_tpsb_rectangle_f_tp_init,
                       fn_value_richcompare<RcF, rectangle_f_equal>, wrpPye_tymd_RectangleF,
                       wrpPye_typd_RectangleF);
}
