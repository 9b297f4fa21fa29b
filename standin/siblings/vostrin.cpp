// velmor.vostrin stand-in: the stream enumerations FileMode, FileAccess and
// SeekOrigin (IntEnum types) and their _C_APIT_* converter capsules.
#include "sibling_common.h"

#include <iterator>

namespace {

using namespace velmor::standin;

struct Member {
    const char* name;
    int32_t value;
};

constexpr Member file_mode_members[] = {
    {"CREATE_NEW", 1}, {"CREATE", 2}, {"OPEN", 3}, {"OPEN_OR_CREATE", 4}, {"TRUNCATE", 5}, {"APPEND", 6},
};
constexpr Member file_access_members[] = {{"READ", 1}, {"WRITE", 2}, {"READ_WRITE", 3}};
constexpr Member seek_origin_members[] = {{"BEGIN", 0}, {"CURRENT", 1}, {"END", 2}};

enum Enumeration : int { kFileMode, kFileAccess, kSeekOrigin, kEnumerationCount };

struct EnumerationInfo {
    const char* name;
    const Member* members;
    std::size_t member_count;
};

constexpr EnumerationInfo enumerations[kEnumerationCount] = {
    {"FileMode", file_mode_members, std::size(file_mode_members)},
    {"FileAccess", file_access_members, std::size(file_access_members)},
    {"SeekOrigin", seek_origin_members, std::size(seek_origin_members)},
};

// The IntEnum classes, kept for the life of the process (the capsules use them).
PyObject* enum_classes[kEnumerationCount];

// [0] "O&" converter: only members of this very enumeration are accepted.
template <Enumeration E>
int convert(PyObject* obj, int32_t* out) {
    if (!PyObject_TypeCheck(obj, reinterpret_cast<PyTypeObject*>(enum_classes[E]))) {
        PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", enumerations[E].name, Py_TYPE(obj)->tp_name);
        return 0;
    }
    const long value = PyLong_AsLong(obj);
    if (value == -1 && PyErr_Occurred()) {
        return 0;
    }
    *out = static_cast<int32_t>(value);  // members are defined above, all within int32_t
    return 1;
}

// [1] builder: the member with that value; the enumeration raises ValueError otherwise.
template <Enumeration E>
PyObject* build(int32_t value) {
    return PyObject_CallFunction(enum_classes[E], "i", static_cast<int>(value));
}

struct EnumerationApi {
    int (*convert)(PyObject* obj, int32_t* out);
    PyObject* (*build)(int32_t value);
};
static_assert(sizeof(EnumerationApi) == 2 * sizeof(void*), "_C_APIT_* are plain tables of pointers");

EnumerationApi apis[kEnumerationCount] = {
    {&convert<kFileMode>, &build<kFileMode>},
    {&convert<kFileAccess>, &build<kFileAccess>},
    {&convert<kSeekOrigin>, &build<kSeekOrigin>},
};

const CapsuleEntry capsules[] = {
    {VELMOR_SIBLING_QUALIFIED("_C_APIT_FileMode"), &apis[kFileMode]},
    {VELMOR_SIBLING_QUALIFIED("_C_APIT_FileAccess"), &apis[kFileAccess]},
    {VELMOR_SIBLING_QUALIFIED("_C_APIT_SeekOrigin"), &apis[kSeekOrigin]},
};

// IntEnum(name, [(member, value), ...], module="velmor.vostrin")
PyObject* create_enumeration(PyObject* int_enum, const EnumerationInfo& info) {
    PyObject* members = PyList_New(static_cast<Py_ssize_t>(info.member_count));
    if (members == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < info.member_count; ++i) {
        PyObject* pair = Py_BuildValue("(si)", info.members[i].name, static_cast<int>(info.members[i].value));
        if (pair == nullptr) {
            Py_DECREF(members);
            return nullptr;
        }
        PyList_SET_ITEM(members, static_cast<Py_ssize_t>(i), pair);
    }
    PyObject* args = Py_BuildValue("(sN)", info.name, members);
    PyObject* kwargs = Py_BuildValue("{ss}", "module", "velmor.vostrin");
    PyObject* cls = (args != nullptr && kwargs != nullptr) ? PyObject_Call(int_enum, args, kwargs) : nullptr;
    Py_XDECREF(args);
    Py_XDECREF(kwargs);
    return cls;
}

int populate(PyObject* module) {
    PyObject* enum_module = PyImport_ImportModule("enum");
    if (enum_module == nullptr) {
        return -1;
    }
    PyObject* int_enum = PyObject_GetAttrString(enum_module, "IntEnum");
    Py_DECREF(enum_module);
    if (int_enum == nullptr) {
        return -1;
    }
    int result = 0;
    for (int e = 0; e < kEnumerationCount && result == 0; ++e) {
        PyObject* cls = create_enumeration(int_enum, enumerations[e]);
        if (cls == nullptr) {
            result = -1;
            break;
        }
        Py_XSETREF(enum_classes[e], cls);
        result = PyModule_AddObjectRef(module, enumerations[e].name, cls);
    }
    Py_DECREF(int_enum);
    return result;
}

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "velmor.vostrin", "Stand-in for velmor.vostrin.", -1, nullptr, nullptr, nullptr,
    nullptr, nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit_vostrin() {
    return create_sibling({&module_def, populate, capsules, std::size(capsules)});
}
