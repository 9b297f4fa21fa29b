// The engine of the generated enumerations, classes, interfaces and structs
// and of the table-driven module builders.
#include "py_wrappers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "exchange_host.h"
#include "object_host.h"

using velmor::host::ExchangeHost;
using velmor::host::ObjectHost;

namespace {

// One object per desc, made on first use and kept for the process.
template <typename Value, typename Spec, typename Make>
Value& per_spec(const Spec& desc, Make make) {
    static std::unordered_map<const Spec*, std::unique_ptr<Value>> values;
    auto found = values.find(&desc);
    if (found == values.end())
        found = values.emplace(&desc, make()).first;
    return *found->second;
}

void free_handle(void* handle) {
    if (handle != nullptr)
        ExchangeHost::get_instance().free_instance(handle);
}

}  // namespace

// ---------------------------------------------------------------------------
// Enumerations

PyShEnumHost::PyShEnumHost(const char* interop_class) : PyHostBase(interop_class) {
    static const char* const members[] = {"btp_TypeOf",      "btp_CastTo",       "btp_ReInterpretObj",
                                          "btp_AsUniEnum",   "btp_CastAs",       "btp_IsAssignable",
                                          "btp_GetType"};
    void* const slots[] = {&type_of, &cast_to,       &reinterpret_obj, &as_uni_enum,
                           &cast_as, &is_assignable, &get_type};
    bind(members, slots, 7);
}

PyShEnumHost& fn_enum_host(const PyShEnumSpec& desc) {
    return per_spec<PyShEnumHost>(desc, [&] { return std::make_unique<PyShEnumHost>(desc.interop_class); });
}

bool fn_enum_invalidate(const PyShEnumSpec& desc) {
    const PyHostState& state = per_spec<PyHostState>(desc, [&] {
        auto state = std::make_unique<PyHostState>();
        const PyShEnumHost& host = fn_enum_host(desc);
        if (host.is_not_valid()) {
            state->not_valid = true;
            state->message = host.error_msg();
        }
        return state;
    });
    return fn_raise_host_state(state);
}

