// One overload's signature (PyShSig): its converters and the invoker that
// reads the carriers, calls the member and converts the result.
#pragma once

#include <algorithm>
#include <tuple>

#include "py_byref.h"

enum class PyShForm { Instance, Static, Ctor };

// Converts a by-value result: NULL when an error is pending (a returned
// handle or object is released), else the kind's value.
template <typename R>
PyObject* fn_member_result(typename R::ret value) {
    if (fn_call_failed([&] {
            if constexpr (std::is_same_v<typename R::ret, void*>)
                R::release(value);
        }))
        return nullptr;
    return R::result(value);
}

// Kinds whose converter runs no Python code and converts nothing nested,
// and whose refusal (fn_refuse) is the last thing it does: in a trial their
// refusal is kept quietly, with no error set (see PyShRefusalSlot).
template <typename K>
struct PyShQuietRefusal : std::false_type {};
template <>
struct PyShQuietRefusal<PyShKBool> : std::true_type {};
template <>
struct PyShQuietRefusal<PyShKString> : std::true_type {};
template <>
struct PyShQuietRefusal<PyShKInt32> : std::true_type {};
template <>
struct PyShQuietRefusal<PyShKInt16> : std::true_type {};
template <>
struct PyShQuietRefusal<PyShKInt64> : std::true_type {};
template <>
struct PyShQuietRefusal<PyShKByte> : std::true_type {};
template <>
struct PyShQuietRefusal<PyShKSByte> : std::true_type {};
template <>
struct PyShQuietRefusal<PyShKUInt16> : std::true_type {};
template <>
struct PyShQuietRefusal<PyShKUInt32> : std::true_type {};
template <>
struct PyShQuietRefusal<PyShKUInt64> : std::true_type {};
template <>
struct PyShQuietRefusal<PyShKSingle> : std::true_type {};
template <>
struct PyShQuietRefusal<PyShKDouble> : std::true_type {};

// Kinds whose converter runs no Python code before its refusal (fn_refuse)
// and converts nothing of another object: the described enumerations,
// classes, structs and interfaces, whose converters look at types alone. In
// a trial their refusal is deferred (see PyShRefusalSlot). Any other kind's
// converter may run Python code (a `__class__` asked for, an ABC check, an
// import, an iteration) that calls into the engine again; the slot names no
// argument while such a converter runs, so no refusal made by that code is
// taken for the trial's own.
template <typename K>
struct PyShDeferredRefusal : std::false_type {};
template <int (*Conv)(PyObject*, int32_t*), PyObject* (*Wrap)(int32_t), typename T>
struct PyShDeferredRefusal<PyShKEnum<Conv, Wrap, T>> : std::true_type {};
template <int (*Conv)(PyObject*, void**), PyObject* (*Wrap)(void*)>
struct PyShDeferredRefusal<PyShKClass<Conv, Wrap>> : std::true_type {};
template <int (*Conv)(PyObject*, VariantArg*), PyObject* (*Wrap)(void*)>
struct PyShDeferredRefusal<PyShKStruct<Conv, Wrap>> : std::true_type {};
template <int (*Conv)(PyObject*, VariantArg*), PyObject* (*Wrap)(PyObjectOutArg*), PyTypeObject* Type>
struct PyShDeferredRefusal<PyShKInterface<Conv, Wrap, Type>> : std::true_type {};

// One overload's signature: its converters and its invoker.
template <PyShForm F, typename R, typename... A>
struct PyShSig {
    // Python arguments: the kinds but the hidden out slots.
    static constexpr size_t arity = (0 + ... + (PyShHidden<A>::value ? 0 : 1));
    static constexpr size_t carrier_count = sizeof...(A);
    static_assert(carrier_count <= kPyShMaxArity, "too many parameters");
    static constexpr bool has_hidden = arity != carrier_count;
    static constexpr size_t zeroed = std::max({size_t{0}, PyShCarriedSize<A>::value...});

