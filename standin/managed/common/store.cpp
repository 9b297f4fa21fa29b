// Managed values, the storage of collections and streams, and the list
// engine of the list-like protocol classes.
#include "store.hpp"
#include "wrapped_types.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

namespace velmor_standin::managed {

namespace {

// Reference counting through the product's object callbacks.
void incref(void* object) {
  if (!object) return;
  if (auto inc = callbacks().xinc_ref.load()) inc(object);
}

void decref(void* object) {
  if (!object) return;
  if (auto dec = callbacks().xdec_ref.load()) dec(object);
}

void* alias_of(void* handle) {
  return handle ? new_alias(handle, "store|alias") : nullptr;
}

void free_own(void* handle) {
  if (handle) free_handle(handle, "store|free");
}

}  // namespace

// ---------------------------------------------------------------------------
// Values

Value::Value(const Value& o)
    : kind(o.kind), status(o.status), i0(o.i0), i1(o.i1), u(o.u), d(o.d), text(o.text),
      bytes(o.bytes), items(o.items), handle(alias_of(o.handle)), py(o.py) {
  std::memcpy(words, o.words, sizeof words);
  std::memcpy(guid, o.guid, sizeof guid);
  incref(py);
}

Value& Value::operator=(const Value& o) {
  if (this != &o) {
    Value copy(o);
    *this = std::move(copy);
  }
  return *this;
}

Value::Value(Value&& o) noexcept
    : kind(o.kind), status(o.status), i0(o.i0), i1(o.i1), u(o.u), d(o.d), text(std::move(o.text)),
      bytes(std::move(o.bytes)), items(std::move(o.items)), handle(o.handle), py(o.py) {
  std::memcpy(words, o.words, sizeof words);
  std::memcpy(guid, o.guid, sizeof guid);
  o.handle = nullptr;
  o.py = nullptr;
}

Value& Value::operator=(Value&& o) noexcept {
  if (this != &o) {
    free_own(handle);
    decref(py);
    kind = o.kind;
    status = o.status;
    i0 = o.i0;
    i1 = o.i1;
    u = o.u;
    d = o.d;
    std::memcpy(words, o.words, sizeof words);
    std::memcpy(guid, o.guid, sizeof guid);
    text = std::move(o.text);
    bytes = std::move(o.bytes);
    items = std::move(o.items);
    handle = o.handle;
    py = o.py;
    o.handle = nullptr;
    o.py = nullptr;
  }
  return *this;
}

Value::~Value() {
  free_own(handle);
  decref(py);
}

Value hold_python(void* object) {
  Value v;
  v.kind = Value::kPython;
  v.py = object;
  incref(object);
  return v;
}

void* static_callback(int group, int entry, std::string_view where) {
  void*** groups = callbacks().static_groups.load();
  if (!groups) {
    record_fault("callback_missing", where, "static callbacks not registered");
    return nullptr;
  }
  return groups[group - 1][entry - 1];
}

namespace {

std::u16string text_of(const PyStringArg& s) {
  std::u16string out;
  if (s.length < 0) return out;
  for (int32_t i = 0; i < s.length; ++i) {
    uint32_t cp = s.width == 1   ? static_cast<const uint8_t*>(s.data)[i]
                  : s.width == 2 ? static_cast<const uint16_t*>(s.data)[i]
                                 : static_cast<const uint32_t*>(s.data)[i];
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

using ReadString = int (*)(void*, PyStringArg*);
using ReadBool = int (*)(void*);
using ReadLong = int (*)(void*, uint64_t*);
using ReadDouble = int (*)(void*, double*);
using ReadWords = int (*)(void*, uint32_t*);
using ReadTicks = int (*)(void*, int64_t*);
using ReadGuid = void (*)(void*, uint8_t*);
using BufferSize = int32_t (*)();
using BufferCreate = void (*)(void*);
using BufferRead = int (*)(void*, void*, PyBytesArg*);
using BufferRelease = void (*)(void*);
using ListLength = int64_t (*)(void*);
using ListGetItem = int32_t (*)(void*, int32_t, VariantArg*);

bool read_bytes(void* object, std::vector<uint8_t>& out, std::string_view w) {
  auto size = callback_fn<BufferSize>(3, 1, w);
  auto create = callback_fn<BufferCreate>(3, 2, w);
  auto read = callback_fn<BufferRead>(3, 3, w);
  auto release = callback_fn<BufferRelease>(3, 4, w);
  if (!size || !create || !read || !release) return false;
  std::vector<unsigned char> view(static_cast<size_t>(size()));
  create(view.data());
  PyBytesArg info{0, -1, nullptr};
  const int ok = read(object, view.data(), &info);
  if (ok && info.length >= 0) {
    const auto* data = static_cast<const uint8_t*>(info.data);
    out.assign(data, data + info.length);
  }
  if (info.held == 1) release(view.data());
  return ok != 0;
}

}  // namespace

bool read_value(const VariantArg* v, Value& out, std::string_view w) {
  out = Value();
  if (!v) {
    record_fault("null_argument", w, "no value record");
    return false;
  }
  out.kind = v->kind;
  void* object = reinterpret_cast<void*>(static_cast<uintptr_t>(v->payload));
  switch (v->kind) {
    case Value::kNone:
      return true;
    case Value::kRef:
    case Value::kStruct:
      out.handle = new_alias(object, w);
      return out.handle != nullptr;
    case Value::kString: {
      auto read = callback_fn<ReadString>(1, 1, w);
      PyStringArg s{0, 0, nullptr};
      if (!read || !read(object, &s)) return false;
      out.text = text_of(s);
      return true;
    }
    case Value::kBytes:
      return read_bytes(object, out.bytes, w);
    case Value::kBool: {
      auto read = callback_fn<ReadBool>(1, 2, w);
      if (!read) return false;
      out.u = static_cast<uint64_t>(read(object));
      return true;
    }
    case Value::kInt: {
      auto read = callback_fn<ReadLong>(1, 3, w);
      if (!read) return false;
      out.status = read(object, &out.u);
      return out.status != 0;
    }
    case Value::kDouble: {
      auto read = callback_fn<ReadDouble>(1, 4, w);
      return read && read(object, &out.d) != 0;
    }
    case Value::kDecimal:
    case Value::kDecimalTuple: {
      auto read = callback_fn<ReadWords>(1, v->kind == Value::kDecimal ? 5 : 6, w);
      return read && read(object, out.words) != 0;
    }
    case Value::kDateTime: {
      auto read = callback_fn<ReadTicks>(1, 7, w);
      int64_t slots[2] = {0, 0};
      if (!read) return false;
      out.status = read(object, slots);
      out.i0 = slots[0];
      out.i1 = slots[1];
      return out.status != 0;
    }
    case Value::kDate: {
      auto read = callback_fn<ReadTicks>(1, 8, w);
      return read && read(object, &out.i0) != 0;
    }
    case Value::kTimeDelta: {
      auto read = callback_fn<ReadTicks>(1, 10, w);
      return read && read(object, &out.i0) != 0;
    }
    case Value::kGuid: {
      auto read = callback_fn<ReadGuid>(1, 11, w);
      if (!read) return false;
      read(object, out.guid);
      return true;
    }
    case Value::kList: {
      // A Python list becomes a managed array of its values.
      auto length = callback_fn<ListLength>(6, 1, w);
      auto get = callback_fn<ListGetItem>(7, 1, w);
      if (!length || !get) return false;
      const int64_t n = length(object);
      for (int64_t i = 0; i < n; ++i) {
        VariantArg item{0, 0};
        if (get(object, static_cast<int32_t>(i), &item) != 0) return false;
        Value value;
        if (!read_value(&item, value, w)) return false;
        out.items.push_back(std::move(value));
      }
      return true;
    }
    case Value::kTime:
    case Value::kTuple:
      out.py = object;
      incref(object);
      return true;
    default:
      record_fault("null_argument", w, "unknown variant kind " + std::to_string(v->kind));
      return false;
  }
}

namespace {

using WriteTpo = void* (*)(void*, int64_t);
using WriteBool = void* (*)(uint8_t);
using WriteI32 = void* (*)(int32_t);
using WriteI64 = void* (*)(int64_t);
using WriteU64 = void* (*)(uint64_t);
using WriteDouble = void* (*)(double);
using WriteWords = void* (*)(uint32_t*);
using WriteTicks2 = void* (*)(int64_t, int64_t);
using WriteGuid = void* (*)(const uint8_t*);
using WriteHandle = void* (*)(void*);
using FastList = void** (*)(int32_t, void**);
using SetFastItem = void (*)(void**, int32_t, void*);

// The Python object of a managed object: the list-like protocol wrappers
// for lists, arrays and array lists, else the registered wrapper type.
void* build_object(void* own_alias, std::string_view w) {
  auto o = object(own_alias, w);
  if (!o) return nullptr;
  int entry = 0;
  if (o->type_name == "System.Collections.ArrayList")
    entry = 10;
  else if (o->assignable_to("System.Array"))
    entry = 11;
  else if (o->assignable_to("System.Collections.IList"))
    entry = 9;
  if (entry) {
    auto write = callback_fn<WriteHandle>(7, entry, w);
    return write ? write(own_alias) : nullptr;
  }
  auto write = callback_fn<WriteTpo>(2, 1, w);
  return write ? write(own_alias, o->type_key) : nullptr;
}

}  // namespace

std::u16string pystr_text(const PyStringArg& s) { return text_of(s); }

void* build_value(const Value& v, std::string_view w) {
  switch (v.kind) {
    case Value::kNone: {
      auto none = callbacks().get_none.load();
      return none ? none() : nullptr;
    }
    case Value::kRef:
    case Value::kStruct: {
      void* own = new_alias(v.handle, w);
      return own ? build_object(own, w) : nullptr;
    }
    case Value::kString:
      return build_py_str(v.text, w);
    case Value::kBytes: {
      auto b = callbacks().py_bytes.load();
      return b ? b(v.bytes.data(), static_cast<int32_t>(v.bytes.size())) : nullptr;
    }
    case Value::kBool: {
      auto write = callback_fn<WriteBool>(2, 2, w);
      return write ? write(static_cast<uint8_t>(v.u)) : nullptr;
    }
    case Value::kInt: {
      if (v.status == 1) {
        auto write = callback_fn<WriteI32>(2, 3, w);
        return write ? write(static_cast<int32_t>(v.u)) : nullptr;
      }
      if (v.status == 2) {
        auto write = callback_fn<WriteI64>(2, 5, w);
        return write ? write(static_cast<int64_t>(v.u)) : nullptr;
      }
      auto write = callback_fn<WriteU64>(2, 6, w);
      return write ? write(v.u) : nullptr;
    }
    case Value::kDouble: {
      auto write = callback_fn<WriteDouble>(2, 7, w);
      return write ? write(v.d) : nullptr;
    }
    case Value::kDecimal:
    case Value::kDecimalTuple: {
      auto write = callback_fn<WriteWords>(2, 8, w);
      uint32_t words[4];
      std::memcpy(words, v.words, sizeof words);
      return write ? write(words) : nullptr;
    }
    case Value::kDateTime: {
      auto write = callback_fn<WriteTicks2>(2, v.status == 2 ? 10 : 9, w);
      return write ? write(v.i0, v.status == 2 ? v.i1 : 0) : nullptr;
    }
    case Value::kDate: {
      auto write = callback_fn<WriteTicks2>(2, 9, w);
      return write ? write(v.i0, 0) : nullptr;
    }
    case Value::kTimeDelta: {
      auto write = callback_fn<WriteI64>(2, 11, w);
      return write ? write(v.i0) : nullptr;
    }
    case Value::kGuid: {
      auto write = callback_fn<WriteGuid>(2, 13, w);
      return write ? write(v.guid) : nullptr;
    }
    case Value::kList: {
      auto make = callback_fn<FastList>(6, 9, w);
      auto set = callback_fn<SetFastItem>(7, 8, w);
      if (!make || !set) return nullptr;
      // The list is the answer: an empty one has no item array at all.
      void* list = nullptr;
      void** slots = make(static_cast<int32_t>(v.items.size()), &list);
      if (!list) return nullptr;
      for (size_t i = 0; i < v.items.size(); ++i) {
        void* item = build_value(v.items[i], w);
        if (!item) {
          decref(list);
          return nullptr;
        }
        set(slots, static_cast<int32_t>(i), item);
      }
      return list;
    }
    default:
      incref(v.py);
      return v.py;
  }
}

bool values_equal(const Value& a, const Value& b) {
  auto family = [](int32_t k) { return k == Value::kDecimalTuple ? int32_t{Value::kDecimal} : k; };
  if (family(a.kind) != family(b.kind)) return false;
  switch (a.kind) {
    case Value::kNone: return true;
    case Value::kRef:
    case Value::kStruct: return handle_id(a.handle) == handle_id(b.handle);
    case Value::kString: return a.text == b.text;
    case Value::kBytes: return a.bytes == b.bytes;
    case Value::kBool:
    case Value::kInt: return a.u == b.u && (a.status == 3) == (b.status == 3);
    case Value::kDouble: return a.d == b.d;
    case Value::kDecimal:
    case Value::kDecimalTuple: return std::memcmp(a.words, b.words, sizeof a.words) == 0;
    case Value::kDateTime: return a.i0 == b.i0 && a.i1 == b.i1 && a.status == b.status;
    case Value::kDate:
    case Value::kTimeDelta: return a.i0 == b.i0;
    case Value::kGuid: return std::memcmp(a.guid, b.guid, sizeof a.guid) == 0;
    case Value::kList:
      return a.items.size() == b.items.size() &&
             std::equal(a.items.begin(), a.items.end(), b.items.begin(), values_equal);
    default: return a.py == b.py;
  }
}

int compare_values(const Value& a, const Value& b) {
  if (a.kind != b.kind) return -2;
  auto order = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
  switch (a.kind) {
    case Value::kBool: return order(a.u, b.u);
    case Value::kInt:
      if (a.status == 3 || b.status == 3) return order(a.u, b.u);
      return order(static_cast<int64_t>(a.u), static_cast<int64_t>(b.u));
    case Value::kDouble: return order(a.d, b.d);
    case Value::kString: return order(a.text, b.text);
    case Value::kDate:
    case Value::kTimeDelta:
    case Value::kDateTime: return order(a.i0, b.i0);
    default: return -2;
  }
}

// ---------------------------------------------------------------------------
// Storage

namespace {

std::unordered_map<uint64_t, std::unique_ptr<Storage>>& storages() {
  static auto* all = new std::unordered_map<uint64_t, std::unique_ptr<Storage>>();  // lives for the process
  return *all;
}

// This assembly's queue of the deaths of objects it keeps storage for.
int deaths() {
  static const int queue = death_queue();
  return queue;
}

// The ownership epoch: the answers of owned_by_disposed kept in the
// storages hold while it stays the same.
uint64_t& ownership_epoch() {
  static uint64_t epoch = 1;
  return epoch;
}

}  // namespace

Storage::~Storage() {
  decref(py);
}

int32_t storage_count() {
  sweep_storage();
  return static_cast<int32_t>(storages().size());
}

void sweep_storage() {
  // Releasing a dead object's storage frees the handles it kept, which may
  // be the last of other objects: take the deaths again until none is
  // left. A sweep reached from inside a release leaves the work to the
  // outer one. Only the objects that died are visited.
  static bool sweeping = false;
  if (sweeping) return;
  sweeping = true;
  auto& all = storages();
  for (std::vector<uint64_t> died = take_deaths(deaths()); !died.empty(); died = take_deaths(deaths())) {
    std::vector<std::unique_ptr<Storage>> dead;
    for (uint64_t id : died) {
      auto it = all.find(id);
      if (it == all.end()) continue;
      if (it->second->owns) ++ownership_epoch();  // the chains through it end here now
      dead.push_back(std::move(it->second));
      all.erase(it);
    }
    dead.clear();  // released outside the walk: releasing Python objects may free further handles
  }
  sweeping = false;
}

Storage* storage_of(void* handle, std::string_view where, bool create) {
  sweep_storage();
  const uint64_t id = handle_id(handle);
  if (!id || !object_alive(id)) {
    object(handle, where);  // records the fault
    return nullptr;
  }
  auto& all = storages();
  auto it = all.find(id);
  if (it != all.end()) return it->second.get();
  if (!create) return nullptr;
  auto& slot = all[id];
  slot = std::make_unique<Storage>();
  watch_death(deaths(), id);
  return slot.get();
}

uint64_t owner_of(void* handle) {
  Storage* s = handle ? storage_of(handle, "store|owner") : nullptr;
  return s ? s->owner : 0;
}

namespace {

// Links `s` (the storage of `handle`) to `owner`. The answers kept for
// `handle` and, when it owns others, for everything below it are stale.
void link_owner(Storage* s, void* owner) {
  const uint64_t id = handle_id(owner);
  if (s->owner == id) return;
  if (s->owns) ++ownership_epoch();
  s->checked = 0;
  s->owner = id;
  if (Storage* above = storage_of(owner, "store|owner", true)) above->owns = true;
}

}  // namespace

void set_owner(void* handle, void* owner) {
  if (!handle || !owner) return;
  if (Storage* s = storage_of(handle, "store|owner", true)) link_owner(s, owner);
}

void adopt(void* handle, void* owner) {
  if (!handle || !owner) return;
  Storage* s = storage_of(handle, "store|owner", true);
  if (s && s->owner == 0 && handle_id(handle) != handle_id(owner)) link_owner(s, owner);
}

void note_disposal() { ++ownership_epoch(); }

namespace {

// The owner of the live object `id` (0: none or gone).
uint64_t owner_of_id(uint64_t id) {
  auto& all = storages();
  auto it = all.find(id);
  return it == all.end() ? 0 : it->second->owner;
}

}  // namespace

uint64_t owner_where(void* handle, const std::function<bool(const Object&)>& test) {
  sweep_storage();
  std::set<uint64_t> seen;  // a link that comes round again ends the walk
  for (uint64_t id = owner_of_id(handle_id(handle)); id && seen.insert(id).second; id = owner_of_id(id)) {
    bool found = false;
    if (!peek_object(id, [&](const Object& o) { found = test(o); })) return 0;
    if (found) return id;
  }
  return 0;
}

bool owned_by_disposed(void* handle) {
  sweep_storage();
  auto& all = storages();
  auto found = all.find(handle_id(handle));
  if (found == all.end()) return false;  // no storage, no owner
  const uint64_t epoch = ownership_epoch();
  static uint64_t walks = 0;
  const uint64_t walk = ++walks;
  // Up from the object to the first storage whose answer is known (or to
  // the top, or round a loop of links), each step noting whether its owner
  // is disposed; then the answers down again.
  struct Step {
    Storage* storage;
    bool owner_is_disposed;
  };
  std::vector<Step> steps;
  bool above = false;  // the answer of the storage above the last step
  for (Storage* s = found->second.get();;) {
    if (s->checked == epoch) {
      above = s->owner_disposed;
      break;
    }
    if (s->walk == walk) break;  // a link that comes round again ends the walk
    s->walk = walk;
    bool disposed = false;
    const bool alive =
        s->owner && peek_object(s->owner, [&](const Object& o) { disposed = o.flag_property(kDisposed); });
    steps.push_back(Step{s, disposed});
    auto next = alive ? all.find(s->owner) : all.end();
    if (next == all.end()) break;
    s = next->second.get();
  }
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    above = step->owner_is_disposed || above;
    step->storage->owner_disposed = above;
    step->storage->checked = epoch;
  }
  return above;
}

int32_t fail(const char* name, const std::string& message, std::string_view where, int32_t result) {
  raise_exception(std::string(name), message, where);
  return result;
}

void clear_python_error(std::string_view where) {
  auto catch_clear = callbacks().catch_and_clear.load();
  if (!catch_clear) {
    record_fault("callback_missing", where, "catch-and-clear callback not registered");
    return;
  }
  void* text = nullptr;
  PyStringArg record{0, 0, nullptr};
  if (catch_clear(&text, &record) == 0) release_object(text, where);
}

int32_t hbtp_is_assignable(const ProtocolClass& p, void* handle) {
  if (enter(p.cls, "btp_IsAssignable", ArgText().handle(handle))) return -1;
  auto o = object(handle, where(p.cls, "btp_IsAssignable"));
  return o && o->assignable_to(p.type) ? 1 : 0;
}

int32_t hbtp_reinterpret(const ProtocolClass& p, void* handle, void** out) {
  if (enter(p.cls, "btp_ReInterpretObj", ArgText().handle(handle).pointer(out))) return 0;
  auto w = where(p.cls, "btp_ReInterpretObj");
  if (!out) {
    record_fault("null_out", w, "no place for the result");
    return 0;
  }
  *out = nullptr;
  if (!handle) return 1;  // null casts to null
  auto o = object(handle, w);
  if (!o) return 0;
  if (!o->assignable_to(p.type)) return raise_invalid_cast(o->type_name, p.type, w, 0);
  *out = new_alias(handle, w);
  return 1;
}

// ---------------------------------------------------------------------------
// The list engine

namespace {

using OListSet = int32_t (*)(void*, int32_t, void*);
using OListAdd = int64_t (*)(void*, void*);
using OListInsert = int32_t (*)(void*, int32_t, void*);
using OListValue = int32_t (*)(void*, void*);
using UcolRemoveAt = int32_t (*)(void*, int32_t);
using UcolClear = int32_t (*)(void*);
using OSeqGetItem = int32_t (*)(void*, int32_t, VariantArg*);

constexpr int32_t kNotFound = -1;

struct Call {
  std::string w;
  Storage* s = nullptr;
  bool ok = false;
  // Logs the call and finds the storage; ok false: answer the failure value.
  Call(const char* cls, const char* member, const ArgText& args, void* self) {
    if (enter(cls, member, args)) return;
    w = where(cls, member);
    if (!check_self(self, w)) return;  // made without a constructor (null), or disposed
    s = storage_of(self, w);
    if (!s) {
      auto o = object(self, w);
      if (!o) return;
      // An object described by its "items" (strings) gets managed storage
      // holding them on first use.
      s = storage_of(self, w, true);
      s->backing = Backing::kStored;
      for (const std::u16string& text : string_items(*o, w)) {
        Value v;
        v.kind = Value::kString;
        v.text = text;
        s->values.push_back(std::move(v));
      }
    }
    ok = true;
  }
};

bool python_backed(const Storage& s) {
  return s.backing == Backing::kPyList || s.backing == Backing::kPySequence;
}

// The number of elements, or -1 with a Python error pending.
int64_t length_of(const Storage& s, std::string_view w) {
  switch (s.backing) {
    case Backing::kPyList: {
      auto length = callback_fn<ListLength>(6, 1, w);
      return length ? length(s.py) : -1;
    }
    case Backing::kPySequence: {
      auto length = callback_fn<ListLength>(6, 5, w);
      return length ? length(s.py) : -1;
    }
    default:
      return static_cast<int64_t>(s.values.size());
  }
}

// Element `index` as a managed value; false with a Python error pending.
// Elements of a Python list or sequence are the Python objects themselves,
// or, with `convert`, read into managed values (for comparisons).
bool element(const Storage& s, int64_t index, Value& out, std::string_view w, bool convert = false) {
  if (s.backing == Backing::kPyList || s.backing == Backing::kPySequence) {
    const bool list = s.backing == Backing::kPyList;
    VariantArg item{0, 0};
    int32_t got = -1;
    if (list) {
      auto get = callback_fn<ListGetItem>(7, 1, w);
      got = get ? get(s.py, static_cast<int32_t>(index), &item) : -1;
    } else {
      auto get = callback_fn<OSeqGetItem>(8, 1, w);
      got = get ? get(s.py, static_cast<int32_t>(index), &item) : -1;
    }
    if (got != 0) return false;
    void* py = reinterpret_cast<void*>(static_cast<uintptr_t>(item.payload));
    const bool object_payload = item.kind >= Value::kString;
    bool ok = true;
    if (!object_payload || convert) {
      ok = read_value(&item, out, w);
    } else {
      out = hold_python(py);
    }
    // A sequence hands its item over with a reference; a list lends it.
    if (!list && object_payload) decref(py);
    return ok;
  }
  out = s.values[static_cast<size_t>(index)];
  return true;
}

bool in_range(int64_t index, int64_t length) {
  return index >= 0 && index < length;
}

int32_t not_supported(std::string_view w, int32_t result) {
  return fail("System.NotSupportedException", "Collection is read-only.", w, result);
}

}  // namespace

bool list_values(void* self, std::vector<Value>& out, std::string_view w) {
  Storage* s = storage_of(self, w);
  out.clear();
  if (!s) return false;
  const int64_t n = length_of(*s, w);
  if (n < 0) return false;
  for (int64_t i = 0; i < n; ++i) {
    Value v;
    if (!element(*s, i, v, w)) return false;
    out.push_back(std::move(v));
  }
  return true;
}

int32_t list_length(const char* cls, void* self) {
  Call c(cls, "SqLength", ArgText().handle(self), self);
  if (!c.ok) return -1;
  const int64_t n = length_of(*c.s, c.w);
  return n < 0 ? -1 : static_cast<int32_t>(n);
}

int32_t list_get(const char* cls, void* self, int32_t index, void** item) {
  Call c(cls, "SqGetItem", ArgText().handle(self).integer(index).pointer(item), self);
  if (!c.ok) return -1;
  const int64_t n = length_of(*c.s, c.w);
  if (n < 0) return -1;
  if (!in_range(index, n)) return 2;
  Value v;
  if (!element(*c.s, index, v, c.w)) return -1;
  void* built = build_value(v, c.w);
  if (!built) return -1;
  *item = built;
  return 0;
}

void* list_get_nocheck(const char* cls, void* self, int32_t index) {
  Call c(cls, "SqGetItemNoCheck", ArgText().handle(self).integer(index), self);
  if (!c.ok) return nullptr;
  const int64_t n = length_of(*c.s, c.w);
  if (n < 0) return nullptr;
  if (!in_range(index, n)) {
    fail("System.IndexOutOfRangeException", "Index was outside the bounds of the array.", c.w, 0);
    return nullptr;
  }
  Value v;
  if (!element(*c.s, index, v, c.w)) return nullptr;
  return build_value(v, c.w);
}

int32_t list_set(const char* cls, const char* member, void* self, int32_t index, VariantArg* value) {
  Call c(cls, member, ArgText().handle(self).integer(index).variant(value), self);
  if (!c.ok) return -1;
  const int64_t n = length_of(*c.s, c.w);
  if (n < 0) return -1;
  if (!in_range(index, n)) {
    if (std::string_view(member) == "SqSetItem") return 2;
    return fail("System.IndexOutOfRangeException", "Index was outside the bounds of the array.", c.w, -1);
  }
  Value v;
  if (!read_value(value, v, c.w)) return -1;
  if (c.s->backing == Backing::kPyList) {
    auto set = callback_fn<OListSet>(7, 2, c.w);
    void* built = build_value(v, c.w);
    if (!set || !built) return -1;
    return set(c.s->py, index, built) == 0 ? 0 : -1;
  }
  if (c.s->backing != Backing::kStored) return not_supported(c.w, -1);
  c.s->values[static_cast<size_t>(index)] = std::move(v);
  return 0;
}

int32_t list_add(const char* cls, void* self, VariantArg* value) {
  Call c(cls, "Add", ArgText().handle(self).variant(value), self);
  if (!c.ok) return -1;
  Value v;
  if (!read_value(value, v, c.w)) return -1;
  if (c.s->backing == Backing::kPyList) {
    auto add = callback_fn<OListAdd>(7, 3, c.w);
    void* built = build_value(v, c.w);
    if (!add || !built) return -1;
    const int64_t length = add(c.s->py, built);
    return length < 0 ? -1 : static_cast<int32_t>(length - 1);
  }
  if (c.s->backing != Backing::kStored) return not_supported(c.w, -1);
  c.s->values.push_back(std::move(v));
  return static_cast<int32_t>(c.s->values.size() - 1);
}

int32_t list_insert(const char* cls, void* self, int32_t index, VariantArg* value) {
  Call c(cls, "Insert", ArgText().handle(self).integer(index).variant(value), self);
  if (!c.ok) return -1;
  Value v;
  if (!read_value(value, v, c.w)) return -1;
  if (c.s->backing == Backing::kPyList) {
    auto insert = callback_fn<OListInsert>(7, 4, c.w);
    void* built = build_value(v, c.w);
    if (!insert || !built) return -1;
    return insert(c.s->py, index, built);
  }
  if (c.s->backing != Backing::kStored) return not_supported(c.w, -1);
  // Positions as a Python list takes them: from the end when negative, clamped.
  int64_t n = static_cast<int64_t>(c.s->values.size());
  int64_t at = index < 0 ? std::max<int64_t>(0, index + n) : std::min<int64_t>(index, n);
  c.s->values.insert(c.s->values.begin() + at, std::move(v));
  return 0;
}

int32_t list_remove(const char* cls, void* self, VariantArg* value) {
  Call c(cls, "Remove", ArgText().handle(self).variant(value), self);
  if (!c.ok) return -1;
  Value v;
  if (!read_value(value, v, c.w)) return -1;
  if (c.s->backing == Backing::kPyList) {
    auto contains = callback_fn<OListValue>(7, 6, c.w);
    auto remove = callback_fn<OListValue>(7, 5, c.w);
    void* probe = build_value(v, c.w);
    if (!contains || !remove || !probe) return -1;
    const int32_t found = contains(c.s->py, probe);
    if (found <= 0) return found < 0 ? -1 : 0;
    void* item = build_value(v, c.w);
    if (!item) return -1;
    return remove(c.s->py, item) == 0 ? 1 : -1;
  }
  if (c.s->backing != Backing::kStored) return not_supported(c.w, -1);
  for (size_t i = 0; i < c.s->values.size(); ++i) {
    if (values_equal(c.s->values[i], v)) {
      c.s->values.erase(c.s->values.begin() + static_cast<std::ptrdiff_t>(i));
      return 1;
    }
  }
  return 0;
}

int32_t list_remove_at(const char* cls, void* self, int32_t index) {
  Call c(cls, "RemoveAt", ArgText().handle(self).integer(index), self);
  if (!c.ok) return -1;
  if (c.s->backing == Backing::kPyList) {
    auto remove_at = callback_fn<UcolRemoveAt>(6, 3, c.w);
    if (!remove_at) return -1;
    if (index < 0) return 2;
    const int32_t done = remove_at(c.s->py, index);
    if (done == -2) {
      clear_python_error(c.w);
      return 2;
    }
    return done == 0 ? 0 : -1;
  }
  if (c.s->backing != Backing::kStored) return not_supported(c.w, -1);
  if (!in_range(index, static_cast<int64_t>(c.s->values.size()))) return 2;
  c.s->values.erase(c.s->values.begin() + index);
  return 0;
}

int32_t list_pop(const char* cls, void* self, int32_t has_index, int32_t index, void** item) {
  Call c(cls, "Pop", ArgText().integer(has_index).integer(index).handle(self).pointer(item), self);
  if (!c.ok) return -1;
  const int64_t n = length_of(*c.s, c.w);
  if (n < 0) return -1;
  if (n == 0) return 1;
  int64_t at = has_index ? index : n - 1;
  if (at < 0) at += n;
  if (!in_range(at, n)) return 2;
  Value v;
  if (!element(*c.s, at, v, c.w)) return -1;
  void* built = build_value(v, c.w);
  if (!built) return -1;
  if (c.s->backing == Backing::kPyList) {
    auto remove_at = callback_fn<UcolRemoveAt>(6, 3, c.w);
    if (!remove_at || remove_at(c.s->py, static_cast<int32_t>(at)) != 0) {
      decref(built);
      return -1;
    }
  } else if (c.s->backing == Backing::kStored) {
    c.s->values.erase(c.s->values.begin() + at);
  } else {
    decref(built);
    return not_supported(c.w, -1);
  }
  *item = built;
  return 0;
}

int32_t list_clear(const char* cls, void* self) {
  Call c(cls, "Clear", ArgText().handle(self), self);
  if (!c.ok) return -1;
  if (c.s->backing == Backing::kPyList) {
    auto clear = callback_fn<UcolClear>(6, 4, c.w);
    return clear ? clear(c.s->py) : -1;
  }
  if (c.s->backing != Backing::kStored) return not_supported(c.w, -1);
  c.s->values.clear();
  return 0;
}

namespace {

// The first index in [start, stop) holding the value, -1 when none, -2 on
// a Python error.
int64_t find(const Storage& s, const Value& v, int64_t start, int64_t stop, std::string_view w) {
  if (python_backed(s) && start == 0 && stop == INT64_MAX) {
    // The Python side searches: the list's own index method, or a walk over
    // the sequence.
    auto index_of = callback_fn<OListValue>(s.backing == Backing::kPyList ? 7 : 8,
                                            s.backing == Backing::kPyList ? 7 : 3, w);
    void* probe = build_value(v, w);
    if (!index_of || !probe) return -2;
    const int32_t found = index_of(s.py, probe);
    return found < -1 ? -2 : found;
  }
  const int64_t n = length_of(s, w);
  if (n < 0) return -2;
  stop = std::min(stop, n);
  for (int64_t i = std::max<int64_t>(start, 0); i < stop; ++i) {
    Value e;
    if (!element(s, i, e, w, true)) return -2;
    if (values_equal(e, v)) return i;
  }
  return -1;
}

}  // namespace

int32_t list_contains(const char* cls, void* self, VariantArg* value) {
  Call c(cls, "SqContains", ArgText().handle(self).variant(value), self);
  if (!c.ok) return -1;
  Value v;
  if (!read_value(value, v, c.w)) return -1;
  if (python_backed(*c.s)) {
    auto contains = callback_fn<OListValue>(c.s->backing == Backing::kPyList ? 7 : 8,
                                            c.s->backing == Backing::kPyList ? 6 : 2, c.w);
    void* probe = build_value(v, c.w);
    if (!contains || !probe) return -1;
    return contains(c.s->py, probe);
  }
  const int64_t found = find(*c.s, v, 0, INT64_MAX, c.w);
  return found == -2 ? -1 : found >= 0 ? 1 : 0;
}

int32_t list_count_of(const char* cls, void* self, VariantArg* value) {
  Call c(cls, "CountOf", ArgText().handle(self).variant(value), self);
  if (!c.ok) return -1;
  Value v;
  if (!read_value(value, v, c.w)) return -1;
  const int64_t n = length_of(*c.s, c.w);
  if (n < 0) return -1;
  int32_t count = 0;
  for (int64_t i = 0; i < n; ++i) {
    Value e;
    if (!element(*c.s, i, e, c.w, true)) return -1;
    if (values_equal(e, v)) ++count;
  }
  return count;
}

int32_t list_index_by(const char* cls, void* self, int32_t has_start, int32_t start,
                      int32_t has_stop, int32_t stop, VariantArg* value) {
  Call c(cls, "IndexBy",
         ArgText().handle(self).integer(has_start).integer(start).integer(has_stop).integer(stop).variant(value),
         self);
  if (!c.ok) return -1;
  Value v;
  if (!read_value(value, v, c.w)) return -1;
  const int64_t n = length_of(*c.s, c.w);
  if (n < 0) return -1;
  // Bounds as a Python list takes them.
  auto bound = [n](int64_t b) { return b < 0 ? std::max<int64_t>(0, b + n) : std::min<int64_t>(b, n); };
  const int64_t first = has_start ? bound(start) : 0;
  const int64_t last = has_stop ? bound(stop) : (has_start ? n : INT64_MAX);
  const int64_t found = find(*c.s, v, first, last, c.w);
  if (found == -2) return -1;
  return found < 0 ? -1 : static_cast<int32_t>(found);
}

int32_t list_inplace_concat(const char* cls, void* self, VariantArg* source) {
  Call c(cls, "SqInplaceConcat", ArgText().handle(self).variant(source), self);
  if (!c.ok) return -1;
  if (c.s->backing != Backing::kStored || !source || source->kind > Value::kStruct) return 0;
  std::vector<Value> items;
  void* other = reinterpret_cast<void*>(static_cast<uintptr_t>(source->payload));
  Storage* from = storage_of(other, c.w);
  if (!from || from->backing != Backing::kStored) return 0;  // not done: item by item
  items = from->values;
  for (Value& v : items) c.s->values.push_back(std::move(v));
  return 1;
}

int32_t list_inplace_repeat(const char* cls, void* self, int32_t count) {
  Call c(cls, "SqInplaceRepeat", ArgText().handle(self).integer(count), self);
  if (!c.ok) return -1;
  if (c.s->backing != Backing::kStored) return not_supported(c.w, -1);
  if (count <= 0) {
    c.s->values.clear();
    return 0;
  }
  std::vector<Value> once = c.s->values;
  for (int32_t r = 1; r < count; ++r)
    for (const Value& v : once) c.s->values.push_back(v);
  return 0;
}

int32_t list_set_items(const char* cls, void* self, VariantArg* source, int32_t start,
                       int32_t count, int32_t step) {
  Call c(cls, "MpSetItems",
         ArgText().handle(self).variant(source).integer(start).integer(count).integer(step), self);
  if (!c.ok) return -1;
  if (c.s->backing != Backing::kStored || !source || source->kind > Value::kStruct) return 0;
  void* other = reinterpret_cast<void*>(static_cast<uintptr_t>(source->payload));
  std::vector<Value> items;
  Storage* from = storage_of(other, c.w);
  if (!from || from->backing != Backing::kStored) return 0;
  items = from->values;  // a copy: the source may be this list
  if (static_cast<int32_t>(items.size()) != count) return 0;
  for (int32_t k = 0; k < count; ++k)
    c.s->values[static_cast<size_t>(start + k * step)] = std::move(items[static_cast<size_t>(k)]);
  return 1;
}

int32_t list_remove_items(const char* cls, void* self, int32_t start, int32_t count, int32_t step) {
  Call c(cls, "MpRemoveItems", ArgText().handle(self).integer(start).integer(count).integer(step), self);
  if (!c.ok) return -1;
  if (count <= 0) return 0;
  // A list describes the slice from its highest position down; an array
  // list gives a contiguous range by its lowest position and step -1.
  const bool from_lowest = step == -1 && std::string_view(cls) == "Velmor.WrpGen.Interop.SiApiArrayList";
  std::vector<int64_t> positions;
  for (int32_t k = 0; k < count; ++k)
    positions.push_back(from_lowest ? int64_t{start} + k : int64_t{start} + int64_t{k} * step);
  std::sort(positions.begin(), positions.end(), std::greater<int64_t>());
  const int64_t n = length_of(*c.s, c.w);
  for (int64_t at : positions) {
    if (!in_range(at, n)) return fail("System.ArgumentOutOfRangeException", "Index was out of range.", c.w, -1);
    if (c.s->backing == Backing::kPyList) {
      auto remove_at = callback_fn<UcolRemoveAt>(6, 3, c.w);
      if (!remove_at || remove_at(c.s->py, static_cast<int32_t>(at)) != 0) return -1;
    } else if (c.s->backing == Backing::kStored) {
      c.s->values.erase(c.s->values.begin() + at);
    } else {
      return not_supported(c.w, -1);
    }
  }
  return 0;
}

int32_t list_reverse(const char* cls, void* self) {
  Call c(cls, "Reverse", ArgText().handle(self), self);
  if (!c.ok) return -1;
  if (c.s->backing != Backing::kStored) return not_supported(c.w, -1);
  std::reverse(c.s->values.begin(), c.s->values.end());
  return 0;
}

int32_t list_sort(const char* cls, void* self, int32_t reverse) {
  Call c(cls, "Sort", ArgText().handle(self).integer(reverse), self);
  if (!c.ok) return -1;
  if (c.s->backing != Backing::kStored) return not_supported(c.w, -1);
  auto& values = c.s->values;
  for (size_t i = 1; i < values.size(); ++i) {
    if (compare_values(values[0], values[i]) == -2)
      return fail("System.InvalidOperationException", "Failed to compare two elements in the array.", c.w, -1);
  }
  std::stable_sort(values.begin(), values.end(), [reverse](const Value& a, const Value& b) {
    return reverse ? compare_values(b, a) < 0 : compare_values(a, b) < 0;
  });
  return 0;
}

int32_t list_ensure_capacity(const char* cls, void* self, int32_t count) {
  Call c(cls, "EnsureCapacity", ArgText().handle(self).integer(count), self);
  return c.ok ? 0 : -1;
}

}  // namespace velmor_standin::managed
