// The standard library's quick enumeration builder (`enum._simple_enum`)
// done natively: the same steps over the same objects, without running its
// Python code per member. Each step is the one the interpreter's own
// builder takes, in its order, so the class, its dictionary and every
// member come out the same; the metaclass and `enum.property` are still
// called as that builder calls them, and the library's functions that only
// set attributes are called unless the class has exactly those (BuiltClass).
#include "py_wrappers.h"

#include <cstdint>

namespace {

// An owned reference, released at the end of its scope.
class Ref {
public:
    Ref() = default;
    explicit Ref(PyObject* object) : object_(object) {}
    ~Ref() { fn_release_held(object_, mark_); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref& operator=(PyObject* object) {
        Py_XSETREF(object_, object);
        return *this;
    }
    PyObject* get() const { return object_; }
    PyObject* release() {
        PyObject* object = object_;
        object_ = nullptr;
        return object;
    }
    explicit operator bool() const { return object_ != nullptr; }

private:
    PyObject* object_ = nullptr;
    PyShLockMark mark_;
};

// The names the builder sets and reads, interned as the builder's own code
// has them.
enum Name {
    kNewMember, kUseArgs, kGenerateNextValue, kMemberNames, kMemberMap, kValue2MemberMap,
    kUnhashableValues, kMemberType, kValueRepr, kBoundary, kFlagMask, kAllBits, kInverted,
    kOr, kXor, kAnd, kRor, kRxor, kRand, kInvert, kModule, kDoc, kRepr, kStr, kFormat,
    kReduceEx, kValue, kName_, kObjclass, kInit, kSetName, kSortOrder, kIterMember,
    kIterMemberByDef, kNew, kFlag, kEnum, kProperty, kSetAttr, kDunderName, kRedirectName, kClsName, kFget, kFset,
    kFdel, kOverwriteDoc, kIsAbstract, kNameCount
};

const char* const kNameTexts[] = {
    "_new_member_", "_use_args_", "_generate_next_value_", "_member_names_", "_member_map_",
    "_value2member_map_", "_unhashable_values_", "_member_type_", "_value_repr_", "_boundary_",
    "_flag_mask_", "_all_bits_", "_inverted_", "__or__", "__xor__", "__and__", "__ror__",
    "__rxor__", "__rand__", "__invert__", "__module__", "__doc__", "__repr__",
    "__str__", "__format__", "__reduce_ex__", "_value_", "_name_", "__objclass__", "__init__",
    "__set_name__", "_sort_order_", "_iter_member_", "_iter_member_by_def_", "__new__", "Flag",
    "Enum", "property", "__setattr__", "__name__", "name", "clsname", "fget", "fset",
    "fdel", "overwrite_doc", "__isabstractmethod__",
};
static_assert(sizeof kNameTexts / sizeof kNameTexts[0] == kNameCount, "one text per name");

PyObject* names[kNameCount];

VELMOR_STARTUP
bool intern_names() {
    if (names[kNameCount - 1] != nullptr)
        return true;
    for (int i = 0; i < kNameCount; ++i) {
        if (names[i] == nullptr && (names[i] = PyUnicode_InternFromString(kNameTexts[i])) == nullptr)
            return false;
    }
    return true;
}

PyObject* attr(PyObject* object, Name name) { return PyObject_GetAttr(object, names[name]); }

bool set_attr(PyObject* object, Name name, PyObject* value) {
    return PyObject_SetAttr(object, names[name], value) == 0;
}

bool set_item(PyObject* dict, Name name, PyObject* value) { return PyDict_SetItem(dict, names[name], value) == 0; }

// True when `function` is the function `qualname` of the module `module_name`.
VELMOR_STARTUP
bool is_library_function(PyObject* function, const char* module_name, const char* qualname) {
    if (function == nullptr || !PyFunction_Check(function))
        return false;
    PyObject* module = PyFunction_GetModule(function);
    PyObject* own = reinterpret_cast<PyFunctionObject*>(function)->func_qualname;
    return module != nullptr && PyUnicode_Check(module) && PyUnicode_CompareWithASCIIString(module, module_name) == 0 &&
           own != nullptr && PyUnicode_Check(own) && PyUnicode_CompareWithASCIIString(own, qualname) == 0;
}

// True when `function` is the function `qualname` of the module `enum`.
VELMOR_STARTUP
bool is_enum_function(PyObject* function, const char* qualname) {
    return is_library_function(function, "enum", qualname);
}

// The redirect `property()` makes, where `property` is a plain class whose
// `__init__` is the library's `DynamicClassAttribute.__init__`: a bare
// instance given the six attributes that `__init__` sets without arguments,
// in its order (`__doc__` is `None.__doc__`, `__isabstractmethod__` whether
// None has one). Null where the class is another: it is called then.
class DirectRedirects {
public:
    VELMOR_STARTUP
    explicit DirectRedirects(PyObject* property) {
        if (!PyType_Check(property) || Py_TYPE(property) != &PyType_Type)
            return;
        auto* type = reinterpret_cast<PyTypeObject*>(property);
        if (type->tp_new != PyBaseObject_Type.tp_new ||
            !is_library_function(_PyType_Lookup(type, names[kInit]), "types", "DynamicClassAttribute.__init__"))
            return;
        Ref doc(PyObject_GetAttr(Py_None, names[kDoc]));
        PyObject* abstract = nullptr;
        const int found = doc ? _PyObject_LookupAttr(Py_None, names[kIsAbstract], &abstract) : -1;
        const int truth = found > 0 ? PyObject_IsTrue(abstract) : found;
        Py_XDECREF(abstract);
        Ref no_args(truth >= 0 ? PyTuple_New(0) : nullptr);
        if (!no_args) {
            PyErr_Clear();  // the class is called instead, as the builder calls it
            return;
        }
        type_ = type;
        doc_ = doc.release();
        abstract_ = truth == 1 ? Py_True : Py_False;
        no_args_ = no_args.release();
    }
    DirectRedirects(const DirectRedirects&) = delete;
    DirectRedirects& operator=(const DirectRedirects&) = delete;
    ~DirectRedirects() {
        fn_release_held(doc_, mark_);
        fn_release_held(no_args_, mark_);
    }

