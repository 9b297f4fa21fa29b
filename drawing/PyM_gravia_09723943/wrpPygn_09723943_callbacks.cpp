// The drawing module's generic read-back table: 36 cells, the Python-list
// item readers of 18 element types, then the Python-sequence item readers
// of the same types. Positions are a contract with "WrpInterop.Velmor.Gravia";
// cells are filled as the element readers exist.
#include "PyM_gravia_09723943.h"

namespace {
void* m_generic_cells[36] = {};
void* m_all_py_generic_callbacks[36] = {};
}  // namespace

void** get_all_pygn_generic_callbacks() {
    for (int i = 0; i < 36; ++i)
        m_all_py_generic_callbacks[i] = &m_generic_cells[i];
    return m_all_py_generic_callbacks;
}