    struct Tables {
        PyShConverter converters[sizeof...(A) + 1] = {};
        uint8_t carrier_of[sizeof...(A) + 1] = {};
    };
    static constexpr Tables tables() {
        Tables t{};
        const PyShConverter all[] = {A::convert..., nullptr};
        const bool hidden[] = {PyShHidden<A>::value..., false};
        size_t n = 0;
        for (size_t i = 0; i < sizeof...(A); ++i) {
            if (hidden[i])
                continue;
            t.converters[n] = all[i];
            t.carrier_of[n] = static_cast<uint8_t>(i);
            ++n;
        }
        t.converters[n] = &positional;
        return t;
    }
    static constexpr Tables kTables = tables();
    static constexpr const PyShConverter* converters = kTables.converters;
    static constexpr const uint8_t* carrier_of = has_hidden ? kTables.carrier_of : nullptr;

    static constexpr bool cleans_up = (PyShCleansUp<A>::value || ...);

    // Converts exactly `arity` positional arguments (a PyShPositional): the
    // converters of the parameters one after the other, as the record's
    // table lists them, each carrier zeroed as far as its kind uses it.
    // In a trial the argument being converted is named in the thread's
    // refusal slot: as `quiet` for a kind whose refusal sets no error, as
    // `deferred` for a kind whose refusal may wait (PyShDeferredRefusal),
    // and not at all for the others; what was named before is named again
    // at the end.
    static int positional(PyObject*, void* record) {
        return convert_all(*static_cast<const PyShPositional*>(record), std::index_sequence_for<A...>{}) ? 1 : 0;
    }

    static void cleanup(PyShCarrier* carriers) { cleanup_all(carriers, std::index_sequence_for<A...>{}); }

    // The Python argument of each carrier (hidden out slots take none).
    static constexpr size_t argument_of(size_t carrier) {
        const bool hidden[] = {PyShHidden<A>::value..., false};
        size_t n = 0;
        for (size_t i = 0; i < carrier; ++i)
            n += hidden[i] ? 0 : 1;
        return n;
    }

    static PyObject* invoke(void* fn, PyObject* self, PyShCarrier* carriers) {
        PyObject* result = call(fn, self, carriers, std::index_sequence_for<A...>{});
        if constexpr (cleans_up)
            cleanup(carriers);
        if constexpr ((PyShWritesBack<A>::value || ...) || (PyShFailureRelease<A>::value || ...))
            return fn_write_back<A...>(result, carriers, std::index_sequence_for<A...>{});
        else
            return result;
    }

private:

    template <typename K, size_t I>
    static bool convert_one(const PyShPositional& p, PyShRefusalSlot& slot, unsigned& held) {
        PyShCarrier& carrier = p.carriers[I];
        std::memset(carrier.bytes, 0, PyShCarriedSize<K>::value);
        if constexpr (PyShHidden<K>::value) {
            (void)slot;
            (void)held;
            return true;
        } else {
            PyObject* const arg = p.args[argument_of(I)];
            int converted;
            if constexpr (PyShQuietRefusal<K>::value) {
                if (p.trial) {
                    slot.quiet = arg;
                    converted = K::convert(arg, &carrier);
                    slot.quiet = nullptr;
                } else {
                    converted = K::convert(arg, &carrier);
                }
            } else {
                if (p.trial)
                    slot.deferred = PyShDeferredRefusal<K>::value ? arg : nullptr;
                converted = K::convert(arg, &carrier);
            }
            if (converted == 0)
                return false;
            // Only a kind that holds something asks to be called again.
            if constexpr (PyShCleansUp<K>::value) {
                if (converted == Py_CLEANUP_SUPPORTED)
                    held |= 1u << I;
            }
            return true;
        }
    }

    template <typename K, size_t I>
    static void release_held(const PyShPositional& p, unsigned held) {
        if constexpr (PyShCleansUp<K>::value) {
            if (held & (1u << I))
                K::convert(nullptr, &p.carriers[I]);
        } else {
            (void)p;
            (void)held;
        }
    }