    // A new redirect, or NULL with the error set.
    VELMOR_STARTUP
    PyObject* make(PyObject* property) const {
        if (type_ == nullptr)
            return PyObject_CallNoArgs(property);
        Ref redirect(type_->tp_new(type_, no_args_, nullptr));
        if (!redirect || PyObject_SetAttr(redirect.get(), names[kFget], Py_None) < 0 ||
            PyObject_SetAttr(redirect.get(), names[kFset], Py_None) < 0 ||
            PyObject_SetAttr(redirect.get(), names[kFdel], Py_None) < 0 ||
            PyObject_SetAttr(redirect.get(), names[kDoc], doc_) < 0 ||
            PyObject_SetAttr(redirect.get(), names[kOverwriteDoc], Py_True) < 0 ||
            PyObject_SetAttr(redirect.get(), names[kIsAbstract], abstract_) < 0)
            return nullptr;
        return redirect.release();
    }

private:
    PyTypeObject* type_ = nullptr;
    PyObject* doc_ = nullptr;
    PyObject* abstract_ = nullptr;
    PyObject* no_args_ = nullptr;
    PyShLockMark mark_;
};

// The class being built, and which of the library's steps on it are taken
// directly. The metaclass's own `__setattr__` refuses only the names of
// members already made, which the builder never sets again, then sets as
// `type` does; `Enum.__init__` does nothing; `property.__set_name__` sets
// the redirect's `name` and `clsname`. Where the class has those very
// functions, their effect is had without calling them. A member's own
// attributes go straight into its dictionary where setting them as
// attributes would put them there: the class sets attributes the generic
// way, keeps them in a dictionary of its own (not inline), and neither it
// nor its bases have any of those names.
class BuiltClass {
public:
    VELMOR_STARTUP
    BuiltClass(PyObject* built, PyObject* property)
        : enum_class(built),
          direct_set_(is_enum_function(_PyType_Lookup(Py_TYPE(built), names[kSetAttr]), "EnumType.__setattr__")),
          init_noop_(is_enum_function(_PyType_Lookup(reinterpret_cast<PyTypeObject*>(built), names[kInit]),
                                      "Enum.__init__")),
          direct_name_(PyType_Check(property) &&
                       is_enum_function(_PyType_Lookup(reinterpret_cast<PyTypeObject*>(property), names[kSetName]),
                                        "property.__set_name__")),
          direct_member_(init_noop_ && members_take_dict_items(reinterpret_cast<PyTypeObject*>(built))) {}

