// The outcome of a managed call that wrote an out value, one rule for every
// reader of such a value: with an error pending, what the call wrote is
// released and the caller answers NULL.
#pragma once

#include <cstdint>

#include "py_clr_object.h"

// True with an error pending, after `release()` has given back what the call
// wrote (it must take an empty value as well); false otherwise, nothing
// released.
template <typename Release>
inline bool fn_call_failed(Release release) {
    if (!PyErr_Occurred())
        return false;
    release();
    return true;
}

// The same for a member that also answers a status: with no error pending, a
// negative status fails as well, raised by fn_raise_unexpected_status(member,
// status) after `release()`.
template <typename Release>
inline bool fn_status_failed(int32_t status, const char* member, Release release) {
    if (fn_call_failed(release))
        return true;
    if (status >= 0)
        return false;
    release();
    fn_raise_unexpected_status(member, status);
    return true;
}