namespace {

// The value-to-member map of the type's declared members (new reference),
// or NULL (with the error pending, if any): made from the members
// themselves (the first member of a value keeps it), never from the type's
// own map, to which the enumeration machinery adds the values it makes up.
PyObject* declared_members(PyObject* type) {
    PyObject* names = PyObject_GetAttrString(type, "_member_map_");
    PyObject* map = names != nullptr && PyDict_Check(names) ? PyDict_New() : nullptr;
    Py_ssize_t pos = 0;
    PyObject* name = nullptr;
    PyObject* member = nullptr;
    while (map != nullptr && PyDict_Next(names, &pos, &name, &member)) {
        PyObject* value = PyObject_GetAttrString(member, "_value_");
        if (value == nullptr || PyDict_SetDefault(map, value, member) == nullptr)
            Py_CLEAR(map);
        Py_XDECREF(value);
    }
    Py_XDECREF(names);
    return map;
}

// After a failed step of making an enumeration result: true when the
// machinery refused (cleared: the plain value stands for the member), false
// when an interrupt or any other error is pending, which the result raises.
bool enum_step_refused() {
    if (!PyErr_Occurred())
        return true;
    if (!fn_error_is_refusal())
        return false;
    PyErr_Clear();
    return true;
}

// True when no member name is given twice.
bool distinct_names(const PyShEnumSpec& desc) {
    std::vector<std::string_view> sorted(static_cast<size_t>(desc.count));
    for (int32_t i = 0; i < desc.count; ++i)
        sorted[static_cast<size_t>(i)] = desc.members[i].name;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// The enumeration built the quick way the standard library builds its own
// (`enum._simple_enum`, from 3.11): a plain class holding the members,
// turned into an enumeration of `base` without the metaclass's per-member
// work; the result is the same type as the functional form gives. The
// interpreter's own helper is followed natively (py_enum_builder.cpp), a
// replaced one is called. NULL with no error pending where the
// interpreter's `enum` has no such helper (the lookup raises AttributeError).
VELMOR_STARTUP
PyObject* build_simple_enum(const PyShEnumSpec& desc, PyObject* base, PyObject* members) {
    PyObject* enum_module = PyImport_ImportModule("enum");
    if (enum_module == nullptr)
        return nullptr;
    PyObject* simple = PyObject_GetAttrString(enum_module, "_simple_enum");
    if (simple == nullptr) {
        Py_DECREF(enum_module);
        // No such helper; anything else the module raised stands.
        if (PyErr_ExceptionMatches(PyExc_AttributeError))
            PyErr_Clear();
        return nullptr;
    }
    PyObject* type = nullptr;
    // A name given twice is left to the functional form, which refuses it.
    const bool distinct = distinct_names(desc);
    // The interpreter's own builder is followed natively, step by step.
    const int native = distinct ? fn_build_simple_enum_natively(simple, enum_module, desc, base, members, &type) : 0;
    Py_DECREF(enum_module);
    PyObject* body = distinct && native == 0 ? PyDict_New() : nullptr;
    bool ok = body != nullptr;
    for (Py_ssize_t i = 0; ok && i < PyTuple_GET_SIZE(members); ++i) {
        // An alias repeats an earlier value under a name of its own.
        PyObject* pair = PyTuple_GET_ITEM(members, i);
        ok = PyDict_SetItem(body, PyTuple_GET_ITEM(pair, 0), PyTuple_GET_ITEM(pair, 1)) == 0;
    }
    PyObject* module_name = ok ? PyUnicode_FromString(desc.module) : nullptr;
    PyObject* qualified = module_name != nullptr ? PyUnicode_FromString(desc.name) : nullptr;
    if (qualified != nullptr && PyDict_SetItemString(body, "__module__", module_name) == 0 &&
        PyDict_SetItemString(body, "__qualname__", qualified) == 0) {
        PyObject* plain = PyObject_CallFunction(reinterpret_cast<PyObject*>(&PyType_Type), "s()O", desc.name, body);
        PyObject* decorator = plain != nullptr ? PyObject_CallOneArg(simple, base) : nullptr;
        type = decorator != nullptr ? PyObject_CallOneArg(decorator, plain) : nullptr;
        Py_XDECREF(decorator);
        Py_XDECREF(plain);
    }
    // The functional form leaves the documentation empty.
    if (type != nullptr && native == 0 && PyObject_SetAttrString(type, "__doc__", Py_None) < 0)
        Py_CLEAR(type);
    Py_XDECREF(qualified);
    Py_XDECREF(module_name);
    Py_XDECREF(body);
    Py_DECREF(simple);
    return type;
}

// dict[row's name] = descriptor for the helper row `index`: the rows are the
// same in every enumeration, so their interned names are kept for the
// process (PyDict_SetItemString interns the name anew each time).
VELMOR_STARTUP
int set_helper(PyObject* dict, ptrdiff_t index, const char* text, PyObject* descriptor) {
    static PyObject* kept[16];
    if (index < 0 || index >= 16)
        return PyDict_SetItemString(dict, text, descriptor);
    PyObject*& name = kept[index];
    if (name == nullptr || PyUnicode_CompareWithASCIIString(name, text) != 0) {
        PyObject* fresh = PyUnicode_InternFromString(text);
        if (fresh == nullptr)
            return -1;
        Py_XSETREF(name, fresh);
    }
    return PyDict_SetItem(dict, name, descriptor);
}

}  // namespace

VELMOR_STARTUP
PyObject* fn_build_enum(const PyShEnumSpec& desc) {
    PyObject* base = PyShImport_ImportType("enum", desc.flag ? PyWrpIdTypeName_IntFlag : PyWrpIdTypeName_IntEnum);
    if (base == nullptr)
        return nullptr;
    PyObject* members = PyTuple_New(desc.count);
    for (int32_t i = 0; members != nullptr && i < desc.count; ++i) {
        // The member's int is made before its name.
        PyObject* value = desc.width == PyShEnumWidth::Byte
                              ? PyLong_FromUnsignedLong(static_cast<unsigned long>(desc.members[i].value))
                              : PyLong_FromLong(desc.members[i].value);
        PyObject* name = value != nullptr ? PyUnicode_FromString(desc.members[i].name) : nullptr;
        PyObject* pair = name != nullptr ? PyTuple_New(2) : nullptr;
        if (pair == nullptr) {
            Py_XDECREF(name);
            Py_XDECREF(value);
            Py_CLEAR(members);
            break;
        }
        PyTuple_SET_ITEM(pair, 0, name);
        PyTuple_SET_ITEM(pair, 1, value);
        PyTuple_SET_ITEM(members, i, pair);
    }
    PyObject* type = nullptr;
    if (members != nullptr) {
        type = build_simple_enum(desc, base, members);
        if (type == nullptr && !PyErr_Occurred())
            type = PyObject_CallFunction(base, "sO", desc.name, members);
        Py_DECREF(members);
    }
    Py_DECREF(base);
    if (type == nullptr)
        return nullptr;
    PyTypeObject* enum_type = reinterpret_cast<PyTypeObject*>(type);
    // The quick builders take the module from the class body already.
    PyObject* module_name = PyUnicode_FromString(desc.module);
    PyObject* found = module_name != nullptr ? PyDict_GetItemString(enum_type->tp_dict, "__module__") : nullptr;
    const int same = found != nullptr ? PyObject_RichCompareBool(found, module_name, Py_EQ) : 0;
    if (module_name == nullptr || same < 0 ||
        (same == 0 && PyObject_SetAttrString(type, "__module__", module_name) < 0)) {
        Py_XDECREF(module_name);
        Py_DECREF(type);
        return nullptr;
    }
    Py_DECREF(module_name);
    if (!fn_set_castable_type_markattr(enum_type, Py_Ellipsis)) {
        PyShlErr_TypeInitializationInternalError(kErrCastableMark, desc.qualified);
        Py_DECREF(type);
        return nullptr;
    }
    for (PyMethodDef* row = desc.helpers; row->ml_name != nullptr; ++row) {
        const bool is_static = (row->ml_flags & METH_STATIC) != 0;
        PyObject* descriptor = is_static ? PyShDescr_NewStaticMethod(enum_type, row)
                                         : PyShDescr_NewInstanceMethod(enum_type, row);
        if (descriptor == nullptr) {
            Py_DECREF(type);
            return nullptr;
        }
        if (set_helper(enum_type->tp_dict, row - desc.helpers, row->ml_name, descriptor) < 0) {
            PyShlErr_TypeInitializationInternalError(kErrExtraDescriptors, desc.qualified, row->ml_name);
            Py_DECREF(descriptor);
            Py_DECREF(type);
            return nullptr;
        }
        Py_DECREF(descriptor);
    }
    PyType_Modified(enum_type);
    // Published only once complete, with a reference of the slot's own: the
    // converters keep using the type when nothing else holds it (its module
    // attribute deleted or rebound); the module's failed build drops it. The
    // value-to-member map is made at the first conversion (fn_enum_clr_to_py).
    fn_enum_forget_members(desc);
    Py_XSETREF(*desc.slot, Py_NewRef(type));
    return type;
}

namespace {

// Members already found for (enumeration, value): a direct-mapped cache of
// borrowed references into the enumeration's own value map, which holds
// them until it is dropped with its type (the cache is emptied then).
// Touched only with the interpreter lock held.
struct KnownMember {
    const PyShEnumSpec* desc;  // null: an empty entry
    int32_t value;
    PyObject* member;
};
constexpr size_t kKnownMembers = 256;
KnownMember known_members[kKnownMembers];
bool known_members_kept = false;  // an entry was filled since the cache was last emptied

KnownMember& known_member(const PyShEnumSpec& desc, int32_t value) {
    const uint64_t mixed = ((reinterpret_cast<uintptr_t>(&desc) >> 3) ^
                            (static_cast<uint64_t>(static_cast<uint32_t>(value)) << 24)) *
                           0x9E3779B97F4A7C15ull;
    static_assert(kKnownMembers == 256, "the entry is the product's top eight bits");
    return known_members[mixed >> 56];
}

}  // namespace

void fn_enum_forget_members(const PyShEnumSpec& desc) {
    if (desc.by_value != nullptr)
        Py_CLEAR(*desc.by_value);
    if (known_members_kept) {
        std::fill(std::begin(known_members), std::end(known_members), KnownMember{});
        known_members_kept = false;
    }
}

namespace {

struct WidthRange {
    long low, high;
    const char* managed;
};

// By width, in the order of PyShEnumWidth (a table: every argument reads it).
constexpr WidthRange kWidthRanges[] = {
    {INT32_MIN, INT32_MAX, "Int32"},
    {-128, 127, "SByte"},
    {0, 255, "Byte"},
};
static_assert(static_cast<int>(PyShEnumWidth::Int32) == 0 && static_cast<int>(PyShEnumWidth::SByte) == 1 &&
                  static_cast<int>(PyShEnumWidth::Byte) == 2,
              "kWidthRanges follows PyShEnumWidth");

const WidthRange& range_of(PyShEnumWidth width) {
    return kWidthRanges[static_cast<size_t>(width)];
}

// A value the managed side wrote through the address of a value of the
// enumeration's width: only its first bytes are the managed side's (the
// rest stays as the caller zeroed it), widened as that width reads.
int32_t widen(PyShEnumWidth width, int32_t written) {
    switch (width) {
    case PyShEnumWidth::SByte: return static_cast<int8_t>(static_cast<uint8_t>(written & 0xFF));
    case PyShEnumWidth::Byte: return static_cast<uint8_t>(written & 0xFF);
    case PyShEnumWidth::Int32: break;
    }
    return written;
}

// The rest of enum_value_in_range: a -1 (an error or the value), or a value
// outside the width.
__attribute__((noinline)) bool enum_value_checked(const WidthRange& range, long number, int overflow,
                                                   int32_t* value) {
    if (number == -1 && PyErr_Occurred())
        return false;
    if (overflow > 0 || number > range.high) {
        PyErr_Format(PyExc_OverflowError, "%s too big to convert to '%s'", "value", range.managed);
        return false;
    }
    if (overflow < 0 || number < range.low) {
        PyErr_Format(PyExc_OverflowError, "%s too small to convert to '%s'", "value", range.managed);
        return false;
    }
    *value = static_cast<int32_t>(number);
    return true;
}

// The integer of an enumeration value within the width; false with
// OverflowError (a value is never cut to its low bits) or the conversion's
// error.
inline __attribute__((always_inline)) bool enum_value_in_range(const PyShEnumSpec& desc, PyObject* object,
                                                                 int32_t* value) {
    int overflow = 0;
    const long number = PyLong_AsLongAndOverflow(object, &overflow);
    const WidthRange& range = range_of(desc.width);
    if (overflow == 0 && number != -1 && number >= range.low && number <= range.high) {
        *value = static_cast<int32_t>(number);
        return true;
    }
    return enum_value_checked(range, number, overflow, value);
}

}  // namespace

int fn_enum_py_to_clr(const PyShEnumSpec& desc, PyObject* object, int32_t* value) {
    PyObject* type = *desc.slot;
    if (type == nullptr || !PyObject_TypeCheck(object, reinterpret_cast<PyTypeObject*>(type))) {
        return fn_refuse("can't build %s value from '%s'", desc.name, object);
    }
    return enum_value_in_range(desc, object, value) ? 1 : 0;
}

PyObject* fn_enum_clr_to_py(const PyShEnumSpec& desc, int32_t value) {
    if (*desc.slot == nullptr) {
        // Reached by address before the module built the type (or after a
        // failed build): no type to look the value up in.
        PyShlErr_EnumTypeInitialization("the enumeration type has not been created", desc.qualified);
        return nullptr;
    }
    if (const KnownMember& known = known_member(desc, value); known.desc == &desc && known.value == value) {
        Py_INCREF(known.member);
        return known.member;
    }
    PyObject* number = PyLong_FromLong(value);
    if (number == nullptr)
        return nullptr;
    // The exact managed value: a member of that value, never a value the
    // enumeration machinery made up. The members never change: their map is
    // made once, from the declared members (the machinery adds the values
    // it made up to the type's own map).
    // A step the machinery refuses gives the plain value; an interrupt (or
    // any other error) raised on the way is the result's error.
    PyObject* members = desc.by_value != nullptr ? *desc.by_value : nullptr;
    bool own = false;
    if (members == nullptr) {
        members = declared_members(*desc.slot);
        own = true;
        if (members != nullptr && desc.by_value != nullptr) {
            *desc.by_value = members;
            own = false;
        }
    }
    PyObject* member = nullptr;
    if (members != nullptr && PyDict_Check(members)) {
        member = PyDict_GetItemWithError(members, number);
        Py_XINCREF(member);
    }
    if (own)
        Py_XDECREF(members);
    if (member == nullptr && !enum_step_refused()) {
        Py_DECREF(number);
        return nullptr;
    }
    if (member != nullptr) {
        if (!own) {
            known_member(desc, value) = KnownMember{&desc, value, member};
            known_members_kept = true;
        }
        Py_DECREF(number);
        return member;
    }
    if (!desc.flag)
        return number;  // no member of an IntEnum has it: the plain value, unchanged
    // A flag enumeration makes the combination of its members, unless the
    // machinery would give another value (a negative value, bits it drops):
    // then the plain value, unchanged.
    member = PyObject_CallOneArg(*desc.slot, number);
    const int same = member != nullptr ? PyObject_RichCompareBool(member, number, Py_EQ) : -1;
    if (same == 1) {
        Py_DECREF(number);
        return member;
    }
    Py_XDECREF(member);
    if (same < 0 && !enum_step_refused()) {
        Py_DECREF(number);
        return nullptr;
    }
    return number;
}

PyObject* fn_enum_type_of(const PyShEnumSpec& desc) {
    if (fn_enum_invalidate(desc))
        return nullptr;
    void* type = nullptr;
    const int32_t status = fn_enum_host(desc).type_of(&type);
    return fn_handle_result(status, type, "btp_TypeOf", wrpPyl_convcaps_clr_to_py_C08ECFAB_Type);
}

namespace {

// The member's integer for the managed side; false with the error pending.
bool member_value(const PyShEnumSpec& desc, PyObject* member, int32_t* value) {
    return enum_value_in_range(desc, member, value);
}

}  // namespace

PyObject* fn_enum_cast(const PyShEnumSpec& desc, PyObject* arg, bool as) {
    if (fn_enum_invalidate(desc))
        return nullptr;
    int32_t value = 0;
    int32_t status = 0;
    if (as) {
        void* handle = nullptr;
        if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(arg, &handle))
            return PyShCastOpResult_New(0, nullptr);
        status = fn_enum_host(desc).cast_as(handle, &value);
    } else {
        VariantArg source;
        if (!fn_cast_source(arg, true, &source))
            return PyShCastOpResult_New(0, nullptr);
        status = fn_enum_host(desc).cast_to(&source, &value);
    }
    const int32_t read = widen(desc.width, value);
    return fn_cast_outcome(status, [&] { return fn_enum_clr_to_py(desc, read); }, [] {});
}

