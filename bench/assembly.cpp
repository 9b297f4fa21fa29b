// The interop assemblies of the benchmark, WrpInterop.Velmor.Gravia.dll and
// (built from this file with VELMOR_BENCH_REVUZA) WrpInterop.Velmor.Revuza.dll:
// the benchmarked members are answered by the trivial functions of native.c;
// every other member, and the assembly's hooks, are handed on to the
// stand-in's own assembly (its path is compiled in), which this library
// loads privately. The product finds this file instead of the stand-in's
// through its assembly folder and binds all members as usual.
#include "native.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef VELMOR_BENCH_STANDIN_ASSEMBLY
#error "VELMOR_BENCH_STANDIN_ASSEMBLY must name the stand-in's assembly"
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

#ifndef VELMOR_BENCH_REVUZA
constexpr const char* kNamespace = "WrpNs_System.WrpNs_Drawing.";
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
#else
constexpr const char* kNamespace = "";
const Row kRows[] = {
    {"WrpNs_Velmor.WrpNs_Revuza.WrpCs_BaseSlid_08766290", "get_Shapes", fn(&bench_slide_shapes)},
    {"WrpNs_Velmor.WrpNs_Revuza.WrpCs_Slide_052B1853", "get_LayoutSlide", fn(&bench_slide_layout_slide)},
    {"WrpNs_Velmor.WrpNs_Revuza.WrpCs_ShapeCol_7370CA72", "btp_SqGetItem", fn(&bench_shapes_item)},
    // The collection protocol's length, of every collection: only the
    // benchmark's shape collection is measured.
    {"Velmor.WrpGen.Interop.SiApiCntCollection", "SqLength", fn(&bench_shapes_count)},
    {"Velmor.WrpGen.Generic.SiApiEnumerable_E4915DEF", "GetEnumerator", fn(&bench_shapes_enumerator)},
    {"Velmor.WrpGen.Generic.SiApiEnumerator_E4915DEF", "MoveNext", fn(&bench_enumerator_move_next)},
    {"WrpNs_Velmor.WrpNs_Revuza.WrpCs_Paragrap_A72B0042", "get_Alignment", fn(&bench_paragraph_alignment)},
    {"WrpNs_Velmor.WrpNs_Revuza.WrpCs_Paragrap_A72B0042", "set_Alignment", fn(&bench_paragraph_set_alignment)},
    {"WrpNs_Velmor.WrpNs_Revuza.WrpCs_Paragrap_A72B0042", "get_RightToLeft", fn(&bench_paragraph_right_to_left)},
    {"WrpNs_Velmor.WrpNs_Revuza.WrpCs_Document_DCB978DD", "get_CreatedTime", fn(&bench_document_created_time)},
    {"WrpNs_Velmor.WrpNs_Revuza.WrpCs_Document_DCB978DD", "call_000_GetCustomPropertyValue",
     fn(&bench_document_get_custom_bool)},
    {"WrpNs_Velmor.WrpNs_Revuza.WrpCs_Document_DCB978DD", "call_001_SetCustomPropertyValue",
     fn(&bench_document_set_custom_int)},
};
#endif

constexpr const char* kExchangeHost = "Velmor.WrpGen.Interop.ExchangeHost";

// The stand-in's assembly, its four hooks and the exchange host members
// this assembly answers for its own handles.
struct Standin {
  void* (*resolve)(const char*, const char*) = nullptr;
  int32_t (*raise)(const char*, const char*) = nullptr;
  int32_t (*catch_and_clear)(void*) = nullptr;
  const char* (*callbacks_json)() = nullptr;
  void (*free_instance)(void*) = nullptr;
  void* (*get_type_name)(void*) = nullptr;
  void (*set_string_builder)(BenchStringBuilder) = nullptr;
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
        s.resolve(kExchangeHost, "FreeInstance"));
    s.get_type_name = reinterpret_cast<decltype(s.get_type_name)>(s.resolve(kExchangeHost, "GetTypeName"));
    s.set_string_builder = reinterpret_cast<decltype(s.set_string_builder)>(
        s.resolve(kExchangeHost, "SetU16StrBuilderCallback"));
    return s;
  }();
  return s;
}

// The handles of the benchmarked members are released here; all others are
// the stand-in's.
void free_instance(void* handle) {
  if (bench_is_handle(handle))
    bench_free_instance(handle);
  else
    standin().free_instance(handle);
}

// The product's string builder, taken on its way to the stand-in, builds
// the type names of the benchmark's handles.
std::atomic<BenchStringBuilder> string_builder{nullptr};

void set_string_builder(BenchStringBuilder build) {
  string_builder.store(build);
  standin().set_string_builder(build);
}

void* get_type_name(void* handle) {
  if (bench_is_handle(handle)) return bench_type_name(handle, string_builder.load());
  return standin().get_type_name(handle);
}

bool is_row(const Row& row, const char* cls, const char* member) {
  size_t prefix = std::strlen(kNamespace);
  return std::strncmp(cls, kNamespace, prefix) == 0 && std::strcmp(cls + prefix, row.cls) == 0 &&
         std::strcmp(member, row.member) == 0;
}

}  // namespace

#define ASSEMBLY_EXPORT extern "C" __attribute__((visibility("default")))

ASSEMBLY_EXPORT void* standin_assembly_resolve(const char* cls, const char* member) {
  const Standin& s = standin();
  if (!cls || !member) return s.resolve(cls, member);
  if (std::strcmp(cls, kExchangeHost) == 0) {
    if (std::strcmp(member, "FreeInstance") == 0) return fn(&free_instance);
    if (std::strcmp(member, "GetTypeName") == 0) return fn(&get_type_name);
    if (std::strcmp(member, "SetU16StrBuilderCallback") == 0) return fn(&set_string_builder);
  }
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
