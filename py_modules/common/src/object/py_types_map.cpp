// The module's map from managed type names and runtime type keys to Python
// wrapper types, and the wrapping of object results.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "exchange_host.h"
#include "py_clr_object.h"
#include "py_genesis_conv.h"
#include "py_outcome.h"

using velmor::host::ExchangeHost;

namespace {

ExchangeHost& exchange = ExchangeHost::get_instance();

uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 29);
}

// The hash of a name: its length and its last sixteen UTF-16 units (at most),
// four at a time, each word multiplied on its own (the products do not wait
// for each other) before they are mixed. Registered names share their
// namespace's prefix and differ mostly towards the end; equal hashes are
// told apart by the names.
uint64_t name_hash(std::u16string_view name) {
    constexpr uint64_t kFactors[4] = {0xC4CEB9FE1A85EC53ull, 0xFF51AFD7ED558CCDull, 0x9FB21C651E98DF25ull,
                                      0xD6E8FEB86659FD93ull};
    const size_t start = name.size() > 16 ? name.size() - 16 : 0;
    const char16_t* units = name.data() + start;
    const size_t count = name.size() - start;
    uint64_t words[4] = {0, 0, 0, 0};
    if (count == 16) {
        std::memcpy(words, units, sizeof words);
    } else {
        for (size_t i = 0; i < count; ++i)
            words[i / 4] |= static_cast<uint64_t>(units[i]) << (16 * (i % 4));
    }
    const uint64_t low = (words[0] * kFactors[0]) ^ (words[1] * kFactors[1]);
    const uint64_t high = (words[2] * kFactors[2]) ^ (words[3] * kFactors[3]);
    const uint64_t h = (name.size() * 0x9E3779B97F4A7C15ull) ^ low ^ ((high << 32) | (high >> 32));
    return mix(mix(h));
}

// The first power of two at least twice `count` (16 at least).
size_t capacity_for(size_t count) {
    size_t capacity = 16;
    while (capacity < 2 * count)
        capacity *= 2;
    return capacity;
}

}  // namespace

PyWrpTypesMap& PyWrpTypesMap::get_instance() {
    static PyWrpTypesMap map;
    return map;
}

namespace {
PyTypeObject unknown_type_mark;
}  // namespace

PyTypeObject* const PyWrpTypesMap::KeyTable::kUnknown = &unknown_type_mark;

size_t PyWrpTypesMap::KeyTable::index_of(int64_t key) const {
    return mix(static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) & (slots_.size() - 1);
}

bool PyWrpTypesMap::KeyTable::find(int64_t key, PyTypeObject*& type) const {
    if (slots_.empty())
        return false;
    const size_t mask = slots_.size() - 1;
    for (size_t i = index_of(key);; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.type == nullptr) {
            miss_ = Miss{key, i};
            return false;
        }
        if (slot.key == key) {
            type = slot.type == kUnknown ? nullptr : slot.type;
            return true;
        }
    }
}

bool PyWrpTypesMap::KeyTable::grow(size_t capacity) {
    miss_ = Miss{};
    std::vector<Slot> old;
    try {
        old = std::exchange(slots_, std::vector<Slot>(capacity));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.type == nullptr)
            continue;
        size_t i = index_of(slot.key);
        while (slots_[i].type != nullptr)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
    return true;
}

void PyWrpTypesMap::KeyTable::add(int64_t key, PyTypeObject* type) {
    PyTypeObject* const stored = type != nullptr ? type : kUnknown;
    const Miss miss = std::exchange(miss_, Miss{});
    if (miss.slot != kNoSlot && miss.key == key && 2 * (count_ + 1) <= slots_.size()) {
        // The empty slot where the key's lookup ended: nothing was stored
        // since, so the key goes there.
        slots_[miss.slot] = Slot{key, stored};
        ++count_;
        return;
    }
    if (2 * (count_ + 1) > slots_.size()) {
        if (slots_.size() >= kMaxSlots) {
            // Full: every answer is found again by name from here on.
            std::fill(slots_.begin(), slots_.end(), Slot{0, nullptr});
            count_ = 0;
        } else if (!grow(capacity_for(count_ + 1))) {
            return;
        }
    }
    const size_t mask = slots_.size() - 1;
    size_t i = index_of(key);
    for (; slots_[i].type != nullptr; i = (i + 1) & mask) {
        if (slots_[i].key == key) {
            slots_[i].type = stored;
            return;
        }
    }
    slots_[i] = Slot{key, stored};
    ++count_;
}