    bool set(PyObject* name, PyObject* value) const {
        return (direct_set_ ? PyType_Type.tp_setattro(enum_class, name, value)
                            : PyObject_SetAttr(enum_class, name, value)) == 0;
    }
    bool set(Name name, PyObject* value) const { return set(names[name], value); }

    // member.__init__(value)
    VELMOR_STARTUP
    bool init(PyObject* member, PyObject* value) const {
        if (init_noop_)
            return true;
        PyObject* args[] = {member, value};
        Ref done(PyObject_VectorcallMethod(names[kInit], args, 2, nullptr));
        return static_cast<bool>(done);
    }

    // redirect.__set_name__(enum_class, name)
    VELMOR_STARTUP
    bool name_redirect(PyObject* redirect, PyObject* name) {
        if (!direct_name_) {
            PyObject* args[] = {redirect, enum_class, name};
            Ref done(PyObject_VectorcallMethod(names[kSetName], args, 3, nullptr));
            return static_cast<bool>(done);
        }
        if (!clsname_ && !(clsname_ = attr(enum_class, kDunderName)))
            return false;
        return set_attr(redirect, kRedirectName, name) && set_attr(redirect, kClsName, clsname_.get());
    }

    // The member's `_value_`, `_name_` and `__objclass__`, then what
    // `__init__(value)` does.
    VELMOR_STARTUP
    bool name_member(PyObject* member, PyObject* value, PyObject* name) const {
        if (!direct_member_) {
            return set_attr(member, kValue, value) && set_attr(member, kName_, name) &&
                   set_attr(member, kObjclass, enum_class) && init(member, value);
        }
        Ref dict(PyObject_GenericGetDict(member, nullptr));
        return dict && set_item(dict.get(), kValue, value) && set_item(dict.get(), kName_, name) &&
               set_item(dict.get(), kObjclass, enum_class);
    }

    // member._sort_order_ = order
    VELMOR_STARTUP
    bool order_member(PyObject* member, PyObject* order) const {
        if (!direct_member_)
            return set_attr(member, kSortOrder, order);
        Ref dict(PyObject_GenericGetDict(member, nullptr));
        return dict && set_item(dict.get(), kSortOrder, order);
    }

    PyObject* const enum_class;

private:
    VELMOR_STARTUP
    static bool members_take_dict_items(PyTypeObject* type) {
        if (type->tp_setattro != PyObject_GenericSetAttr || type->tp_dictoffset == 0)
            return false;
#ifdef Py_TPFLAGS_MANAGED_DICT
        if ((type->tp_flags & Py_TPFLAGS_MANAGED_DICT) != 0)
            return false;  // attributes kept inline, not in a dictionary
#endif
        for (Name name : {kValue, kName_, kObjclass, kSortOrder}) {
            if (_PyType_Lookup(type, names[name]) != nullptr)
                return false;
        }
        return true;
    }

