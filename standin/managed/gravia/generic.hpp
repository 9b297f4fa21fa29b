// The closed generic arrays, enumerables and enumerators of the drawing
// assembly ("Velmor.WrpGen.Generic.SiApiArray_<HASH>" and its siblings):
// which managed array type each HASH stands for, and the kit's way in.
#pragma once

#include <string>
#include <string_view>

#include "generic_arrays.hpp"

namespace velmor_standin::managed::gravia {

// The managed array type of a generic HASH ("System.Int32[]"), or null.
const char* generic_array_type(std::string_view hash);

// A new managed array of the HASH's type with managed storage holding
// `values` (moved from).
void* new_generic_array(std::string_view hash, std::vector<Value>&& values);

}  // namespace velmor_standin::managed::gravia
