// Value conversion between Python values and managed values.
#pragma once

#include <string>

#include "py_base.h"

// Native UTF-16 string objects made by fn_create_u16_buffer for the managed
// side's answers (type names): the receiver destroys them whole.
void fn_destroy_u16_buffer(void* buffer);
const std::u16string* fn_u16_buffer_text(const void* buffer);
