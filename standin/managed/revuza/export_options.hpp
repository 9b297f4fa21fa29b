// What the presentation's save members ask of the export options
// (export.cpp).
#pragma once

#include <string_view>

#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {

// Logs the values an options argument holds, as one call-log record
// (class: the options' managed type, member "options"); nothing for None.
void log_save_options(const VariantArg* options, std::string_view where);

}  // namespace velmor_standin::managed::revuza
