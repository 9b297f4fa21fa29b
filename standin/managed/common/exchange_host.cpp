// Velmor.WrpGen.Interop.ExchangeHost: callback registration and the
// lifetime services the product uses for every wrapped object.
#include "assembly.hpp"
#include "store.hpp"

namespace velmor_standin::managed {
namespace {

// Takes the product's callbacks into this assembly's own table and serves its object handles:
// naming a type, freeing, boxing. Each function goes through enter first, which logs the call and,
// on true, has already raised an exception, so a function with work to do returns its default and
// changes nothing. The setters then note the value and store it in callbacks(), where helpers such
// as build_u16_str find it later; GetTypeName therefore needs the U16 builder registered
// beforehand.
constexpr const char* kClass = "Velmor.WrpGen.Interop.ExchangeHost";

// The configured throw comes before the store, so a throwing setter leaves the earlier callback in
// place. A null cb is stored like any other and empties the slot.
template <class Fn>
void register_callback(const char* member, CallbackSlot<Fn>& target, Fn cb) {
  if (enter(kClass, member, ArgText().pointer(reinterpret_cast<const void*>(cb)))) return;
  note_registration(member, reinterpret_cast<const void*>(cb));
  target.store(cb);
}

void* GetTypeName(void* handle) {
  if (enter(kClass, "GetTypeName", ArgText().handle(handle))) return nullptr;
  auto w = where(kClass, "GetTypeName");
  auto o = object(handle, w);
  if (!o) return nullptr;
  return build_u16_str(utf8_to_utf16(o->type_name), w);
}

void SetExceptionCallback(ExceptionCallback cb) {
  register_callback("SetExceptionCallback", callbacks().exception, cb);
}

void SetCatchAndClearErrorCallback(CatchAndClearCallback cb) {
  register_callback("SetCatchAndClearErrorCallback", callbacks().catch_and_clear, cb);
}

void SetU16StrBuilderCallback(U16StrBuilder cb) {
  register_callback("SetU16StrBuilderCallback", callbacks().u16_str, cb);
}

void SetPyStrBuilderCallback(U16StrBuilder cb) {
  register_callback("SetPyStrBuilderCallback", callbacks().py_str, cb);
}

void SetPyUnraisableStrBuilderCallback(U16StrBuilder cb) {
  register_callback("SetPyUnraisableStrBuilderCallback", callbacks().py_unraisable_str, cb);
}

void SetPyBytesBuilderCallback(BytesBuilder cb) {
  register_callback("SetPyBytesBuilderCallback", callbacks().py_bytes, cb);
}

void SetPyObjApiCallbacks(void** fns) {
  if (enter(kClass, "SetPyObjApiCallbacks", ArgText().pointer(fns))) return;
  note_registration("SetPyObjApiCallbacks", fns);
  // Entries 0, 1 and 2 are get_none, xinc_ref and xdec_ref in that order; a null table empties all
  // three slots.
  Callbacks& c = callbacks();
  // The entries are copied: the table may not outlive the call.
  c.get_none.store(fns ? reinterpret_cast<GetNoneFn>(fns[0]) : nullptr);
  c.xinc_ref.store(fns ? reinterpret_cast<RefFn>(fns[1]) : nullptr);
  c.xdec_ref.store(fns ? reinterpret_cast<RefFn>(fns[2]) : nullptr);
}

void SetPyStaticCallbacks(void*** groups) {
  if (enter(kClass, "SetPyStaticCallbacks", ArgText().pointer(groups))) return;
  note_registration("SetPyStaticCallbacks", groups);
  // Only the address is kept here, so the groups must stay valid for as long as this assembly may
  // read them.
  callbacks().static_groups.store(groups);
}

void SetPyGenericCallbacks(void** table) {
  if (enter(kClass, "SetPyGenericCallbacks", ArgText().pointer(table))) return;
  note_registration("SetPyGenericCallbacks", table);
  callbacks().generic_table.store(table);
}

// The arguments of a finished call; nothing of them is held here, so this
// only shows up in the log.
void FreePendingArgs(VariantArg* args, int32_t count) {
  enter(kClass, "FreePendingArgs", ArgText().variants(args, count).integer(count));
}

void FreeInstance(void* handle) {
  if (enter(kClass, "FreeInstance", ArgText().handle(handle))) return;
  // Must come before the sweep, which clears up after objects that are already dead.
  free_handle(handle, where(kClass, "FreeInstance"));
  sweep_storage();  // the managed elements of objects that died with it
}

void InitServices() { enter(kClass, "InitServices", ArgText()); }

void* BoxStcTarget(void* value_handle) {
  if (enter(kClass, "BoxStcTarget", ArgText().handle(value_handle))) return nullptr;
  // A failed clone answers null with nothing marked. Boxing a handle with id 7 gives a clone whose
  // boxed_from is 7.
  void* boxed = clone_object(value_handle, where(kClass, "BoxStcTarget"));
  if (boxed) {
    update(boxed, where(kClass, "BoxStcTarget"), [&](Object& o) {
      o.properties["boxed_from"] = static_cast<int64_t>(handle_id(value_handle));
    });
  }
  return boxed;
}

// member_fn drops the signature, so the compiler can't notice a row whose function no longer
// matches what its caller expects.
const MemberRow rows[] = {
    {kClass, "GetTypeName", member_fn(&GetTypeName)},
    {kClass, "SetExceptionCallback", member_fn(&SetExceptionCallback)},
    {kClass, "SetCatchAndClearErrorCallback", member_fn(&SetCatchAndClearErrorCallback)},
    {kClass, "SetU16StrBuilderCallback", member_fn(&SetU16StrBuilderCallback)},
    {kClass, "SetPyStrBuilderCallback", member_fn(&SetPyStrBuilderCallback)},
    {kClass, "SetPyUnraisableStrBuilderCallback", member_fn(&SetPyUnraisableStrBuilderCallback)},
    {kClass, "SetPyBytesBuilderCallback", member_fn(&SetPyBytesBuilderCallback)},
    {kClass, "SetPyObjApiCallbacks", member_fn(&SetPyObjApiCallbacks)},
    {kClass, "SetPyStaticCallbacks", member_fn(&SetPyStaticCallbacks)},
    {kClass, "SetPyGenericCallbacks", member_fn(&SetPyGenericCallbacks)},
    {kClass, "FreePendingArgs", member_fn(&FreePendingArgs)},
    {kClass, "FreeInstance", member_fn(&FreeInstance)},
    {kClass, "InitServices", member_fn(&InitServices)},
    {kClass, "BoxStcTarget", member_fn(&BoxStcTarget)},
};
// Has to follow rows: both are set up in file order at load.
const MemberRegistrar registrar(rows);

}  // namespace
}  // namespace velmor_standin::managed
