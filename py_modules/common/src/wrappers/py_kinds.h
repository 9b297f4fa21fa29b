// Kinds of values: how each parameter or result kind converts into its
// carrier, is passed to the managed member and comes back.
#pragma once

#include "py_trial.h"

// Kinds of values: each says how a Python value converts into its carrier
// (`convert`, an "O&" converter), how the carrier is passed (`arg`, `pass`)
// and how a result comes back (`ret` by value and `result`, or, with `out`
// set, an `out_t` record passed last and `result_out`). A kind that reads
// and writes no more of its carrier than one record says so (`carried`):
// only that much of its carrier is zeroed before the arguments convert.
template <typename T>
T& fn_carried(PyShCarrier& carrier) {
    static_assert(sizeof(T) <= sizeof(PyShCarrier::bytes), "carrier too small");
    return *reinterpret_cast<T*>(carrier.bytes);
}

// The bytes of its carrier a kind uses: its `carried` record, else all.
template <typename K, typename = void>
struct PyShCarriedSize : std::integral_constant<size_t, sizeof(PyShCarrier)> {};
template <typename K>
struct PyShCarriedSize<K, std::void_t<typename K::carried>>
    : std::integral_constant<size_t, sizeof(typename K::carried)> {};

template <typename T, int (*Conv)(PyObject*, T*)>
struct PyShKScalar {
    using carried = T;
    using arg = T;
    using ret = T;
    static constexpr bool out = false;
    static int convert(PyObject* object, void* carrier) { return Conv(object, static_cast<T*>(carrier)); }
    static arg pass(PyShCarrier& carrier) { return fn_carried<T>(carrier); }
};

struct PyShKInt32 : PyShKScalar<int32_t, fn_conv_py_long_to_clr_int32_inline> {
    static PyObject* result(int32_t value) { return PyLong_FromLong(value); }
};
struct PyShKInt16 : PyShKScalar<int16_t, fn_conv_py_long_to_clr_int16> {
    static PyObject* result(int16_t value) { return PyLong_FromLong(value); }
};
struct PyShKInt64 : PyShKScalar<int64_t, fn_conv_py_long_to_clr_int64> {
    static PyObject* result(int64_t value) { return PyLong_FromLongLong(value); }
};
struct PyShKByte : PyShKScalar<uint8_t, fn_conv_py_ulong_to_clr_uint8> {
    static PyObject* result(uint8_t value) { return PyLong_FromUnsignedLong(value); }
};
struct PyShKSingle : PyShKScalar<float, fn_conv_py_float_to_clr_float> {
    static PyObject* result(float value) { return PyFloat_FromDouble(static_cast<double>(value)); }
};
struct PyShKDouble : PyShKScalar<double, fn_conv_py_float_to_clr_double> {
    static PyObject* result(double value) { return PyFloat_FromDouble(value); }
};
struct PyShKBool : PyShKScalar<uint8_t, fn_conv_py_bool_to_clr_bool> {
    // A bool converts here; anything else goes to the converter for its refusal.
    static int convert(PyObject* object, void* carrier) {
        if (!PyBool_Check(object))
            return fn_conv_py_bool_to_clr_bool(object, static_cast<uint8_t*>(carrier));
        *static_cast<uint8_t*>(carrier) = object == Py_True ? 1 : 0;
        return 1;
    }
    static PyObject* result(uint8_t value) { return PyBool_FromLong(value); }
};
struct PyShKSByte : PyShKScalar<int8_t, fn_conv_py_long_to_clr_int8> {
    static PyObject* result(int8_t value) { return PyLong_FromLong(value); }
};
struct PyShKUInt16 : PyShKScalar<uint16_t, fn_conv_py_ulong_to_clr_uint16> {
    static PyObject* result(uint16_t value) { return PyLong_FromUnsignedLong(value); }
};
struct PyShKUInt32 : PyShKScalar<uint32_t, fn_conv_py_ulong_to_clr_uint32> {
    static PyObject* result(uint32_t value) { return PyLong_FromUnsignedLong(value); }
};
struct PyShKUInt64 : PyShKScalar<uint64_t, fn_conv_py_ulong_to_clr_uint64> {
    static PyObject* result(uint64_t value) { return PyLong_FromUnsignedLongLong(value); }
};