PyObject* fn_enum_reinterpret_obj(const PyShEnumSpec& desc, PyObject* arg) {
    if (fn_enum_invalidate(desc))
        return nullptr;
    void* handle = nullptr;
    if (!fn_reinterpret_source(arg, &handle))
        return nullptr;
    int32_t value = 0;
    const int32_t status = fn_enum_host(desc).reinterpret_obj(handle, &value);
    if (PyErr_Occurred())
        return nullptr;
    if (status == 0)
        return fn_raise_unexpected_status("btp_ReInterpretObj", status);
    return fn_enum_clr_to_py(desc, widen(desc.width, value));
}

namespace {

// A member's helper that hands its value to the managed side and gets a
// handle back (_as_uni_enum, get_type).
PyObject* enum_value_to_object(const PyShEnumSpec& desc, PyObject* member,
                               PyShManagedFn<int32_t (*)(int32_t, void**)> PyShEnumHost::*call, const char* name,
                               PyObject* (*convert)(void*)) {
    if (fn_enum_invalidate(desc))
        return nullptr;
    int32_t value = 0;
    if (!member_value(desc, member, &value))
        return nullptr;
    void* handle = nullptr;
    const int32_t status = (fn_enum_host(desc).*call)(value, &handle);
    return fn_handle_result(status, handle, name, convert);
}

}  // namespace

PyObject* fn_enum_as_uni_enum(const PyShEnumSpec& desc, PyObject* member) {
    return enum_value_to_object(desc, member, &PyShEnumHost::as_uni_enum, "btp_AsUniEnum",
                                wrpPyl_convcaps_clr_to_py_738AFABA_Enum);
}

PyObject* fn_enum_is_assignable(const PyShEnumSpec& desc, PyObject* arg) {
    if (fn_enum_invalidate(desc))
        return nullptr;
    void* handle = nullptr;
    if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(arg, &handle))
        Py_RETURN_FALSE;
    const int32_t assignable = fn_enum_host(desc).is_assignable(handle);
    if (PyErr_Occurred())
        return nullptr;
    return PyBool_FromLong(assignable != 0);
}

PyObject* fn_enum_get_type(const PyShEnumSpec& desc, PyObject* member) {
    return enum_value_to_object(desc, member, &PyShEnumHost::get_type, "btp_GetType",
                                wrpPyl_convcaps_clr_to_py_C08ECFAB_Type);
}

// ---------------------------------------------------------------------------
// Classes, interfaces, structs

PyShClassHost::PyShClassHost(const char* interop_class, const char* const* members, size_t count)
    : PyHostBase(interop_class), slots_(count, nullptr) {
    std::vector<void*> addresses(count);
    for (size_t i = 0; i < count; ++i)
        addresses[i] = &slots_[i];
    bind(members, addresses.data(), count);
}

PyShClassHost& fn_class_host_first(const PyShClassSpec& desc) {
    PyShClassHost& host = per_spec<PyShClassHost>(desc, [&] {
        return std::make_unique<PyShClassHost>(desc.interop_class, desc.members, desc.member_count);
    });
    if (desc.cache != nullptr) {
        desc.cache->host = &host;
        desc.cache->slots = host.slots();
    }
    return host;
}