    template <size_t... I>
    static bool convert_all(const PyShPositional& p, std::index_sequence<I...>) {
        PyShRefusalSlot& slot = pysh_refusal;
        PyObject* const outer = slot.deferred;
        unsigned held = 0;  // bit I: the converter of carrier I asked to be called again to release
        const bool converted = (convert_one<A, I>(p, slot, held) && ...);
        if (p.trial)
            slot.deferred = outer;
        if (converted)
            return true;
        if (cleans_up && held != 0) {
            PyObject *type, *value, *traceback;
            PyErr_Fetch(&type, &value, &traceback);
            (release_held<A, I>(p, held), ...);
            PyErr_Restore(type, value, traceback);
        }
        return false;
    }

    template <size_t... I>
    static void cleanup_all(PyShCarrier* carriers, std::index_sequence<I...>) {
        (void)carriers;
        (fn_cleanup_one<A>(carriers[I]), ...);
    }

    // Runs the managed member inside a frame: what managed code is lent
    // during the call lives until it returns. The frame closes as soon as
    // the member returns, before its result is converted.
    template <typename Call>
    [[gnu::always_inline]] static auto framed(Call call) {
        return fn_in_managed_call(call);
    }

    template <size_t... I>
    [[gnu::always_inline]] static PyObject* call(void* fn, PyObject* self, PyShCarrier* carriers,
                                                 std::index_sequence<I...>) {
        (void)carriers;
        if constexpr (F == PyShForm::Ctor) {
            void* handle =
                framed([&] { return reinterpret_cast<void* (*)(typename A::arg...)>(fn)(A::pass(carriers[I])...); });
            // A failed construction keeps what the object held before.
            if (fn_call_failed([&] { fn_discard_handle(self, handle); }))
                return nullptr;
            fn_store_handle(self, handle);
            Py_RETURN_NONE;
        } else if constexpr (R::out) {
            typename R::out_t record{};
            framed([&] {
                if constexpr (F == PyShForm::Instance)
                    reinterpret_cast<void (*)(void*, typename A::arg..., typename R::out_t*)>(fn)(
                        clr_handle(self), A::pass(carriers[I])..., &record);
                else
                    reinterpret_cast<void (*)(typename A::arg..., typename R::out_t*)>(fn)(A::pass(carriers[I])...,
                                                                                           &record);
            });
            return R::result_out(record);
        } else if constexpr (std::is_void_v<typename R::ret>) {
            framed([&] {
                if constexpr (F == PyShForm::Instance)
                    reinterpret_cast<void (*)(void*, typename A::arg...)>(fn)(clr_handle(self),
                                                                              A::pass(carriers[I])...);
                else
                    reinterpret_cast<void (*)(typename A::arg...)>(fn)(A::pass(carriers[I])...);
            });
            if (PyErr_Occurred())
                return nullptr;
            Py_RETURN_NONE;
        } else {
            using Ret = typename R::ret;
            Ret value = framed([&] {
                if constexpr (F == PyShForm::Instance)
                    return reinterpret_cast<Ret (*)(void*, typename A::arg...)>(fn)(clr_handle(self),
                                                                                    A::pass(carriers[I])...);
                else
                    return reinterpret_cast<Ret (*)(typename A::arg...)>(fn)(A::pass(carriers[I])...);
            });
            return fn_member_result<R>(value);
        }
    }
};

// One overload record of signature S bound to host slot `slot`.
template <typename S>
constexpr PyShOverload fn_overload(const char* const* keywords, size_t slot) {
    return PyShOverload{keywords, S::converters, S::arity, slot, &S::invoke,
                        S::cleans_up ? &S::cleanup : nullptr, S::carrier_of, S::carrier_count, S::zeroed};
}

// An instance method's call through the signature S of its first overload.
// When S's kinds take the positional arguments by their type alone (no
// keywords, as many as it has, each of a type its kind takes without a
// converter: see PyShQuick), the call is the one the trial would make, so
// it goes straight to S's invoker; any other call goes through the trial.
// The arguments' types are looked at before anything is set up: a call
// that goes to the trial pays for little more than these checks.
template <typename S>
struct PyShFirstCall {
    static constexpr bool quick = false;
};
template <typename R, typename... A>
struct PyShFirstCall<PyShSig<PyShForm::Instance, R, A...>> {
    using S = PyShSig<PyShForm::Instance, R, A...>;
    static constexpr bool quick = (PyShQuick<A>::value && ...);