// Any Python value as a variant (argument only).
struct PyShKVariant {
    using carried = VariantArg;
    using arg = VariantArg*;
    static int convert(PyObject* object, void* carrier) {
        return fn_conv_py_variant_to_clr_variant(object, static_cast<VariantArg*>(carrier));
    }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<VariantArg>(carrier); }
};

// A Guid: 16 bytes in the managed layout (uuid.UUID.bytes_le), passed by
// address; a result comes in a 16-byte out-record.
struct PyShGuidRecord {
    uint8_t bytes[16];
};
// A Char: one UTF-16 code unit by value; a result is a one-character str.
struct PyShKChar : PyShKScalar<char16_t, fn_conv_py_string_to_clr_char> {
    static PyObject* result(char16_t unit) { return fn_conv_clr_char_to_py_string(unit); }
};
// A TimeSpan: signed 64-bit ticks by value, both ways.
struct PyShKTimeSpan : PyShKScalar<int64_t, fn_conv_py_datetimedelta_to_clr_timespan> {
    static PyObject* result(int64_t ticks) { return fn_conv_clr_timespan_to_py_datetimedelta(ticks); }
};
// A DateTime: its ticks (with the kind) by value; a result is written as two
// 64-bit words, the value with its kind, then the offset.
struct PyShDateTimeRecord {
    int64_t value;
    int64_t offset;
};
struct PyShKDateTime {
    using carried = int64_t;
    using arg = int64_t;
    using out_t = PyShDateTimeRecord;
    static constexpr bool out = true;
    static int convert(PyObject* object, void* carrier) {
        return fn_conv_py_datetime_to_clr_datetime(object, static_cast<int64_t*>(carrier));
    }
    static arg pass(PyShCarrier& carrier) { return fn_carried<int64_t>(carrier); }
    static PyObject* result_out(out_t& record) {
        return PyErr_Occurred() ? nullptr : fn_conv_clr_datetime_to_py_datetime(record.value, record.offset);
    }
};

struct PyShKGuid {
    using carried = PyShGuidRecord;
    using arg = const uint8_t*;
    using out_t = PyShGuidRecord;
    static constexpr bool out = true;
    static int convert(PyObject* object, void* carrier) {
        return fn_conv_py_uuid_to_clr_guid(object, static_cast<uint8_t*>(carrier));
    }
    static arg pass(PyShCarrier& carrier) { return fn_carried<PyShGuidRecord>(carrier).bytes; }
    static PyObject* result_out(out_t& record) {
        return PyErr_Occurred() ? nullptr : fn_conv_clr_guid_to_py_uuid(record.bytes);
    }
};

// A Python object that the managed side builds and returns (object and
// string results); as an argument a string travels as a PyStringArg.
struct PyShKObject {
    using ret = void*;
    static constexpr bool out = false;
    static PyObject* result(void* object);
    static void release(void* object) { Py_XDECREF(static_cast<PyObject*>(object)); }
};
struct PyShKString : PyShKObject {
    using carried = PyStringArg;
    using arg = PyStringArg*;
    static int convert(PyObject* object, void* carrier) {
        return fn_conv_py_string_inline(object, static_cast<PyStringArg*>(carrier));
    }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<PyStringArg>(carrier); }
};
struct PyShKVoid {
    using ret = void;
    static constexpr bool out = false;
};

// An enumeration: its value in the enumeration's underlying type T (32 bits,
// or a signed or unsigned byte) by value, both ways. The converters work on
// 32-bit values; an enumeration without one of them has a null there (the
// generator lets it stand only where it converts).
template <int (*Conv)(PyObject*, int32_t*), PyObject* (*Wrap)(int32_t), typename T = int32_t>
struct PyShKEnum {
    using carried = T;
    using arg = T;
    using ret = T;
    static constexpr bool out = false;
    static int convert(PyObject* object, void* carrier) {
        int32_t value = 0;
        if (!Conv(object, &value))
            return 0;
        *static_cast<T*>(carrier) = static_cast<T>(value);
        return 1;
    }
    static arg pass(PyShCarrier& carrier) { return fn_carried<T>(carrier); }
    static PyObject* result(T value) { return Wrap(static_cast<int32_t>(value)); }
};

