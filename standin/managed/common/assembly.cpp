// Member table, callback table, argument text and the hooks the stand-in
// core finds with dlsym. Compiled into every assembly on its own.
#include "assembly.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#define ASSEMBLY_EXPORT extern "C" __attribute__((visibility("default")))

namespace velmor_standin::managed {

namespace {

// The table: every row of the section's blocks and of the registered
// blocks, one per class and member, in an open-addressed array (a power of
// two, at most three quarters full), built when it is first consulted and
// again after a later registration. A slot holds the upper half of its
// row's hash and the row's place in the blocks, numbered across them in
// order (0: empty), so that filing a block reads its hashes alone; the row
// and its names are read only when a slot's half hash is the one sought.
// Nothing is copied: the rows and their names are the assembly's own
// static data.
struct PlacedBlock {
  const MemberBlock* block;
  uint32_t first;  // the place of its first row
};

struct MemberTable {
  std::mutex mu;
  std::deque<MemberBlock> registered;           // in order of registration
  std::deque<std::vector<uint64_t>> registered_hashes;  // theirs, computed when registered
  bool built = false;
  std::vector<PlacedBlock> blocks;  // every block, by place
  std::vector<uint64_t> slots;      // half hash << 32 | place + 1; 0: empty
};

MemberTable& table() {
  static MemberTable* t = new MemberTable();  // used from static constructors
  return *t;
}

bool same_name(const char* name, std::string_view text) {
  return std::strncmp(name, text.data(), text.size()) == 0 && name[text.size()] == '\0';
}

// The block holding the row of a slot.
const PlacedBlock& block_of(const MemberTable& t, uint64_t slot) {
  const uint32_t place = static_cast<uint32_t>(slot) - 1;
  auto it = std::upper_bound(t.blocks.begin(), t.blocks.end(), place,
                             [](uint32_t p, const PlacedBlock& b) { return p < b.first; });
  return *(it - 1);
}

const MemberRow& row_of(const MemberTable& t, uint64_t slot) {
  const PlacedBlock& b = block_of(t, slot);
  return b.block->rows[static_cast<uint32_t>(slot) - 1 - b.first];
}

// The slot of cls/member (of hash `hash`): the one holding its row, or the
// empty one where it would go.
size_t slot_of(const MemberTable& t, uint64_t hash, std::string_view cls, std::string_view member) {
  const size_t mask = t.slots.size() - 1;
  const uint64_t half = hash >> 32;
  size_t i = static_cast<size_t>(hash) & mask;
  while (const uint64_t slot = t.slots[i]) {
    if (slot >> 32 == half) {
      const MemberRow& row = row_of(t, slot);
      if (same_name(row.cls, cls) && same_name(row.member, member)) return i;
    }
    i = (i + 1) & mask;
  }
  return i;
}

// The slot of the k-th row of a block being filed: the one holding a row
// of its names, or the empty one where it goes. Its names are read only
// where a half hash matches.
size_t slot_of_row(const MemberTable& t, const MemberBlock& block, size_t k) {
  const size_t mask = t.slots.size() - 1;
  const uint64_t hash = block.hashes[k];
  const uint64_t half = hash >> 32;
  size_t i = static_cast<size_t>(hash) & mask;
  while (const uint64_t slot = t.slots[i]) {
    if (slot >> 32 == half) {
      const MemberRow& row = row_of(t, slot);
      const MemberRow& filed = block.rows[k];
      if (std::strcmp(row.cls, filed.cls) == 0 && std::strcmp(row.member, filed.member) == 0) return i;
    }
    i = (i + 1) & mask;
  }
  return i;
}

void add_block(MemberTable& t, const PlacedBlock& placed) {
  const MemberBlock& block = *placed.block;
  for (size_t k = 0; k < block.count; ++k) {
    const size_t i = slot_of_row(t, block, k);
    const uint64_t slot = (block.hashes[k] >> 32) << 32 | (placed.first + k + 1);
    if (!t.slots[i]) {
      t.slots[i] = slot;
      continue;
    }
    const MemberRow& row = block.rows[k];
    const RowStanding kept = block_of(t, t.slots[i]).block->standing;
    if (kept != block.standing) {
      if (block.standing == RowStanding::Replacement) t.slots[i] = slot;
      continue;
    }
    std::fprintf(stderr, "%s: member %s.%s registered twice; keeping the first\n",
                 kAssemblyName, row.cls, row.member);
  }
}

}  // namespace

}  // namespace velmor_standin::managed

// The blocks of VELMOR_SI_MEMBERS, laid out by the linker (absent in an
// assembly without any).
extern "C" {
extern const velmor_standin::managed::MemberBlock __start_velmor_si_members[]
    __attribute__((weak, visibility("hidden")));
extern const velmor_standin::managed::MemberBlock __stop_velmor_si_members[]
    __attribute__((weak, visibility("hidden")));
}