namespace {

const PyHostState& compute_class_state(const PyShClassSpec& desc);

const PyHostState& class_state(const PyShClassSpec& desc) {
    if (desc.cache != nullptr && desc.cache->state != nullptr)
        return *desc.cache->state;
    const PyHostState& state = compute_class_state(desc);
    if (desc.cache != nullptr)
        desc.cache->state = &state;
    return state;
}

const PyHostState& compute_class_state(const PyShClassSpec& desc) {
    return per_spec<PyHostState>(desc, [&] {
        auto own = [](const PyShClassSpec& s, std::string& message) {
            const PyShClassHost& host = fn_class_host(s);
            if (!host.is_not_valid())
                return false;
            message = host.error_msg();
            return true;
        };
        auto state = std::make_unique<PyHostState>();
        if (own(desc, state->message)) {
            state->not_valid = true;
            return state;
        }
        for (size_t i = 0; i < desc.depend_count; ++i) {
            if (desc.depends[i](state->message)) {
                state->not_valid = true;
                state->chained = true;
                break;
            }
        }
        return state;
    });
}

// The cast helpers are the host's last members: (TypeOf, CastTo,
// [ReInterpretObj,] CastAs, IsAssignable).
struct CastSlots {
    void* type_of;
    void* cast_to;
    void* reinterpret_obj;
    void* cast_as;
    void* is_assignable;
};

bool has_reinterpret(const PyShClassSpec& desc) {
    return desc.kind != PyShTypeKind::Interface;
}

bool takes_variant(const PyShClassSpec& desc) {
    return desc.kind == PyShTypeKind::Interface || desc.kind == PyShTypeKind::Struct;
}

CastSlots cast_slots(const PyShClassSpec& desc) {
    const PyShClassHost& host = fn_class_host(desc);
    const size_t n = desc.member_count;
    if (desc.kind == PyShTypeKind::StaticClass)
        return {host.slot(n - 1), nullptr, nullptr, nullptr, nullptr};
    if (has_reinterpret(desc))
        return {host.slot(n - 5), host.slot(n - 4), host.slot(n - 3), host.slot(n - 2), host.slot(n - 1)};
    return {host.slot(n - 4), host.slot(n - 3), nullptr, host.slot(n - 2), host.slot(n - 1)};
}

// Wraps a cast's result handle as exactly the type; null gives None.
PyObject* wrap_as(const PyShClassSpec& desc, void* handle) {
    return fn_conv_clr_clsobj_to_py_clsobj(handle, desc.type);
}

}  // namespace

bool fn_class_is_not_valid(const PyShClassSpec& desc, std::string& message) {
    const PyHostState& state = class_state(desc);
    if (state.not_valid)
        message = state.message;
    return state.not_valid;
}

bool fn_class_own_is_not_valid(const PyShClassSpec& desc, std::string& message) {
    const PyShClassHost& host = fn_class_host(desc);
    if (host.is_not_valid())
        message = host.error_msg();
    return host.is_not_valid();
}

bool fn_class_invalidate_first(const PyShClassSpec& desc) {
    return fn_raise_host_state(class_state(desc));
}


namespace {

int refuse(const PyShClassSpec& desc, PyObject* object) {
    return fn_refuse("can't build %s value from '%s'", desc.name, object);
}

}  // namespace

int fn_class_py_to_clr(const PyShClassSpec& desc, PyObject* object, void** handle) {
    if (object == Py_None) {
        *handle = nullptr;
        return 1;
    }
    if (PyObject_TypeCheck(object, desc.type)) {
        *handle = clr_handle(object);
        return 1;
    }
    void* candidate = nullptr;
    if (fn_conv_py_obj_to_clr_refobj_not_null_handle(object, &candidate)) {
        if (fn_class_invalidate(desc))
            return 0;
        auto is_assignable = fn_managed<int32_t (*)(void*)>(cast_slots(desc).is_assignable);
        if (is_assignable.fn == nullptr)
            return refuse(desc, object);  // a static class has no instances
        const int32_t assignable = is_assignable(candidate);
        if (PyErr_Occurred())
            PyErr_Clear();  // the conversion error below replaces it
        else if (assignable != 0) {
            *handle = candidate;
            return 1;
        }
    }
    return refuse(desc, object);
}

int fn_variant_py_to_clr(const PyShClassSpec& desc, PyObject* object, VariantArg* arg) {
    const bool is_struct = desc.kind == PyShTypeKind::Struct;
    if (object == Py_None && !is_struct) {
        arg->kind = 0;
        arg->payload = 0;
        return 1;
    }
    if (Py_TYPE(object) == desc.type) {
        arg->kind = is_struct ? 1 : 0;
        arg->payload = reinterpret_cast<uintptr_t>(clr_handle(object));
        return 1;
    }
    int32_t kind = 0;
    if (!is_struct && fn_is_this_module_clr_instance(object, &kind) &&
        fn_contains_additional_ifc_markattr(object, desc.type)) {
        arg->kind = kind;
        arg->payload = reinterpret_cast<uintptr_t>(clr_handle(object));
        return 1;
    }
    VariantArg candidate = {0, 0};
    if (fn_conv_py_obj_to_clr_gen_not_null_handle(object, &candidate)) {
        if (fn_class_invalidate(desc))
            return 0;
        auto is_assignable = fn_managed<int32_t (*)(VariantArg*)>(cast_slots(desc).is_assignable);
        const int32_t assignable = is_assignable(&candidate);
        if (PyErr_Occurred())
            PyErr_Clear();
        else if (assignable != 0) {
            *arg = candidate;
            return 1;
        }
    }
    return refuse(desc, object);
}

PyObject* fn_class_type_of(const PyShClassSpec& desc) {
    if (fn_class_invalidate(desc))
        return nullptr;
    void* type = nullptr;
    const int32_t status = fn_managed<int32_t (*)(void**)>(cast_slots(desc).type_of)(&type);
    return fn_handle_result(status, type, "btp_TypeOf", wrpPyl_convcaps_clr_to_py_C08ECFAB_Type);
}

PyObject* fn_class_cast(const PyShClassSpec& desc, PyObject* arg, bool as) {
    if (desc.kind == PyShTypeKind::StaticClass)
        return PyShCastOpResult_New(0, nullptr);
    if (fn_class_invalidate(desc))
        return nullptr;
    const CastSlots slots = cast_slots(desc);
    void* result = nullptr;
    int32_t status = 0;
    if (!as || takes_variant(desc)) {
        VariantArg source;
        if (!fn_cast_source(arg, !as, &source))
            return PyShCastOpResult_New(0, nullptr);
        status = fn_managed<int32_t (*)(VariantArg*, void**)>(as ? slots.cast_as : slots.cast_to)(
            &source, &result);
    } else {
        void* handle = nullptr;
        if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(arg, &handle))
            return PyShCastOpResult_New(0, nullptr);
        status = fn_managed<int32_t (*)(void*, void**)>(slots.cast_as)(handle, &result);
    }
    return fn_cast_handle_outcome(status, result, desc.type, fn_conv_clr_clsobj_to_py_clsobj);
}

PyObject* fn_class_reinterpret_obj(const PyShClassSpec& desc, PyObject* arg) {
    if (!has_reinterpret(desc) || desc.kind == PyShTypeKind::StaticClass)
        return fn_protocol_reinterpret_obj(desc.type, arg);
    if (fn_class_invalidate(desc))
        return nullptr;
    void* handle = nullptr;
    if (!fn_reinterpret_source(arg, &handle))
        return nullptr;
    void* result = nullptr;
    const int32_t status =
        fn_managed<int32_t (*)(void*, void**)>(cast_slots(desc).reinterpret_obj)(handle, &result);
    if (fn_call_failed([&] { free_handle(result); }))
        return nullptr;
    if (status == 0) {
        free_handle(result);
        return fn_raise_unexpected_status("btp_ReInterpretObj", status);
    }
    return wrap_as(desc, result);
}

PyObject* fn_class_is_assignable(const PyShClassSpec& desc, PyObject* arg) {
    if (desc.kind == PyShTypeKind::StaticClass)
        Py_RETURN_FALSE;
    if (fn_class_invalidate(desc))
        return nullptr;
    int32_t assignable = 0;
    if (takes_variant(desc)) {
        VariantArg source = {0, 0};
        if (!fn_conv_py_obj_to_clr_gen_not_null_handle(arg, &source))
            Py_RETURN_FALSE;
        assignable = fn_managed<int32_t (*)(VariantArg*)>(cast_slots(desc).is_assignable)(&source);
    } else {
        void* handle = nullptr;
        if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(arg, &handle))
            Py_RETURN_FALSE;
        assignable = fn_managed<int32_t (*)(void*)>(cast_slots(desc).is_assignable)(handle);
    }
    if (PyErr_Occurred())
        return nullptr;
    return PyBool_FromLong(assignable != 0);
}


// ---------------------------------------------------------------------------
// Members

void fn_release_handle(void* handle) {
    free_handle(handle);
}