// A wrapped class: a bare handle, wrapped by the declared type's result
// wrapper.
template <int (*Conv)(PyObject*, void**), PyObject* (*Wrap)(void*)>
struct PyShKClass : PyShKScalar<void*, Conv> {
    static PyObject* result(void* handle) { return Wrap(handle); }
    static void release(void* handle) { fn_release_handle(handle); }
};

// A struct: a VariantArg as an argument, a bare handle as a result.
template <int (*Conv)(PyObject*, VariantArg*), PyObject* (*Wrap)(void*)>
struct PyShKStruct {
    using carried = VariantArg;
    using arg = VariantArg*;
    using ret = void*;
    static constexpr bool out = false;
    static int convert(PyObject* object, void* carrier) { return Conv(object, static_cast<VariantArg*>(carrier)); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<VariantArg>(carrier); }
    static PyObject* result(void* handle) { return Wrap(handle); }
    static void release(void* handle) { fn_release_struct(handle); }
};

// An interface: a VariantArg as an argument; a result comes in a
// PyObjectOutArg and is wrapped by its runtime type (the wrapping answers a
// failed call itself: the handle released, NULL). A result whose choice of
// type is remembered is wrapped inline from the interface's type object
// (the kind keeps its last ready choice); the type's converter does the
// rest.
template <int (*Conv)(PyObject*, VariantArg*), PyObject* (*Wrap)(PyObjectOutArg*), PyTypeObject* Type>
struct PyShKInterface {
    using carried = VariantArg;
    using arg = VariantArg*;
    using out_t = PyObjectOutArg;
    static constexpr bool out = true;
    static int convert(PyObject* object, void* carrier) { return Conv(object, static_cast<VariantArg*>(carrier)); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<VariantArg>(carrier); }
    static PyObject* result_out(out_t& record) { return fn_interface_result(&record, Type, last, Wrap); }
    static inline PyShChosenType last{};  // the ready choice of the last result
};

// A native value type: the address of its payload record; a result is an
// out-record the member fills.
template <typename Record, int (*Conv)(PyObject*, Record*), PyObject* (*Build)(const Record*)>
struct PyShKValue {
    using carried = Record;
    using arg = const Record*;
    using out_t = Record;
    static constexpr bool out = true;
    static int convert(PyObject* object, void* carrier) { return Conv(object, static_cast<Record*>(carrier)); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<Record>(carrier); }
    static PyObject* result_out(out_t& record) { return PyErr_Occurred() ? nullptr : Build(&record); }
};

// A byte array (bytes, bytearray, a contiguous buffer; None): a view of the
// object's buffer and its record, held until the call returns. The parser
// calls the converter again with NULL to release it when a later argument
// fails.
struct PyShKBytes {
    struct Record {
        Py_buffer view;
        PyBytesArg info;
    };
    using arg = PyBytesArg*;
    static constexpr bool cleans_up = true;
    static int convert(PyObject* object, void* carrier) {
        Record* record = static_cast<Record*>(carrier);
        if (object == nullptr) {
            release(*record);
            return 1;
        }
        std::memset(record, 0, sizeof *record);
        if (!fn_conv_py_bytes_to_clr_bytes_value(object, &record->view, &record->info)) {
            // A view taken and then refused (not contiguous, too long) is
            // held: the parser never calls back a converter that failed.
            release(*record);
            return 0;
        }
        return Py_CLEANUP_SUPPORTED;
    }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<Record>(carrier).info; }
    static void cleanup(PyShCarrier& carrier) { release(fn_carried<Record>(carrier)); }
    static void release(Record& record) {
        if (record.info.held == 1) {
            record.info.held = 0;
            PyBuffer_Release(&record.view);
        }
    }
};

