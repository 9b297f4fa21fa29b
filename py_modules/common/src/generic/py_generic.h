// The generic array, list, enumerable and enumerator template shared by the
// modules, and the macros that instantiate it. A module instantiates it once
// per closed managed type (VELMOR_GN_INSTANCE, VELMOR_GN_INPUT_INSTANCE inside
// velmor_generic), after declaring the instance's type objects and queries
// (wrpPygn_tyds_<HASH>_ArrayWrapper, wrpPygn_tyds_<HASH>_IterWrapper,
// wrpPygn_bltp_<HASH>_iterable_iter), then defines it with the
// VELMOR_GN_DEFINE_* macros.
//
// The template is split by concern: element kinds (py_generic_kinds.h), hosts
// and gates (py_generic_hosts.h), arrays (py_generic_arrays.h), enumerators
// and enumerables (py_generic_iterables.h), lists (py_generic_lists.h).
#pragma once

#include "py_generic_kinds.h"
#include "py_generic_hosts.h"
#include "py_generic_arrays.h"
#include "py_generic_iterables.h"
#include "py_generic_lists.h"

namespace velmor_generic {

// ---------------------------------------------------------------------------
// Instances: the traits of one closed type, named Gn_<HASH>.

#define VELMOR_GN_INSTANCE(H, ...) VELMOR_GN_INSTANCE_EX(H, 1, __VA_ARGS__)
#define VELMOR_GN_INSTANCE_EX(H, ITERABLE_MEMBERS, ...)                                       \
    struct Gn_##H {                                                                           \
        using Kind = __VA_ARGS__;                                                             \
        static constexpr int iterable_members = ITERABLE_MEMBERS;                             \
        static constexpr const char* array_class = "Velmor.WrpGen.Generic.SiApiArray_" #H;    \
        static constexpr const char* iterable_class =                                         \
            "Velmor.WrpGen.Generic.SiApiEnumerable_" #H;                                      \
        static constexpr const char* iter_class = "Velmor.WrpGen.Generic.SiApiEnumerator_" #H; \
        static constexpr const char* array_name =                                             \
            VELMOR_QUALIFIED("_wrpgen._generic._ArrayWrapper_" #H);                           \
        static constexpr const char* iter_name =                                              \
            VELMOR_QUALIFIED("_wrpgen._generic._IterWrapper_" #H);                            \
        static PyTypeObject& array_type() { return wrpPygn_tyds_##H##_ArrayWrapper; }         \
        static PyTypeObject& iter_type() { return wrpPygn_tyds_##H##_IterWrapper; }           \
        static PyObject* iterable_iter(PyObject* self) {                                      \
            return wrpPygn_bltp_##H##_iterable_iter(self);                                    \
        }                                                                                     \
    };

#define VELMOR_GN_INPUT_INSTANCE(H)                                                        \
    struct Gn_##H {                                                                        \
        static constexpr const char* array_class = "Velmor.WrpGen.Generic.SiApiArray_" #H; \
    };

#define VELMOR_GN_LIST_INSTANCE(H, KIND)                                                      \
    struct Gn_##H {                                                                           \
        using Kind = KIND;                                                                    \
        static constexpr bool list_casts = true;                                              \
        static constexpr int iterable_members = 1;                                            \
        static constexpr const char* list_class = "Velmor.WrpGen.Generic.SiApiCntList_" #H;   \
        static constexpr const char* col_class = "Velmor.WrpGen.Generic.SiApiCntCollection_" #H; \
        static constexpr const char* iterable_class =                                         \
            "Velmor.WrpGen.Generic.SiApiEnumerable_" #H;                                      \
        static constexpr const char* iter_class = "Velmor.WrpGen.Generic.SiApiEnumerator_" #H; \
        static constexpr const char* list_name =                                              \
            VELMOR_QUALIFIED("_wrpgen._generic._IListWrapper_" #H);                           \
        static constexpr const char* iter_name =                                              \
            VELMOR_QUALIFIED("_wrpgen._generic._IterWrapper_" #H);                            \
        static PyTypeObject& list_type() { return wrpPygn_tyds_##H##_IListWrapper; }          \
        static PyTypeObject& iter_type() { return wrpPygn_tyds_##H##_IterWrapper; }           \
        static PyObject* iterable_iter(PyObject* self) {                                      \
            return wrpPygn_bltp_##H##_iterable_iter(self);                                    \
        }                                                                                     \
    };

// An enumerable and its enumerator without an array or list type (an
// input-only array of the same HASH shares the traits).
#define VELMOR_GN_ITER_INSTANCE(H, ITERABLE_MEMBERS, ...)                                     \
    struct Gn_##H {                                                                           \
        using Kind = __VA_ARGS__;                                                             \
        static constexpr const char* array_class = "Velmor.WrpGen.Generic.SiApiArray_" #H;    \
        static constexpr int iterable_members = ITERABLE_MEMBERS;                             \
        static constexpr const char* iterable_class =                                         \
            "Velmor.WrpGen.Generic.SiApiEnumerable_" #H;                                      \
        static constexpr const char* iter_class = "Velmor.WrpGen.Generic.SiApiEnumerator_" #H; \
        static constexpr const char* iter_name =                                              \
            VELMOR_QUALIFIED("_wrpgen._generic._IterWrapper_" #H);                            \
        static PyTypeObject& iter_type() { return wrpPygn_tyds_##H##_IterWrapper; }           \
    };

// An enumerable with a Python type of its own, and its enumerator.
#define VELMOR_GN_ENUMERABLE_INSTANCE(H, ...)                                                 \
    struct Gn_##H {                                                                           \
        using Kind = __VA_ARGS__;                                                             \
        static constexpr int iterable_members = 5;                                            \
        static constexpr const char* iterable_class =                                         \
            "Velmor.WrpGen.Generic.SiApiEnumerable_" #H;                                      \
        static constexpr const char* iter_class = "Velmor.WrpGen.Generic.SiApiEnumerator_" #H; \
        static constexpr const char* iterable_name =                                          \
            VELMOR_QUALIFIED("_wrpgen._generic._IterableWrapper_" #H);                        \
        static constexpr const char* iter_name =                                              \
            VELMOR_QUALIFIED("_wrpgen._generic._IterWrapper_" #H);                            \
        static PyTypeObject& iterable_type() { return wrpPygn_tyds_##H##_IterableWrapper; }   \
        static PyTypeObject& iter_type() { return wrpPygn_tyds_##H##_IterWrapper; }           \
    };

// A list or collection whose functions sit in the tables of generated
// collection types (no Python type of its own, no list casts).
#define VELMOR_GN_FUNCTIONS_INSTANCE(H, KIND)                                                 \
    struct Gn_##H {                                                                           \
        using Kind = KIND;                                                                    \
        static constexpr bool list_casts = false;                                             \
        static constexpr int iterable_members = 1;                                            \
        static constexpr const char* list_class = "Velmor.WrpGen.Generic.SiApiCntList_" #H;   \
        static constexpr const char* col_class = "Velmor.WrpGen.Generic.SiApiCntCollection_" #H; \
        static constexpr const char* iterable_class =                                         \
            "Velmor.WrpGen.Generic.SiApiEnumerable_" #H;                                      \
        static constexpr const char* iter_class = "Velmor.WrpGen.Generic.SiApiEnumerator_" #H; \
        static constexpr const char* iter_name =                                              \
            VELMOR_QUALIFIED("_wrpgen._generic._IterWrapper_" #H);                            \
        static PyTypeObject& iter_type() { return wrpPygn_tyds_##H##_IterWrapper; }           \
    };

}  // namespace velmor_generic

// The definitions of one instance, at namespace scope of the module's file
// (with `using namespace velmor_generic`): a full array's type object, gate
// query and result converter; a full array's argument converter; an
// input-only array's gate query and converter (REFUSE_STR: a str is no
// array of strings); an enumerator type with its queries and the array's
// iteration slot.
#define VELMOR_GN_DEFINE_FULL_ARRAY(H)                                                 \
    PyTypeObject wrpPygn_tyds_##H##_ArrayWrapper = make_array_type<Gn_##H>();          \
    bool wrpPygn_bltp_##H##_array_is_not_valid(std::string& message) {                 \
        return state_query(full_array_state<Gn_##H>(), message);                       \
    }                                                                                  \
    extern "C" PyObject* wrpPygn_conv_clr_to_py_array_##H(void* handle) {              \
        return fn_conv_clr_clsobj_to_py_clsobj(handle, &wrpPygn_tyds_##H##_ArrayWrapper); \
    }
#define VELMOR_GN_DEFINE_FULL_ARRAY_ARG(H, REFUSE_STR)                                 \
    extern "C" int wrpPygn_conv_py_to_clr_array_##H(PyObject* object, VariantArg* arg) { \
        return ArrayOps<Gn_##H>::convert(object, arg, REFUSE_STR);                     \
    }
#define VELMOR_GN_DEFINE_INPUT_ARRAY(H, REFUSE_STR)                                    \
    bool wrpPygn_bltp_##H##_array_is_not_valid(std::string& message) {                 \
        return state_query(input_array_state<Gn_##H>(), message);                      \
    }                                                                                  \
    extern "C" int wrpPygn_conv_py_to_clr_array_##H(PyObject* object, VariantArg* arg) { \
        return InputArrayOps<Gn_##H>::convert(object, arg, REFUSE_STR);                \
    }
#define VELMOR_GN_DEFINE_LIST(H)                                                       \
    PyTypeObject wrpPygn_tyds_##H##_IListWrapper = make_list_type<Gn_##H>();           \
    bool wrpPygn_bltp_##H##_ilist_is_not_valid(std::string& message) {                 \
        return list_query<Gn_##H>(message);                                            \
    }                                                                                  \
    bool wrpPygn_bltp_##H##_icol_is_not_valid(std::string& message) {                  \
        return col_query<Gn_##H>(message);                                             \
    }
// The collection functions of an instance, and its validity query.
#define VELMOR_GN_DEFINE_COLLECTION_FUNCTIONS(H)                                       \
    bool wrpPygn_bltp_##H##_icol_is_not_valid(std::string& message) {                  \
        return col_query<Gn_##H>(message);                                             \
    }                                                                                  \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_length(PyObject* s, void* c) { return ColOps<Gn_##H>::length(s, c); } \
    extern "C" VELMOR_API Py_ssize_t wrpPygn_bltp_##H##_icol_sq_length(PyObject* s) { return ColOps<Gn_##H>::sq_length(s); } \
    extern "C" VELMOR_API int wrpPygn_bltp_##H##_icol_sq_contains(PyObject* s, PyObject* v) { return ColOps<Gn_##H>::sq_contains(s, v); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_contains(PyObject* s, PyObject* v) { return ColOps<Gn_##H>::contains(s, v); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_count(PyObject* s, PyObject* v) { return ColOps<Gn_##H>::count(s, v); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_append(PyObject* s, PyObject* v) { return ColOps<Gn_##H>::append(s, v); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_remove(PyObject* s, PyObject* v) { return ColOps<Gn_##H>::remove(s, v); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_clear(PyObject* s, PyObject* a) { return ColOps<Gn_##H>::clear(s, a); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_extend(PyObject* s, PyObject* o) { return ColOps<Gn_##H>::extend(s, o); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_copy(PyObject* s, PyObject* a) { return ColOps<Gn_##H>::copy(s, a); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_sq_concat(PyObject* s, PyObject* o) { return ColOps<Gn_##H>::concat(s, o); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_sq_repeat(PyObject* s, Py_ssize_t n) { return ColOps<Gn_##H>::repeat(s, n); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_sq_inplace_concat(PyObject* s, PyObject* o) {        \
        return ColOps<Gn_##H>::inplace_concat(s, o);                                   \
    }                                                                                  \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_sq_inplace_repeat(PyObject* s, Py_ssize_t n) {       \
        return ColOps<Gn_##H>::inplace_repeat(s, n);                                   \
    }
// The list functions of an instance (its length from the collection of the
// same HASH), and its validity query.
#define VELMOR_GN_DEFINE_LIST_FUNCTIONS(H)                                             \
    bool wrpPygn_bltp_##H##_ilist_is_not_valid(std::string& message) {                 \
        return list_query<Gn_##H>(message);                                            \
    }                                                                                  \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_sq_item(PyObject* s, Py_ssize_t i) { return ListOps<Gn_##H>::sq_item(s, i); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_mp_subscript(PyObject* s, PyObject* k) { return ListOps<Gn_##H>::subscript(s, k); } \
    extern "C" VELMOR_API int wrpPygn_bltp_##H##_ilist_sq_ssitem(PyObject* s, Py_ssize_t i, PyObject* v) {      \
        return ListOps<Gn_##H>::ass_item(s, i, v);                                     \
    }                                                                                  \
    extern "C" VELMOR_API int wrpPygn_bltp_##H##_ilist_mp_ssubscript(PyObject* s, PyObject* k, PyObject* v) {   \
        return ListOps<Gn_##H>::ass_subscript(s, k, v);                                \
    }                                                                                  \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_sq_concat(PyObject* s, PyObject* o) { return ListOps<Gn_##H>::concat(s, o); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_sq_repeat(PyObject* s, Py_ssize_t n) { return ListOps<Gn_##H>::repeat(s, n); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_sq_inplace_concat(PyObject* s, PyObject* o) {      \
        return ListOps<Gn_##H>::inplace_concat(s, o);                                  \
    }                                                                                  \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_sq_inplace_repeat(PyObject* s, Py_ssize_t n) {     \
        return ListOps<Gn_##H>::inplace_repeat(s, n);                                  \
    }                                                                                  \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_extend(PyObject* s, PyObject* o) { return ListOps<Gn_##H>::extend(s, o); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_insert(PyObject* s, PyObject* a) { return ListOps<Gn_##H>::insert(s, a); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_pop(PyObject* s, PyObject* a) { return ListOps<Gn_##H>::pop(s, a); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_index(PyObject* s, PyObject* a) { return ListOps<Gn_##H>::index(s, a); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_count(PyObject* s, PyObject* v) { return ListOps<Gn_##H>::count(s, v); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_sort(PyObject* s, PyObject* a, PyObject* k) { return ListOps<Gn_##H>::sort(s, a, k); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_reverse(PyObject* s, PyObject* a) { return ListOps<Gn_##H>::reverse(s, a); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_copy(PyObject* s, PyObject* a) { return ListOps<Gn_##H>::copy(s, a); }
#define VELMOR_GN_DEFINE_ENUMERABLE(H)                                                 \
    PyTypeObject wrpPygn_tyds_##H##_IterableWrapper = make_iterable_type<Gn_##H>();
#define VELMOR_GN_DEFINE_ITERABLE_ARG(H)                                               \
    extern "C" VELMOR_API int wrpPygn_conv_py_to_clr_iterable_##H(PyObject* object, VariantArg* arg) { \
        return IterableOps<Gn_##H>::convert(object, arg);                              \
    }
#define VELMOR_GN_DEFINE_ENUMERATOR(H)                                                 \
    PyTypeObject wrpPygn_tyds_##H##_IterWrapper = make_iter_type<Gn_##H>();            \
    bool wrpPygn_bltp_##H##_iterable_is_not_valid(std::string& message) {              \
        return iterable_query<Gn_##H>(message);                                        \
    }                                                                                  \
    bool wrpPygn_bltp_##H##_iter_is_not_valid(std::string& message) {                  \
        return iter_query<Gn_##H>(message);                                            \
    }                                                                                  \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_iterable_iter(PyObject* self) {  \
        return IterOps<Gn_##H>::iterable_iter(self);                                   \
    }
