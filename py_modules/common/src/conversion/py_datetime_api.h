// The datetime C API for the file that includes this header. The datetime
// header gives every file its own PyDateTimeAPI pointer; datetime_api_ready()
// fills this file's from the capsule the process imports once
// (fn_get_datetime_capi).
#pragma once

#include "py_base.h"
#include "py_genesis_conv.h"

#include <datetime.h>

// The datetime entries of the C API of later interpreter levels.
#include "py_compat.h"

namespace {

// True once this file's PyDateTimeAPI is set; false with the import error set.
inline bool datetime_api_ready() {
    if (PyDateTimeAPI == nullptr)
        PyDateTimeAPI = static_cast<PyDateTime_CAPI*>(fn_get_datetime_capi());
    return PyDateTimeAPI != nullptr;
}

}  // namespace