// A byte buffer the managed side writes into (a stream's read buffer): as
// PyShKBytes, but only an object with a writable buffer passes; `bytes` and
// other read-only buffers are refused before the call.
struct PyShKWritableBytes : PyShKBytes {
    static int convert(PyObject* object, void* carrier) {
        if (object != nullptr && object != Py_None && PyObject_CheckBuffer(object)) {
            Py_buffer probe;
            if (PyObject_GetBuffer(object, &probe, PyBUF_WRITABLE) != 0) {
                PyErr_Clear();
                PyErr_Format(PyExc_TypeError, "can't build writable byte[] from '%s'", Py_TYPE(object)->tp_name);
                return 0;
            }
            PyBuffer_Release(&probe);
        }
        return PyShKBytes::convert(object, carrier);
    }
};

// A managed reflection Type: the sibling module's capsule converter fills a
// PyInterimArgBuilder (the handle, and a reference it may keep for the call,
// released after it); a result handle becomes the sibling's reflection
// object.
struct PyShKManagedType {
    using arg = void*;
    static constexpr bool cleans_up = true;
    static int convert(PyObject* object, void* carrier) {
        if (object == nullptr) {
            release(carrier);
            return 1;
        }
        auto* builder = new (carrier) PyInterimArgBuilder();
        if (wrpPyl_convcaps_py_to_clr_C08ECFAB_Type == nullptr ||
            !wrpPyl_convcaps_py_to_clr_C08ECFAB_Type(object, reinterpret_cast<void**>(builder))) {
            if (!PyErr_Occurred())
                PyErr_Format(PyExc_TypeError, "can't build Type value from '%s'", Py_TYPE(object)->tp_name);
            release(carrier);
            return 0;
        }
        return Py_CLEANUP_SUPPORTED;
    }
    static arg pass(PyShCarrier& carrier) { return fn_carried<PyInterimArgBuilder>(carrier).handle; }
    static void cleanup(PyShCarrier& carrier) { release(carrier.bytes); }
    static void release(void* carrier) { static_cast<PyInterimArgBuilder*>(carrier)->~PyInterimArgBuilder(); }
};
struct PyShKManagedTypeResult {
    using ret = void*;
    static constexpr bool out = false;
    static PyObject* result(void* handle) {
        if (handle == nullptr)
            Py_RETURN_NONE;
        return wrpPyl_convcaps_clr_to_py_C08ECFAB_Type(handle);
    }
    static void release(void* handle) { fn_release_handle(handle); }
};

// The presentation module's kinds of the drawing module's and the siblings'
// types: the capsule entries its link check keeps in these data slots (an
// argument converter `*Conv`, a result builder `*Build`).
using PyShCapsuleConverterSlot = int (*)(PyObject* object, void* out);
using PyShCapsuleBuilderSlot = PyObject* (*)(void* value);

// A drawing value type: the converter copies the payload into the record,
// whose address the member takes; a result is an out-record the member
// fills, built into a new drawing value.
template <typename Record, PyShCapsuleConverterSlot* Conv, PyShCapsuleBuilderSlot* Build>
struct PyShKCapsValue {
    using arg = const Record*;
    using out_t = Record;
    static constexpr bool out = true;
    static int convert(PyObject* object, void* carrier) { return (*Conv)(object, carrier); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<Record>(carrier); }
    static PyObject* result_out(out_t& record) { return PyErr_Occurred() ? nullptr : (*Build)(&record); }
};

// A drawing class: a bare handle lent by the converter for the call; a
// result handle becomes a new wrapper of exactly that class (None for
// null), released when none can be made.
template <PyShCapsuleConverterSlot* Conv, PyShCapsuleBuilderSlot* Build>
struct PyShKCapsClass {
    using arg = void*;
    using ret = void*;
    static constexpr bool out = false;
    static int convert(PyObject* object, void* carrier) { return (*Conv)(object, carrier); }
    static arg pass(PyShCarrier& carrier) { return fn_carried<void*>(carrier); }
    static PyObject* result(void* handle) {
        if (handle == nullptr)
            Py_RETURN_NONE;
        return (*Build)(handle);
    }
    static void release(void* handle) { fn_release_handle(handle); }
};

