// PrinterSettings.StringCollection: its constructor keeps the strings of
// its String[] argument as the collection's stored elements (read back item
// by item from a Python list or sequence; an item that is no string is
// refused with the read-back's error as ArgumentException; None keeps
// none), and `add` appends one and
// answers its index, in place of the generated rows (which keep nothing).
// Length, indexing, iteration and copy read the same elements.
#include "store.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::gravia {
namespace {

constexpr const char* kClass = "WrpNs_System.WrpNs_Drawing.WrpNs_Printing.WrpCs_StringCo_D4AAC971";
constexpr const char* kType = "System.Drawing.Printing.PrinterSettings+StringCollection";
constexpr const char* kStringArray = "CBE911FC";  // the generic array of String

void* Construct(VariantArg* array) {
  constexpr const char* member = "ctor_000_StringCollection";
  if (enter(kClass, member, ArgText().variant(array))) return nullptr;
  auto w = where(kClass, member);
  const GenericArrays* arrays = registered_generic_arrays(w);
  if (!arrays) return nullptr;
  Value items;
  if (!arrays->read(kStringArray, array, items, w)) {
    raise_reader_error(w);
    return nullptr;
  }
  void* h = new_instance(kType);
  update(h, w, [&](Object& o) { o.properties["ctor"] = std::string(member); });
  Storage* s = storage_of(h, w, true);
  if (!s) return h;
  s->backing = Backing::kStored;
  s->values = std::move(items.items);
  return h;
}

int32_t Add(void* self, PyStringArg* value) {
  constexpr const char* member = "call_000_Add";
  if (enter(kClass, member, ArgText().handle(self).pystr(value))) return -1;
  auto w = where(kClass, member);
  if (!check_self(self, w)) return -1;
  Storage* s = storage_of(self, w, true);
  if (!s) return -1;
  if (s->backing == Backing::kNone) s->backing = Backing::kStored;
  Value v;
  if (value && value->length >= 0) {
    v.kind = Value::kString;
    v.text = pystr_text(*value);
  }
  s->values.push_back(std::move(v));
  return static_cast<int32_t>(s->values.size() - 1);
}

const MemberRow rows[] = {
    {kClass, "ctor_000_StringCollection", member_fn(&Construct)},
    {kClass, "call_000_Add", member_fn(&Add)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::gravia
