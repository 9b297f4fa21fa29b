// Host trace output. info/verbose/warning write one line to standard output
// while tracing is on (COREHOST_TRACE > 0); error always writes to stderr.
#pragma once

namespace trace {

void initialize();
void enable();
void disable();
bool is_enabled();

void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void verbose(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace trace