    const bool direct_set_, init_noop_, direct_name_, direct_member_;
    Ref clsname_;
};

// The interpreter's own builder, whose steps this file repeats: the one of
// the interpreter it was written against (CPython 3.11.2 and its patch
// levels), not a replacement. On the other levels the quick builder is not
// followed here: before 3.11 `enum` has none, and the enumeration is made by
// the functional form (build_simple_enum in py_wrappers.cpp).
VELMOR_STARTUP
bool is_own_builder(PyObject* simple) {
#if PY_VERSION_HEX >= 0x030B0000 && PY_VERSION_HEX < 0x030C0000
    return (Py_Version >> 8) == 0x030B02 && is_enum_function(simple, "_simple_enum");
#else
    (void)simple;
    return false;
#endif
}

// A member the builder keeps among its members: a name that is no dunder,
// sunder or private name (those go into the class body).
bool plain_member(const char* name) { return name[0] != '_'; }

bool single_bit(int64_t value) { return value != 0 && (value & (value - 1)) == 0; }

int bit_length(int64_t value) {
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int bits = 0;
    for (; magnitude != 0; magnitude >>= 1)
        ++bits;
    return bits;
}

// `property()` named after the member and set on the class, as the builder
// redirects a member's name.
VELMOR_STARTUP
bool redirect(BuiltClass& built, const DirectRedirects& redirects, PyObject* property, PyObject* name) {
    Ref redirect(redirects.make(property));
    return redirect && built.name_redirect(redirect.get(), name) && built.set(name, redirect.get());
}

// type(name, (base,), body, boundary=None, _simple=True), the builder's
// metaclass call. Where the metaclass is the library's `EnumType` on `type`
// with the library's `__new__` (which, for a simple class, hands the class
// to `type.__new__` without the two keywords) and `type`'s `__init__`,
// `type.__new__` is called with it at once.
VELMOR_STARTUP
PyObject* make_class(PyObject* base, PyObject* class_name, PyObject* body) {
    Ref args(Py_BuildValue("(O(O)O)", class_name, base, body));
    if (!args)
        return nullptr;
    PyTypeObject* metatype = Py_TYPE(base);
    if (metatype->tp_base == &PyType_Type && metatype->tp_init == PyType_Type.tp_init &&
        (metatype->tp_flags & Py_TPFLAGS_HEAPTYPE) != 0) {
        Ref new_function(PyObject_GetAttr(reinterpret_cast<PyObject*>(metatype), names[kNew]));
        if (!new_function)
            return nullptr;
        if (is_enum_function(new_function.get(), "EnumType.__new__"))
            return PyType_Type.tp_new(metatype, args.get(), nullptr);
    }
    Ref kwargs(Py_BuildValue("{sOsO}", "boundary", Py_None, "_simple", Py_True));
    return kwargs ? PyObject_Call(reinterpret_cast<PyObject*>(&PyType_Type), args.get(), kwargs.get()) : nullptr;
}

struct Tables {
    PyObject* member_names;  // borrowed from the body
    PyObject* member_map;
    PyObject* value2member_map;
};

// The class body of the builder: its own entries, then the plain class's
// `__module__` and the documentation the builder gives.
VELMOR_STARTUP
PyObject* make_body(PyObject* base, PyObject* enum_module, PyObject* module_name, bool is_flag, PyObject* member_type,
                    Tables* tables) {
    Ref body(PyDict_New());
    if (!body)
        return nullptr;
    Ref new_member(attr(member_type, kNew));
    Ref use_args(new_member ? attr(base, kUseArgs) : nullptr);
    Ref next_value(use_args ? attr(base, kGenerateNextValue) : nullptr);
    Ref member_names(PyList_New(0)), member_map(PyDict_New()), value2member_map(PyDict_New());
    Ref unhashable(PyList_New(0));
    Ref value_repr(next_value ? attr(base, kValueRepr) : nullptr);
    if (!value_repr || !member_names || !member_map || !value2member_map || !unhashable ||
        !set_item(body.get(), kNewMember, new_member.get()) || !set_item(body.get(), kUseArgs, use_args.get()) ||
        !set_item(body.get(), kGenerateNextValue, next_value.get()) ||
        !set_item(body.get(), kMemberNames, member_names.get()) || !set_item(body.get(), kMemberMap, member_map.get()) ||
        !set_item(body.get(), kValue2MemberMap, value2member_map.get()) ||
        !set_item(body.get(), kUnhashableValues, unhashable.get()) ||
        !set_item(body.get(), kMemberType, member_type) || !set_item(body.get(), kValueRepr, value_repr.get()))
        return nullptr;
    if (is_flag) {
        Ref boundary(attr(base, kBoundary));
        Ref flag(boundary ? PyObject_GetAttr(enum_module, names[kFlag]) : nullptr);
        if (!flag || !set_item(body.get(), kBoundary, boundary.get()) || !set_item(body.get(), kFlagMask, Py_None) ||
            !set_item(body.get(), kAllBits, Py_None) || !set_item(body.get(), kInverted, Py_None))
            return nullptr;
        for (Name op : {kOr, kXor, kAnd, kRor, kRxor, kRand, kInvert}) {
            Ref method(attr(flag.get(), op));
            if (!method || !set_item(body.get(), op, method.get()))
                return nullptr;
        }
    }
    Ref doc(PyUnicode_FromString("An enumeration."));
    if (!doc || !set_item(body.get(), kModule, module_name) || !set_item(body.get(), kDoc, doc.get()))
        return nullptr;
    *tables = {member_names.get(), member_map.get(), value2member_map.get()};
    return body.release();
}

// The mixin's `__repr__`, `__str__`, `__format__` and `__reduce_ex__` are
// replaced by the enumeration base's where the class found the mixin's or
// object's.
VELMOR_STARTUP
bool replace_mixin_methods(BuiltClass& built, PyObject* base, PyObject* member_type) {
    for (Name name : {kRepr, kStr, kFormat, kReduceEx}) {
        Ref enum_method(attr(base, name));
        Ref found(enum_method ? attr(built.enum_class, name) : nullptr);
        Ref object_method(found ? attr(reinterpret_cast<PyObject*>(&PyBaseObject_Type), name) : nullptr);
        Ref data_type_method(object_method ? attr(member_type, name) : nullptr);
        Ref candidates(data_type_method ? PyTuple_Pack(2, data_type_method.get(), object_method.get()) : nullptr);
        const int replaced = candidates ? PySequence_Contains(candidates.get(), found.get()) : -1;
        if (replaced < 0 || (replaced == 1 && !built.set(name, enum_method.get())))
            return false;
    }
    return true;
}

// True where `new_member(enum_class, value)` is `int.__new__` on a class
// whose chain to `int` (the class, then `base`, then `int`) shares one
// constructor: that builtin's checks pass, and it calls int's constructor
// on the class with the value, which is then called at once.
VELMOR_STARTUP
bool int_members(PyObject* new_member, PyObject* enum_class, PyObject* base) {
    auto* type = reinterpret_cast<PyTypeObject*>(enum_class);
    auto* base_type = reinterpret_cast<PyTypeObject*>(base);
    return PyCFunction_Check(new_member) && new_member == _PyType_Lookup(&PyLong_Type, names[kNew]) &&
           type->tp_base == base_type && base_type->tp_base == &PyLong_Type && type->tp_new == base_type->tp_new;
}

// The member made by `new_member(enum_class, value)`; new reference or NULL.
VELMOR_STARTUP
PyObject* make_member(PyObject* new_member, bool int_new, PyObject* enum_class, PyObject* value) {
    if (!int_new) {
        PyObject* args[] = {enum_class, value};
        return PyObject_Vectorcall(new_member, args, 2, nullptr);
    }
    Ref args(PyTuple_Pack(1, value));
    return args ? PyLong_Type.tp_new(reinterpret_cast<PyTypeObject*>(enum_class), args.get(), nullptr) : nullptr;
}

// One member: made by the mixin's `__new__` from its value, given its value,
// name and class, initialised, redirected and entered in the tables.
VELMOR_STARTUP
bool add_member(BuiltClass& built, const DirectRedirects& redirects, PyObject* property, PyObject* new_member,
                bool int_new, PyObject* name, PyObject* value, const Tables& tables, bool is_flag,
                int64_t* single_bits, int64_t* multi_bits) {
    PyObject* alias = PyDict_GetItemWithError(tables.value2member_map, value);
    if (alias != nullptr)
        return redirect(built, redirects, property, name) && PyDict_SetItem(tables.member_map, name, alias) == 0;
    if (PyErr_Occurred())
        return false;
    PyObject* enum_class = built.enum_class;
    Ref member(make_member(new_member, int_new, enum_class, value));
    if (!member || !built.name_member(member.get(), value, name))
        return false;
    Ref order(PyLong_FromSsize_t(PyList_GET_SIZE(tables.member_names)));
    if (!order)
        return false;
    if (!is_flag) {
        return built.order_member(member.get(), order.get()) && redirect(built, redirects, property, name) &&
               PyDict_SetItem(tables.member_map, name, member.get()) == 0 &&
               PyDict_SetItem(tables.value2member_map, value, member.get()) == 0 &&
               PyList_Append(tables.member_names, name) == 0;
    }
    if (!redirect(built, redirects, property, name) || PyDict_SetItem(tables.member_map, name, member.get()) < 0 ||
        !built.order_member(member.get(), order.get()) ||
        PyDict_SetItem(tables.value2member_map, value, member.get()) < 0)
        return false;
    const int64_t bits = PyLong_AsLongLong(value);
    if (bits == -1 && PyErr_Occurred())
        return false;
    if (!single_bit(bits)) {
        *multi_bits |= bits;
        return true;
    }
    *single_bits |= bits;
    return PyList_Append(tables.member_names, name) == 0;
}

// A flag's masks, and iteration by definition where its single-bit members
// are not in ascending order.
VELMOR_STARTUP
bool finish_flag(BuiltClass& built, const Tables& tables, int64_t single_bits, int64_t multi_bits) {
    Ref mask(PyLong_FromLongLong(single_bits));
    Ref all_bits(PyLong_FromLongLong((int64_t{1} << bit_length(single_bits | multi_bits)) - 1));
    if (!mask || !all_bits || !built.set(kFlagMask, mask.get()) || !built.set(kAllBits, all_bits.get()))
        return false;
    int64_t previous = INT64_MIN;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(tables.member_names); ++i) {
        PyObject* member = PyDict_GetItemWithError(tables.member_map, PyList_GET_ITEM(tables.member_names, i));
        const int64_t value = member != nullptr ? PyLong_AsLongLong(member) : -1;
        if (value == -1 && PyErr_Occurred())
            return false;
        if (value < previous) {
            Ref by_definition(attr(built.enum_class, kIterMemberByDef));
            return by_definition && built.set(kIterMember, by_definition.get());
        }
        previous = value;
    }
    return true;
}

}  // namespace

