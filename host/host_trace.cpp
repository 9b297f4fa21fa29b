#include "host_trace.h"

#include <cstdarg>

#include "pal.h"

namespace trace {

namespace {
bool g_enabled = false;  // one switch per module, never turned off by the host
}

VELMOR_STARTUP
void initialize() {
    if (g_enabled)
        return;
    pal::string_t value;
    if (pal::getenv("COREHOST_TRACE", value) && pal::to_int(value) > 0) {
        g_enabled = true;
        info("%s", "CLR host tracing enabled");
    }
}

void enable() { g_enabled = true; }
void disable() { g_enabled = false; }
bool is_enabled() { return g_enabled; }

#define VELMOR_TRACE_LINE(sink)          \
    do {                                 \
        va_list args;                    \
        va_start(args, format);          \
        pal::sink(format, args);         \
        va_end(args);                    \
    } while (0)

void info(const char* format, ...) {
    if (g_enabled)
        VELMOR_TRACE_LINE(out_vprintf);
}

void verbose(const char* format, ...) {
    if (g_enabled)
        VELMOR_TRACE_LINE(out_vprintf);
}

void warning(const char* format, ...) {
    if (g_enabled)
        VELMOR_TRACE_LINE(out_vprintf);
}

void error(const char* format, ...) {
    VELMOR_TRACE_LINE(err_vprintf);
}

}  // namespace trace
