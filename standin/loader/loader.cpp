// libvelmor.embed.coreclrwrap.so: the loader library the product opens to
// host the runtime. Each entry point forwards to the stand-in core, naming
// the file it was called through so tests can tell which copy took a call.
//
// A variant build leaves out one entry point:
//   VELMOR_STANDIN_LOADER_WITHOUT_<LOAD|INITIALIZE|CREATE_DELEGATE|SHUTDOWN|
//                                  IS_DOMAIN_INITIALIZED>
#include "velmor_standin/standin.h"

#include <dlfcn.h>

#include <cstdint>

#define LOADER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const char* this_file() {
  static const char* path = [] {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&this_file), &info) && info.dli_fname)
      return info.dli_fname;
    return "?";
  }();
  return path;
}

}  // namespace

#ifndef VELMOR_STANDIN_LOADER_WITHOUT_LOAD
LOADER_EXPORT int32_t coreclr_wrap_load(const char* libcoreclr_path) {
  return standin_loader_load(this_file(), libcoreclr_path);
}
#endif

#ifndef VELMOR_STANDIN_LOADER_WITHOUT_INITIALIZE
LOADER_EXPORT int32_t coreclr_wrap_initialize(const char* exe_path, const char* domain_name,
                                              int32_t count, const char** keys,
                                              const char** values) {
  return standin_loader_initialize(this_file(), exe_path, domain_name, count, keys, values);
}
#endif

#ifndef VELMOR_STANDIN_LOADER_WITHOUT_CREATE_DELEGATE
LOADER_EXPORT int32_t coreclr_wrap_create_delegate(const char* assembly, const char* cls,
                                                   const char* member, void** slot) {
  return standin_loader_create_delegate(this_file(), assembly, cls, member, slot);
}
#endif

#ifndef VELMOR_STANDIN_LOADER_WITHOUT_IS_DOMAIN_INITIALIZED
LOADER_EXPORT int32_t coreclr_wrap_is_domain_initialized(void) {
  return standin_loader_is_domain_initialized(this_file());
}
#endif

#ifndef VELMOR_STANDIN_LOADER_WITHOUT_SHUTDOWN
LOADER_EXPORT int32_t coreclr_wrap_shutdown(void) { return standin_loader_shutdown(this_file()); }
#endif
