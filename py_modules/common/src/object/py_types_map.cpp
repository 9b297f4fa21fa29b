// The module's map from managed type names and runtime type keys to Python
// wrapper types, and the wrapping of object results.
#include <cstring>

#include "exchange_host.h"
#include "py_clr_object.h"
#include "py_genesis_conv.h"
#include "py_outcome.h"

using velmor::host::ExchangeHost;

namespace {

// The type stored under `key`, if any.
template <typename Map, typename Key>
bool find_in(const Map& map, const Key& key, PyTypeObject*& type) {
    const auto found = map.find(key);
    if (found == map.end())
        return false;
    type = found->second;
    return true;
}

// The same for the maps that other threads reach, under their own lock.
template <typename Map>
void add_locked(std::mutex& mutex, Map& map, int64_t key, PyTypeObject* type) {
    std::lock_guard<std::mutex> lock(mutex);
    map[key] = type;
}

template <typename Map>
bool find_locked(std::mutex& mutex, const Map& map, int64_t key, PyTypeObject*& type) {
    std::lock_guard<std::mutex> lock(mutex);
    return find_in(map, key, type);
}

}  // namespace

PyWrpTypesMap& PyWrpTypesMap::get_instance() {
    static PyWrpTypesMap map;
    return map;
}

bool PyWrpTypesMap::find(const std::u16string& name, PyTypeObject*& type) const {
    return find_in(names_, name, type);
}

void PyWrpTypesMap::add(int64_t key, PyTypeObject* type) {
    add_locked(keys_mutex_, keys_, key, type);
}

bool PyWrpTypesMap::find(int64_t key, PyTypeObject*& type) {
    return find_locked(keys_mutex_, keys_, key, type);
}

void PyWrpTypesMap::add_weak(int64_t key, PyTypeObject* type) {
    add_locked(weak_mutex_, weak_, key, type);
}

bool PyWrpTypesMap::find_weak(int64_t key, PyTypeObject*& type) {
    return find_locked(weak_mutex_, weak_, key, type);
}

void PyWrpTypesMap::reserve(size_t count) {
    names_.reserve(count);
    std::lock_guard<std::mutex> lock(keys_mutex_);
    keys_.reserve(count);
}

extern "C" VELMOR_STARTUP void fn_register_wrapper_type(const char* name, PyTypeObject* type) {
    // Managed names are ASCII identifiers joined with "." and "+".
    std::u16string wide;
    for (const char* c = name; *c != '\0'; ++c)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    PyWrpTypesMap::get_instance().add(wide, type);
}

namespace {

// Asks the managed side for the runtime type name of `handle`'s object and
// looks it up (no lock held meanwhile): true with `*type` the registered
// Python type, or null for a name that is not registered; false when no name
// came back (a managed error is then pending). Only a true answer may be
// remembered.
bool lookup_by_name(void* handle, PyTypeObject** type) {
    *type = nullptr;
    void* name = ExchangeHost::get_instance().get_type_name(handle);
    if (fn_call_failed([&] {
            if (name != nullptr)
                fn_destroy_u16_buffer(name);
        }))
        return false;
    if (name == nullptr)
        return false;
    PyTypeObject* found = nullptr;
    if (PyWrpTypesMap::get_instance().find(*fn_u16_buffer_text(name), found))
        *type = found;
    fn_destroy_u16_buffer(name);
    return true;
}

// Releases a result handle of PyCollectionArg kind 0 (reference) or 1
// (value type).
void release(void* handle, uint32_t kind) {
    ExchangeHost& exchange = ExchangeHost::get_instance();
    if (kind == 1)
        exchange.free_struct(handle);
    else
        exchange.free_instance(handle);
}

// Creates a wrapper of `type` owning `handle`; the handle is freed when the
// wrapper cannot be created. No wrapper is made while an error is pending
// (a type lookup before it failed): the handle is freed and NULL returned.
// New reference or NULL.
PyObject* create(void* handle, PyTypeObject* type) {
    PyObject* object = PyErr_Occurred() ? nullptr : type->tp_new(type, PyShEmptyTuple(), nullptr);
    if (object == nullptr) {
        ExchangeHost::get_instance().free_instance(handle);
        return nullptr;
    }
    clr_handle(object) = handle;
    return object;
}

}  // namespace

PyObject* PyShEmptyTuple() {
    static PyObject* empty = PyTuple_New(0);  // kept for the process
    return empty;
}

PyTypeObject* get_py_type_object_by_obj(void* handle, int64_t key) {
    PyWrpTypesMap& map = PyWrpTypesMap::get_instance();
    PyTypeObject* type = nullptr;
    if (map.find(key, type))
        return type;
    if (lookup_by_name(handle, &type) && type != nullptr)
        map.add(key, type);
    return type;
}

namespace {

// The runtime type of a type key (null: not registered), with `*known`
// true once it is remembered.
PyTypeObject* weak_type(const PyObjectOutArg& arg, bool* known) {
    PyWrpTypesMap& map = PyWrpTypesMap::get_instance();
    PyTypeObject* type = nullptr;
    *known = true;
    if (map.find_weak(arg.type_key, type))
        return type;
    // A name found unknown is remembered as null; a failed lookup is not
    // remembered at all, so the key is asked for again next time.
    *known = lookup_by_name(arg.handle, &type);
    if (*known)
        map.add_weak(arg.type_key, type);
    return type;
}

}  // namespace