// An enumeration of the drawing module or of a sibling, taken as an
// argument only: its 32-bit value.
template <PyShCapsuleConverterSlot* Conv>
struct PyShKCapsEnum {
    using arg = int32_t;
    static int convert(PyObject* object, void* carrier) { return (*Conv)(object, carrier); }
    static arg pass(PyShCarrier& carrier) { return fn_carried<int32_t>(carrier); }
};

// What a collection out-record holds, released when it is not converted: a
// handle. A Python object handed back (kind 2) is only lent by the managed
// side, which keeps its own reference: nothing to release.
inline void fn_release_collection_out(PyCollectionArg& record) {
    if (record.kind != 2)
        fn_release_handle(record.result.handle);
    record.result.handle = nullptr;
}

// A stream: the stream converter into a VariantArg; a result in a
// collection out-record, wrapped by its registered type or as a stream
// wrapper.
struct PyShKStream {
    using arg = VariantArg*;
    using out_t = PyCollectionArg;
    static constexpr bool out = true;
    static int convert(PyObject* object, void* carrier) {
        return wrpPye_conv_py_to_clr_stream(object, static_cast<VariantArg*>(carrier));
    }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<VariantArg>(carrier); }
    static PyObject* result_out(out_t& record) {
        if (fn_call_failed([&] { fn_release_collection_out(record); }))
            return nullptr;
        return fn_conv_clr_absobj_to_py_absobj(&record, &wrpPye_tyds_stream);
    }
};

// IEnumerable<T> (argument and result) and IList<T> (result): the
// instantiation's converter, and its wrapper type for results.
template <int (*Conv)(PyObject*, VariantArg*), PyTypeObject* Type>
struct PyShKEnumerable {
    using arg = VariantArg*;
    using out_t = PyCollectionArg;
    static constexpr bool out = true;
    static int convert(PyObject* object, void* carrier) { return Conv(object, static_cast<VariantArg*>(carrier)); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<VariantArg>(carrier); }
    static PyObject* result_out(out_t& record) {
        if (fn_call_failed([&] { fn_release_collection_out(record); }))
            return nullptr;
        return fn_conv_clr_ifcimpl_to_py_ifcimpl_wps(&record, Type);
    }
};

// Interface views onto the protocols: the disposable view in an object
// out-record, the collection and enumerable views in a collection
// out-record.
template <PyTypeObject* Type>
struct PyShKView {
    using out_t = PyObjectOutArg;
    static constexpr bool out = true;
    static PyObject* result_out(out_t& record) { return fn_conv_clr_ifcimpl_to_py_ifcimpl(&record, Type); }
};
template <PyTypeObject* Type>
struct PyShKCollectionView {
    using out_t = PyCollectionArg;
    static constexpr bool out = true;
    static PyObject* result_out(out_t& record) {
        if (fn_call_failed([&] { fn_release_collection_out(record); }))
            return nullptr;
        return fn_conv_clr_ifcimpl_to_py_ifcimpl_wps(&record, Type);
    }
};

// A byte-array result: the bytes object the managed side builds.
struct PyShKBytesResult : PyShKObject {};

template <typename K, typename = void>
struct PyShCleansUp : std::false_type {};
template <typename K>
struct PyShCleansUp<K, std::void_t<decltype(K::cleans_up)>> : std::true_type {};

template <typename K>
void fn_cleanup_one(PyShCarrier& carrier) {
    if constexpr (PyShCleansUp<K>::value)
        K::cleanup(carrier);
}

// A managed array: an array argument converter of the element's generic
// instantiation fills a VariantArg; a result handle is wrapped as that
// instantiation's array type. (Streams cross the same way, with the stream
// protocol's converter and wrapper type.)
template <int (*Conv)(PyObject*, VariantArg*), PyTypeObject* Type>
struct PyShKArray {
    using arg = VariantArg*;
    using ret = void*;
    static constexpr bool out = false;
    static int convert(PyObject* object, void* carrier) { return Conv(object, static_cast<VariantArg*>(carrier)); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<VariantArg>(carrier); }
    static PyObject* result(void* handle) { return fn_conv_clr_clsobj_to_py_clsobj(handle, Type); }
    static void release(void* handle) { fn_release_handle(handle); }
};
