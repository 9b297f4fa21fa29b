// What a module declares of each of its closed generic types: the type
// objects, the validity queries, the iteration slot and the converters
// (VELMOR_GN_DECLARE_FULL for an array with a Python type and its
// enumerator, VELMOR_GN_DECLARE_LIST for a list and its enumerator,
// VELMOR_GN_DECLARE_INPUT for an input-only array,
// VELMOR_GN_DECLARE_ARG for the argument converter of a full array).
#pragma once

#include <string>

#include "py_clr_object.h"

#define VELMOR_GN_DECLARE_FULL(H)                                                      \
    extern PyTypeObject wrpPygn_tyds_##H##_ArrayWrapper;                               \
    extern PyTypeObject wrpPygn_tyds_##H##_IterWrapper;                                \
    bool wrpPygn_bltp_##H##_array_is_not_valid(std::string& message);                  \
    bool wrpPygn_bltp_##H##_iterable_is_not_valid(std::string& message);               \
    bool wrpPygn_bltp_##H##_iter_is_not_valid(std::string& message);                   \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_iterable_iter(PyObject* self); \
    extern "C" VELMOR_API PyObject* wrpPygn_conv_clr_to_py_array_##H(void* handle);
#define VELMOR_GN_DECLARE_INPUT(H)                                                     \
    bool wrpPygn_bltp_##H##_array_is_not_valid(std::string& message);                  \
    extern "C" VELMOR_API int wrpPygn_conv_py_to_clr_array_##H(PyObject* object, VariantArg* arg);
#define VELMOR_GN_DECLARE_LIST(H)                                                      \
    extern PyTypeObject wrpPygn_tyds_##H##_IListWrapper;                               \
    extern PyTypeObject wrpPygn_tyds_##H##_IterWrapper;                                \
    bool wrpPygn_bltp_##H##_ilist_is_not_valid(std::string& message);                  \
    bool wrpPygn_bltp_##H##_icol_is_not_valid(std::string& message);                   \
    bool wrpPygn_bltp_##H##_iterable_is_not_valid(std::string& message);               \
    bool wrpPygn_bltp_##H##_iter_is_not_valid(std::string& message);                   \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_iterable_iter(PyObject* self);
#define VELMOR_GN_DECLARE_ITER(H)                                                      \
    extern PyTypeObject wrpPygn_tyds_##H##_IterWrapper;                                \
    bool wrpPygn_bltp_##H##_iterable_is_not_valid(std::string& message);               \
    bool wrpPygn_bltp_##H##_iter_is_not_valid(std::string& message);                   \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_iterable_iter(PyObject* self);
#define VELMOR_GN_DECLARE_ENUMERABLE(H) extern PyTypeObject wrpPygn_tyds_##H##_IterableWrapper;
#define VELMOR_GN_DECLARE_ITERABLE_ARG(H) \
    extern "C" VELMOR_API int wrpPygn_conv_py_to_clr_iterable_##H(PyObject* object, VariantArg* arg);
#define VELMOR_GN_DECLARE_ARG(H) \
    extern "C" VELMOR_API int wrpPygn_conv_py_to_clr_array_##H(PyObject* object, VariantArg* arg);

// One type of a module's "_generic" sub-module and the shape that decides
// its interface marks: an array ({_IListWrapper, _IColWrapper,
// _IterableWrapper}), an enumerable or a list ({_IterableWrapper}), an
// enumerator ({_IterWrapper, _IDisposableWrapper}).
enum class PyShGenericShape { Array, Iterable, Iter };
struct PyShGenericRow {
    PyTypeObject* type;
    PyShGenericShape shape;
};

// Builds "<module>._wrpgen._generic" (no functions, no documentation):
// readies every row's type, then marks and adds each under its short name,
// in row order; enters nothing in the type map. New reference, or NULL with
// ImportError set.
PyObject* fn_build_generic_module(const PyShGenericRow* rows, size_t count);