namespace velmor_standin::managed {

namespace {

// Builds the table when it is not (the caller holds the lock).
void ensure_built(MemberTable& t) {
  if (t.built) return;
  t.blocks.clear();
  uint32_t rows = 0;
  auto place = [&](const MemberBlock& b) {
    t.blocks.push_back(PlacedBlock{&b, rows});
    rows += static_cast<uint32_t>(b.count);
  };
  for (const MemberBlock* b = __start_velmor_si_members; b != __stop_velmor_si_members; ++b) place(*b);
  for (const MemberBlock& b : t.registered) place(b);
  size_t size = 16;
  while (size * 3 < size_t{rows} * 4) size *= 2;
  t.slots.assign(size, 0);
  for (const PlacedBlock& b : t.blocks) add_block(t, b);
  t.built = true;
}

struct Registration {
  std::string member;
  int count = 0;
  const void* last = nullptr;
};

struct RegistrationLog {
  std::mutex mu;
  std::vector<Registration> entries;  // in order of first call
};

RegistrationLog& registrations() {
  static RegistrationLog* r = new RegistrationLog();
  return *r;
}

}  // namespace

MemberRegistrar::MemberRegistrar(const MemberRow* rows, size_t count, RowStanding standing) {
  MemberTable& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  std::vector<uint64_t>& hashes = t.registered_hashes.emplace_back(count);
  for (size_t k = 0; k < count; ++k) hashes[k] = member_hash(rows[k].cls, rows[k].member);
  t.registered.push_back(MemberBlock{rows, count, hashes.data(), standing});
  t.built = false;
}

void* find_member(std::string_view cls, std::string_view member) {
  MemberTable& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  ensure_built(t);
  const uint64_t slot = t.slots[slot_of(t, member_hash(cls, member), cls, member)];
  return slot ? row_of(t, slot).fn : nullptr;
}

Callbacks& callbacks() {
  static Callbacks* c = new Callbacks();
  return *c;
}

void note_registration(const char* member, const void* value) {
  RegistrationLog& r = registrations();
  std::lock_guard<std::mutex> lock(r.mu);
  for (auto& e : r.entries) {
    if (e.member == member) {
      ++e.count;
      e.last = value;
      return;
    }
  }
  r.entries.push_back(Registration{member, 1, value});
}

std::string where(std::string_view cls, std::string_view member) {
  std::string w = kAssemblyName;
  w += '|';
  w += cls;
  w += '|';
  w += member;
  return w;
}

bool enter(const char* cls, const char* member, std::string_view args) {
  log_managed_call(kAssemblyName, cls, member, args);
  auto t = throw_for(kAssemblyName, cls, member);
  if (!t) return false;
  raise_exception(t->name, t->message, where(cls, member));
  return true;
}

// ---- argument text ----

void ArgText::sep() {
  if (!text_.empty()) text_ += ", ";
}

ArgText& ArgText::handle(const void* h) {
  sep();
  if (!h) {
    text_ += "null";
  } else if (uint64_t id = handle_id(const_cast<void*>(h))) {
    text_ += "#" + std::to_string(id);
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h)));
    text_ += buf;
  }
  return *this;
}

ArgText& ArgText::pystr(const PyStringArg* s) {
  sep();
  if (!s) {
    text_ += "null";
  } else if (s->length < 0) {
    text_ += "None";
  } else {
    constexpr int32_t kShown = 80;
    int32_t shown = s->length < kShown ? s->length : kShown;
    text_ += "'" + ucs_to_utf8(s->width, s->data, shown) + "'";
    if (shown < s->length) text_ += "...";
  }
  return *this;
}

ArgText& ArgText::variant(const VariantArg* v) {
  sep();
  if (!v) {
    text_ += "null";
    return *this;
  }
  auto h = reinterpret_cast<void*>(static_cast<uintptr_t>(v->payload));
  switch (v->kind) {
    case kVariantRef:
    case kVariantValue: {
      std::string prefix = v->kind == kVariantRef ? "ref:" : "val:";
      ArgText inner;
      if (v->kind == kVariantRef && v->payload == 0)
        inner.text("None");
      else
        inner.handle(h);
      text_ += prefix + inner.value();
      break;
    }
    case kVariantPyObject: text_ += "py"; break;
    case kVariantSequence: text_ += "seq"; break;
    default: text_ += "kind" + std::to_string(v->kind); break;
  }
  return *this;
}

ArgText& ArgText::variants(const VariantArg* v, int32_t count) {
  sep();
  if (!v) {
    text_ += "null";
    return *this;
  }
  ArgText inner;
  for (int32_t i = 0; i < count; ++i) inner.variant(&v[i]);
  text_ += "[" + inner.value() + "]";
  return *this;
}

ArgText& ArgText::pointer(const void* p) {
  sep();
  text_ += p ? "ptr" : "null";
  return *this;
}

ArgText& ArgText::integer(int64_t v) {
  sep();
  text_ += std::to_string(v);
  return *this;
}

