// Import helpers, the dependency version check, the module version type and
// the PyInstaller hook folders.
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "py_base.h"

// ---------------------------------------------------------------------------
// Import helpers

VELMOR_STARTUP
PyObject* PyShImport_ImportType(const char* module_name, PyObject* attribute_name) {
    // The import returns a new reference, and a failure here is reported separately from a missing
    // attribute, so the two cases give different errors.
    PyObject* module = PyImport_ImportModule(module_name);
    if (module == nullptr) {
        PyShlErr_UnableToImportModule(module_name);
        return nullptr;
    }
    PyObject* attribute = PyObject_GetAttr(module, attribute_name);
    // The module reference is dropped before the result is checked, so both outcomes release it
    // exactly once. The attribute is a new reference of its own and does not depend on this one.
    Py_DECREF(module);
    if (attribute == nullptr)
        PyShlErr_UnableToImportType(attribute_name, module_name);
    return attribute;
}

namespace {

// Releases `object` and raises the TypeError when it is not a type.
PyObject* require_type(PyObject* object) {
    // A null argument passes straight through with its error still set, which lets callers wrap a
    // lookup in this function without testing its result first.
    if (object != nullptr && !PyType_Check(object)) {
        PyErr_Format(PyExc_TypeError, "Attribute must be %.200s object, not '%.200s'",
                     PyType_Type.tp_name, Py_TYPE(object)->tp_name);
        // The release has to follow the formatting, because the message reads the type name
        // through the object and this may be its last reference.
        Py_DECREF(object);
        return nullptr;
    }
    return object;
}

}  // namespace

// Returns a new reference to a type, or null with an error set. Unlike PyShImport_ImportType,
// which hands back whatever the attribute holds, this also refuses anything that is not a type.
PyObject* PyShImport_ImportTypeEx(const char* module_name, PyObject* attribute_name) {
    return require_type(PyShImport_ImportType(module_name, attribute_name));
}

// Follows a path of nested types: the first name is looked up in the module, each later one on the
// type found just before. With the names Outer and Inner it fetches Outer from the module, then
// Inner from Outer, and returns a new reference to Inner only. The variadic arguments must be
// `count` PyObject* names. A count of zero returns null without setting an error.
PyObject* PyShImport_ImportTypeExV(const char* module_name, int count, ...) {
    va_list names;
    va_start(names, count);
    PyObject* current = nullptr;
    for (int i = 0; i < count; ++i) {
        PyObject* name = va_arg(names, PyObject*);
        // This holds only on the first pass, because a step that yields null leaves the loop
        // below.
        if (current == nullptr) {
            current = PyShImport_ImportTypeEx(module_name, name);
        } else {
            PyObject* nested = PyObject_GetAttr(current, name);
            if (nested == nullptr)
                PyShlErr_UnableToImportNestedType(reinterpret_cast<PyTypeObject*>(current)->tp_name,
                                                  name);
            // The outer type is released only now, since the error text above reads its tp_name. A
            // null `nested` goes through require_type unchanged and ends the loop.
            Py_DECREF(current);
            current = require_type(nested);
        }
        if (current == nullptr)
            break;
    }
    // A failed step breaks out of the loop instead of returning, so va_end runs on every path.
    va_end(names);
    return current;
}

// ---------------------------------------------------------------------------
// Version objects

int PyShVersionAttr_Compare(const int32_t version[4], PyObject* version_object) {
    const auto* object = reinterpret_cast<const PyShVersionObject*>(version_object);
    const int32_t theirs[4] = {object->major, object->minor, object->patch, object->sub};
    for (int i = 0; i < 4; ++i) {
        if (theirs[i] > version[i])
            return -1;
        if (theirs[i] < version[i])
            return 1;
    }
    return 0;
}

// Returns a borrowed reference, valid only while the version object is alive. Callers must not
// release it.
PyObject* PyShVersionAttr_GetView(PyObject* version_object) {
    return reinterpret_cast<PyShVersionObject*>(version_object)->view;
}