void fn_release_struct(void* handle) {
    if (handle != nullptr)
        ExchangeHost::get_instance().free_struct(handle);
}

namespace {

// How `self`'s type releases its handle.
void (*release_of(PyObject* self))(void*) {
    return Py_TYPE(self)->tp_dealloc == wrapClrStruct_tp_dealloc ? fn_release_struct : free_handle;
}

}  // namespace

void fn_discard_handle(PyObject* self, void* handle) {
    release_of(self)(handle);
}

void fn_store_handle(PyObject* self, void* handle) {
    void* previous = clr_handle(self);
    clr_handle(self) = handle;
    // A second __init__ replaces the managed object (or value) held before.
    // It may run inside another managed call that still uses that object (a
    // read-back, a stream callback, a finalizer), on this thread or another,
    // of this module or another: the old handle is released once no managed
    // call runs in the process.
    if (previous != nullptr && previous != handle)
        PyShManagedCall::release_later(previous, release_of(self));
}

PyObject* PyShKObject::result(void* object) {
    if (object == nullptr)
        Py_RETURN_NONE;
    return static_cast<PyObject*>(object);
}

namespace {

// "O&" pairs for the parser, one per parameter.
constexpr char kPairs[] = "O&O&O&O&O&O&O&O&O&O&O&O&O&O&O&O&";
static_assert(sizeof(kPairs) == 2 * kPyShMaxArity + 1, "one pair per parameter");

// Zeroes what the record's kinds use of their carriers: the first bytes of
// each when no kind uses more, else the whole carriers.
constexpr size_t kSmallCarrier = 32;
void zero_carriers(const PyShOverload& o, PyShCarrier* c, size_t count) {
    if (o.zeroed <= kSmallCarrier) {
        for (size_t i = 0; i < count; ++i)
            std::memset(c[i].bytes, 0, kSmallCarrier);
    } else {
        std::memset(c, 0, sizeof(PyShCarrier) * count);
    }
}

// Parses the arguments with the record's keywords and converters into the
// carriers (zeroed first); true, or false with the parser's or converter's
// error set.
bool parse(const PyShOverload& o, PyObject* args, PyObject* kwargs, PyShCarrier* c) {
    zero_carriers(o, c, o.carrier_count);
    PyObject* empty = nullptr;
    if (args == nullptr) {
        empty = PyTuple_New(0);
        if (empty == nullptr)
            return false;
        args = empty;
    }
    const char* format = kPairs + 2 * (kPyShMaxArity - o.arity);
    char** kw = const_cast<char**>(o.keywords);
    static_assert(kPyShMaxArity == 16, "the call below passes 16 pairs");
    // Every pair is passed, those beyond the record's arity empty: the
    // parser reads only as many as the format names.
    PyShConverter f[kPyShMaxArity] = {};
    void* to[kPyShMaxArity] = {};
    for (size_t i = 0; i < o.arity; ++i) {
        f[i] = o.converters[i];
        to[i] = &c[o.carrier_of != nullptr ? o.carrier_of[i] : i];
    }
    const int parsed = PyArg_ParseTupleAndKeywords(
        args, kwargs, format, kw, f[0], to[0], f[1], to[1], f[2], to[2], f[3], to[3], f[4], to[4], f[5], to[5],
        f[6], to[6], f[7], to[7], f[8], to[8], f[9], to[9], f[10], to[10], f[11], to[11], f[12], to[12], f[13],
        to[13], f[14], to[14], f[15], to[15]);
    Py_XDECREF(empty);
    return parsed != 0;
}

// A record whose member the host did not bind (the binding stopped before
// it): NULL with the gate's error, or the binding error when the gate
// passed; what the arguments hold is released.
[[gnu::noinline, gnu::cold]] PyObject* unbound(const PyShClassSpec& desc, const PyShOverload& o,
                                               PyShCarrier* carriers) {
    if (!fn_class_invalidate(desc))
        PyErr_Format(PyExc_RuntimeError, "managed member %s of %s is not bound", desc.members[o.slot],
                     desc.interop_class);
    if (o.cleanup != nullptr && carriers != nullptr)
        o.cleanup(carriers);
    return nullptr;
}

[[gnu::always_inline]] inline PyObject* call(const PyShClassSpec& desc, const PyShOverload& o, PyObject* self,
                                             PyShCarrier* carriers) {
    void* fn = fn_class_host(desc).slot(o.slot);
    if (fn == nullptr)
        return unbound(desc, o, carriers);
    return o.invoke(fn, self, carriers);
}

}  // namespace

namespace {

// One run of overloads of one host.
struct Group {
    const PyShClassSpec* desc;
    const PyShOverload* overloads;
    size_t count;
};

PyObject* trial(const Group* groups, size_t group_count, PyObject* self, PyObject* args, PyObject* kwargs) {
    PyShCarrier carriers[kPyShMaxArity];
    size_t total = 0;
    for (size_t g = 0; g < group_count; ++g)
        total += groups[g].count;
    if (total == 1) {
        size_t g = 0;
        while (groups[g].count == 0)
            ++g;
        const Group& only = groups[g];
        if (!parse(only.overloads[0], args, kwargs, carriers))
            return nullptr;
        return call(*only.desc, only.overloads[0], self, carriers);
    }
    PyShTrialFailures failures;
    for (size_t g = 0; g < group_count; ++g) {
        for (size_t i = 0; i < groups[g].count; ++i) {
            const PyShOverload& overload = groups[g].overloads[i];
            if (parse(overload, args, kwargs, carriers)) {
                failures.clear();
                return call(*groups[g].desc, overload, self, carriers);
            }
            if (!failures.keep_refusal())
                return nullptr;
        }
    }
    return failures.raise();
}

}  // namespace

void PyShTrialFailures::release_propagating() {
    // The trial may end with an error propagating, or be unwound by the end
    // of its thread (which then must touch nothing, the pending error
    // included): releasing the values may run code.
    fn_release_stopping(mark_, [this] {
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        clear();
        PyErr_Restore(type, value, traceback);
    });
}

bool PyShTrialFailures::keep_refusal() {
    if (fn_gate_failures() != gates_ || !fn_error_is_refusal()) {
        fn_make_refusal_text();
        return false;
    }
    keep();
    return true;
}

void PyShTrialFailures::reserve(size_t count) {
    if (count > kInline)
        more_.reserve(count - kInline);
}

void PyShTrialFailures::keep() {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    Py_XDECREF(traceback);
    // Normalised only if the texts are made: most trials end in a later
    // overload that takes the arguments. A deferred refusal has no value;
    // a refusal kept for an error that another one replaced is dropped.
    Failure failure{type, value, 0, 0, {}};
    PyShRefusal refusal;
    if (fn_take_refusal(&refusal)) {
        if (value == nullptr && type == PyExc_TypeError)
            failure.refusal = refusal;
        else
            fn_release_refused_type(refusal.type);
    }
    push(failure);
    hold();
}

void PyShTrialFailures::raise_quiet() {
    PyShRefusalSlot& slot = pysh_refusal;
    const PyShRefusal refusal = slot.quiet_kept;
    slot.quiet_kept = PyShRefusal{};
    PyObject* text = fn_refusal_text(refusal);
    fn_release_refused_type(refusal.type);
    if (text == nullptr)
        return;  // the error of making it stands
    PyErr_SetObject(PyExc_TypeError, text);
    Py_DECREF(text);
}

void PyShTrialFailures::push_more(const Failure& failure) {
    more_.push_back(failure);
}

PyShTrialFailures::Failure& PyShTrialFailures::next_more() {
    more_.push_back(Failure{nullptr, nullptr, 0, 0, {}});
    return more_.back();
}

