// The static callback groups through which managed code reads and builds
// Python objects. Positions and arity are a contract with the interop
// assemblies; entries are filled as their converters exist.
#include "py_base.h"
#include "py_clr_object.h"
#include "py_genesis_conv.h"

namespace {

template <typename F>
void* entry(F* function) {
    return reinterpret_cast<void*>(function);
}

// Group sizes, in table order: read, write, buffer, wrapper creation,
// iteration, plain collections, Python lists, Python sequences, raw I/O.
void* m_read_callbacks[11] = {
    entry(fn_read_py_string),
    entry(fn_read_py_bool),
    entry(fn_read_py_vers_long),
    entry(fn_read_py_double),
    entry(fn_read_py_decimal),
    entry(fn_read_py_decimal_tuple),
    entry(fn_read_py_vers_datetime),
    entry(fn_read_py_vers_date),
    entry(fn_read_py_vers_time),
    entry(fn_read_py_datetimedelta),
    entry(fn_read_py_guid),
};
void* m_write_callbacks[14] = {
    entry(fn_write_py_tpo),
    entry(fn_write_py_bool),
    entry(fn_write_py_long),
    entry(fn_write_py_ulong),
    entry(fn_write_py_longlong),
    entry(fn_write_py_ulonglong),
    entry(fn_write_py_double),
    entry(fn_write_py_decimal),
    entry(fn_write_py_date_time),
    entry(fn_write_py_date_time_offset),
    entry(fn_write_py_datetimedelta),
    entry(fn_write_py_timezone),
    entry(fn_write_py_guid),
    entry(fn_write_py_char),
};
void* m_buffer_callbacks[4] = {
    entry(fn_get_sizeof_py_byffer),
    entry(fn_create_py_byffer),
    entry(fn_read_py_buffer_view),
    entry(fn_release_py_buffer),
};
void* m_wrapper_callbacks[1] = {entry(fn_try_write_py_tpo)};
void* m_iter_callbacks[1] = {};
void* m_ucol_callbacks[11] = {};
void* m_olist_callbacks[11] = {};
void* m_oseq_callbacks[3] = {};
void* m_rawio_callbacks[12] = {};

void** m_all_py_wrapper_callbacks[] = {
    m_read_callbacks,  m_write_callbacks, m_buffer_callbacks,
    m_wrapper_callbacks, m_iter_callbacks, m_ucol_callbacks,
    m_olist_callbacks, m_oseq_callbacks, m_rawio_callbacks,
};

}  // namespace

void*** get_all_py_wrapper_callbacks() {
    return m_all_py_wrapper_callbacks;
}