VELMOR_STARTUP
bool PyShVersionAttr_Check(PyObject* object) {
    // The exact type is accepted at once. Any other type has to pass the name, size and view tests
    // below, in that order.
    PyTypeObject* type = Py_TYPE(object);
    if (type == &PyShVersionAttr_Type)
        return true;
    // A sibling's own version type: same name and layout, display string set.
    static const char kSuffix[] = "._ModuleVersionType";
    const size_t name_length = std::strlen(type->tp_name);
    const size_t suffix_length = sizeof(kSuffix) - 1;
    // The suffix is 19 characters long and at least one must precede it. The length test comes
    // first because the pointer arithmetic in the comparison would otherwise start before the
    // beginning of a short name.
    if (name_length <= suffix_length ||
        std::strcmp(type->tp_name + name_length - suffix_length, kSuffix) != 0)
        return false;
    // The size must match before the object is cast, since reading `view` from a smaller object
    // would run past its end.
    if (type->tp_basicsize != static_cast<Py_ssize_t>(sizeof(PyShVersionObject)) ||
        type->tp_itemsize != 0)
        return false;
    // The version check formats the view with %U, which needs a real string object, so a null or
    // differently typed view disqualifies the object.
    PyObject* view = reinterpret_cast<PyShVersionObject*>(object)->view;
    return view != nullptr && PyUnicode_Check(view);
}

namespace {

// The result is null in every case, with an error set, so callers can return this call directly.
// The format must hold exactly two %s, both filled with `sibling`.
PyObject* dependency_error(const char* format, const char* sibling) {
    // These texts replace a missing attribute's error; anything else that
    // reading the attribute raised (an interrupt, the failure of the
    // module's own code) stands, and the caller chains onto it.
    if (PyErr_Occurred()) {
        // Only an AttributeError is replaced by the import text. With no error pending at all, as
        // when the attribute has the wrong type, this block is skipped.
        if (!PyErr_ExceptionMatches(PyExc_AttributeError))
            return nullptr;
        PyErr_Clear();
    }
    PyErr_Format(PyExc_ImportError, format, sibling, sibling);
    return nullptr;
}

constexpr char kMissingVersion[] =
    "Unable to import module dependencies. Cannot import the %s module. The %s module found "
    "does not have 'VERSION' attribute to check version compatibility.";
constexpr char kMissingThreshold[] =
    "Unable to import module dependencies. Cannot import the %s module. The %s module found "
    "does not have 'BACKWARD_COMPATIBILITY_THRESHOLD' attribute to check version "
    "compatibility.";
// New reference to a version attribute of `module`, or NULL with the
// version check's ImportError set.
VELMOR_STARTUP
PyObject* read_version_attribute(PyObject* module, PyObject* name, const char* sibling,
                                 const char* missing_text) {
    // Looking up an attribute can run the module's own code, so the failure is not necessarily a
    // missing name. dependency_error tells the two apart.
    PyObject* value = PyObject_GetAttr(module, name);
    if (value == nullptr)
        return dependency_error(missing_text, sibling);
    if (!PyShVersionAttr_Check(value)) {
        // Anything but a version object counts as no usable attribute.
        Py_DECREF(value);
        // The type check sets no exception, so dependency_error goes directly to raising the
        // ImportError.
        return dependency_error(missing_text, sibling);
    }
    return value;
}

}  // namespace

VELMOR_STARTUP
PyObject* PyShImport_ImportRefModule(const char* importer, const char* sibling,
                                     const int32_t version[4]) {
    PyObject* module = PyImport_ImportModule(sibling);
    if (module == nullptr) {
        PyShlErr_DependencyImportError(sibling);
        return nullptr;
    }
    // Both version references are initialised before the first goto: C++ does not allow a jump
    // over an initialisation, and the cleanup needs null for whatever was not obtained.
    PyObject* threshold = nullptr;
    PyObject* current =
        read_version_attribute(module, PyWrpIdOwn_Version, sibling, kMissingVersion);
    if (current == nullptr)
        goto error;
    // A positive result means that the referenced version is higher than the one installed.
    if (PyShVersionAttr_Compare(version, current) > 0) {
        // The view passed here is borrowed from `current`, which therefore stays alive until the
        // cleanup at the error label.
        PyErr_Format(PyExc_ImportError,
                     "Unable to import module dependencies. Cannot import the %s module. The %s "
                     "module found has a version ('%U') that is lower than the referenced "
                     "version of that module ('%i.%i.%i.%i').",
                     sibling, sibling, PyShVersionAttr_GetView(current), version[0], version[1],
                     version[2], version[3]);
        goto error;
    }
    threshold = read_version_attribute(module, PyWrpIdOwn_BackwardCompatibilityThreshold,
                                       sibling, kMissingThreshold);
    if (threshold == nullptr)
        goto error;
    // A version equal to the threshold is still accepted, because only a strictly lower one gives
    // a negative result.
    if (PyShVersionAttr_Compare(version, threshold) < 0) {
        PyErr_Format(PyExc_ImportError,
                     "Unable to import module dependencies. Cannot import the %s module. The "
                     "installed version of the module ('%U') is not compatible with the "
                     "referenced vesion of the module ('%i.%i.%i.%i'). The installed version of "
                     "the module is not compatible with the module versions < '%U'. Update "
                     "dendend module '%s' to a latest version.",
                     sibling, PyShVersionAttr_GetView(current), version[0], version[1],
                     version[2], version[3], PyShVersionAttr_GetView(threshold), importer);
        goto error;
    }
    // The version objects were needed only for the comparisons. The module reference is kept and
    // passes to the caller.
    Py_DECREF(current);
    Py_DECREF(threshold);
    return module;

error:
    // Either version object may still be null when control arrives here, but the module never is,
    // because its import failure returned earlier.
    Py_XDECREF(current);
    Py_XDECREF(threshold);
    Py_DECREF(module);
    return nullptr;
}