void PyShTrialFailures::release() {
    if (holds_) {
        const auto release_one = [](const Failure& f) {
            Py_XDECREF(f.type);
            Py_XDECREF(f.value);
            fn_release_refused_type(f.refusal.type);
        };
        const size_t kept = count_ < kInline ? count_ : kInline;
        for (size_t i = 0; i < kept; ++i)
            release_one(inline_[i]);
        for (const Failure& f : more_)
            release_one(f);
    }
    count_ = 0;
    holds_ = false;
    more_.clear();
}

namespace {

// The text of a kept error: str of its value once normalised; NULL with the
// error of normalising it (an instance that could not be made).
PyObject* failure_text(PyObject* type, PyObject* value) {
    PyObject* const kept = type;
    PyObject* traceback = nullptr;
    Py_INCREF(type);
    Py_XINCREF(value);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (type != kept) {
        PyErr_Restore(type, value, traceback);
        return nullptr;
    }
    PyObject* text = value != nullptr ? PyObject_Str(value) : PyUnicode_FromString("");
    Py_DECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    return text;
}

}  // namespace

PyObject* PyShTrialFailures::raise() {
    // A text may be made by Python code (an error's __str__).
    PyObject* messages = fn_new_list_of_none(static_cast<Py_ssize_t>(count_));
    for (size_t i = 0; messages != nullptr && i < count_; ++i) {
        const Failure& f = at(i);
        PyObject* text = nullptr;
        if (f.refusal.type != nullptr)
            text = fn_refusal_text(f.refusal);
        else if (f.type != nullptr)
            text = failure_text(f.type, f.value);
        else if (f.given > 0)
            // The argument parser's own words for too many arguments.
            text = PyUnicode_FromFormat("function takes at most %d argument%s (%zd given)", static_cast<int>(f.arity),
                                        f.arity == 1 ? "" : "s", f.given);
        else
            text = PyUnicode_FromString("");
        if (text == nullptr || PyList_SetItem(messages, static_cast<Py_ssize_t>(i), text) < 0)
            Py_CLEAR(messages);
    }
    // The values go before the error is set: releasing them may run code.
    clear();
    if (messages == nullptr)
        return nullptr;
    PyErr_SetObject(PyExc_TypeError, messages);
    Py_DECREF(messages);
    return nullptr;
}

namespace {

// A tuple of the `nargs` arguments; null with the error set.
PyObject* args_tuple(PyObject* const* args, Py_ssize_t nargs) {
    PyObject* tuple = PyTuple_New(nargs);
    if (tuple == nullptr)
        return nullptr;
    for (Py_ssize_t i = 0; i < nargs; ++i)
        PyTuple_SET_ITEM(tuple, i, Py_NewRef(args[i]));
    return tuple;
}

// Converts the arguments for one overload through the parser, over a tuple
// made once per trial: 1 converted, 0 refused (the error pending), -1 no
// tuple could be made.
int parse_positional(const PyShOverload& overload, PyObject* const* args, Py_ssize_t nargs, PyObject*& tuple,
                     PyShCarrier* carriers) {
    if (tuple == nullptr && (tuple = args_tuple(args, nargs)) == nullptr)
        return -1;
    return parse(overload, tuple, nullptr, carriers) ? 1 : 0;
}

// The one record of a method or constructor, over positional arguments: it
// raises its own error.
PyObject* single_positional(const PyShClassSpec& desc, const PyShOverload& overload, PyObject* self,
                            PyObject* const* args, Py_ssize_t nargs) {
    PyShCarrier carriers[kPyShMaxArity];
    if (static_cast<Py_ssize_t>(overload.arity) == nargs) {
        if (fn_convert_positional(overload, args, carriers, false))
            return call(desc, overload, self, carriers);
        if (PyErr_Occurred())
            return nullptr;
        // A converter that refused without a word: the parser's text.
    }
    PyObject* tuple = nullptr;
    const int converted = parse_positional(overload, args, nargs, tuple, carriers);
    Py_XDECREF(tuple);
    return converted == 1 ? call(desc, overload, self, carriers) : nullptr;
}

// The trial over positional arguments only, every argument converted at
// most once per overload. An overload of the same arity converts them
// directly; one of greater arity goes through the parser (which converts
// what is given before it names the missing argument); one of smaller arity
// takes nothing and is given the parser's text. The messages are the
// parser's, in trial order, as the trial over a tuple gives them.
PyObject* trial_positional(const Group* groups, size_t group_count, PyObject* self, PyObject* const* args,
                           Py_ssize_t nargs) {
    size_t total = 0;
    for (size_t g = 0; g < group_count; ++g)
        total += groups[g].count;
    if (total == 1) {
        size_t g = 0;
        while (groups[g].count == 0)
            ++g;
        return single_positional(*groups[g].desc, groups[g].overloads[0], self, args, nargs);
    }
    PyShCarrier carriers[kPyShMaxArity];
    PyShTrialFailures failures;
    PyObject* tuple = nullptr;  // made for the first overload that needs the parser
    PyObject* result = nullptr;
    for (size_t g = 0; g < group_count; ++g) {
        for (size_t i = 0; i < groups[g].count; ++i) {
            const PyShOverload& overload = groups[g].overloads[i];
            const Py_ssize_t arity = static_cast<Py_ssize_t>(overload.arity);
            if (arity < nargs) {
                failures.keep_too_many(overload.arity, nargs);
                continue;
            }
            int converted = 0;
            if (arity == nargs && fn_convert_positional(overload, args, carriers, true))
                converted = 1;
            else if (arity == nargs && (failures.keep_quiet() || failures.keep_deferred()))
                continue;
            else if (arity != nargs || !PyErr_Occurred())
                // A converter that refused without a word: the parser's text.
                converted = parse_positional(overload, args, nargs, tuple, carriers);
            if (converted == 1) {
                failures.clear();
                result = call(*groups[g].desc, overload, self, carriers);
                goto ended;
            }
            // A trial ends on anything but a refusal.
            if (converted < 0 || !failures.keep_refusal())
                goto ended;
        }
    }
    Py_XDECREF(tuple);
    return failures.raise();
ended:
    Py_XDECREF(tuple);
    return result;
}

// The trial of a vectorcall: positional arguments take the fast path;
// keywords go through the parser.
PyObject* trial_vector(const Group* groups, size_t group_count, PyObject* self, PyObject* const* args,
                       Py_ssize_t nargs, PyObject* kwnames) {
    if (kwnames == nullptr || PyTuple_GET_SIZE(kwnames) == 0)
        return trial_positional(groups, group_count, self, args, nargs);
    PyObject* tuple = args_tuple(args, nargs);
    PyObject* kwargs = tuple != nullptr ? PyDict_New() : nullptr;
    if (kwargs == nullptr) {
        Py_XDECREF(tuple);
        return nullptr;
    }
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(kwnames); ++i) {
        if (PyDict_SetItem(kwargs, PyTuple_GET_ITEM(kwnames, i), args[nargs + i]) < 0) {
            Py_DECREF(tuple);
            Py_DECREF(kwargs);
            return nullptr;
        }
    }
    PyObject* result = trial(groups, group_count, self, tuple, kwargs);
    Py_DECREF(tuple);
    Py_DECREF(kwargs);
    return result;
}

// The groups of a method: its own overloads, then each base group's.
size_t method_groups(const PyShMethodSpec& method, Group* groups) {
    constexpr size_t kMaxDepth = 8;  // the generator checks the chains
    size_t depth = 0;
    for (const PyShMethodSpec* m = &method; m != nullptr && depth < kMaxDepth; m = m->base_group)
        groups[depth++] = Group{m->cls, m->overloads, m->count};
    return depth;
}

}  // namespace