VELMOR_STARTUP
int fn_build_simple_enum_natively(PyObject* simple, PyObject* enum_module, const PyShEnumSpec& desc, PyObject* base,
                                  PyObject* members, PyObject** type) {
    *type = nullptr;
    if (!is_own_builder(simple))
        return 0;
    for (int32_t i = 0; i < desc.count; ++i) {
        if (!plain_member(desc.members[i].name))
            return 0;
    }
    if (!intern_names())
        return -1;
    Ref use_args(attr(base, kUseArgs));
    if (!use_args)
        return -1;
    if (use_args.get() != Py_True)
        return 0;  // members made without their value: the standard library's own code
    Ref flag(PyObject_GetAttr(enum_module, names[kFlag]));
    const int is_flag = flag ? PyObject_IsSubclass(base, flag.get()) : -1;
    Ref member_type(is_flag >= 0 ? attr(base, kMemberType) : nullptr);
    Ref module_name(member_type ? PyUnicode_FromString(desc.module) : nullptr);
    Tables tables{};
    Ref body(module_name ? make_body(base, enum_module, module_name.get(), is_flag == 1, member_type.get(), &tables)
                         : nullptr);
    Ref class_name(body ? PyUnicode_FromString(desc.name) : nullptr);
    Ref enum_class(class_name ? make_class(base, class_name.get(), body.get()) : nullptr);
    if (!enum_class)
        return -1;
    Ref property(PyObject_GetAttr(enum_module, names[kProperty]));
    if (!property)
        return -1;
    BuiltClass built(enum_class.get(), property.get());
    const DirectRedirects redirects(property.get());
    if (!replace_mixin_methods(built, base, member_type.get()))
        return -1;
    Ref new_member(attr(member_type.get(), kNew));
    if (!new_member)
        return -1;
    const bool int_new = int_members(new_member.get(), enum_class.get(), base);
    int64_t single_bits = 0, multi_bits = 0;
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(members); ++i) {
        PyObject* pair = PyTuple_GET_ITEM(members, i);
        if (!add_member(built, redirects, property.get(), new_member.get(), int_new, PyTuple_GET_ITEM(pair, 0),
                        PyTuple_GET_ITEM(pair, 1), tables, is_flag == 1, &single_bits, &multi_bits))
            return -1;
    }
    if (is_flag == 1 && !finish_flag(built, tables, single_bits, multi_bits))
        return -1;
    Ref enum_base(PyObject_GetAttr(enum_module, names[kEnum]));
    Ref enum_new(enum_base ? attr(enum_base.get(), kNew) : nullptr);
    // The engine's enumerations leave the documentation empty.
    if (!enum_new || !built.set(kNew, enum_new.get()) || !built.set(kDoc, Py_None))
        return -1;
    *type = enum_class.release();
    return 1;
}
