// What the presentation's save members ask of the export options
// (export.cpp), and what the web output files ask of the presentation's
// streams (presentation.cpp).
#pragma once

#include <string>
#include <string_view>

#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {

// Logs the values an options argument holds, as one call-log record
// (class: the options' managed type, member "options"); nothing for None.
void log_save_options(const VariantArg* options, std::string_view where);

// Writes `data` at the position of a stream argument (a Python file object,
// or a managed stream: its storage); false with a managed exception raised
// or the file's Python error pending.
bool write_stream(const VariantArg* v, const char* param, const std::string& data, std::string_view where);

}  // namespace velmor_standin::managed::revuza
