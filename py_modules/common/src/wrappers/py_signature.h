// One overload's signature (PyShSig): its converters and the invoker that
// reads the carriers, calls the member and converts the result.
#pragma once

#include <algorithm>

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
        return t;
    }
    static constexpr Tables kTables = tables();
    static constexpr const PyShConverter* converters = kTables.converters;
    static constexpr const uint8_t* carrier_of = has_hidden ? kTables.carrier_of : nullptr;

    static constexpr bool cleans_up = (PyShCleansUp<A>::value || ...);

    static void cleanup(PyShCarrier* carriers) { cleanup_all(carriers, std::index_sequence_for<A...>{}); }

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
    template <size_t... I>
    static void cleanup_all(PyShCarrier* carriers, std::index_sequence<I...>) {
        (void)carriers;
        (fn_cleanup_one<A>(carriers[I]), ...);
    }

    // Runs the managed member inside a frame: what managed code is lent
    // during the call lives until it returns. The frame closes as soon as
    // the member returns, before its result is converted.
    template <typename Call>
    static auto framed(Call call) {
        PyShManagedCall frame;
        return call();
    }

    template <size_t... I>
    static PyObject* call(void* fn, PyObject* self, PyShCarrier* carriers, std::index_sequence<I...>) {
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