PyTypeObject* get_py_type_weak_object_by_arg(const PyObjectOutArg& arg) {
    bool known = false;
    return weak_type(arg, &known);
}

extern "C" PyObject* fn_conv_clr_clsobj_to_py_clsobj(void* handle, PyTypeObject* type) {
    if (handle == nullptr)
        Py_RETURN_NONE;
    return create(handle, type);
}

extern "C" PyObject* fn_py_clr_type_generic_new(void* handle, PyTypeObject* type) {
    return create(handle, type);
}

namespace {

// What an interface result of a type key is wrapped as, once the key's
// runtime type is remembered (neither it nor the interface sets of the
// registered types change afterwards): a direct-mapped cache, touched only
// with the interpreter lock held, that spares the map's lock and the
// interface-set lookup on every later result.
struct ChosenType {
    int64_t key;
    PyTypeObject* interface;  // null: an empty entry
    PyTypeObject* chosen;
};
constexpr size_t kChosenTypes = 256;
ChosenType chosen_types[kChosenTypes];

ChosenType& chosen_entry(int64_t key, PyTypeObject* interface) {
    const uint64_t mixed = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull ^
                           (reinterpret_cast<uintptr_t>(interface) >> 4);
    return chosen_types[(mixed ^ (mixed >> 29)) % kChosenTypes];
}

// The runtime type when it is registered and implements `interface`,
// else the declared interface type; null when the lookup failed (its error
// pending).
PyTypeObject* interface_result_type(const PyObjectOutArg& arg, PyTypeObject* interface) {
    ChosenType& entry = chosen_entry(arg.type_key, interface);
    if (entry.interface == interface && entry.key == arg.type_key)
        return entry.chosen;
    bool known = false;
    PyTypeObject* runtime = weak_type(arg, &known);
    if (runtime == nullptr && PyErr_Occurred())
        return nullptr;
    PyTypeObject* chosen =
        runtime != nullptr && fn_contains_implicit_ifc_markattr(runtime, interface) ? runtime : interface;
    if (known && !PyErr_Occurred())
        entry = ChosenType{arg.type_key, interface, chosen};
    return chosen;
}

}  // namespace

extern "C" PyObject* fn_conv_clr_ifcimpl_to_py_ifcimpl(PyObjectOutArg* arg, PyTypeObject* type) {
    if (arg->handle == nullptr)
        Py_RETURN_NONE;
    PyTypeObject* chosen = interface_result_type(*arg, type);
    if (chosen == nullptr) {
        ExchangeHost::get_instance().free_instance(arg->handle);
        return nullptr;
    }
    return create(arg->handle, chosen);
}

extern "C" PyObject* fn_conv_clr_ifcimpl_to_py_ifcimpl_wps(PyCollectionArg* arg,
                                                            PyTypeObject* type) {
    if (arg->result.handle == nullptr)
        Py_RETURN_NONE;
    if (arg->kind == 2) {
        PyObject* object = static_cast<PyObject*>(arg->result.handle);
        Py_INCREF(object);
        return object;
    }
    PyTypeObject* chosen = interface_result_type(arg->result, type);
    void* handle = arg->result.handle;
    if (chosen == nullptr) {
        release(handle, arg->kind);
        return nullptr;
    }
    if (arg->kind == 1 && chosen == type) {
        // A value wrapped in an interface type is held as a boxed object;
        // the value handle itself is not kept.
        ExchangeHost& exchange = ExchangeHost::get_instance();
        void* boxed = exchange.box_stc_target(handle);
        exchange.free_struct(handle);
        if (fn_call_failed([&] {
                if (boxed != nullptr)
                    exchange.free_instance(boxed);
            }))
            return nullptr;
        if (boxed == nullptr)
            Py_RETURN_NONE;
        handle = boxed;
    }
    return create(handle, chosen);
}

extern "C" PyObject* fn_conv_clr_absobj_to_py_absobj(PyCollectionArg* arg, PyTypeObject* type) {
    if (arg->result.handle == nullptr)
        Py_RETURN_NONE;
    if (arg->kind == 2) {
        PyObject* object = static_cast<PyObject*>(arg->result.handle);
        Py_INCREF(object);
        return object;
    }
    PyTypeObject* runtime = get_py_type_weak_object_by_arg(arg->result);
    if (runtime == nullptr && PyErr_Occurred()) {
        release(arg->result.handle, arg->kind);
        return nullptr;
    }
    return create(arg->result.handle, runtime != nullptr ? runtime : type);
}

extern "C" PyObject* fn_write_py_tpo(void* handle, int64_t key) {
    PyTypeObject* type = get_py_type_object_by_obj(handle, key);
    if (type == nullptr) {
        ExchangeHost::get_instance().free_instance(handle);
        // A failed lookup keeps its own error.
        if (!PyErr_Occurred())
            PyErr_SetString(PyExc_TypeError, "unknown wrapper type");
        return nullptr;
    }
    return create(handle, type);
}

extern "C" int32_t fn_try_write_py_tpo(void* handle, int64_t key, PyObject** out) {
    PyTypeObject* type = get_py_type_object_by_obj(handle, key);
    if (type == nullptr) {
        ExchangeHost::get_instance().free_instance(handle);
        if (PyErr_Occurred()) {  // the lookup failed: a failure, not an unknown type
            *out = nullptr;
            return -1;
        }
        return 0;
    }
    *out = create(handle, type);
    return *out != nullptr ? 1 : -1;
}