ArgText& ArgText::real(double v) {
  sep();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  text_ += buf;
  return *this;
}

ArgText& ArgText::boolean(bool v) {
  sep();
  text_ += v ? "true" : "false";
  return *this;
}

ArgText& ArgText::text(std::string_view raw) {
  sep();
  text_ += raw;
  return *this;
}

// ---- Python objects ----

void* build_u16_str(std::u16string_view units, std::string_view where) {
  auto b = callbacks().u16_str.load();
  if (!b) {
    record_fault("callback_missing", where, "U16 string builder not registered");
    return nullptr;
  }
  return b(units.data(), static_cast<int32_t>(units.size()));
}

void* build_py_str(std::u16string_view units, std::string_view where) {
  auto b = callbacks().py_str.load();
  if (!b) {
    record_fault("callback_missing", where, "Python string builder not registered");
    return nullptr;
  }
  return b(units.data(), static_cast<int32_t>(units.size()));
}

void release_object(void* obj, std::string_view where) {
  if (!obj) return;
  auto dec = callbacks().xdec_ref.load();
  if (!dec) {
    record_fault("callback_missing", where, "xdec_ref not registered; object leaked");
    return;
  }
  dec(obj);
}

void* new_runtime_type(std::string_view type_name, std::string_view where) {
  void* t = new_object("System.RuntimeType");
  update(t, where, [&](Object& type) {
    type.properties["name"] = std::string(type_name);
    type.string_form = std::string(type_name);
  });
  return t;
}

int32_t raise_exception(const std::optional<std::string>& name,
                        const std::optional<std::string>& message, std::string_view where) {
  auto cb = callbacks().exception.load();
  if (!cb) {
    record_fault("callback_missing", where, "exception callback not registered");
    return STANDIN_NO_CALLBACK;
  }
  bool failed = false;
  auto build = [&](const std::optional<std::string>& part) -> void* {
    if (!part || failed) return nullptr;
    void* obj = build_py_str(utf8_to_utf16(*part), where);
    if (!obj) failed = true;
    return obj;
  };
  void* name_obj = build(name);
  void* message_obj = build(message);
  cb(name_obj, message_obj);
  return 0;
}

}  // namespace velmor_standin::managed

using namespace velmor_standin;
using namespace velmor_standin::managed;

// ---- hooks for the core ----

ASSEMBLY_EXPORT void* standin_assembly_resolve(const char* cls, const char* member) {
  if (!cls || !member) return nullptr;
  return find_member(cls, member);
}

ASSEMBLY_EXPORT int32_t standin_assembly_raise(const char* name_or_null,
                                               const char* message_or_null) {
  std::optional<std::string> name, message;
  if (name_or_null) name = name_or_null;
  if (message_or_null) message = message_or_null;
  return raise_exception(name, message, where("<test>", "standin_raise"));
}

ASSEMBLY_EXPORT int32_t standin_assembly_catch_and_clear(CatchResult* out) {
  const std::string w = where("<test>", "standin_catch_and_clear");
  auto cb = callbacks().catch_and_clear.load();
  if (!cb) {
    out->status = STANDIN_NO_CALLBACK;
    return out->status;
  }
  void* text_obj = nullptr;
  PyStringArg s{-1, 0, nullptr};
  out->status = cb(&text_obj, &s);
  if (out->status == 0) {
    out->length = s.length;
    out->width = s.width;
    if (s.length >= 0) out->text = ucs_to_utf8(s.width, s.data, s.length);
    if (text_obj) {
      release_object(text_obj, w);
      out->released = static_cast<bool>(callbacks().xdec_ref.load());
    }
  }
  return out->status;
}

// The members whose rows are hand-written replacements of generated ones:
// ["<class>|<member>", ...].
ASSEMBLY_EXPORT const char* standin_assembly_replaced_json() {
  thread_local std::string out;
  MemberTable& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  ensure_built(t);
  out = "[";
  bool first = true;
  for (const uint64_t slot : t.slots) {
    if (!slot || block_of(t, slot).block->standing != RowStanding::Replacement) continue;
    if (!first) out += ",";
    first = false;
    const MemberRow& row = row_of(t, slot);
    out += json_quote(std::string(row.cls) + "|" + row.member);
  }
  out += "]";
  return out.c_str();
}

ASSEMBLY_EXPORT const char* standin_assembly_callbacks_json() {
  thread_local std::string out;
  RegistrationLog& r = registrations();
  std::lock_guard<std::mutex> lock(r.mu);
  out = "[";
  for (size_t i = 0; i < r.entries.size(); ++i) {
    if (i) out += ",";
    out += "{\"member\":" + json_quote(r.entries[i].member) +
           ",\"count\":" + std::to_string(r.entries[i].count) +
           ",\"null\":" + (r.entries[i].last ? "false" : "true") +
           ",\"address\":" + std::to_string(reinterpret_cast<uintptr_t>(r.entries[i].last)) + "}";
  }
  out += "]";
  return out.c_str();
}
