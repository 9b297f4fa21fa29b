// What every interop class of a stand-in assembly builds on: the member
// table, the callbacks the product registered with this assembly, argument
// text for the call log, and raising managed exceptions.
//
// An interop class (hand-written or generated) is one source file:
//
//   namespace { constexpr const char* kClass = "Velmor.WrpGen.Interop.Pen";
//   int32_t get_Width(void* self, double* out) {
//     if (enter(kClass, "get_Width", ArgText().handle(self))) return 0;
//     ...
//   }
//   const MemberRow rows[] = {{kClass, "get_Width", member_fn(&get_Width)}};
//   const MemberRegistrar registrar(rows);
//   }
//
// Generated classes keep their rows constant instead (VELMOR_SI_FN in the
// rows, VELMOR_SI_MEMBERS for the block): no code runs for them when the
// assembly is loaded, and the table reads them when it is first consulted.
#pragma once

#include "abi.hpp"

#include "velmor_standin/core.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#ifndef VELMOR_STANDIN_ASSEMBLY_NAME
#error "VELMOR_STANDIN_ASSEMBLY_NAME must name the assembly being built"
#endif

namespace velmor_standin::managed {

inline constexpr const char* kAssemblyName = VELMOR_STANDIN_ASSEMBLY_NAME;

// ---- member table ----

struct MemberRow {
  const char* cls;
  const char* member;
  void* fn;
};

template <class F>
void* member_fn(F* f) {
  return reinterpret_cast<void*>(f);
}

// Which of two rows for one member the table keeps: a Replacement row (a
// hand-written member computing what the generated row only defaults) takes
// the place of the Default one whichever of the two registers first (static
// initialization has no order across files); two rows of the same standing
// keep the first, with a warning.
enum class RowStanding : unsigned char { Default, Replacement };

// Adds rows to this assembly's member table during static initialization.
// The rows must outlive the process (use a static array); they are read
// when the table is first consulted.
class MemberRegistrar {
 public:
  MemberRegistrar(const MemberRow* rows, size_t count, RowStanding standing = RowStanding::Default);
  template <size_t N>
  explicit MemberRegistrar(const MemberRow (&rows)[N], RowStanding standing = RowStanding::Default)
      : MemberRegistrar(rows, N, standing) {}
};

// A row's function written as a cast in the row's own initializer, so that
// an array of such rows is filled in by the loader like any table of
// addresses (member_fn, a call, makes the array's initialization code that
// runs at load).
#define VELMOR_SI_FN(...) reinterpret_cast<void*>(__VA_ARGS__)

// The table files a row by this hash of its class and member names
// (FNV-1a over "<cls>|<member>"). It is constant, so a generated block
// carries the hashes of its rows as computed when the assembly is built,
// and filing it reads neither its rows nor their names.
constexpr uint64_t member_hash(std::string_view cls, std::string_view member) {
  uint64_t h = 1469598103934665603ull;
  for (char c : cls) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  h = (h ^ static_cast<unsigned char>('|')) * 1099511628211ull;
  for (char c : member) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

// Rows of the Default standing fixed when the assembly is linked:
//   VELMOR_SI_HASHES constexpr uint64_t hashes[] = {member_hash(cls, member), ...};
//   VELMOR_SI_MEMBERS(name, rows, count, hashes);
// with constant arguments (a static array, its length and the member_hash
// of each of its rows, in order). The block lies in the assembly's section
// of member blocks, which the linker lays out back to back (each block
// aligned to its own 8 bytes, never padded) and the table reads when it is
// first consulted, before the registered blocks; the hashes lie together in
// a section of their own, the only data of the block that filing it reads.
struct MemberBlock {
  const MemberRow* rows;
  size_t count;
  const uint64_t* hashes;
  RowStanding standing;
};
#define VELMOR_SI_HASHES [[gnu::section("velmor_si_hashes")]]
#define VELMOR_SI_MEMBERS(name, ...)                                           \
  [[gnu::used, gnu::section("velmor_si_members"), gnu::aligned(8)]] const      \
      ::velmor_standin::managed::MemberBlock name {                            \
    __VA_ARGS__, ::velmor_standin::managed::RowStanding::Default               \
  }

// The function registered for cls/member, or null.
void* find_member(std::string_view cls, std::string_view member);

// ---- callbacks registered by the product ----

// A registered callback, read as one that managed code calls (Callback).
template <class F>
class CallbackSlot {
 public:
  Callback<F> load() const { return Callback<F>(fn_.load()); }
  void store(F fn) { fn_.store(fn); }

 private:
  std::atomic<F> fn_{nullptr};
};

struct Callbacks {
  CallbackSlot<ExceptionCallback> exception;
  CallbackSlot<CatchAndClearCallback> catch_and_clear;
  CallbackSlot<U16StrBuilder> u16_str;
  CallbackSlot<U16StrBuilder> py_str;
  CallbackSlot<U16StrBuilder> py_unraisable_str;
  CallbackSlot<BytesBuilder> py_bytes;
  CallbackSlot<GetNoneFn> get_none;
  CallbackSlot<RefFn> xinc_ref;
  CallbackSlot<RefFn> xdec_ref;
  std::atomic<void***> static_groups{nullptr};
  std::atomic<void**> generic_table{nullptr};
};

// This assembly's own table (each assembly file has a separate one).
Callbacks& callbacks();

// Notes that a Set...Callback member was called with `value` (for the
// registration log, which keeps the last value of each member).
void note_registration(const char* member, const void* value);

// ---- calls ----

// "Assembly|Class|Member", the `where` of faults.
std::string where(std::string_view cls, std::string_view member);

// Logs the call; answers true when a throw is configured for the member, in
// which case the exception has been raised and the caller must return its
// default result right away.
bool enter(const char* cls, const char* member, std::string_view args);

// Short decoded argument text for the call log.
class ArgText {
 public:
  ArgText& handle(const void* h);           // #id, null, or 0x.. for a non-handle
  ArgText& pystr(const PyStringArg* s);     // 'text', None, or null
  ArgText& variant(const VariantArg* v);    // ref:#id, val:#id, py, seq, ...
  ArgText& variants(const VariantArg* v, int32_t count);
  ArgText& pointer(const void* p);          // ptr or null (addresses vary per run)
  ArgText& integer(int64_t v);
  ArgText& real(double v);
  ArgText& boolean(bool v);
  ArgText& text(std::string_view raw);
  const std::string& value() const { return text_; }
  operator std::string_view() const { return text_; }

 private:
  void sep();
  std::string text_;
};

// ---- Python objects through the callbacks ----

// A new str from UTF-16 through the U16 builder; null (fault recorded when
// the builder is missing) on failure.
void* build_u16_str(std::u16string_view units, std::string_view where);
// A new str through the Python string builder; null on failure (a Python
// error is then pending, unless the builder is missing: fault recorded).
void* build_py_str(std::u16string_view units, std::string_view where);
// Releases a reference through xdec_ref (fault recorded when missing).
void release_object(void* obj, std::string_view where);

// A new "System.RuntimeType" object describing `type_name` (property
// "name", string form the name).
void* new_runtime_type(std::string_view type_name, std::string_view where);

// Raises a managed exception in the product: builds the parts through the
// Python string builder (a null part is passed as null) and hands both to
// the exception callback, which consumes them. When building a part fails
// the remaining parts are not built and go as null. Answers 0, or
// STANDIN_NO_CALLBACK (fault recorded) without an exception callback.
int32_t raise_exception(const std::optional<std::string>& name,
                        const std::optional<std::string>& message, std::string_view where);

}  // namespace velmor_standin::managed