#ifdef VELMOR_BUILD_FAULTS
// Makes a chosen build step fail when the environment variable reads "step:name". With "add:Foo"
// it raises for the step "add" and the name "Foo" and returns false for every other pair.
bool fn_build_fault(const char* step, const char* name) {
    const char* fault = std::getenv("VELMOR_BUILD_FAULT");
    if (fault == nullptr || name == nullptr)
        return false;
    const size_t length = std::strlen(step);
    // Equality over the whole length of `step` shows that the variable has at least that many
    // characters, so reading the separator at index `length` stays inside the string.
    if (std::strncmp(fault, step, length) != 0 || fault[length] != ':' || std::strcmp(fault + length + 1, name) != 0)
        return false;
    PyErr_Format(PyExc_RuntimeError, "injected failure: %s %s", step, name);
    return true;
}
#endif

// Readies a type and publishes it in the module under `name`. Returns 0, or -1 with an error set,
// and leaves the caller's own reference to the type untouched.
VELMOR_STARTUP
int PyShModule_AddType(PyObject* module, PyTypeObject* type, const char* name) {
    // The injected fault is tested first, so when it fires PyType_Ready does not run.
    if (fn_build_fault("ready", type->tp_name) || PyType_Ready(type) < 0) {
        PyShlErr_TypeInitializationInternalError(kErrReadyType, type->tp_name);
        return -1;
    }
    // PyModule_AddObject takes over a reference only when it succeeds. This one is made for it to
    // take, and the failure branch below gives it back.
    Py_INCREF(type);
    if (fn_build_fault("add", name) || PyModule_AddObject(module, name, reinterpret_cast<PyObject*>(type)) < 0) {
        PyObject *type_, *value, *traceback;
        PyErr_Fetch(&type_, &value, &traceback);  // the cause, kept aside
        // PyModule_GetName can fail and set an error of its own. With the original error fetched
        // beforehand, that second one is discarded, the original is put back, and "?" is used as
        // the name.
        const char* module_name = PyModule_GetName(module);
        PyErr_Clear();
        PyErr_Restore(type_, value, traceback);
        PyShlErr_TypeInitializationInternalError(
            kErrAddObject, module_name != nullptr ? module_name : "?", type->tp_name);
        Py_DECREF(type);
        return -1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The module version type

namespace {

// Py_CLEAR accepts a null view, which occurs when PyShVersionAttr_Create could not build the
// string. The type is static, so its instances hold no reference to it that would need releasing.
void version_dealloc(PyObject* self) {
    Py_CLEAR(reinterpret_cast<PyShVersionObject*>(self)->view);
    Py_TYPE(self)->tp_free(self);
}

PyObject* version_repr(PyObject* self) {
    return PyUnicode_FromFormat("<%s: %U>", Py_TYPE(self)->tp_name,
                                reinterpret_cast<PyShVersionObject*>(self)->view);
}

// Hands out the stored string itself with an added reference. The getter for "view" ends up here
// as well.
PyObject* version_str(PyObject* self) {
    PyObject* view = reinterpret_cast<PyShVersionObject*>(self)->view;
    Py_INCREF(view);
    return view;
}

Py_hash_t version_hash(PyObject* self) {
    // FNV-1a over the four fields as little-endian 32-bit integers.
    const auto* object = reinterpret_cast<const PyShVersionObject*>(self);
    // The view is left out because comparison ignores it too. Objects that compare equal must have
    // equal hashes, even if their display strings differ.
    const int32_t fields[4] = {object->major, object->minor, object->patch, object->sub};
    uint32_t hash = 2166136261u;
    for (int32_t field : fields) {
        // The arithmetic is unsigned so that overflow wraps in a defined way and shifting a
        // negative field brings in zero bits.
        const uint32_t value = static_cast<uint32_t>(field);
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (value >> shift) & 0xFFu;
            hash *= 16777619u;
        }
    }
    // The 32-bit value is sign-extended, so 0xFFFFFFFF would become -1. CPython reserves that for
    // a failed hash call, which is why it is turned into -2.
    const Py_hash_t result = static_cast<int32_t>(hash);
    return result == -1 ? -2 : result;
}

PyObject* version_richcompare(PyObject* self, PyObject* other, int op) {
    // Both operands must have exactly this type. A sibling's version object, though accepted by
    // PyShVersionAttr_Check, gets NotImplemented, and Python then falls back to its own handling.
    if (Py_TYPE(self) != &PyShVersionAttr_Type || Py_TYPE(other) != &PyShVersionAttr_Type)
        Py_RETURN_NOTIMPLEMENTED;
    const auto* a = reinterpret_cast<const PyShVersionObject*>(self);
    const int32_t mine[4] = {a->major, a->minor, a->patch, a->sub};
    // -1 when the other is higher, that is when self is the lower one.
    const int order = PyShVersionAttr_Compare(mine, other);
    Py_RETURN_RICHCOMPARE(order, 0, op);
}

// One getter serves all the attributes: the closure pointer carries a small integer that selects
// the field, and any value outside 0 to 3 yields the view.
PyObject* version_get_field(PyObject* self, void* closure) {
    const auto* object = reinterpret_cast<const PyShVersionObject*>(self);
    switch (reinterpret_cast<intptr_t>(closure)) {
    case 0: return PyLong_FromLong(object->major);
    case 1: return PyLong_FromLong(object->minor);
    case 2: return PyLong_FromLong(object->patch);
    case 3: return PyLong_FromLong(object->sub);
    default: return version_str(self);
    }
}

// The closure numbers must agree with the switch in version_get_field. The null setters make the
// attributes read-only, and the all-null entry ends the table.
PyGetSetDef version_getset[] = {
    {PySh_TEXT("major"), version_get_field, nullptr, nullptr, reinterpret_cast<void*>(0)},
    {PySh_TEXT("minor"), version_get_field, nullptr, nullptr, reinterpret_cast<void*>(1)},
    {PySh_TEXT("patch"), version_get_field, nullptr, nullptr, reinterpret_cast<void*>(2)},
    {PySh_TEXT("sub"), version_get_field, nullptr, nullptr, reinterpret_cast<void*>(3)},
    {PySh_TEXT("view"), version_get_field, nullptr, nullptr, reinterpret_cast<void*>(4)},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

// The initialisers are positional, so their order must follow PyTypeObject; slots after tp_getset
// are zero. Without tp_new, which a static type deriving directly from object does not inherit,
// Python code cannot call the type, so instances come from PyShVersionAttr_Create. Without the
// base-type flag it cannot be subclassed, which suits the exact type test in version_richcompare.
PyTypeObject PyShVersionAttr_Type = {
    PyVarObject_HEAD_INIT(nullptr, 0)
    VELMOR_QUALIFIED("_ModuleVersionType"),  // tp_name
    sizeof(PyShVersionObject),               // tp_basicsize
    0,                                       // tp_itemsize
    version_dealloc,                         // tp_dealloc
    0,                                       // tp_vectorcall_offset
    nullptr,                                 // tp_getattr
    nullptr,                                 // tp_setattr
    nullptr,                                 // tp_as_async
    version_repr,                            // tp_repr
    nullptr,                                 // tp_as_number
    nullptr,                                 // tp_as_sequence
    nullptr,                                 // tp_as_mapping
    version_hash,                            // tp_hash
    nullptr,                                 // tp_call
    version_str,                             // tp_str
    nullptr,                                 // tp_getattro
    nullptr,                                 // tp_setattro
    nullptr,                                 // tp_as_buffer
    Py_TPFLAGS_DEFAULT,                      // tp_flags
    nullptr,                                 // tp_doc
    nullptr,                                 // tp_traverse
    nullptr,                                 // tp_clear
    version_richcompare,                     // tp_richcompare
    0,                                       // tp_weaklistoffset
    nullptr,                                 // tp_iter
    nullptr,                                 // tp_iternext
    nullptr,                                 // tp_methods
    nullptr,                                 // tp_members
    version_getset,                          // tp_getset
};

// Returns a new version object, or null with an error set. Calling PyType_Ready every time is
// harmless, because it returns at once for a type that is already prepared.
VELMOR_STARTUP
PyObject* PyShVersionAttr_Create(int32_t major, int32_t minor, int32_t patch, int32_t sub,
                                 const char* view) {
    if (PyType_Ready(&PyShVersionAttr_Type) < 0)
        return nullptr;
    auto* object = PyObject_New(PyShVersionObject, &PyShVersionAttr_Type);
    if (object == nullptr)
        return nullptr;
    object->major = major;
    object->minor = minor;
    object->patch = patch;
    object->sub = sub;
    // PyObject_New does not clear the fields. Storing the result before testing it gives `view` a
    // defined value, so the release below can run version_dealloc even when the string is null.
    object->view = PyUnicode_FromString(view);
    if (object->view == nullptr) {
        Py_DECREF(object);
        return nullptr;
    }
    return reinterpret_cast<PyObject*>(object);
}

// ---------------------------------------------------------------------------
// PyInstaller hook folders

PyObject* fn_get_pyinstaller_hook_dirs(PyModuleDef* definition, const char* const* names,
                                       int count, const char* last) {
    // The result is a list of count + 1 paths, built from the folder that holds the module's file.
    // The module reference is borrowed, so the cleanup below leaves it out.
    PyObject* module = PyState_FindModule(definition);  // borrowed
    if (module == nullptr) {
        // An error that is already pending is kept, and the general one is raised only when the
        // lookup failed silently.
        if (!PyErr_Occurred())
            PyErr_SetString(PyExc_SystemError, "the module is not initialized");
        return nullptr;
    }
    // The owned references are set up ahead of the first goto done, so the cleanup can release
    // whichever of them exist.
    PyObject* result = nullptr;
    PyObject* folder = nullptr;
    PyObject* join = nullptr;
    PyObject* list = nullptr;
    PyObject* file = PyModule_GetFilenameObject(module);
    // A null `file` leaves `os_path` null as well, so the single test below covers both failures.
    // The `folder` and `join` pair works the same way.
    PyObject* os_path = file != nullptr ? PyImport_ImportModule("os.path") : nullptr;
    if (os_path == nullptr)
        goto done;
    folder = PyObject_CallMethodOneArg(os_path, PyWrpIdOsPath_DirName, file);
    join = folder != nullptr ? PyObject_GetAttr(os_path, PyWrpIdOsPath_Join) : nullptr;
    if (join == nullptr)
        goto done;
    list = PyList_New(0);
    if (list == nullptr)
        goto done;
    // Index -1 stands for the module's own folder. With the folder /app/pkg, the names a and b and
    // the last part hooks, the list holds /app/pkg/hooks, /app/pkg/a/hooks and /app/pkg/b/hooks.
    for (int i = -1; i < count; ++i) {
        PyObject* path = i < 0 ? PyObject_CallFunction(join, "Os", folder, last)
                               : PyObject_CallFunction(join, "Oss", folder, names[i], last);
        if (path == nullptr || PyList_Append(list, path) < 0) {
            Py_XDECREF(path);
            goto done;
        }
        // PyList_Append adds its own reference, so the local one has to go on success as well as
        // on failure.
        Py_DECREF(path);
    }
    result = list;
    // Ownership has moved to `result`. Clearing `list` keeps the shared cleanup from releasing the
    // list being returned, while after a failure a partly filled list is dropped there.
    list = nullptr;
done:
    Py_XDECREF(list);
    Py_XDECREF(join);
    Py_XDECREF(folder);
    Py_XDECREF(os_path);
    Py_XDECREF(file);
    return result;
}