PyObject* fn_call_method_vector(const PyShMethodSpec& method, PyObject* self, PyObject* const* args,
                                size_t nargsf, PyObject* kwnames) {
    if (method.is_static && fn_class_invalidate(*method.cls))
        return nullptr;
    PyObject* const target = method.is_static ? nullptr : self;
    if (method.base_group == nullptr) {
        const Group only{method.cls, method.overloads, method.count};
        return trial_vector(&only, 1, target, args, PyVectorcall_NARGS(nargsf), kwnames);
    }
    Group groups[8];
    const size_t depth = method_groups(method, groups);
    return trial_vector(groups, depth, target, args, PyVectorcall_NARGS(nargsf), kwnames);
}

PyObject* fn_trial(const PyShClassSpec& desc, const PyShOverload* overloads, size_t count, PyObject* self,
                   PyObject* args, PyObject* kwargs) {
    const Group group{&desc, overloads, count};
    return trial(&group, 1, self, args, kwargs);
}

int fn_class_init(const PyShClassSpec& desc, PyObject* self, PyObject* args, PyObject* kwargs) {
    PyObject* result = nullptr;
    if (kwargs == nullptr || PyDict_GET_SIZE(kwargs) == 0) {
        const Group group{&desc, desc.ctors, desc.ctor_count};
        result = trial_positional(&group, 1, self, &PyTuple_GET_ITEM(args, 0), PyTuple_GET_SIZE(args));
    } else {
        result = fn_trial(desc, desc.ctors, desc.ctor_count, self, args, kwargs);
    }
    if (result == nullptr)
        return -1;
    Py_DECREF(result);
    return 0;
}

PyObject* fn_call_method(const PyShMethodSpec& method, PyObject* self, PyObject* args, PyObject* kwargs) {
    if (method.is_static && fn_class_invalidate(*method.cls))
        return nullptr;
    // A derived type's group goes on with its base's group (nearest first).
    constexpr size_t kMaxDepth = 8;  // the generator checks the chains
    Group groups[kMaxDepth];
    size_t depth = 0;
    for (const PyShMethodSpec* m = &method; m != nullptr && depth < kMaxDepth; m = m->base_group)
        groups[depth++] = Group{m->cls, m->overloads, m->count};
    return trial(groups, depth, method.is_static ? nullptr : self, args, kwargs);
}

namespace {

// A read whose type's host is not cached yet, or whose member is not bound.
[[gnu::noinline]] PyObject* property_get_first(const PyShPropertySpec& property, PyObject* self) {
    return call(*property.cls, property.get, self, nullptr);
}

}  // namespace

// A read of a bound member of a cached host goes straight to its invoker,
// with nothing to save around it (a tail call); the rest goes the long way.
PyObject* fn_property_get(const PyShPropertySpec& property, PyObject* self) {
    const PyShClassCache* cache = property.cls->cache;
    if (cache != nullptr && cache->host != nullptr) {
        if (void* fn = cache->host->slot(property.get.slot))
            return property.get.invoke(fn, self, nullptr);
    }
    return property_get_first(property, self);
}

int fn_property_set(const PyShPropertySpec& property, PyObject* self, PyObject* value) {
    if (value == nullptr) {
        PyErr_SetString(PyExc_TypeError, "cannot delete attribute");
        return -1;
    }
    PyShCarrier carrier;
    zero_carriers(property.set, &carrier, 1);
    if (!property.set.converters[0](value, &carrier))
        return -1;
    PyObject* result = call(*property.cls, property.set, self, &carrier);
    if (result == nullptr)
        return -1;
    Py_DECREF(result);
    return 0;
}

namespace {

// A static read whose type's gate or host is not cached yet, whose gate is
// closed or whose member is not bound.
[[gnu::noinline]] PyObject* static_get_first(const PyShStaticSpec& field) {
    if (fn_class_invalidate(*field.cls))
        return nullptr;
    return call(*field.cls, field.get, nullptr, nullptr);
}

}  // namespace

// As a property read: an open gate and a bound member of a cached host go
// straight to the invoker.
PyObject* fn_static_get(const PyShStaticSpec& field) {
    const PyShClassCache* cache = field.cls->cache;
    if (cache != nullptr && cache->state != nullptr && !cache->state->not_valid && cache->host != nullptr) {
        if (void* fn = cache->host->slot(field.get.slot))
            return field.get.invoke(fn, nullptr, nullptr);
    }
    return static_get_first(field);
}

namespace {

bool static_fault([[maybe_unused]] PyTypeObject* type, [[maybe_unused]] const char* member) {
#ifdef VELMOR_BUILD_FAULTS
    std::string name = std::string(type->tp_name) + "." + member;
    return fn_build_fault("static", name.c_str());
#else
    return false;
#endif
}

}  // namespace

VELMOR_STARTUP
int fn_install_statics(PyTypeObject* type, PyGetSetDef* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        PyObject* descr = static_fault(type, rows[i].name) ? nullptr : PyShDescr_NewStaticField(type, &rows[i]);
        if (descr == nullptr || PyDict_SetItemString(type->tp_dict, rows[i].name, descr) < 0) {
            Py_XDECREF(descr);
            PyShlErr_TypeInitializationInternalError(kErrExtraDescriptors, type->tp_name, rows[i].name);
            return -1;
        }
        Py_DECREF(descr);
    }
    PyType_Modified(type);
    return 0;
}

VELMOR_STARTUP
int fn_install_mixed(PyTypeObject* type, const char* name, PyMethodDef* class_row, PyMethodDef* instance_row) {
    PyObject* descr = PyShDescr_NewMixedMethod(type, class_row, instance_row);
    if (descr == nullptr || PyDict_SetItemString(type->tp_dict, name, descr) < 0) {
        Py_XDECREF(descr);
        PyShlErr_TypeInitializationInternalError(kErrExtraDescriptors, type->tp_name, name);
        return -1;
    }
    Py_DECREF(descr);
    PyType_Modified(type);
    return 0;
}

extern "C" PyObject* wrapClrStruct_get_type(PyObject* self, PyObject*) {
    void* type = nullptr;
    const int32_t status =
        fn_in_managed_call([&] { return ObjectHost::get_instance().get_stc_type(clr_handle(self), &type); });
    return fn_handle_result(status, type, "GetStcType", wrpPyl_convcaps_clr_to_py_C08ECFAB_Type);
}

// ---------------------------------------------------------------------------
// Module builders

VELMOR_STARTUP
bool fn_publish_capsule(PyObject* module, const PyShCapsuleSpec& capsule) {
    capsule.table[0] = capsule.entry0;
    capsule.table[1] = capsule.entry1;
    PyObject* object = PyCapsule_New(capsule.table, capsule.name, nullptr);
    if (object == nullptr || PyModule_AddObject(module, capsule.attribute, object) < 0) {
        PyShlErr_ModuleInitializationInternalError(kErrAddCapsule, PyModule_GetName(module), capsule.name);
        Py_XDECREF(object);
        return false;
    }
    return true;
}

namespace {

const char* module_name(PyObject* module) {
    const char* name = PyModule_GetName(module);
    if (name == nullptr) {
        PyErr_Clear();
        return "?";
    }
    return name;
}

bool add_type_marks(const PyShModuleType& entry) {
    return fn_mark_wrapper_type(entry.desc->type, entry.interfaces, entry.interface_count,
                                entry.desc->kind == PyShTypeKind::Struct);
}

bool add_module_type(PyObject* module, const PyShModuleType& entry) {
    PyTypeObject* type = entry.desc->type;
    fn_register_wrapper_type(entry.map_key, type);
    if (!add_type_marks(entry))
        return false;
    if (entry.outer != nullptr) {
        if (PyDict_SetItemString(entry.outer->tp_dict, entry.attribute, reinterpret_cast<PyObject*>(type)) < 0) {
            PyShlErr_TypeInitializationInternalError(kErrAddObject, entry.outer->tp_name, type->tp_name);
            return false;
        }
        PyType_Modified(entry.outer);
    } else {
        Py_INCREF(type);
        if (fn_build_fault("add", type->tp_name) ||
            PyModule_AddObject(module, entry.attribute, reinterpret_cast<PyObject*>(type)) < 0) {
            PyShlErr_TypeInitializationInternalError(kErrAddObject, module_name(module), type->tp_name);
            Py_DECREF(type);
            return false;
        }
    }
    if (entry.installer != nullptr && entry.installer() < 0)
        return false;
    return entry.capsule == nullptr || fn_publish_capsule(module, *entry.capsule);
}

bool ready(PyTypeObject* type) {
    if (fn_build_fault("ready", type->tp_name) || PyType_Ready(type) < 0) {
        PyShlErr_TypeInitializationInternalError(kErrReadyType, type->tp_name);
        return false;
    }
    return true;
}

}  // namespace