    template <typename K, size_t I>
    static bool accepts_one(PyObject* const* args) {
        if constexpr (PyShHidden<K>::value)
            return true;
        else
            return PyShQuick<K>::accepts(args[S::argument_of(I)]);
    }
    template <typename K, size_t I>
    static void take_one(PyObject* const* args, PyShCarrier& carrier) {
        std::memset(carrier.bytes, 0, PyShCarriedSize<K>::value);
        if constexpr (!PyShHidden<K>::value)
            PyShQuick<K>::take(args[S::argument_of(I)], carrier.bytes);
    }
    // Looked at from the last argument back: overloads that share their
    // first parameters (a name) differ in the later ones.
    template <size_t... I>
    static bool accepts(PyObject* const* args, std::index_sequence<I...>) {
        (void)args;
        constexpr size_t last = sizeof...(A) - 1;
        (void)last;
        return (true && ... &&
                accepts_one<std::tuple_element_t<last - I, std::tuple<A...>>, last - I>(args));
    }
    template <size_t... I>
    static void take(PyObject* const* args, PyShCarrier* carriers, std::index_sequence<I...>) {
        (void)args;
        (void)carriers;
        (take_one<A, I>(args, carriers[I]), ...);
    }

    // True when every argument is of a type its kind takes.
    static bool accepts(PyObject* const* args) { return accepts(args, std::index_sequence_for<A...>{}); }

    // The accepted arguments converted into the carriers (zeroed first, as
    // the trial zeroes them) and the first overload called; the trial when
    // the host is not cached yet or the member not bound (the way to its
    // error).
    [[gnu::noinline]] static PyObject* call(const PyShMethodSpec& method, PyObject* self, PyObject* const* args,
                                            size_t nargsf) {
        const PyShClassCache* cache = method.cls->cache;
        void* fn = cache != nullptr && cache->slots != nullptr ? cache->slots[method.overloads[0].slot] : nullptr;
        if (fn == nullptr)
            return fn_call_method_vector(method, self, args, nargsf, nullptr);
        PyShCarrier carriers[S::carrier_count > 0 ? S::carrier_count : 1];
        take(args, carriers, std::index_sequence_for<A...>{});
        return S::invoke(fn, self, carriers);
    }
};

template <typename S>
PyObject* fn_call_method_first(const PyShMethodSpec& method, PyObject* self, PyObject* const* args, size_t nargsf,
                               PyObject* kwnames) {
    using First = PyShFirstCall<S>;
    if constexpr (First::quick) {
        if (PyVectorcall_NARGS(nargsf) == static_cast<Py_ssize_t>(S::arity) && kwnames == nullptr &&
            First::accepts(args))
            return First::call(method, self, args, nargsf);
    }
    return fn_call_method_vector(method, self, args, nargsf, kwnames);
}

// A property read of signature S (the record's getter): a bound member of a
// cached host is found in the host's slot table and called at once, its
// invoker inline in the generated getter; the rest goes the long way
// (fn_property_get).
template <typename S>
[[gnu::always_inline]] inline PyObject* fn_property_read(const PyShPropertySpec& property, PyObject* self) {
    static_assert(S::carrier_count == 0, "a getter takes no arguments");
    if (const PyShClassCache* cache = property.cls->cache; cache != nullptr && cache->slots != nullptr) {
        if (void* fn = cache->slots[property.get.slot])
            return S::invoke(fn, self, nullptr);
    }
    return fn_property_get(property, self);
}

// The same for a static read: an open gate and a bound member of a cached
// host go straight to the member (fn_static_get the rest).
template <typename S>
[[gnu::always_inline]] inline PyObject* fn_static_read(const PyShStaticSpec& field) {
    static_assert(S::carrier_count == 0, "a getter takes no arguments");
    if (const PyShClassCache* cache = field.cls->cache;
        cache != nullptr && cache->slots != nullptr && cache->state != nullptr && !cache->state->not_valid) {
        if (void* fn = cache->slots[field.get.slot])
            return S::invoke(fn, nullptr, nullptr);
    }
    return fn_static_get(field);
}
