/*
 * C interface of the stand-in core library (libvelmor_standin_core.so).
 *
 * Everything here uses plain C types so tests can drive it through ctypes.
 * Functions returning `const char*` hand out a per-thread buffer that stays
 * valid until the same thread calls the same function again.
 *
 * Handles are opaque, never 0, and never addresses: a handle that was freed or
 * never issued is detected and recorded as a fault instead of crashing.
 */
#ifndef VELMOR_STANDIN_STANDIN_H
#define VELMOR_STANDIN_STANDIN_H

#include <stdint.h>

#define VELMOR_STANDIN_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes answered by the loader. */
#define STANDIN_STATUS_OK 0
#define STANDIN_STATUS_NO_DOMAIN (-2147467259)          /* 0x80004005 */
#define STANDIN_STATUS_POINTER (-2147467261)            /* 0x80004003 */
#define STANDIN_STATUS_INVALID_ARG (-2147024809)        /* 0x80070057 */
#define STANDIN_STATUS_ASSEMBLY_NOT_FOUND (-2147024894) /* 0x80070002 */
#define STANDIN_STATUS_BAD_IMAGE (-2147024885)          /* 0x8007000B */
#define STANDIN_STATUS_MISSING_MEMBER (-2146233069)     /* 0x80131513 */

/* Answers of standin_raise / standin_catch_and_clear besides the callback's. */
#define STANDIN_NOT_LOADED (-1000)
#define STANDIN_NO_CALLBACK (-1001)

/* ---- loader entry points (the loader's coreclr_wrap_* forward here) ----
 * `via` is the file name of the loader library that took the call. */
VELMOR_STANDIN_API int32_t standin_loader_load(const char* via, const char* libcoreclr_path);
VELMOR_STANDIN_API int32_t standin_loader_initialize(const char* via, const char* exe_path,
                                                     const char* domain_name, int32_t count,
                                                     const char** keys, const char** values);
VELMOR_STANDIN_API int32_t standin_loader_create_delegate(const char* via, const char* assembly,
                                                          const char* cls, const char* member,
                                                          void** slot);
VELMOR_STANDIN_API int32_t standin_loader_is_domain_initialized(const char* via);
VELMOR_STANDIN_API int32_t standin_loader_shutdown(const char* via);

/* ---- configuration (starts from the VELMOR_STANDIN_* environment) ---- */
VELMOR_STANDIN_API void standin_set_missing(const char* assembly, const char* cls,
                                            const char* member, int32_t status);
VELMOR_STANDIN_API void standin_clear_missing(void);
VELMOR_STANDIN_API void standin_set_throw(const char* assembly, const char* cls,
                                          const char* member, const char* name_or_null,
                                          const char* message_or_null);
VELMOR_STANDIN_API void standin_clear_throw(void);
VELMOR_STANDIN_API void standin_set_load_result(int32_t value);
VELMOR_STANDIN_API void standin_set_init_status(int32_t value);
VELMOR_STANDIN_API void standin_set_shutdown_status(int32_t value);
VELMOR_STANDIN_API void standin_set_report_path(const char* path_or_null);
/* {"load_result":..,"init_status":..,"shutdown_status":..,"report":..,
 *  "missing":[{"assembly","class","member","status"}],
 *  "throw":[{"assembly","class","member","name","message"}],
 *  "loaded":bool,"domain":bool,"app_paths":[..],
 *  "assemblies":[{"name","path"}]} */
VELMOR_STANDIN_API const char* standin_state_json(void);

/* ---- call log ---- */
VELMOR_STANDIN_API const char* standin_loader_calls_json(void);
VELMOR_STANDIN_API const char* standin_managed_calls_json(void);
VELMOR_STANDIN_API int64_t standin_managed_call_count(void); /* including dropped */
VELMOR_STANDIN_API void standin_clear_log(void);

/* ---- handle registry ---- */
VELMOR_STANDIN_API void* standin_new_object(const char* type_name);
/* A further handle to the object behind `handle` (null, fault recorded, when
 * it is not live). Each handle is freed on its own; the object lives while
 * any of its handles does. */
VELMOR_STANDIN_API void* standin_new_alias(void* handle);
VELMOR_STANDIN_API void standin_free_handle(void* handle);
VELMOR_STANDIN_API int32_t standin_live_handles(void); /* handles, aliases included */
/* 1 live, 0 freed, -1 never issued (no fault is recorded). */
VELMOR_STANDIN_API int32_t standin_handle_state(void* handle);
/* The id of the object behind a handle, the same for all its aliases (0 when
 * it is not a handle); logs show "#id". */
VELMOR_STANDIN_API int64_t standin_handle_id(void* handle);
VELMOR_STANDIN_API int64_t standin_type_key(const char* type_name);
VELMOR_STANDIN_API void standin_set_hash(void* handle, int32_t hash);
VELMOR_STANDIN_API void standin_set_string(void* handle, const char* utf8);
VELMOR_STANDIN_API void standin_set_equals_key(void* handle, const char* key_or_null);
VELMOR_STANDIN_API void standin_set_property_int(void* handle, const char* name, int64_t value);
VELMOR_STANDIN_API void standin_set_property_double(void* handle, const char* name, double value);
VELMOR_STANDIN_API void standin_set_property_str(void* handle, const char* name, const char* utf8);
VELMOR_STANDIN_API void standin_set_property_bool(void* handle, const char* name, int32_t value);
VELMOR_STANDIN_API void standin_remove_property(void* handle, const char* name);
/* {"id","handles","type","type_key","string","hash","properties":{..}}
 * ("handles": how many live handles the object has), or null when
 * the handle is not live (no fault is recorded: this is for inspection). */
VELMOR_STANDIN_API const char* standin_object_json(void* handle);
/* {"<type name>": count, ...} of the live handles. */
VELMOR_STANDIN_API const char* standin_live_types_json(void);

/* ---- faults ---- */
VELMOR_STANDIN_API const char* standin_faults_json(void);
VELMOR_STANDIN_API int32_t standin_fault_count(void); /* including dropped */
VELMOR_STANDIN_API void standin_clear_faults(void);

/* ---- assemblies (only those loaded through create_delegate) ---- */
VELMOR_STANDIN_API int32_t standin_raise(const char* assembly, const char* name_or_null,
                                         const char* message_or_null);
VELMOR_STANDIN_API int32_t standin_catch_and_clear(const char* assembly, char* buf, int32_t buflen);
/* What the last standin_catch_and_clear saw on this thread:
 * {"status","length","width","text","utf8_bytes","released"}. */
VELMOR_STANDIN_API const char* standin_last_catch_json(void);
/* Set...Callback members called on the assembly, by first call:
 * [{"member","count","null","address"}] (null, address: the last value
 * registered), or null when the assembly is not loaded. */
VELMOR_STANDIN_API const char* standin_registered_callbacks_json(const char* assembly);

/* ---- report ---- */
/* Writes the report now to path_or_null (null: VELMOR_STANDIN_REPORT). 0 on success. */
VELMOR_STANDIN_API int32_t standin_write_report(const char* path_or_null);

#ifdef __cplusplus
}
#endif

#endif