void PyWrpTypesMap::KeyTable::reserve(size_t count) {
    if (2 * count > slots_.size() && slots_.size() < kMaxSlots)
        grow(std::min(capacity_for(count), kMaxSlots));
}

const PyWrpTypesMap::Name* PyWrpTypesMap::find_name(std::u16string_view name, uint64_t hash) const {
    if (name_slots_.empty())
        return nullptr;
    const size_t mask = name_slots_.size() - 1;
    for (size_t i = hash & mask; name_slots_[i] != 0; i = (i + 1) & mask) {
        const Name& entry = names_[name_slots_[i] - 1];
        if (entry.hash == hash && entry.text.size() == name.size() &&
            std::memcmp(entry.text.data(), name.data(), name.size() * sizeof(char16_t)) == 0)
            return &entry;
    }
    return nullptr;
}

bool PyWrpTypesMap::grow_names(size_t capacity) {
    std::vector<uint32_t> slots;
    try {
        slots.assign(capacity, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const size_t mask = capacity - 1;
    for (size_t n = 0; n < names_.size(); ++n) {
        size_t i = names_[n].hash & mask;
        while (slots[i] != 0)
            i = (i + 1) & mask;
        slots[i] = static_cast<uint32_t>(n + 1);
    }
    name_slots_.swap(slots);
    return true;
}

void PyWrpTypesMap::add(std::u16string_view name, PyTypeObject* type) {
    const uint64_t hash = name_hash(name);
    if (const Name* known = find_name(name, hash)) {
        const_cast<Name*>(known)->type = type;
        return;
    }
    try {
        names_.push_back(Name{std::u16string(name), hash, type});
    } catch (const std::bad_alloc&) {
        return;
    }
    if (2 * names_.size() > name_slots_.size()) {
        if (!grow_names(capacity_for(names_.size())))
            names_.pop_back();
        return;
    }
    const size_t mask = name_slots_.size() - 1;
    size_t i = hash & mask;
    while (name_slots_[i] != 0)
        i = (i + 1) & mask;
    name_slots_[i] = static_cast<uint32_t>(names_.size());
}

bool PyWrpTypesMap::find(std::u16string_view name, PyTypeObject*& type) const {
    const Name* entry = find_name(name, name_hash(name));
    if (entry == nullptr)
        return false;
    type = entry->type;
    return true;
}

void PyWrpTypesMap::reserve(size_t count) {
    try {
        names_.reserve(count);
    } catch (const std::bad_alloc&) {
    }
    if (2 * count > name_slots_.size())
        grow_names(capacity_for(count));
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

PyWrpTypesMap& types_map = PyWrpTypesMap::get_instance();

// Asks the managed side for the runtime type name of `handle`'s object and
// looks it up: true with `*type` the registered Python type, or null for a
// name that is not registered; false when no name came back (a managed
// error is then pending). Only a true answer may be remembered.
bool lookup_by_name(void* handle, PyTypeObject** type) {
    *type = nullptr;
    void* name = exchange.get_type_name(handle);
    if (fn_call_failed([&] {
            if (name != nullptr)
                fn_destroy_u16_buffer(name);
        }))
        return false;
    if (name == nullptr)
        return false;
    PyTypeObject* found = nullptr;
    if (types_map.find(fn_u16_buffer_text(name), found))
        *type = found;
    fn_destroy_u16_buffer(name);
    return true;
}

// Releases a result handle of PyCollectionArg kind 0 (reference) or 1
// (value type).
void release(void* handle, uint32_t kind) {
    if (kind == 1)
        exchange.free_struct(handle);
    else
        exchange.free_instance(handle);
}

// Wrapper types whose tp_new has made an object. Their gate passed, and a
// gate's state is computed once and kept for the process, so what tp_new
// would do for them now is only the allocation: a zeroed wrapper record from
// the generic allocator. Later wrappers of them are allocated directly. A
// direct-mapped table, touched only with the interpreter lock held; a type
// that lost its slot to another goes through its tp_new again.
constexpr size_t kReadyTypes = 64;
PyTypeObject* ready_types[kReadyTypes];

PyTypeObject*& ready_slot(PyTypeObject* type) {
    return ready_types[(reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58];
}
static_assert(kReadyTypes == 64, "the slot is the product's top six bits");

// Whether tp_new's object is all the allocation makes: a static,
// non-collected type laid out as a bare wrapper record.
bool allocates_plain_record(PyTypeObject* type) {
    return type->tp_alloc == PyType_GenericAlloc && !(type->tp_flags & (Py_TPFLAGS_HEAPTYPE | Py_TPFLAGS_HAVE_GC)) &&
           type->tp_basicsize == static_cast<Py_ssize_t>(sizeof(PyClrObject)) && type->tp_itemsize == 0;
}

// A wrapper of a type that is not ready yet: through its tp_new (the gate).
[[gnu::noinline]] PyObject* create_first(PyTypeObject* type) {
    PyObject* object = type->tp_new(type, PyShEmptyTuple(), nullptr);
    if (object != nullptr && Py_TYPE(object) == type && allocates_plain_record(type))
        ready_slot(type) = type;
    return object;
}

PyObject* allocate(PyTypeObject* type) {
    return reinterpret_cast<PyObject*>(PyObject_New(PyClrObject, type));
}

// Creates a wrapper of `type` owning `handle`; the handle is freed when the
// wrapper cannot be created. No wrapper is made while an error is pending
// (a type lookup before it failed): the handle is freed and NULL returned.
// New reference or NULL.
inline PyObject* create(void* handle, PyTypeObject* type) {
    PyObject* object = nullptr;
    if (!PyErr_Occurred())
        object = ready_slot(type) == type ? allocate(type) : create_first(type);
    if (object == nullptr) {
        exchange.free_instance(handle);
        return nullptr;
    }
    clr_handle(object) = handle;
    return object;
}

}  // namespace

PyShChosenType py_sh_chosen_types[kPyShChosenTypes];

PyObject* PyShEmptyTuple() {
    static PyObject* empty = PyTuple_New(0);  // kept for the process
    return empty;
}

PyTypeObject* get_py_type_object_by_obj(void* handle, int64_t key) {
    PyTypeObject* type = nullptr;
    if (types_map.find(key, type))
        return type;
    if (lookup_by_name(handle, &type) && type != nullptr)
        types_map.add(key, type);
    return type;
}

namespace {

// The runtime type of a type key (null: not registered), with `*known`
// true once it is remembered.
PyTypeObject* weak_type(const PyObjectOutArg& arg, bool* known) {
    PyTypeObject* type = nullptr;
    *known = true;
    if (types_map.find_weak(arg.type_key, type))
        return type;
    // A name found unknown is remembered as null; a failed lookup is not
    // remembered at all, so the key is asked for again next time.
    *known = lookup_by_name(arg.handle, &type);
    if (*known)
        types_map.add_weak(arg.type_key, type);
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

using ChosenType = PyShChosenType;

ChosenType& chosen_entry(int64_t key, PyTypeObject* interface) {
    return fn_chosen_entry(key, interface);
}

// Whether a registered type implements an interface, by its interface set
// (which, like the type's dictionary, does not change once it is
// registered): a direct-mapped cache per pair, touched only with the
// interpreter lock held, that spares the set's lookup when a result of a
// type key not seen before has a runtime type met before.
struct Implements {
    PyTypeObject* type;       // null: an empty entry
    PyTypeObject* interface;
    bool answer;
};
constexpr size_t kImplements = 256;
Implements implements_answers[kImplements];

bool implements(PyTypeObject* type, PyTypeObject* interface) {
    const uint64_t mixed =
        ((reinterpret_cast<uintptr_t>(type) >> 4) ^ (reinterpret_cast<uintptr_t>(interface) << 8)) *
        0x9E3779B97F4A7C15ull;
    Implements& entry = implements_answers[mixed >> 56];
    static_assert(kImplements == 256, "the entry is the product's top eight bits");
    if (entry.type == type && entry.interface == interface)
        return entry.answer;
    const bool answer = fn_contains_implicit_ifc_markattr(type, interface);
    entry = Implements{type, interface, answer};
    return answer;
}

// The runtime type when it is registered and implements `interface`,
// else the declared interface type; null when the lookup failed (its error
// pending). Remembers the answer in `entry`.
[[gnu::noinline]] PyTypeObject* choose_type(const PyObjectOutArg& arg, PyTypeObject* interface,
                                            ChosenType& entry) {
    bool known = false;
    PyTypeObject* runtime = weak_type(arg, &known);
    if (runtime == nullptr && PyErr_Occurred())
        return nullptr;
    PyTypeObject* chosen =
        runtime != nullptr && implements(runtime, interface) ? runtime : interface;
    if (known && !PyErr_Occurred())
        entry = ChosenType{arg.type_key, interface, chosen, ready_slot(chosen) == chosen ? chosen : nullptr};
    return chosen;
}

inline PyTypeObject* interface_result_type(const PyObjectOutArg& arg, PyTypeObject* interface) {
    ChosenType& entry = chosen_entry(arg.type_key, interface);
    if (entry.interface == interface && entry.key == arg.type_key)
        return entry.chosen;
    return choose_type(arg, interface, entry);
}

}  // namespace

// The record's error is looked at once, first: a remembered choice runs no
// code, so its wrapper is made with no second look; a choice made now may
// have failed, and create() looks again.
extern "C" PyObject* fn_conv_clr_ifcimpl_to_py_ifcimpl(PyObjectOutArg* arg, PyTypeObject* type) {
    void* handle = arg->handle;
    if (PyErr_Occurred()) {
        if (handle != nullptr)
            exchange.free_instance(handle);
        return nullptr;
    }
    if (handle == nullptr)
        Py_RETURN_NONE;
    const int64_t key = arg->type_key;
    ChosenType& entry = chosen_entry(key, type);
    PyObject* object = nullptr;
    if (entry.interface == type && entry.key == key) {
        PyTypeObject* chosen = entry.chosen;
        object = entry.ready != nullptr || ready_slot(chosen) == chosen ? allocate(chosen) : create_first(chosen);
        if (object == nullptr) {
            exchange.free_instance(handle);
            return nullptr;
        }
        clr_handle(object) = handle;
    } else {
        PyTypeObject* chosen = choose_type(*arg, type, entry);
        if (chosen == nullptr) {
            exchange.free_instance(handle);
            return nullptr;
        }
        object = create(handle, chosen);
        if (object == nullptr)
            return nullptr;
    }
    // The choice is noted ready once its first wrapper is made (the entry
    // may have been taken by another choice meanwhile: only its own is).
    ChosenType& now = chosen_entry(key, type);
    if (now.ready == nullptr && now.interface == type && now.key == key && ready_slot(now.chosen) == now.chosen)
        now.ready = now.chosen;
    return object;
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
        exchange.free_instance(handle);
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
        exchange.free_instance(handle);
        if (PyErr_Occurred()) {  // the lookup failed: a failure, not an unknown type
            *out = nullptr;
            return -1;
        }
        return 0;
    }
    *out = create(handle, type);
    return *out != nullptr ? 1 : -1;
}
