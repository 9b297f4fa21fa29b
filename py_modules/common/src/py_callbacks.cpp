// The static callback groups through which managed code reads and builds
// Python objects. Positions and arity are a contract with the interop
// assemblies; entries are filled as their converters exist.
#include "py_base.h"

namespace {

// Group sizes, in table order: read, write, buffer, wrapper creation,
// iteration, plain collections, Python lists, Python sequences, raw I/O.
void* m_read_callbacks[11] = {};
void* m_write_callbacks[14] = {};
void* m_buffer_callbacks[4] = {};
void* m_wrapper_callbacks[1] = {};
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
