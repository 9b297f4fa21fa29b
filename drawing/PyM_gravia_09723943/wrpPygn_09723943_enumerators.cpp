// The enumerable hosts (iteration of the array types) and the thirteen
// enumerator types "_IterWrapper_<HASH>" of the drawing module.
#include "wrpPygn_09723943_generic_impl.h"

using namespace velmor_generic;

#define VELMOR_GN_ENUMERATOR(H)                                                        \
    PyTypeObject wrpPygn_tyds_##H##_IterWrapper = make_iter_type<Gn_##H>();            \
    bool wrpPygn_bltp_##H##_iterable_is_not_valid(std::string& message) {              \
        return iterable_query<Gn_##H>(message);                                        \
    }                                                                                  \
    bool wrpPygn_bltp_##H##_iter_is_not_valid(std::string& message) {                  \
        return iter_query<Gn_##H>(message);                                            \
    }                                                                                  \
    PyObject* wrpPygn_bltp_##H##_iterable_iter(PyObject* self) {                       \
        return IterOps<Gn_##H>::iterable_iter(self);                                   \
    }
VELMOR_GRAVIA_FULL_ARRAYS(VELMOR_GN_ENUMERATOR)
#undef VELMOR_GN_ENUMERATOR
