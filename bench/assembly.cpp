// WrpInterop.Velmor.Gravia.dll of the benchmark: the benchmarked members
// are answered by the trivial functions of native.c; every other member,
// and the assembly's hooks, are handed on to the stand-in's own gravia
// assembly (its path is compiled in), which this library loads privately.
// The product finds this file instead of the stand-in's through its
// assembly folder and binds all members as usual.
#include "native.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef VELMOR_BENCH_STANDIN_ASSEMBLY
#error "VELMOR_BENCH_STANDIN_ASSEMBLY must name the stand-in's gravia assembly"
#endif

namespace {

struct Row {
  const char* cls;
  const char* member;
  void* fn;
};

template <class F>
void* fn(F* f) {
  return reinterpret_cast<void*>(f);
}

constexpr const char* kDrawing = "WrpNs_System.WrpNs_Drawing.";
const Row kRows[] = {
    {"WrpCs_SolidBru_43898902", "get_Color", fn(&bench_solid_brush_color)},
    {"WrpCs_Point_DC6A195F", "call_000_Offset", fn(&bench_point_offset)},
    {"WrpCs_Color_ADFCB9C9", "call_001_FromArgb", fn(&bench_color_from_argb)},
    {"WrpNs_Drawing2D.WrpCs_HatchBru_888F80B8", "ctor_001_HatchBrush", fn(&bench_hatch_brush_new)},
    {"WrpCs_Brushes_30B03D40", "getsa_Red", fn(&bench_brushes_red)},
    {"WrpNs_Drawing2D.WrpCs_HatchBru_888F80B8", "get_HatchStyle", fn(&bench_hatch_brush_style)},
    {"WrpNs_Printing.WrpCs_PrinterU_A0C2CDC5", "call_000_Convert", fn(&bench_printer_unit_convert)},
    {"WrpNs_Printing.WrpCs_StringCo_D4AAC971", "ctor_000_StringCollection",
     fn(&bench_string_collection_new)},
};

// The stand-in's assembly and its four hooks.
struct Standin {
  void* (*resolve)(const char*, const char*) = nullptr;
  int32_t (*raise)(const char*, const char*) = nullptr;
  int32_t (*catch_and_clear)(void*) = nullptr;
  const char* (*callbacks_json)() = nullptr;
  void (*free_instance)(void*) = nullptr;
};

const Standin& standin() {
  static const Standin s = [] {
    Standin s;
    void* dl = ::dlopen(VELMOR_BENCH_STANDIN_ASSEMBLY, RTLD_NOW | RTLD_LOCAL);
    if (!dl) {
      std::fprintf(stderr, "bench assembly: cannot load %s: %s\n", VELMOR_BENCH_STANDIN_ASSEMBLY,
                   ::dlerror());
      std::abort();
    }
    s.resolve = reinterpret_cast<decltype(s.resolve)>(::dlsym(dl, "standin_assembly_resolve"));
    s.raise = reinterpret_cast<decltype(s.raise)>(::dlsym(dl, "standin_assembly_raise"));
    s.catch_and_clear =
        reinterpret_cast<decltype(s.catch_and_clear)>(::dlsym(dl, "standin_assembly_catch_and_clear"));
    s.callbacks_json =
        reinterpret_cast<decltype(s.callbacks_json)>(::dlsym(dl, "standin_assembly_callbacks_json"));
    if (!s.resolve || !s.raise || !s.catch_and_clear || !s.callbacks_json) {
      std::fprintf(stderr, "bench assembly: %s lacks the assembly hooks\n", VELMOR_BENCH_STANDIN_ASSEMBLY);
      std::abort();
    }
    s.free_instance = reinterpret_cast<decltype(s.free_instance)>(
        s.resolve("Velmor.WrpGen.Interop.ExchangeHost", "FreeInstance"));
    return s;
  }();
  return s;
}

// The handles of the benchmarked members are released here; all others are
// the stand-in's.
void free_instance(void* handle) {
  if (bench_owns_handle(handle))
    bench_free_instance(handle);
  else
    standin().free_instance(handle);
}

bool is_row(const Row& row, const char* cls, const char* member) {
  size_t prefix = std::strlen(kDrawing);
  return std::strncmp(cls, kDrawing, prefix) == 0 && std::strcmp(cls + prefix, row.cls) == 0 &&
         std::strcmp(member, row.member) == 0;
}

}  // namespace

#define ASSEMBLY_EXPORT extern "C" __attribute__((visibility("default")))

ASSEMBLY_EXPORT void* standin_assembly_resolve(const char* cls, const char* member) {
  const Standin& s = standin();
  if (!cls || !member) return s.resolve(cls, member);
  if (std::strcmp(cls, "Velmor.WrpGen.Interop.ExchangeHost") == 0 &&
      std::strcmp(member, "FreeInstance") == 0)
    return fn(&free_instance);
  for (const Row& row : kRows)
    if (is_row(row, cls, member)) return row.fn;
  return s.resolve(cls, member);
}

ASSEMBLY_EXPORT int32_t standin_assembly_raise(const char* name, const char* message) {
  return standin().raise(name, message);
}

ASSEMBLY_EXPORT int32_t standin_assembly_catch_and_clear(void* out) {
  return standin().catch_and_clear(out);
}

ASSEMBLY_EXPORT const char* standin_assembly_callbacks_json() { return standin().callbacks_json(); }