VELMOR_STARTUP
PyObject* fn_build_module(const PyShModuleSpec& desc) {
    PyObject* module = fn_build_fault("create", desc.definition->m_name) ? nullptr
                                                                          : PyModule_Create2(desc.definition, 1013);
    if (module == nullptr) {
        PyShlErr_ModuleInitializationInternalError(kErrCreateModule, desc.definition->m_name);
        return nullptr;
    }
    size_t enums_built = 0;
    auto fail = [&] {
        // The enumeration types go with the module: their converters must
        // not keep pointing at them.
        size_t left = enums_built;
        for (size_t p = 0; p < desc.part_count && left > 0; ++p)
            for (size_t i = 0; i < desc.parts[p]->enum_count && left > 0; ++i, --left)
            {
                const PyShEnumSpec& built = *desc.parts[p]->enums[i].desc;
                Py_CLEAR(*built.slot);
                fn_enum_forget_members(built);
            }
        Py_DECREF(module);
        return nullptr;
    };
    if (desc.root && (PyShModule_AddType(module, &PyShFieldDescr_Type, "_FieldDescrType") < 0 ||
                      PyShModule_AddType(module, &PyShMixMethodDescr_Type, "_MixMethodDescrType") < 0))
        return fail();
    for (size_t i = 0; i < desc.submodule_count; ++i) {
        PyObject* child = desc.submodules[i].builder();
        if (child == nullptr)
            return fail();
        if (fn_build_fault("add", module_name(child)) || PyModule_AddObject(module, desc.submodules[i].attribute, child) < 0) {
            PyShlErr_ModuleInitializationInternalError(kErrAddSubModule, module_name(module), module_name(child));
            Py_DECREF(child);
            return fail();
        }
        // Dotted imports of the sub-modules work too.
        if (PyDict_SetItemString(PyImport_GetModuleDict(), module_name(child), child) < 0)
            return fail();
    }
    for (size_t i = 0; i < desc.ready_first_count; ++i) {
        if (!ready(desc.ready_first[i]))
            return fail();
    }
    for (size_t p = 0; p < desc.part_count; ++p) {
        const PyShModulePart& part = *desc.parts[p];
        for (size_t i = 0; i < part.type_count; ++i) {
            if (!ready(part.types[i].desc->type))
                return fail();
        }
    }
    if (desc.ready_value_types != nullptr && desc.ready_value_types() < 0)
        return fail();
    for (size_t p = 0; p < desc.part_count; ++p) {
        const PyShModulePart& part = *desc.parts[p];
        for (size_t i = 0; i < part.enum_count; ++i) {
            const PyShModuleEnum& entry = part.enums[i];
            PyObject* type = fn_build_fault("enum", entry.desc->qualified) ? nullptr : entry.builder();
            if (type == nullptr) {
                PyShlErr_TypeInitializationInternalError(kErrBuildEnum, entry.desc->qualified);
                return fail();
            }
            ++enums_built;
            if (fn_build_fault("add", entry.desc->qualified) || PyModule_AddObject(module, entry.desc->name, type) < 0) {
                PyShlErr_TypeInitializationInternalError(kErrAddObject, module_name(module), entry.desc->qualified);
                Py_DECREF(type);
                return fail();
            }
            if (entry.capsule != nullptr && !fn_publish_capsule(module, *entry.capsule))
                return fail();
        }
    }
    for (size_t p = 0; p < desc.part_count; ++p) {
        const PyShModulePart& part = *desc.parts[p];
        for (size_t i = 0; i < part.type_count; ++i) {
            if (!add_module_type(module, part.types[i]))
                return fail();
        }
    }
    if (desc.add_value_types != nullptr && desc.add_value_types(module) < 0)
        return fail();
    return module;
}

// ---------------------------------------------------------------------------
// Item access of generated collection classes

namespace {

using SqGetItemFn = int32_t (*)(void* handle, int32_t index, void** item);
using SqGetItemNoCheckFn = void* (*)(void* handle, int32_t index);

// The bound member in `slot`, or NULL with the gate's error (or the
// binding error when the gate passed).
void* item_member(const PyShItemsSpec& items, size_t slot) {
    void* fn = fn_class_host(*items.cls).slot(slot);
    if (fn == nullptr && !fn_class_invalidate(*items.cls))
        PyErr_Format(PyExc_RuntimeError, "managed member %s of %s is not bound", items.cls->members[slot],
                     items.cls->interop_class);
    return fn;
}

// The Python form of one item: NULL (item released) when an error is
// pending; a missing object of an object collection is a fault.
PyObject* item_object(const PyShItemsSpec& items, void* item, const char* member, int32_t status) {
    if (items.objects && item == nullptr && !PyErr_Occurred())
        return fn_raise_unexpected_status(member, status);
    return items.result(item);
}

PyObject* get_item(const PyShItemsSpec& items, PyObject* self, int32_t index) {
    auto fn = fn_managed<SqGetItemFn>(item_member(items, items.get_slot));
    if (!fn)
        return nullptr;
    void* item = nullptr;
    const int32_t status = fn(clr_handle(self), index, &item);
    if (status == 0 && !PyErr_Occurred())
        return item_object(items, item, "btp_SqGetItem", status);
    if (item != nullptr)
        Py_XDECREF(items.result(item));  // an item written despite the status is released
    if (status == 2 && !PyErr_Occurred()) {
        PyErr_SetString(PyExc_IndexError, "list index out of range");
        return nullptr;
    }
    if (!PyErr_Occurred())
        return fn_raise_unexpected_status("btp_SqGetItem", status);
    return nullptr;
}

// An index outside 32 bits is out of range without a managed call.
PyObject* get_index(const PyShItemsSpec& items, PyObject* self, Py_ssize_t index) {
    int32_t managed = 0;
    if (!fn_index_to_int32(index, &managed)) {
        PyErr_Clear();
        PyErr_SetString(PyExc_IndexError, "list index out of range");
        return nullptr;
    }
    return get_item(items, self, managed);
}

}  // namespace

PyObject* fn_items_sq_item(const PyShItemsSpec& items, PyObject* self, Py_ssize_t index) {
    if (fn_class_invalidate(*items.cls))
        return nullptr;
    return get_index(items, self, index);
}

PyObject* fn_items_mp_subscript(const PyShItemsSpec& items, PyObject* self, PyObject* key) {
    if (fn_class_invalidate(*items.cls))
        return nullptr;
    const Py_ssize_t length = PyObject_Length(self);
    if (length < 0 && PyErr_Occurred())
        return nullptr;
    PyShSubscript asked;
    if (fn_parse_subscript(key, length, &asked) < 0)
        return nullptr;
    if (!asked.slice)
        return get_index(items, self, asked.index);
    const Py_ssize_t count = asked.count, start = asked.start, step = asked.step;
    if (count <= 0)
        return PyList_New(0);
    auto fn = fn_managed<SqGetItemNoCheckFn>(item_member(items, items.nocheck_slot));
    if (!fn)
        return nullptr;
    void* handle = clr_handle(self);
    return fn_seq_slice_items(start, count, step, [&](Py_ssize_t index) {
        return item_object(items, fn(handle, static_cast<int32_t>(index)), "btp_SqGetItemNoCheck", 0);
    });
}
